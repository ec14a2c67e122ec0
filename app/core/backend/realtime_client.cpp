#include "app/core/backend/realtime_client.h"

#include "app/platform/diagnostic_log.h"

#include <QNetworkRequest>
#include <QWebSocket>

#include <algorithm>
#include <array>

namespace korvina::core::backend {

RealtimeChannel::RealtimeChannel(RealtimeClient& client, QString name)
    : QObject(&client), m_client(&client), m_name(std::move(name)) {
    m_joinTimer = client.m_clock->createTimer();
    m_rejoinTimer = client.m_clock->createTimer();
    m_joinTimer->setCallback([this] {
        m_joinRef.reset();
        setStatus(ChannelStatus::TimedOut);
        m_client->scheduleRejoin(*this);
    });
    m_rejoinTimer->setCallback([this] {
        if (m_wanted && m_client->m_connected) m_client->join(*this);
    });
}

RealtimeChannel::~RealtimeChannel() = default;

RealtimeChannel& RealtimeChannel::onPostgresChanges(PostgresChangesFilter filter) {
    m_filters.append(std::move(filter));
    return *this;
}

void RealtimeChannel::subscribe() {
    if (m_wanted) return;
    m_wanted = true;
    m_rejoinAttempts = 0;
    if (m_client->m_connected) {
        m_client->join(*this);
    } else {
        setStatus(ChannelStatus::Joining);
        m_client->open();
    }
}

void RealtimeChannel::setStatus(ChannelStatus status, const QString& message) {
    if (status == m_status && message.isEmpty()) return;
    m_status = status;
    emit statusChanged(status, message);
}

bool RealtimeChannel::wantsChange(const PostgresChange& change) const {
    for (qsizetype i = 0; i < m_filters.size(); ++i) {
        const auto& f = m_filters[i];
        const bool eventMatches = f.event == QStringLiteral("*") ||
                                  f.event.compare(change.type, Qt::CaseInsensitive) == 0;
        if (!eventMatches) continue;
        // The service names the subscriptions a change matched; without ids (a service that
        // echoed none) the table decides.
        if (i < m_ids.size()) {
            if (change.ids.contains(m_ids[i])) return true;
        } else if (f.table.isEmpty() || f.table == change.table) {
            return true;
        }
    }
    return false;
}

std::chrono::milliseconds RealtimeClient::backoff(int attempt) {
    static constexpr std::array<int, 4> seconds{1, 2, 5, 10};
    const auto index = static_cast<std::size_t>(std::clamp(attempt, 0, 3));
    return std::chrono::seconds(seconds[index]);
}

RealtimeClient::RealtimeClient(const QUrl& baseUrl, QString apiKey, Clock& clock, QObject* parent)
    : QObject(parent),
      m_socketUrl(realtimeSocketUrl(baseUrl, apiKey)),
      m_apiKey(std::move(apiKey)),
      m_clock(&clock),
      m_socket(std::make_unique<QWebSocket>()),
      m_heartbeatTimer(clock.createTimer()),
      m_reconnectTimer(clock.createTimer()) {
    m_heartbeatTimer->setCallback([this] { onHeartbeatTick(); });
    m_reconnectTimer->setCallback([this] { open(); });
    connect(m_socket.get(), &QWebSocket::connected, this, &RealtimeClient::onConnected);
    connect(m_socket.get(), &QWebSocket::disconnected, this, &RealtimeClient::onDisconnected);
    connect(m_socket.get(), &QWebSocket::textMessageReceived, this, &RealtimeClient::onText);
    connect(m_socket.get(), qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            [this] {
                // A failed opening may end without a disconnected signal.
                if (!m_connected && m_opening) {
                    m_opening = false;
                    scheduleReconnect();
                }
            });
}

RealtimeClient::~RealtimeClient() {
    m_wantOpen = false;
    QObject::disconnect(m_socket.get(), nullptr, this, nullptr);
    m_socket->abort();
}

RealtimeChannel* RealtimeClient::channel(const QString& name) {
    auto* c = new RealtimeChannel(*this, name);
    m_channels.append(c);
    return c;
}

void RealtimeClient::removeChannel(RealtimeChannel* channel) {
    if (!channel || !m_channels.contains(channel)) return;
    m_channels.removeAll(channel);
    if (m_connected && channel->m_joinRef) {
        send(PhoenixMessage{channel->m_joinRef, nextRef(), channel->topic(),
                            QStringLiteral("phx_leave"), json::object()});
    }
    channel->m_wanted = false;
    channel->m_joinTimer->stop();
    channel->m_rejoinTimer->stop();
    channel->setStatus(ChannelStatus::Closed);
    channel->deleteLater();
    if (m_channels.isEmpty()) close();
}

void RealtimeClient::setAccessToken(const QString& token) {
    if (token == m_accessToken) return;
    m_accessToken = token;
    if (!m_connected || token.startsWith(QStringLiteral("sb_"))) return;
    for (RealtimeChannel* c : m_channels) {
        if (!c->m_joinRef) continue;
        json::object payload;
        payload["access_token"] = base::toJsonString(joinToken());
        send(PhoenixMessage{c->m_joinRef, nextRef(), c->topic(), QStringLiteral("access_token"),
                            std::move(payload)});
    }
}

void RealtimeClient::close() {
    m_wantOpen = false;
    m_reconnectTimer->stop();
    m_heartbeatTimer->stop();
    for (RealtimeChannel* c : m_channels) {
        c->m_joinTimer->stop();
        c->m_rejoinTimer->stop();
    }
    if (m_connected || m_opening) m_socket->close();
}

void RealtimeClient::open() {
    m_wantOpen = true;
    if (m_connected || m_opening) return;
    m_opening = true;
    m_socket->open(QNetworkRequest(m_socketUrl));
}

void RealtimeClient::onConnected() {
    m_opening = false;
    m_connected = true;
    m_reconnectAttempts = 0;
    m_pendingHeartbeat.reset();
    m_heartbeatTimer->start(heartbeatInterval, true);
    emit connectionChanged(true);
    for (RealtimeChannel* c : m_channels) {
        if (c->m_wanted) join(*c);
    }
}

void RealtimeClient::onDisconnected() {
    const bool was = m_connected;
    m_connected = false;
    m_opening = false;
    m_heartbeatTimer->stop();
    m_pendingHeartbeat.reset();
    for (RealtimeChannel* c : m_channels) {
        c->m_joinTimer->stop();
        c->m_rejoinTimer->stop();
        c->m_joinRef.reset();
        if (c->m_wanted) c->setStatus(ChannelStatus::Joining);
    }
    if (was) emit connectionChanged(false);
    if (m_wantOpen) scheduleReconnect();
}

void RealtimeClient::scheduleReconnect() {
    if (!m_wantOpen || m_reconnectTimer->isActive()) return;
    m_reconnectTimer->start(backoff(m_reconnectAttempts++), false);
}

void RealtimeClient::onHeartbeatTick() {
    if (!m_connected) return;
    if (m_pendingHeartbeat) {
        // The last heartbeat went unanswered: the connection is dead even if the socket
        // has not noticed.
        logDiagnostic(QStringLiteral("Realtime heartbeat timed out; reconnecting"));
        m_socket->abort();
        return;
    }
    m_pendingHeartbeat = nextRef();
    send(PhoenixMessage{std::nullopt, m_pendingHeartbeat, QStringLiteral("phoenix"),
                        QStringLiteral("heartbeat"), json::object()});
}

void RealtimeClient::join(RealtimeChannel& c) {
    c.m_rejoinTimer->stop();
    const QString ref = nextRef();
    c.m_joinRef = ref;
    c.m_ids.clear();
    c.setStatus(ChannelStatus::Joining);
    send(PhoenixMessage{ref, ref, c.topic(), QStringLiteral("phx_join"),
                        realtimeJoinPayload(c.m_filters, joinToken())});
    c.m_joinTimer->start(joinTimeout, false);
}

void RealtimeClient::scheduleRejoin(RealtimeChannel& c) {
    if (!c.m_wanted) return;
    c.m_rejoinTimer->start(backoff(c.m_rejoinAttempts++), false);
}

void RealtimeClient::onText(const QString& text) {
    const auto message = decodePhoenixMessage(text.toUtf8());
    if (!message) return;
    if (message->topic == QStringLiteral("phoenix")) {
        if (message->event == QStringLiteral("phx_reply") && message->ref &&
            message->ref == m_pendingHeartbeat) {
            m_pendingHeartbeat.reset();
        }
        return;
    }
    for (RealtimeChannel* c : m_channels) {
        if (c->topic() != message->topic) continue;
        // Messages of an earlier join of this channel are stale.
        if (message->joinRef && c->m_joinRef && *message->joinRef != *c->m_joinRef) continue;
        handleChannelMessage(*c, *message);
        return;
    }
}

void RealtimeClient::handleChannelMessage(RealtimeChannel& c, const PhoenixMessage& m) {
    if (m.event == QStringLiteral("phx_reply")) {
        if (!c.m_joinRef || m.ref != c.m_joinRef || !c.m_joinTimer->isActive()) return;
        c.m_joinTimer->stop();
        const json::object* payload = m.payload.is_object() ? &m.payload.get_object() : nullptr;
        const QString status =
            payload ? base::optionalString(*payload, "status").value_or(QString()) : QString();
        const json::value response = payload && base::findValue(*payload, "response")
                                         ? *base::findValue(*payload, "response")
                                         : json::value(nullptr);
        if (status == QStringLiteral("ok")) {
            QList<std::int64_t> ids;
            if (joinReplyMatches(c.m_filters, response, ids)) {
                c.m_ids = ids;
                c.m_rejoinAttempts = 0;
                c.setStatus(ChannelStatus::Subscribed);
            } else {
                c.m_wanted = false;
                send(PhoenixMessage{c.m_joinRef, nextRef(), c.topic(), QStringLiteral("phx_leave"),
                                    json::object()});
                c.m_joinRef.reset();
                c.setStatus(
                    ChannelStatus::ChannelError,
                    QStringLiteral(
                        "mismatch between server and client bindings for postgres changes"));
            }
            return;
        }
        QStringList reasons;
        if (response.is_object()) {
            for (const auto& kv : response.get_object()) {
                reasons.append(kv.value().is_string()
                                   ? base::toQString(kv.value().get_string())
                                   : QString::fromUtf8(base::serializeJson(kv.value())));
            }
        }
        c.m_joinRef.reset();
        c.setStatus(ChannelStatus::ChannelError, reasons.join(QStringLiteral(", ")));
        scheduleRejoin(c);
        return;
    }
    if (m.event == QStringLiteral("postgres_changes")) {
        if (c.m_status != ChannelStatus::Subscribed) return;
        if (const auto change = readPostgresChange(m.payload); change && c.wantsChange(*change))
            emit c.postgresChange(*change);
        return;
    }
    if (m.event == QStringLiteral("phx_error")) {
        c.m_joinRef.reset();
        c.setStatus(ChannelStatus::Joining);
        scheduleRejoin(c);
        return;
    }
    if (m.event == QStringLiteral("phx_close")) {
        // A channel the program left is no longer listed here, so this close is the server's:
        // joined again with back-off, or other devices' changes would wait for the next start.
        c.m_joinRef.reset();
        c.m_joinTimer->stop();
        c.setStatus(ChannelStatus::Joining);
        scheduleRejoin(c);
    }
}

void RealtimeClient::send(const PhoenixMessage& message) {
    m_socket->sendTextMessage(QString::fromUtf8(encodePhoenixMessage(message)));
}

QString RealtimeClient::nextRef() {
    return QString::number(++m_ref);
}

QString RealtimeClient::joinToken() const {
    return m_accessToken.isEmpty() ? m_apiKey : m_accessToken;
}

}  // namespace korvina::core::backend
