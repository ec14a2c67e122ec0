// The program's realtime client against the local backend's realtime hub: joins, hears the
// rows other members of its company write, never hears another company's rows, and comes back
// after the server side drops the socket.
#include "app/base/json.h"
#include "app/core/backend/backend_client.h"
#include "app/core/sync_realtime.h"
#include "app/platform/clock.h"
#include "tests/support/local_backend.h"
#include "tests/support/wait.h"

#include <QNetworkAccessManager>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace korvina::test {
namespace {

namespace json = boost::json;
using core::backend::ChannelStatus;
using core::backend::PostgresChange;
using core::backend::PostgresChangesFilter;
using core::backend::RealtimeChannel;
using core::backend::RealtimeClient;

// Stands between the client and the server so that the test can drop the connection the way
// a server restart or a network fault does.
class DroppingProxy : public QObject {
public:
    explicit DroppingProxy(const QUrl& target) : m_target(target) {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* in = m_server.nextPendingConnection()) {
                auto* out = new QTcpSocket(in);
                // Bytes wait in `in` until the connection to the server is up.
                connect(in, &QTcpSocket::readyRead, out, [in, out] {
                    if (out->state() == QAbstractSocket::ConnectedState) out->write(in->readAll());
                });
                connect(out, &QTcpSocket::readyRead, in, [in, out] {
                    if (in->state() == QAbstractSocket::ConnectedState) in->write(out->readAll());
                });
                connect(out, &QTcpSocket::connected, out, [in, out] { out->write(in->readAll()); });
                connect(out, &QTcpSocket::disconnected, in, &QTcpSocket::disconnectFromHost);
                connect(in, &QTcpSocket::disconnected, in, &QObject::deleteLater);
                out->connectToHost(m_target.host(), quint16(m_target.port()));
                m_open.push_back(in);
            }
        });
    }
    [[nodiscard]] QUrl url() const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
    }
    void dropAll() {
        for (auto& socket : m_open) {
            if (socket) socket->abort();
        }
        m_open.clear();
    }

private:
    QUrl m_target;
    QTcpServer m_server;
    std::vector<QPointer<QTcpSocket>> m_open;
};

// One device listening on one channel, keeping every change it hears.
struct Listener {
    Listener(const QUrl& url, const QByteArray& key, const QByteArray& token)
        : client(core::backend::BackendConfig{url, QString::fromLatin1(key)}, network, clock) {
        client.realtime().setAccessToken(QString::fromLatin1(token));
    }
    // The program's own company channel.
    RealtimeChannel* openCompany(const QString& companyId) {
        companyChannels.push_back(core::realtimeCompanyChannels(client)(companyId, [] {}));
        return watch(core::companyChannelName(companyId), client.realtime().channels().back());
    }
    RealtimeChannel* open(const QString& name, const QList<PostgresChangesFilter>& filters) {
        RealtimeChannel* channel = client.realtime().channel(name);
        for (const auto& f : filters) channel->onPostgresChanges(f);
        channel->subscribe();
        return watch(name, channel);
    }
    RealtimeChannel* watch(const QString& name, RealtimeChannel* channel) {
        QObject::connect(
            channel, &RealtimeChannel::postgresChange, channel,
            [this, name](const PostgresChange& change) { heard.emplace_back(name, change); });
        return channel;
    }
    [[nodiscard]] bool heardName(const QString& channel, const QString& rowName) const {
        return std::any_of(heard.begin(), heard.end(), [&](const auto& h) {
            return h.first == channel && base::optionalString(h.second.record, "name") == rowName;
        });
    }
    [[nodiscard]] int countFrom(const QString& channel, const QString& companyId) const {
        return int(std::count_if(heard.begin(), heard.end(), [&](const auto& h) {
            return h.first == channel &&
                   base::optionalString(h.second.record, "company_id") == companyId;
        }));
    }

    QNetworkAccessManager network;
    ManualClock clock;
    core::backend::BackendClient client;
    std::vector<std::unique_ptr<core::CompanyChannel>> companyChannels;
    std::vector<std::pair<QString, PostgresChange>> heard;
};

class RealtimeHubTest : public LocalBackendTest {
protected:
    void SetUp() override {
        LocalBackendTest::SetUp();
        if (IsSkipped()) return;
        url = QUrl(backend.info().url);
        owner = backend.createUser();
        worker = backend.createUser();
        company = backend.createCompany(owner);
        ASSERT_FALSE(company.isEmpty());
        backend.sql(
            QStringLiteral("insert into company_members (company_id, user_id, role, "
                           "can_manage_inventory) values ($1::uuid, $2::uuid, 'worker', true)"),
            {company, worker.id});
        otherOwner = backend.createUser();
        otherCompany = backend.createCompany(otherOwner);
        ASSERT_FALSE(otherCompany.isEmpty());
    }

    // An applicator written by the user through the REST interface, as the program writes it;
    // its id.
    QString insertApplicator(const TestUser& user, const QString& companyId, const QString& name) {
        const json::object row{{"company_id", companyId.toStdString()},
                               {"name", name.toStdString()}};
        const auto answer = backend.call(
            "POST", QStringLiteral("rest/v1/applicators?select=id"), user.accessToken,
            QByteArray::fromStdString(json::serialize(row)),
            {{"Prefer", "return=representation"}, {"Accept", "application/vnd.pgrst.object+json"}});
        EXPECT_EQ(answer.status, 201) << answer.body.toStdString();
        return base::optionalString(base::asObject(answer.json(), "row"), "id").value_or(QString());
    }

    QUrl url;
    TestUser owner, worker, otherOwner;
    QString company, otherCompany;
};

TEST_F(RealtimeHubTest, memberHearsTheCompanysChangesAndNoOtherCompanys) {
    Listener device(url, backend.info().anonKey, owner.accessToken);
    const QString own = QStringLiteral("powder-shop-") + company;
    // A subscriber asking for another company's rows, by filter or by no filter at all, still
    // gets only what the table's policies let it read.
    const QString foreign = QStringLiteral("powder-shop-") + otherCompany;
    const QString everything = QStringLiteral("every-applicator");
    const QList<RealtimeChannel*> channels{
        device.openCompany(company), device.openCompany(otherCompany),
        device.open(everything, {{QStringLiteral("INSERT"), QStringLiteral("public"),
                                  QStringLiteral("applicators"), QString()}})};
    ASSERT_TRUE(waitUntil([&] {
        return std::all_of(channels.begin(), channels.end(),
                           [](auto* c) { return c->status() == ChannelStatus::Subscribed; });
    }));

    insertApplicator(otherOwner, otherCompany, QStringLiteral("Pistolet obcej firmy"));
    insertApplicator(worker, company, QStringLiteral("Pistolet pracownika"));
    // Changes reach a socket in commit order, so once the second one is heard the first one
    // would have been heard too.
    ASSERT_TRUE(waitUntil([&] {
        return device.heardName(own, QStringLiteral("Pistolet pracownika")) &&
               device.heardName(everything, QStringLiteral("Pistolet pracownika"));
    }));
    EXPECT_EQ(device.countFrom(own, company), 1);
    EXPECT_EQ(device.countFrom(foreign, otherCompany), 0);
    EXPECT_EQ(device.countFrom(everything, otherCompany), 0);

    const auto& change = device.heard.front().second;
    EXPECT_EQ(change.type, "INSERT");
    EXPECT_EQ(change.table, "applicators");
}

TEST_F(RealtimeHubTest, updateAndDeleteGiveOnlyTheKeyOfTheOldRow) {
    Listener device(url, backend.info().anonKey, owner.accessToken);
    RealtimeChannel* channel = device.openCompany(company);
    ASSERT_TRUE(waitUntil([&] { return channel->status() == ChannelStatus::Subscribed; }));

    const QString id = insertApplicator(worker, company, QStringLiteral("Pistolet"));
    ASSERT_FALSE(id.isEmpty());
    const QString path = QStringLiteral("rest/v1/applicators?id=eq.") + id;
    EXPECT_EQ(backend.call("PATCH", path, worker.accessToken, R"({"notes":"serwis"})").status / 100,
              2);
    EXPECT_EQ(backend.call("DELETE", path, worker.accessToken).status / 100, 2);
    ASSERT_TRUE(waitUntil([&] { return device.heard.size() == 3; }));
    const QStringList types{device.heard[0].second.type, device.heard[1].second.type,
                            device.heard[2].second.type};
    EXPECT_EQ(types, QStringList({"INSERT", "UPDATE", "DELETE"}));
    EXPECT_EQ(base::optionalString(device.heard[1].second.record, "notes"), "serwis");
    for (int i : {1, 2}) {
        const auto& old = device.heard[i].second.oldRecord;
        EXPECT_EQ(old.size(), 1u) << json::serialize(old);
        EXPECT_EQ(base::optionalString(old, "id"), id);
    }
}

TEST_F(RealtimeHubTest, clientRejoinsAfterTheServerDropsTheSocket) {
    DroppingProxy proxy(url);
    Listener device(proxy.url(), backend.info().anonKey, owner.accessToken);
    RealtimeChannel* channel = device.openCompany(company);
    ASSERT_TRUE(waitUntil([&] { return channel->status() == ChannelStatus::Subscribed; }));

    proxy.dropAll();
    ASSERT_TRUE(waitUntil([&] { return !device.client.realtime().isConnected(); }));
    device.clock.advance(RealtimeClient::backoff(0));
    ASSERT_TRUE(waitUntil([&] { return channel->status() == ChannelStatus::Subscribed; }));

    insertApplicator(worker, company, QStringLiteral("Pistolet po przerwie"));
    ASSERT_TRUE(waitUntil([&] {
        return device.heardName(QStringLiteral("powder-shop-") + company,
                                QStringLiteral("Pistolet po przerwie"));
    }));
}

TEST_F(RealtimeHubTest, joinWithATokenTheServiceDidNotSignIsRefusedWithTheReason) {
    QByteArray forged = owner.accessToken;
    forged[forged.size() - 2] = forged[forged.size() - 2] == 'A' ? 'B' : 'A';
    Listener device(url, backend.info().anonKey, forged);
    RealtimeChannel* channel = device.openCompany(company);
    QString reason;
    QObject::connect(channel, &RealtimeChannel::statusChanged, channel,
                     [&reason](ChannelStatus status, const QString& message) {
                         if (status == ChannelStatus::ChannelError) reason = message;
                     });
    ASSERT_TRUE(waitUntil([&] { return !reason.isEmpty(); }));
    EXPECT_TRUE(reason.startsWith(QStringLiteral("InvalidJWTToken"))) << reason.toStdString();
}

// The hub speaks both serializers of the socket library: 1.0.0 objects (also when no vsn is
// given) and 2.0.0 arrays, echoing refs; a token pushed on a joined channel that the service did
// not sign ends the channel.
TEST_F(RealtimeHubTest, bothSerializersAreSpokenAndABadTokenPushEndsTheChannel) {
    struct Case {
        QString vsn;
        bool arrays;
    };
    const std::vector<Case> cases{{QString(), false}, {"1.0.0", false}, {"2.0.0", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vsn.toStdString());
        QUrl address = url;
        address.setScheme(QStringLiteral("ws"));
        address.setPath(QStringLiteral("/realtime/v1/websocket"));
        address.setQuery(QStringLiteral("apikey=") + QString::fromLatin1(backend.info().anonKey) +
                         (c.vsn.isEmpty() ? QString() : QStringLiteral("&vsn=") + c.vsn));
        QWebSocket socket;
        std::vector<json::value> frames;
        QObject::connect(
            &socket, &QWebSocket::textMessageReceived, &socket,
            [&frames](const QString& text) { frames.push_back(base::parseJson(text.toUtf8())); });
        socket.open(address);
        ASSERT_TRUE(waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));

        auto send = [&](const char* ref, const QString& topic, const char* event,
                        json::object payload) {
            const json::value frame =
                c.arrays ? json::value(json::array{"1", ref, topic.toStdString(), event, payload})
                         : json::value(json::object{{"topic", topic.toStdString()},
                                                    {"event", event},
                                                    {"payload", payload},
                                                    {"ref", ref},
                                                    {"join_ref", "1"}});
            socket.sendTextMessage(QString::fromStdString(json::serialize(frame)));
        };
        // [join_ref, ref, topic, event, payload] or {topic, event, payload, ref}
        auto field = [&](const json::value& f, std::size_t index, const char* key) {
            return c.arrays ? f.as_array().at(index) : f.as_object().at(key);
        };
        auto eventOf = [&](const json::value& f) { return field(f, 3, "event"); };

        const QString topic = QStringLiteral("realtime:raw");
        send("1", topic, "phx_join",
             {{"config", {{"postgres_changes", json::array{}}}},
              {"access_token", owner.accessToken.toStdString()}});
        send("2", QStringLiteral("phoenix"), "heartbeat", {});
        ASSERT_TRUE(waitUntil([&] { return frames.size() >= 2; }));
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(eventOf(frames[i]), "phx_reply");
            EXPECT_EQ(field(frames[i], 1, "ref"), i == 0 ? "1" : "2");
            EXPECT_EQ(field(frames[i], 4, "payload").at("status"), "ok");
        }

        send("3", topic, "access_token", {{"access_token", "not-a-token"}});
        ASSERT_TRUE(waitUntil([&] {
            return std::any_of(frames.begin(), frames.end(),
                               [&](const auto& f) { return eventOf(f) == "phx_close"; });
        }));
        const auto& shutdown = frames[frames.size() - 2];
        EXPECT_EQ(eventOf(shutdown), "system");
        EXPECT_EQ(field(shutdown, 4, "payload").at("status"), "error");
    }
}

}  // namespace
}  // namespace korvina::test
