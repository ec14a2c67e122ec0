#pragma once

#include <QFrame>

#include <functional>

class QVBoxLayout;

namespace korvina::production {

class OwnerDailyReportModel;

// Where a button of the daily report leads.
enum class ReportDestination { Orders, Paints };

// "Raport dzienny właściciela" on the start dashboard: draws the model and forwards the
// taps; its appearance is what makes the model ask for the staff activity.
class OwnerDailyReportCard final : public QFrame {
    Q_OBJECT
public:
    // Takes ownership of `model`; `open` switches the main window (it ignores a section the
    // member may not see).
    OwnerDailyReportCard(OwnerDailyReportModel* model, std::function<void(ReportDestination)> open,
                         QWidget* parent = nullptr);

    [[nodiscard]] OwnerDailyReportModel& model() const { return *m_model; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void scheduleRebuild();
    void rebuild();
    QWidget* buildActivity(QWidget* parent);

    OwnerDailyReportModel* m_model;
    std::function<void(ReportDestination)> m_open;
    QVBoxLayout* m_layout;
    QWidget* m_body = nullptr;
    bool m_rebuildQueued = false;
    int m_widthClass = -1;  // the arrangement the last build chose for its width
};

}  // namespace korvina::production
