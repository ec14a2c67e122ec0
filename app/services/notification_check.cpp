#include "app/services/notification_check.h"

#include "app/base/json.h"
#include "app/core/app_state.h"
#include "app/core/backend/backend_client.h"
#include "app/core/backend/rest_client.h"
#include "app/core/data_file.h"
#include "app/core/startup.h"
#include "app/platform/clock.h"
#include "app/platform/diagnostic_log.h"
#include "app/platform/notifications.h"
#include "app/platform/safe_launch.h"

#include <QPointer>

#include <algorithm>

namespace korvina::services {

namespace {

const QString kNotificationError = QStringLiteral("Notification error: ");

QDate localDay(const QDateTime& t) {
    return t.toLocalTime().date();
}

std::optional<QString> countBody(qsizetype n, const QString& one, const QString& few,
                                 const QString& many, const QString& ending) {
    if (n == 0) return std::nullopt;
    const int count = static_cast<int>(n);
    return QString::number(count) + QLatin1Char(' ') + pluralForm(count, one, few, many) + ending;
}

std::optional<QString> textOf(const json::object& row, std::string_view key) {
    const json::value* v = row.if_contains(key);
    if (!v || !v->is_string()) return std::nullopt;
    const json::string& s = v->get_string();
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QString idText(const json::value* v) {
    if (!v) return {};
    if (v->is_string()) {
        const json::string& s = v->get_string();
        return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
    }
    return QString::fromStdString(json::serialize(*v));
}

}  // namespace

QString noticeDateKey(const QDate& day) {
    return QStringLiteral("%1-%2-%3").arg(day.year()).arg(day.month()).arg(day.day());
}

QString joinSortedIds(QStringList ids) {
    std::sort(ids.begin(), ids.end());
    return ids.join(QLatin1Char(','));
}

QList<DesktopNotice> stateNotices(const core::AppData& data, const QDate& today) {
    const QDate tomorrow = today.addDays(1);
    QStringList overdue, dueSoon, ready, lowPowders;
    for (const core::Order& o : data.orders) {
        if (o.dueAt && o.status != core::OrderStatus::collected && localDay(*o.dueAt) < today)
            overdue << o.id;
        if (o.dueAt && o.status == core::OrderStatus::accepted) {
            const QDate due = localDay(*o.dueAt);
            if (due == today || due == tomorrow) dueSoon << o.id;
        }
        if (o.status == core::OrderStatus::painted) ready << o.id;
    }
    for (const core::Powder& p : data.powders)
        if (p.quantityKg <= p.minimumKg) lowPowders << p.id;
    std::sort(lowPowders.begin(), lowPowders.end());

    const QString date = noticeDateKey(today);
    const QString deadlines = QStringLiteral("deadlines");
    const QString deadlinesName = QStringLiteral("Terminy zleceń");
    QList<DesktopNotice> notices;
    notices.append({4101, deadlines, deadlinesName, QStringLiteral("Opóźnione zlecenia"),
                    countBody(overdue.size(), QStringLiteral("zlecenie wymaga"),
                              QStringLiteral("zlecenia wymagają"), QStringLiteral("zleceń wymaga"),
                              QStringLiteral(" uwagi.")),
                    QStringLiteral("overdue:") + date + QLatin1Char(':') + joinSortedIds(overdue)});
    notices.append(
        {4102, deadlines, deadlinesName, QStringLiteral("Zbliża się termin"),
         countBody(dueSoon.size(), QStringLiteral("zlecenie ma"), QStringLiteral("zlecenia mają"),
                   QStringLiteral("zleceń ma"), QStringLiteral(" termin dziś lub jutro.")),
         QStringLiteral("due:") + date + QLatin1Char(':') + joinSortedIds(dueSoon)});
    notices.append({4103, QStringLiteral("inventory"), QStringLiteral("Magazyn farb"),
                    QStringLiteral("Niski stan farby"),
                    countBody(lowPowders.size(), QStringLiteral("farba osiągnęła"),
                              QStringLiteral("farby osiągnęły"), QStringLiteral("farb osiągnęło"),
                              QStringLiteral(" stan minimalny.")),
                    QStringLiteral("powder:") + date + QStringLiteral(":[") +
                        lowPowders.join(QStringLiteral(", ")) + QLatin1Char(']')});
    notices.append({4104, QStringLiteral("orders_ready"), QStringLiteral("Gotowe zlecenia"),
                    QStringLiteral("Zlecenia gotowe do odbioru"),
                    countBody(ready.size(), QStringLiteral("zlecenie czeka"),
                              QStringLiteral("zlecenia czekają"), QStringLiteral("zleceń czeka"),
                              QStringLiteral(" na odbiór.")),
                    QStringLiteral("ready:") + joinSortedIds(ready)});
    return notices;
}

QList<DesktopNotice> platformNotices(const json::array& rows) {
    QList<DesktopNotice> notices;
    int i = 0;
    for (const json::value& v : rows) {
        if (!v.is_object()) break;
        const json::object& row = v.get_object();
        const std::optional<QString> title = textOf(row, "title");
        const std::optional<QString> message = textOf(row, "message");
        if (!title || !message) break;
        notices.append({4200 + i, QStringLiteral("platform_messages"),
                        QStringLiteral("Wiadomości Korvina"), *title, *message,
                        QStringLiteral("platform:") + idText(row.if_contains("id"))});
        ++i;
    }
    return notices;
}

void rememberNotificationKey(QStringList& keys, const QString& key) {
    if (!keys.contains(key)) keys.append(key);
    while (keys.size() > kMaxSentNotificationKeys) keys.removeFirst();
}

namespace {
json::array rowsOf(const json::value& data) {
    return data.is_array() ? data.get_array() : json::array{};
}
}  // namespace

QCoro::Task<json::array> fetchPlatformNotifications(core::AppState& state) {
    core::backend::BackendClient* client = state.backendClient();
    if (!state.isSignedIn() || !client) co_return json::array{};
    using core::backend::Direction;
    using core::backend::IsValue;
    using core::backend::Query;
    // Two plain filters instead of one "or": without a company only the messages to everyone
    // are asked for, never a filter with an empty id.
    Query everyone = Query::from("platform_notifications").select("*");
    everyone.is("target_company_id", IsValue::Null)
        .order("created_at", Direction::Descending)
        .limit(20);
    QCoro::Task<json::value> fetchEveryone = client->rest().fetch(everyone);
    json::array rows = rowsOf(co_await std::move(fetchEveryone));
    const std::optional<QString> companyId = state.company().companyId;
    if (companyId && !companyId->isEmpty()) {
        Query mine = Query::from("platform_notifications").select("*");
        mine.eq("target_company_id", *companyId)
            .order("created_at", Direction::Descending)
            .limit(20);
        QCoro::Task<json::value> fetchMine = client->rest().fetch(mine);
        const json::array own = rowsOf(co_await std::move(fetchMine));
        for (const json::value& v : own) rows.push_back(v);
        // Both lists come newest first; timestamps of one backend compare as texts.
        auto createdAt = [](const json::value& v) -> std::string {
            if (!v.is_object()) return {};
            const json::value* c = v.get_object().if_contains("created_at");
            return c && c->is_string() ? std::string(c->get_string()) : std::string();
        };
        std::stable_sort(rows.begin(), rows.end(), [&](const json::value& a, const json::value& b) {
            return createdAt(a) > createdAt(b);
        });
        while (rows.size() > 20) rows.pop_back();
    }
    co_return rows;
}

DesktopNotifications::DesktopNotifications(core::AppState& state, LocalNotifications& system,
                                           PlatformMessagesFetch fetch, QObject* parent)
    : QObject(parent), m_state(state), m_system(system), m_fetch(std::move(fetch)) {}

DesktopNotifications::~DesktopNotifications() = default;

QCoro::Task<void> DesktopNotifications::start() {
    if (m_started) co_return;
    // The run may end (and this object go) while a check waits on the platform.
    const QPointer<DesktopNotifications> alive(this);
    try {
        QCoro::Task<bool> permission = m_system.requestPermission();
        (void)co_await std::move(permission);
        if (!alive) co_return;
        m_started = true;
        m_scheduler = std::make_unique<core::NotificationCheckScheduler>(
            m_state.clock(), [this] { return runCheck(); });
        m_scheduler->attach(m_state);
        QCoro::Task<void> first = runCheck();
        co_await std::move(first);
        if (!alive) co_return;
        m_periodic = m_state.clock().createTimer();
        m_periodic->setCallback([this] { launchDetached(runCheck(), kNotificationError); });
        m_periodic->start(kNotificationCheckInterval, true);
    } catch (...) {
        logDiagnosticError(QStringLiteral("Notification initialization error: "),
                           std::current_exception());
    }
}

QCoro::Task<void> DesktopNotifications::runCheck() {
    return m_chain.enqueue<void>([this] { return check(); });
}

QCoro::Task<void> DesktopNotifications::check() {
    if (!m_started || m_state.isDisposed()) co_return;
    if (!m_state.data().notificationsEnabled || !m_state.isSignedIn()) co_return;
    const QDate today = m_state.clock().now().toLocalTime().date();
    const QList<DesktopNotice> local = stateNotices(m_state.data(), today);
    const QPointer<DesktopNotifications> alive(this);
    for (const DesktopNotice& n : local) {
        QCoro::Task<void> post = postOnce(n);
        co_await std::move(post);
        if (!alive) co_return;
    }
    try {
        QCoro::Task<json::array> fetching = m_fetch(m_state);
        const json::array rows = co_await std::move(fetching);
        if (!alive) co_return;
        for (const DesktopNotice& n : platformNotices(rows)) {
            QCoro::Task<void> post = postOnce(n);
            co_await std::move(post);
            if (!alive) co_return;
        }
    } catch (...) {
        logDiagnosticError(QStringLiteral("Platform notifications error: "),
                           std::current_exception());
    }
}

QCoro::Task<void> DesktopNotifications::postOnce(DesktopNotice notice) {
    if (!notice.body || m_state.isDisposed()) co_return;
    if (m_state.data().sentNotificationKeys.contains(notice.key)) co_return;
    if (!m_state.data().notificationsEnabled) co_return;
    try {
        m_system.show(notice.id, notice.title, *notice.body);
        const QString key = notice.key;
        m_state.change(
            [&key](core::AppData& d) { rememberNotificationKey(d.sentNotificationKeys, key); });
        QCoro::Task<void> save = core::saveAppStateToDataFile(m_state);
        co_await std::move(save);
    } catch (...) {
        logDiagnosticError(kNotificationError, std::current_exception());
    }
}

}  // namespace korvina::services
