#pragma once

#include "app/base/json.h"
#include "app/production/owner_daily_report.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimeZone>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace korvina {
class Timer;
}
namespace korvina::core {
class AppState;
}

namespace korvina::production {

// The backend's answer about the shop's order changes since a moment: the rows (newest first,
// limited) and the exact count of all of them.
struct OrderActivityAnswer {
    QList<json::object> rows;
    std::int64_t total = 0;
};

// Asks the backend; a backend or network failure throws. Given by the program, so that the
// report does not reach into the orders.
using OrderActivityFetch = std::function<QCoro::Task<OrderActivityAnswer>(QDateTime since)>;

// The owner's daily report: the figures follow the state at once; the staff activity is asked
// of the backend once per appearance, after each finished company sync and when the day
// changes, never on a mere redraw. The last answer is kept until a newer one replaces it; an
// answer to an older question is dropped.
class OwnerDailyReportModel final : public QObject {
    Q_OBJECT
public:
    enum class Activity { Loading, Failed, Loaded };

    OwnerDailyReportModel(core::AppState& state, OrderActivityFetch fetch,
                          QTimeZone zone = QTimeZone::systemTimeZone(), QObject* parent = nullptr);
    ~OwnerDailyReportModel() override;

    [[nodiscard]] QDate today() const;
    [[nodiscard]] OwnerDailyFigures figures() const;
    [[nodiscard]] Activity activity() const { return m_activity; }
    [[nodiscard]] const StaffActivitySummary& staffActivity() const { return m_summary; }

    // The card appeared (true: asks the backend) or went out of sight.
    void setShown(bool shown);

signals:
    void changed();

private:
    void stateChanged();
    void armDayTimer();
    void ask();
    static QCoro::Task<void> runQuery(QPointer<OwnerDailyReportModel> self,
                                      OrderActivityFetch fetch, QDateTime since,
                                      std::uint64_t question);

    core::AppState& m_state;
    OrderActivityFetch m_fetch;
    QTimeZone m_zone;
    std::unique_ptr<Timer> m_dayTimer;
    QDate m_day;
    std::optional<QString> m_company;
    Activity m_activity = Activity::Loading;
    StaffActivitySummary m_summary;
    std::uint64_t m_question = 0;
    bool m_shown = false;
    bool m_wasSyncing = false;
    // Counted once per edit of the data and day: the card also redraws for its width alone,
    // and the state notifies for more than its data.
    mutable std::optional<OwnerDailyFigures> m_figures;
    mutable std::uint64_t m_figuresGeneration = 0;
};

}  // namespace korvina::production
