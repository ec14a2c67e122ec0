#include "app/core/backend/realtime_client.h"
#include "app/core/backend/backend_client.h"
#include "app/core/sync_realtime.h"

#include <QTest>
#include <QWebSocket>
#include <QWebSocketServer>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace korvina::core::backend {

namespace {

// A realtime service on an OS-assigned port: records what the client sends, answers heartbeats
// and joins (echoing the subscriptions with ids 101, 102, ...) unless told otherwise.
class TestRealtimeServer : public QObject {
public:
    TestRealtimeServer() : m_server(QStringLiteral("test"), QWebSocketServer::NonSecureMode) {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QWebSocketServer::newConnection, this, [this] {
            while (QWebSocket* s = m_server.nextPendingConnection()) {
                s->setParent(this);
                ++connections;
                requestUrl = s->requestUrl();
                m_sockets.append(s);
                connect(s, &QWebSocket::textMessageReceived, this,
                        [this, s](const QString& text) { onText(s, text); });
                connect(s, &QWebSocket::disconnected, this, [this, s] {
                    m_sockets.removeAll(s);
                    s->deleteLater();
                });
            }
        });
    }
    ~TestRealtimeServer() override {
        // The sockets outlive the members their handlers use.
        for (QObject* child : children()) QObject::disconnect(child, nullptr, this, nullptr);
    }
    [[nodiscard]] QUrl baseUrl() const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
    }
    void sendToAll(const PhoenixMessage& m) {
        for (QWebSocket* s : m_sockets)
            s->sendTextMessage(QString::fromUtf8(encodePhoenixMessage(m)));
    }
    [[nodiscard]] QList<PhoenixMessage> received(const QString& event) const {
        QList<PhoenixMessage> out;
        for (const auto& m : messages) {
            if (m.event == event) out.append(m);
        }
        return out;
    }
    bool waitForCount(const QString& event, int count) {
        return QTest::qWaitFor([&] { return received(event).size() >= count; }, 10000);
    }

    bool answerHeartbeats = true;
    bool answerJoins = true;
    QString joinError;  // when set, joins are refused with this reason
    QList<PhoenixMessage> messages;
    int connections = 0;
    QUrl requestUrl;

private:
    void onText(QWebSocket* s, const QString& text) {
        const auto m = decodePhoenixMessage(text.toUtf8());
        if (!m) return;
        messages.append(*m);
        auto reply = [&](json::object payload) {
            s->sendTextMessage(QString::fromUtf8(encodePhoenixMessage(PhoenixMessage{
                m->joinRef, m->ref, m->topic, QStringLiteral("phx_reply"), std::move(payload)})));
        };
        if (m->event == "heartbeat" && answerHeartbeats) {
            reply(json::object{{"status", "ok"}, {"response", json::object()}});
        } else if (m->event == "phx_join" && answerJoins) {
            if (!joinError.isEmpty()) {
                reply(json::object{
                    {"status", "error"},
                    {"response", json::object{{"reason", base::toJsonString(joinError)}}}});
                return;
            }
            json::array echoed;
            std::int64_t id = 101;
            for (const auto& c : m->payload.at("config").at("postgres_changes").as_array()) {
                json::object e = c.as_object();
                e["id"] = id++;
                echoed.emplace_back(std::move(e));
            }
            reply(json::object{{"status", "ok"},
                               {"response", json::object{{"postgres_changes", echoed}}}});
        } else if (m->event == "phx_leave") {
            reply(json::object{{"status", "ok"}, {"response", json::object()}});
        }
    }

    QWebSocketServer m_server;
    QList<QWebSocket*> m_sockets;
};

PostgresChangesFilter companyFilter(const QString& table) {
    return PostgresChangesFilter{QStringLiteral("*"), QStringLiteral("public"), table,
                                 QStringLiteral("company_id=eq.c1")};
}

PhoenixMessage changeMessage(const QString& table, std::int64_t id) {
    json::object data{{"schema", "public"},
                      {"table", base::toJsonString(table)},
                      {"commit_timestamp", "2026-01-15T09:00:00.000Z"},
                      {"type", "UPDATE"},
                      {"columns", json::array{json::object{{"name", "id"}, {"type", "text"}}}},
                      {"record", json::object{{"id", "a1"}}},
                      {"old_record", json::object{{"id", "a1"}}},
                      {"errors", nullptr}};
    return PhoenixMessage{std::nullopt, std::nullopt, QStringLiteral("realtime:powder-shop-c1"),
                          QStringLiteral("postgres_changes"),
                          json::object{{"ids", json::array{id}}, {"data", data}}};
}

struct Fixture {
    explicit Fixture(QUrl base) : client(BackendConfig{base, "anon-key"}, network, clock) {}
    // The program's company channel, as the company sync opens it.
    RealtimeChannel* openCompanyChannel() {
        handle = realtimeCompanyChannels(client)(QStringLiteral("c1"), [this] { ++notified; });
        RealtimeChannel* c = client.realtime().channels().back();
        QObject::connect(c, &RealtimeChannel::postgresChange,
                         [this](const PostgresChange& change) { changes.push_back(change); });
        return c;
    }
    QNetworkAccessManager network;
    ManualClock clock;
    BackendClient client;
    std::unique_ptr<CompanyChannel> handle;
    std::vector<PostgresChange> changes;
    int notified = 0;
};

bool waitForStatus(RealtimeChannel* c, ChannelStatus status) {
    return QTest::qWaitFor([&] { return c->status() == status; }, 10000);
}

}  // namespace

TEST(RealtimeProtocol, framesUrlAndJoinPayload) {
    const PhoenixMessage m{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("phoenix"),
                           QStringLiteral("heartbeat"), json::object()};
    EXPECT_EQ(encodePhoenixMessage(m), R"(["1","2","phoenix","heartbeat",{}])");
    const auto back = decodePhoenixMessage(R"([null,"7","phoenix","phx_reply",{"status":"ok"}])");
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->joinRef.has_value());
    EXPECT_EQ(back->ref, std::optional<QString>("7"));
    EXPECT_TRUE(decodePhoenixMessage(R"({"topic":"t","event":"e","payload":{},"ref":"3"})"));
    EXPECT_FALSE(decodePhoenixMessage("[1,2]"));

    EXPECT_EQ(realtimeSocketUrl(QUrl("https://ref.supabase.co"), "k/1").toString(),
              "wss://ref.supabase.co/realtime/v1/websocket?apikey=k%2F1&vsn=2.0.0");
    EXPECT_EQ(realtimeSocketUrl(QUrl("http://127.0.0.1:54321/p/"), "k").toString(),
              "ws://127.0.0.1:54321/p/realtime/v1/websocket?apikey=k&vsn=2.0.0");

    EXPECT_EQ(
        base::serializeJson(realtimeJoinPayload(
            {companyFilter("orders"), PostgresChangesFilter{"INSERT", "public", "", ""}}, "jwt")),
        R"({"config":{"broadcast":{"ack":false,"self":false},)"
        R"("presence":{"key":"","enabled":false},"private":false,)"
        R"("postgres_changes":[{"event":"*","schema":"public","table":"orders",)"
        R"("filter":"company_id=eq.c1"},{"event":"INSERT","schema":"public"}]},)"
        R"("access_token":"jwt"})");

    QList<std::int64_t> ids;
    const auto reply = base::parseJson(std::string_view(
        R"({"postgres_changes":[{"id":7,"event":"*","schema":"public","table":"orders","filter":"company_id=eq.c1"}]})"));
    EXPECT_TRUE(joinReplyMatches({companyFilter("orders")}, reply, ids));
    EXPECT_EQ(ids, QList<std::int64_t>{7});
    EXPECT_FALSE(joinReplyMatches({companyFilter("order_items")}, reply, ids));
}

TEST(RealtimeClient, joinsSubscribesAndDeliversMatchingChanges) {
    TestRealtimeServer server;
    Fixture f(server.baseUrl());
    RealtimeChannel* c = f.openCompanyChannel();
    ASSERT_TRUE(waitForStatus(c, ChannelStatus::Subscribed));
    EXPECT_EQ(server.requestUrl.path(), "/realtime/v1/websocket");
    EXPECT_EQ(server.requestUrl.query(), "apikey=anon-key&vsn=2.0.0");

    const auto joins = server.received("phx_join");
    ASSERT_EQ(joins.size(), 1);
    EXPECT_EQ(joins[0].topic, "realtime:powder-shop-c1");
    EXPECT_EQ(joins[0].joinRef, joins[0].ref);
    const auto& changes = joins[0].payload.at("config").at("postgres_changes").as_array();
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[1].at("table").as_string(), "applicators");
    EXPECT_EQ(changes[1].at("filter").as_string(), "company_id=eq.c1");
    EXPECT_EQ(joins[0].payload.at("access_token").as_string(), "anon-key");

    server.sendToAll(changeMessage("applicators", 102));
    server.sendToAll(changeMessage("applicators", 999));  // another subscription's change
    server.sendToAll(changeMessage("coating_runs", 103));
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.changes.size() >= 2; }, 10000));
    QTest::qWait(0);
    ASSERT_EQ(f.changes.size(), 2u);
    EXPECT_EQ(f.changes[0].table, "applicators");
    EXPECT_EQ(f.changes[0].type, "UPDATE");
    EXPECT_EQ(f.changes[0].record.at("id").as_string(), "a1");
    EXPECT_EQ(f.changes[1].table, "coating_runs");
    EXPECT_EQ(f.notified, 2);
}

TEST(RealtimeClient, heartbeatOnTheClockAndReconnectWhenItGoesUnanswered) {
    TestRealtimeServer server;
    Fixture f(server.baseUrl());
    RealtimeChannel* c = f.openCompanyChannel();
    ASSERT_TRUE(waitForStatus(c, ChannelStatus::Subscribed));

    f.clock.advance(25s);
    ASSERT_TRUE(server.waitForCount("heartbeat", 1));
    const auto beat = server.received("heartbeat").front();
    EXPECT_EQ(beat.topic, "phoenix");
    EXPECT_FALSE(beat.joinRef.has_value());
    QTest::qWait(0);

    server.answerHeartbeats = false;
    f.clock.advance(25s);
    ASSERT_TRUE(server.waitForCount("heartbeat", 2));
    f.clock.advance(25s);  // the second went unanswered: the client drops the connection
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.client.realtime().isConnected(); }, 10000));
    EXPECT_EQ(c->status(), ChannelStatus::Joining);

    f.clock.advance(1s);  // first back-off step
    ASSERT_TRUE(waitForStatus(c, ChannelStatus::Subscribed));
    EXPECT_EQ(server.connections, 2);
    const auto joins = server.received("phx_join");
    ASSERT_EQ(joins.size(), 2);
    EXPECT_NE(joins[0].joinRef, joins[1].joinRef);
}

TEST(RealtimeClient, refusedJoinIsReportedAndRetriedWithBackoff) {
    TestRealtimeServer server;
    server.joinError = QStringLiteral("InvalidJWTToken: Token has expired 12 seconds ago");
    Fixture f(server.baseUrl());
    RealtimeChannel* c = f.client.realtime().channel(QStringLiteral("powder-shop-c1"));
    c->onPostgresChanges(companyFilter("order_items"));
    QString reason;
    QObject::connect(c, &RealtimeChannel::statusChanged, [&](ChannelStatus s, const QString& m) {
        if (s == ChannelStatus::ChannelError) reason = m;
    });
    c->subscribe();
    ASSERT_TRUE(waitForStatus(c, ChannelStatus::ChannelError));
    EXPECT_EQ(reason, server.joinError);

    server.joinError.clear();
    f.clock.advance(999ms);
    EXPECT_EQ(server.received("phx_join").size(), 1);
    f.clock.advance(1ms);
    ASSERT_TRUE(waitForStatus(c, ChannelStatus::Subscribed));
    EXPECT_EQ(server.received("phx_join").size(), 2);
}

TEST(RealtimeClient, unansweredJoinTimesOutAndIsRetried) {
    TestRealtimeServer server;
    server.answerJoins = false;
    Fixture f(server.baseUrl());
    RealtimeChannel* c = f.openCompanyChannel();
    ASSERT_TRUE(server.waitForCount("phx_join", 1));
    f.clock.advance(10s);
    EXPECT_EQ(c->status(), ChannelStatus::TimedOut);
    server.answerJoins = true;
    f.clock.advance(1s);
    ASSERT_TRUE(waitForStatus(c, ChannelStatus::Subscribed));
    EXPECT_EQ(server.received("phx_join").size(), 2);
}

TEST(RealtimeClient, removedChannelLeaves) {
    TestRealtimeServer server;
    Fixture f(server.baseUrl());
    RealtimeChannel* c = f.openCompanyChannel();
    ASSERT_TRUE(waitForStatus(c, ChannelStatus::Subscribed));
    const auto joinRef = server.received("phx_join").front().joinRef;
    f.handle.reset();
    ASSERT_TRUE(server.waitForCount("phx_leave", 1));
    const auto leave = server.received("phx_leave").front();
    EXPECT_EQ(leave.topic, "realtime:powder-shop-c1");
    EXPECT_EQ(leave.joinRef, joinRef);
    EXPECT_TRUE(f.client.realtime().channels().isEmpty());
}

TEST(RealtimeClient, newTokenIsSentToJoinedChannels) {
    TestRealtimeServer server;
    Fixture f(server.baseUrl());
    RealtimeChannel* c = f.openCompanyChannel();
    ASSERT_TRUE(waitForStatus(c, ChannelStatus::Subscribed));
    f.client.realtime().setAccessToken(QStringLiteral("user-jwt"));
    ASSERT_TRUE(server.waitForCount("access_token", 1));
    const auto push = server.received("access_token").front();
    EXPECT_EQ(push.topic, "realtime:powder-shop-c1");
    EXPECT_EQ(push.joinRef, server.received("phx_join").front().joinRef);
    EXPECT_EQ(push.payload.at("access_token").as_string(), "user-jwt");
    f.client.realtime().setAccessToken(QStringLiteral("user-jwt"));  // unchanged: not sent again
    QTest::qWait(0);
    EXPECT_EQ(server.received("access_token").size(), 1);
}

}  // namespace korvina::core::backend
