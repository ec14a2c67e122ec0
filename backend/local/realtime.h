#pragma once

#include "caller.h"
#include "pg.h"
#include "server.h"

#include <QObject>
#include <QSocketNotifier>
#include <QWebSocket>

#include <boost/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace korvina::localbackend {

// The realtime service: Phoenix channels over the websocket at /realtime/v1/websocket
// (serializer 1.0.0 objects or 2.0.0 arrays, chosen by `vsn`). Channels subscribe to
// postgres_changes; the capture triggers of 004_realtime.sql store each committed change and
// NOTIFY, and the hub sends it to every subscription whose table, event and filter match and
// whose user may read the row under the table's row-level security.
class RealtimeHub : public QObject {
    Q_OBJECT
public:
    explicit RealtimeHub(ServerContext& ctx);
    ~RealtimeHub() override;

    // The HTTP answer refusing a realtime request (as the service answers a bad handshake), or
    // none when it is a websocket handshake with a valid key, which then goes on to accept().
    [[nodiscard]] std::optional<HttpResponse> refusal(const HttpRequest& request) const;
    void accept(std::unique_ptr<QWebSocket> socket);

private:
    struct Filter {
        QString column;
        QString op;  // eq, neq, lt, lte, gt, gte or in
        boost::json::array values;
        QString columnType;  // as the catalog names it, for the comparison's cast
    };
    struct Subscription {
        std::int64_t id = 0;
        QString event;  // "*" or upper case
        QString schema;
        QString table;  // empty: every table of the schema
        std::optional<Filter> filter;
    };
    struct Channel {
        QString topic;
        std::optional<QString> joinRef;
        Caller caller;
        long long expiresAt = 0;
        std::vector<Subscription> subscriptions;
    };
    struct Client {
        QWebSocket* socket = nullptr;  // owned by the hub through deleteLater
        bool arrays = false;           // serializer 2.0.0
        QByteArray apiKey;
        std::vector<Channel> channels;
    };
    struct Message {
        std::optional<QString> joinRef;
        std::optional<QString> ref;
        QString topic;
        QString event;
        boost::json::object payload;
    };
    struct Change;

    void onText(Client& client, const QString& text);
    void onDisconnected(QWebSocket* socket);
    void join(Client& client, const Message& message);
    void updateToken(Client& client, Channel& channel, const Message& message);
    void reply(Client& client, const Message& to, bool ok, boost::json::object response);
    void push(Client& client, const std::optional<QString>& joinRef, const QString& topic,
              const QString& event, boost::json::object payload);
    void shutDown(Client& client, const QString& topic, const QString& reason);
    [[nodiscard]] std::optional<Subscription> readSubscription(const boost::json::object& params,
                                                               QString& error);
    [[nodiscard]] std::optional<Caller> verify(const QByteArray& token, long long& expiresAt,
                                               QString& error) const;

    void listen();
    void onNotified();
    void deliver(const Change& change);
    [[nodiscard]] std::vector<std::int64_t> visibleMatches(
        const Channel& channel, const std::vector<const Subscription*>& subs, const Change& change);
    [[nodiscard]] QByteArray readPolicy(const QString& schema, const QString& table,
                                        const QString& role);

    ServerContext& m_ctx;
    std::unique_ptr<PgConnection> m_listener;  // LISTEN and the change queue, as owner
    std::unique_ptr<PgConnection> m_reader;    // row checks, as each subscriber's role
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::vector<std::unique_ptr<Client>> m_clients;
};

}  // namespace korvina::localbackend
