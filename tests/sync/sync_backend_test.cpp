#include "app/core/sync_backend.h"
#include "app/base/uuid.h"
#include "app/core/app_state.h"
#include "app/core/backend/backend_client.h"
#include "app/core/backend_link.h"
#include "app/core/data_file.h"
#include "app/core/offline_operation.h"
#include "app/core/offline_queue.h"
#include "app/core/snapshot_file_writer.h"
#include "app/core/startup.h"
#include "app/core/sync.h"
#include "app/core/sync_realtime.h"
#include "app/core/workspace.h"
#include "app/core/workspace_sync.h"
#include "app/platform/clock.h"
#include "tests/support/backend_clients.h"
#include "tests/support/local_backend.h"
#include "tests/support/wait.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace korvina::core {
namespace {

QByteArray bodyOf(const json::value& v) {
    return base::serializeJson(v);
}

// One run of the program for one user: its client signed in with the user's token, its state
// with the data file in `folder`.
class Device {
public:
    Device(const test::LocalBackend& backend, const test::TestUser& user, const QString& folder,
           QByteArray token = {})
        : client(backend.clientConfig(), network, clock) {
        clock.setNow(QDateTime::currentDateTimeUtc());
        korvina::test::signInWithToken(client, user, clock, token);
        state = std::make_unique<AppState>(QDir(folder).filePath(QStringLiteral("data.json")),
                                           clock, makeBackendLink(client));
        // The client belongs to this device; the state only uses it.
        state->setBackendClient(std::shared_ptr<backend::BackendClient>(&client, [](auto*) {}));
        state->setSyncBackend(makeSyncBackend(client));
        CompanySyncHooks hooks;
        hooks.replayPendingOperations = [](AppState& s) { return replayPendingOperations(s); };
        hooks.openCompanyChannel = realtimeCompanyChannels(client);
        state->setCompanySync(std::make_shared<BackendCompanySync>(std::move(hooks)));
        korvina::test::waitFor(loadAppStateFromDataFile(*state));
    }
    ~Device() {
        state->dataFile().flushBlocking();
        state->dispose();
    }

    void sync() { korvina::test::waitFor(state->syncCompany()); }
    ProductionWorkspace& workspace() { return state->productionWorkspace(); }
    void syncWorkspace() { korvina::test::waitFor(syncProductionWorkspace(workspace())); }

    QNetworkAccessManager network;
    ManualClock clock;
    backend::BackendClient client;
    std::unique_ptr<AppState> state;
};

class SyncBackendTest : public test::CompanyBackendTest {
protected:
    void SetUp() override {
        CompanyBackendTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(m_dir.isValid());
    }

    [[nodiscard]] QString folder(const QString& name) const {
        QDir(m_dir.path()).mkpath(name);
        return m_dir.filePath(name);
    }

    void saveCustomer(const test::TestUser& user, const QString& name) {
        const json::object args{
            {"resource", "customers"},
            {"record_data", json::object{{"id", base::toJsonString(base::generateUuidV4())},
                                         {"company_id", base::toJsonString(company)},
                                         {"name", base::toJsonString(name)}}}};
        const auto a = backend.call("POST", QStringLiteral("rest/v1/rpc/save_company_record"),
                                    user.accessToken, bodyOf(args));
        ASSERT_LT(a.status, 300) << a.body.toStdString();
    }

    QTemporaryDir m_dir;
};

TEST_F(SyncBackendTest, aMemberSyncPullsWhatAnotherMemberSaved) {
    const test::TestUser worker = backend.createUser();
    backend.sql(QStringLiteral("insert into public.company_members (company_id, user_id, role) "
                               "values ($1, $2, 'worker')"),
                {company, worker.id});
    saveCustomer(owner, QStringLiteral("Huta Łabędy"));

    Device device(backend, worker, folder(QStringLiteral("worker")));
    device.sync();
    const AppData& d = device.state->data();
    EXPECT_EQ(device.state->syncMessage(), std::nullopt);
    EXPECT_EQ(d.company.companyId, company);
    EXPECT_EQ(d.company.companyName, QStringLiteral("Lakiernia testowa"));
    EXPECT_EQ(d.member.memberRole, core::MemberRole::Worker);
    ASSERT_EQ(d.customers.size(), 1);
    EXPECT_EQ(d.customers[0].name, QStringLiteral("Huta Łabędy"));
    EXPECT_TRUE(device.state->lastSyncedAt());

    // The membership goes: the next sync leaves nothing of the company on the computer.
    backend.sql(QStringLiteral("delete from public.company_members where user_id = $1"),
                {worker.id});
    device.sync();
    EXPECT_FALSE(device.state->company().companyId);
    EXPECT_TRUE(device.state->data().customers.isEmpty());
}

// The logo file was removed from storage while the company still names it: the storage
// refuses to sign it, and the company's data still arrives.
TEST_F(SyncBackendTest, aLogoTheStorageCannotSignLeavesTheLogoEmptyAndTheDataArrives) {
    backend.sql(QStringLiteral("update public.companies set logo_path = $1 where id = $2"),
                {company + QStringLiteral("/gone.png"), company});
    saveCustomer(owner, QStringLiteral("Huta Łabędy"));

    Device device(backend, owner, folder(QStringLiteral("owner")));
    device.sync();
    const AppData& d = device.state->data();
    EXPECT_EQ(device.state->syncMessage(), std::nullopt);
    EXPECT_EQ(d.company.logoPath, company + QStringLiteral("/gone.png"));
    EXPECT_EQ(d.company.logoUrl, QString());
    ASSERT_EQ(d.customers.size(), 1);
    EXPECT_TRUE(device.state->lastSyncedAt());
}

TEST_F(SyncBackendTest, aFailedPeriodicSyncIsToldInPolishAndKeepsTheLocalData) {
    QByteArray badToken = owner.accessToken;
    badToken.chop(4);
    badToken += "AAAA";  // the backend refuses the signature
    const QString home = folder(QStringLiteral("owner"));
    {
        Device device(backend, owner, home);
        device.sync();
        ASSERT_EQ(device.state->syncMessage(), std::nullopt);
        const QString companyId = company;
        const QString userId = owner.id;
        const QDateTime now = device.clock.now();
        device.state->change([&](AppData& d) {
            Customer c;
            c.id = base::generateUuidV4();
            c.name = QStringLiteral("Dopisany offline");
            d.customers.append(c);
            d.pendingOperations.append(offlineOperationToJson(newOfflineOperation(
                QStringLiteral("upsert"),
                json::object{{"table", "customers"}, {"data", customerToRow(c, companyId)}}, now,
                userId, companyId)));
        });
        korvina::test::waitFor(saveAppStateToDataFile(*device.state));
    }
    Device device(backend, owner, home, badToken);
    startPeriodicSync(*device.state);
    device.clock.advance(20s);  // the tick starts the sync
    while (device.state->isSyncing())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_EQ(device.state->syncMessage(), QStringLiteral("Nie udało się zsynchronizować danych."));
    ASSERT_EQ(device.state->data().customers.size(), 1);
    EXPECT_EQ(device.state->data().customers[0].name, QStringLiteral("Dopisany offline"));
    EXPECT_EQ(device.state->data().pendingOperations.size(), 1);
    EXPECT_EQ(
        backend.sql(QStringLiteral("select count(*) from public.customers where company_id = $1"),
                    {company}),
        QStringLiteral("0"));
}

TEST_F(SyncBackendTest, workspaceChangesGoOutInFlightsAndARepeatedRequestIsAnsweredAsTheFirstTime) {
    Device device(backend, owner, folder(QStringLiteral("owner")));
    device.sync();
    for (int i = 0; i < 120; ++i)
        storeLocalWorkspaceRecord(
            device.workspace(),
            company.left(8) + QStringLiteral("-%1").arg(i, 3, 10, QLatin1Char('0')),
            QStringLiteral("batch"), json::object{{"code", i}});
    device.syncWorkspace();
    EXPECT_EQ(device.workspace().lastError(), std::nullopt);
    EXPECT_TRUE(device.workspace().data().pending.isEmpty());
    EXPECT_EQ(backend.sql(QStringLiteral("select count(*) from public.business_production_records "
                                         "where company_id = $1 and revision = 1"),
                          {company}),
              QStringLiteral("120"));
    EXPECT_EQ(
        backend.sql(QStringLiteral("select string_agg(jsonb_array_length(result)::text, ',' "
                                   "order by created_at) from "
                                   "private.business_production_requests where company_id = $1"),
                    {company}),
        QStringLiteral("50,50,20"));

    // A flight that reached the backend, and then the program stopped before it heard back.
    const QString requestId = base::generateUuidV4();
    const QString id = company.left(8) + QStringLiteral("-000");
    storeLocalWorkspaceRecord(device.workspace(), id, QStringLiteral("batch"),
                              json::object{{"code", "again"}});
    device.syncWorkspace();  // not the case yet: sync it so the flight below is the only change
    device.workspace().edit([&](WorkspaceData& d) {
        d.records.put(newWorkspaceRecord(id, QStringLiteral("batch"), json::object{{"code", "3rd"}},
                                         WorkspaceRevision{2}, WorkspaceGeneration{9}));
        d.pending = {id};
        d.flight = WorkspaceFlight{requestId, {pendingRecordWithExpectedRevision(d, id)}};
    });
    const json::object args{{"target_company", base::toJsonString(company)},
                            {"request_id", base::toJsonString(requestId)},
                            {"changes", device.workspace().data().flight->changes}};
    const auto first = backend.call("POST", QStringLiteral("rest/v1/rpc/save_business_production"),
                                    owner.accessToken, bodyOf(args));
    ASSERT_EQ(first.status, 200) << first.body.toStdString();
    korvina::test::waitFor(saveAppStateToDataFile(*device.state));
    device.state->dataFile().flushBlocking();

    Device restarted(backend, owner, folder(QStringLiteral("owner")));
    ASSERT_TRUE(restarted.workspace().data().flight);
    restarted.syncWorkspace();
    EXPECT_EQ(restarted.workspace().lastError(), std::nullopt);
    EXPECT_TRUE(restarted.workspace().data().pending.isEmpty());
    EXPECT_EQ(restarted.workspace().data().records.find(id)->revision().value, 3);
    EXPECT_EQ(backend.sql(QStringLiteral("select data->>'code' from "
                                         "public.business_production_records where id = $1"),
                          {id}),
              QStringLiteral("3rd"));
}

TEST_F(SyncBackendTest, everyRecordArrivesInPagesAndAStaleRevisionIsAConflict) {
    // Record ids are unique across companies: this company's carry its id.
    const QString p = company.left(8) + QStringLiteral("-");
    const auto id = [&](int n) { return p + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')); };
    backend.sql(QStringLiteral(
                    "insert into public.business_production_records (id, company_id, kind, data) "
                    "select $2 || lpad(n::text, 4, '0'), $1::uuid, 'shift', '{}' "
                    "from generate_series(1, 1200) n"),
                {company, p});
    Device device(backend, owner, folder(QStringLiteral("owner")));
    device.sync();  // the company sync runs the workspace sync
    const WorkspaceRecords& records = device.workspace().data().records;
    ASSERT_EQ(records.size(), 1200);
    EXPECT_EQ(records.list().front().id(), id(1));
    EXPECT_EQ(records.list().back().id(), id(1200));

    // Another device moved the record on; this one still edits revision 1.
    backend.sql(QStringLiteral("update public.business_production_records set revision = 2 "
                               "where id = $1"),
                {id(7)});
    storeLocalWorkspaceRecord(device.workspace(), id(7), QStringLiteral("shift"),
                              json::object{{"note", "moje"}});
    device.syncWorkspace();
    EXPECT_EQ(device.workspace().lastError(), ProductionWorkspace::kConflictMessage);
    EXPECT_EQ(device.workspace().data().pending, QStringList{id(7)});
    EXPECT_EQ(device.workspace().data().records.find(id(7))->data().at("note"), "moje");
}

TEST_F(SyncBackendTest, anItemAnotherMemberWritesReachesThisDeviceThroughTheCompanyChannel) {
    const test::TestUser worker = backend.createUser();
    backend.sql(QStringLiteral("insert into public.company_members (company_id, user_id, role, "
                               "can_manage_internal_production) values ($1, $2, 'worker', true)"),
                {company, worker.id});
    Device device(backend, owner, folder(QStringLiteral("owner")));
    device.sync();
    ASSERT_TRUE(device.state->hasCompanyChannel());
    const auto& channels = device.client.realtime().channels();
    ASSERT_EQ(channels.size(), 1);
    EXPECT_EQ(channels.front()->name(), QStringLiteral("powder-shop-") + company);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return channels.front()->status() == backend::ChannelStatus::Subscribed; }, 30000));
    EXPECT_TRUE(device.state->data().orders.isEmpty());

    // The worker takes an order; its item row is what the channel hears.
    const QString orderId = base::generateUuidV4();
    const json::object order{
        {"resource", "orders"},
        {"record_data", json::object{{"id", base::toJsonString(orderId)},
                                     {"company_id", base::toJsonString(company)},
                                     {"is_internal", true},
                                     {"order_number", "ZL/2026/0001"},
                                     {"status", "accepted"},
                                     {"received_at", "2026-01-10T10:00:00Z"}}}};
    auto a = backend.call("POST", QStringLiteral("rest/v1/rpc/save_company_record"),
                          worker.accessToken, bodyOf(order));
    ASSERT_LT(a.status, 300) << a.body.toStdString();
    const json::object item{{"id", base::toJsonString(base::generateUuidV4())},
                            {"company_id", base::toJsonString(company)},
                            {"order_id", base::toJsonString(orderId)},
                            {"name", "Brama"},
                            {"quantity", 1},
                            {"area_m2", 4.5}};
    a = backend.call("POST", QStringLiteral("rest/v1/order_items"), worker.accessToken,
                     bodyOf(item));
    ASSERT_LT(a.status, 300) << a.body.toStdString();

    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return device.state->data().orders.size() == 1 && !device.state->isSyncing(); },
        30000));
    EXPECT_EQ(device.state->data().orders[0].itemName, QStringLiteral("Brama"));
}

}  // namespace
}  // namespace korvina::core
