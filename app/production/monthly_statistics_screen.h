#pragma once

#include "app/core/records/order.h"

#include <QDate>
#include <QList>
#include <QWidget>

class QVBoxLayout;

namespace korvina {
class StandardDirectories;
}
namespace korvina::core {
class AppState;
}
namespace korvina::ui {
class SnackBar;
}

namespace korvina::production {

// Which month the statistics show; never one after the current month.
class MonthSelection {
public:
    explicit MonthSelection(const QDate& today);

    [[nodiscard]] const QDate& selectedMonth() const { return m_month; }
    void previous();
    // Does nothing in the current month.
    void next(const QDate& today);
    [[nodiscard]] bool canGoNext(const QDate& today) const;

private:
    QDate m_month;
};

// "Statystyki miesięczne": one month's figures and released orders, recomputed from the state
// at every change, and their CSV report. `directories` may be null (the export then says why
// it cannot write).
class MonthlyStatisticsScreen final : public QWidget {
    Q_OBJECT
public:
    MonthlyStatisticsScreen(core::AppState& state, const StandardDirectories* directories,
                            QWidget* parent = nullptr);

    [[nodiscard]] const MonthSelection& selection() const { return m_selection; }
    // The export button's work; shows the snack message and returns the file's path, or ""
    // after a failure.
    QString exportMonth();

private:
    void scheduleRebuild();
    void rebuild();
    [[nodiscard]] QDate today() const;

    core::AppState& m_state;
    const StandardDirectories* m_directories;
    MonthSelection m_selection;
    core::RecordList<core::Order> m_released;  // as shown at the last build
    QVBoxLayout* m_layout;
    QWidget* m_page = nullptr;
    ui::SnackBar* m_snack;
    bool m_rebuildQueued = false;
};

}  // namespace korvina::production
