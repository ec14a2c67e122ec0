#pragma once

#include "app/core/backend/realtime_protocol.h"
#include "app/platform/clock.h"

#include <QList>
#include <QObject>
#include <QUrl>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

class QWebSocket;

namespace korvina::core::backend {

enum class ChannelStatus { Closed, Joining, Subscribed, ChannelError, TimedOut };

class RealtimeClient;

// One channel of the realtime service ("realtime:<name>"), made by RealtimeClient::channel.
// Add subscriptions, connect to postgresChange, then subscribe(). After a lost connection or
// a refused or unanswered join it joins again with back-off.
class RealtimeChannel : public QObject {
    Q_OBJECT
public:
    ~RealtimeChannel() override;

    [[nodiscard]] const QString& name() const { return m_name; }
    [[nodiscard]] QString topic() const { return QStringLiteral("realtime:") + m_name; }
    [[nodiscard]] ChannelStatus status() const { return m_status; }
    [[nodiscard]] const QList<PostgresChangesFilter>& filters() const { return m_filters; }

    // Adds a postgres_changes subscription; takes effect at the next join.
    RealtimeChannel& onPostgresChanges(PostgresChangesFilter filter);
    // Joins now, or as soon as the socket is open.
    void subscribe();

signals:
    // `message` explains ChannelError (the service's reason) and is empty otherwise.
    void statusChanged(korvina::core::backend::ChannelStatus status, const QString& message);
    // One signal per change that matches at least one subscription of the channel.
    void postgresChange(const korvina::core::backend::PostgresChange& change);

private:
    friend class RealtimeClient;
    RealtimeChannel(RealtimeClient& client, QString name);
    void setStatus(ChannelStatus status, const QString& message = {});
    [[nodiscard]] bool wantsChange(const PostgresChange& change) const;

    RealtimeClient* m_client;
    QString m_name;
    QList<PostgresChangesFilter> m_filters;
    QList<std::int64_t> m_ids;
    ChannelStatus m_status = ChannelStatus::Closed;
    bool m_wanted = false;
    std::optional<QString> m_joinRef;
    int m_rejoinAttempts = 0;
    std::unique_ptr<Timer> m_joinTimer;
    std::unique_ptr<Timer> m_rejoinTimer;
};

// The realtime connection: one websocket to B/realtime/v1/websocket carrying every channel,
// with a heartbeat on the injected clock and reconnection with back-off (1, 2, 5, then 10 s).
class RealtimeClient : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds heartbeatInterval{25};
    static constexpr std::chrono::seconds joinTimeout{10};
    // The wait before reconnect or rejoin attempt `attempt` (0-based).
    [[nodiscard]] static std::chrono::milliseconds backoff(int attempt);

    RealtimeClient(const QUrl& baseUrl, QString apiKey, Clock& clock, QObject* parent = nullptr);
    ~RealtimeClient() override;

    // A new channel owned by the client; the socket opens when one subscribes.
    [[nodiscard]] RealtimeChannel* channel(const QString& name);
    // Leaves the channel and deletes it (later, so it may be called from its own signal). The
    // socket closes when no channel is left.
    void removeChannel(RealtimeChannel* channel);
    [[nodiscard]] const QList<RealtimeChannel*>& channels() const { return m_channels; }

    // The user's token for joins; empty means the key. A changed token is sent to every joined
    // channel at once.
    void setAccessToken(const QString& token);
    // Closes the socket for good (the client is being disposed).
    void close();
    [[nodiscard]] bool isConnected() const { return m_connected; }

signals:
    void connectionChanged(bool connected);

private:
    friend class RealtimeChannel;
    void open();
    void onConnected();
    void onDisconnected();
    void onText(const QString& text);
    void onHeartbeatTick();
    void scheduleReconnect();
    void join(RealtimeChannel& channel);
    void scheduleRejoin(RealtimeChannel& channel);
    void handleChannelMessage(RealtimeChannel& channel, const PhoenixMessage& message);
    void send(const PhoenixMessage& message);
    [[nodiscard]] QString nextRef();
    [[nodiscard]] QString joinToken() const;

    QUrl m_socketUrl;
    QString m_apiKey;
    QString m_accessToken;
    Clock* m_clock;
    std::unique_ptr<QWebSocket> m_socket;  // kept out of the header: users need no WebSockets
    QList<RealtimeChannel*> m_channels;
    bool m_connected = false;
    bool m_opening = false;
    bool m_wantOpen = false;
    std::uint64_t m_ref = 0;
    std::optional<QString> m_pendingHeartbeat;
    int m_reconnectAttempts = 0;
    std::unique_ptr<Timer> m_heartbeatTimer;
    std::unique_ptr<Timer> m_reconnectTimer;
};

}  // namespace korvina::core::backend
