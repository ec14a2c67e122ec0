/*
 * Supplies the daily figures and the staff activity to the report card. Figures are computed on
 * demand and cached, while the activity comes from an asynchronous query, started when the card
 * appears and, while it is shown, when a sync ends or the day or company changes. m_question
 * numbers the queries, so that only the newest answer is stored.
 */
#include "app/production/owner_report_model.h"

#include "app/core/app_state.h"
#include "app/platform/clock.h"
#include "app/platform/safe_launch.h"

namespace korvina::production {

OwnerDailyReportModel::OwnerDailyReportModel(core::AppState& state, OrderActivityFetch fetch,
                                             QTimeZone zone, QObject* parent)
    : QObject(parent),
      m_state(state),
      m_fetch(std::move(fetch)),
      m_zone(std::move(zone)),
      m_dayTimer(state.clock().createTimer()),
      m_day(today()),
      m_company(state.company().companyId),
      m_wasSyncing(state.isSyncing()) {
    // Armed again even if the date has not changed, because a timer that fires early would
    // otherwise be the last.
    m_dayTimer->setCallback([this] {
        stateChanged();
        armDayTimer();
    });
    armDayTimer();
    connect(&m_state, &core::AppState::changed, this, &OwnerDailyReportModel::stateChanged);
}

OwnerDailyReportModel::~OwnerDailyReportModel() = default;

QDate OwnerDailyReportModel::today() const {
    return m_state.clock().now().toTimeZone(m_zone).date();
}

OwnerDailyFigures OwnerDailyReportModel::figures() const {
    const QDate day = today();
    const std::uint64_t generation = m_state.dataGeneration();
    // The cache holds for one day and one data generation; midnight alone changes the figures,
    // even with the same records.
    if (!m_figures || m_figures->today != day || m_figuresGeneration != generation) {
        m_figures = ownerDailyFigures(m_state.data(), day, m_zone);
        m_figuresGeneration = generation;
    }
    return *m_figures;
}

void OwnerDailyReportModel::setShown(bool shown) {
    m_shown = shown;
    if (shown) ask();
}

void OwnerDailyReportModel::stateChanged() {
    const QDate day = today();
    bool askAgain = false;
    if (day != m_day || m_state.company().companyId != m_company) {
        // What was counted belongs to another day or shop.
        m_day = day;
        m_company = m_state.company().companyId;
        m_activity = Activity::Loading;
        m_summary = {};
        // Makes an answer still on its way count as stale even when the card is hidden and no new
        // query follows.
        ++m_question;
        askAgain = true;
        armDayTimer();
    }
    const bool syncing = m_state.isSyncing();
    if (m_wasSyncing && !syncing) askAgain = true;
    m_wasSyncing = syncing;
    if (askAgain && m_shown) ask();
    emit changed();
}

void OwnerDailyReportModel::armDayTimer() {
    const QDateTime now = m_state.clock().now();
    const qint64 ms = now.msecsTo(dayBounds(now.toTimeZone(m_zone).date(), m_zone).startOfTomorrow);
    // The extra millisecond puts the wake-up past midnight: at 23:59:59.500 it waits 501 ms, and
    // today() then returns the new date.
    m_dayTimer->start(std::chrono::milliseconds(std::max<qint64>(ms, 0) + 1), false);
}

void OwnerDailyReportModel::ask() {
    if (!m_fetch) return;
    const std::uint64_t question = ++m_question;
    launchDetached(
        runQuery(QPointer(this), m_fetch, dayBounds(m_day, m_zone).startOfToday, question),
        QStringLiteral("Daily report activity error: "));
}

// The arguments are taken by value, as the coroutine can outlive both the caller's frame and the
// model; after the wait the model is reached only through self, which is null once it is
// destroyed.
QCoro::Task<void> OwnerDailyReportModel::runQuery(QPointer<OwnerDailyReportModel> self,
                                                  OrderActivityFetch fetch, QDateTime since,
                                                  std::uint64_t question) {
    std::optional<OrderActivityAnswer> answer;
    try {
        QCoro::Task<OrderActivityAnswer> read = fetch(since);
        answer = co_await std::move(read);
    } catch (...) {
        answer.reset();
    }
    // A newer question, another day or the card's end: this answer no longer counts.
    if (!self || self->m_question != question) co_return;
    if (answer) {
        self->m_summary = summarizeStaffActivity(answer->rows, answer->total);
        self->m_activity = Activity::Loaded;
    } else {
        self->m_summary = {};
        self->m_activity = Activity::Failed;
    }
    emit self->changed();
}

}  // namespace korvina::production
