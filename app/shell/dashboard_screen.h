#pragma once

#include "app/core/app_data.h"
#include "app/core/records/order.h"
#include "app/shell/dashboard_model.h"
#include "app/shell/section_screens.h"

#include <QFrame>
#include <QWidget>

#include <functional>

class QGridLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace korvina::ui {
class SectionPage;
}

namespace korvina::core {
class AppState;
}

namespace korvina::shell {

// The dashboard's pieces that other parts of the program draw. Empty: their place stays empty.
struct DashboardHooks {
    // The dashboard form of an order card; `openOrders` opens the "Zlecenia" section.
    std::function<QWidget*(const core::Order& order, std::function<void()> openOrders,
                           QWidget* parent)>
        orderCard;
    // The date and weather header above the dashboard, when given.
    std::function<QWidget*(QWidget* parent)> header;
    // The partners' advertisements and logos under the header, when given.
    std::function<QWidget*(QWidget* parent)> partners;
    // The owner's daily report card, shown to the owner only; `openSection` is the main
    // window's section switch.
    std::function<QWidget*(std::function<bool(SectionId)> openSection, QWidget* parent)>
        ownerReport;
};

// The counter tiles, laid out by the available width.
class StatTileGrid : public QWidget {
    Q_OBJECT
public:
    explicit StatTileGrid(QWidget* parent = nullptr);

    void setTiles(const QList<StatTile>& tiles);
    [[nodiscard]] int tilesPerRow() const { return m_perRow; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout(int perRow);

    QGridLayout* m_grid;
    QList<QWidget*> m_tiles;
    QList<StatTile> m_shown;
    int m_perRow = 0;
};

// The set-up checklist card: progress, and the steps with their "Uzupełnij" links.
class SetupChecklistCard : public QFrame {
    Q_OBJECT
public:
    SetupChecklistCard(std::function<bool(SectionId)> openSection, QWidget* parent = nullptr);

    void setSteps(const QList<SetupStep>& steps);
    [[nodiscard]] bool isUnfolded() const;
    void setUnfolded(bool unfolded);

private:
    std::function<bool(SectionId)> m_openSection;
    QLabel* m_icon;
    QLabel* m_heading;
    QLabel* m_progressLine;
    QProgressBar* m_progress;
    QPushButton* m_fold;
    QWidget* m_stepsBox;
    QVBoxLayout* m_stepsLayout;
    QList<SetupStep> m_steps;
    bool m_foldChosen = false;
};

// "Start": the greeting, the owner's set-up checklist, the counters and the newest orders,
// redrawn on every change of the state.
class DashboardScreen : public QWidget {
    Q_OBJECT
public:
    DashboardScreen(const SectionContext& context, core::AppState& state, DashboardHooks hooks,
                    QWidget* parent = nullptr);

    [[nodiscard]] SetupChecklistCard* checklist() const { return m_checklist; }
    [[nodiscard]] StatTileGrid* tiles() const { return m_tiles; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void refreshGreeting();

    core::AppState& m_state;
    DashboardHooks m_hooks;
    std::function<bool(SectionId)> m_openSection;
    ui::SectionPage* m_page;
    QWidget* m_ownerReport = nullptr;
    SetupChecklistCard* m_checklist;
    StatTileGrid* m_tiles;
    QVBoxLayout* m_recent;
    core::RecordList<core::Order> m_shownOrders;
    core::OrderCardInputs m_cardInputs;
    bool m_ordersShown = false;
};

}  // namespace korvina::shell
