#include "app/core/sync.h"

#include "app/core/app_state.h"
#include "app/core/data_file.h"
#include "app/core/sign_out.h"
#include "app/core/snapshot_file_writer.h"
#include "app/core/workspace.h"
#include "app/core/workspace_sync.h"
#include "app/platform/clock.h"
#include "app/platform/diagnostic_log.h"
#include "tests/core/scripted_backend.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <map>

namespace korvina::core {
namespace {

using test::ScriptedBackend;
using test::SyncCall;

QStringList g_log;
void captureLog(const QString& line) {
    g_log << line;
}

json::object ownerRow() {
    return json::object{{"company_id", "c1"},
                        {"role", "owner"},
                        {"can_view_statistics", false},
                        {"can_view_prices", false},
                        {"can_manage_customers", false},
                        {"can_manage_inventory", false},
                        {"can_edit_orders", false},
                        {"can_manage_internal_production", false},
                        {"can_manage_employees", false},
                        {"display_name", " Jan "},
                        {"companies", json::object{{"id", "c1"},
                                                   {"name", "Lakiernia"},
                                                   {"tax_id", "5260250274"},
                                                   {"address", nullptr},
                                                   {"vat_rate", 8},
                                                   {"logo_path", "c1/logo.png"},
                                                   {"currency", nullptr}}}};
}

// The backend's answers to a sync, table by table; a test changes what it needs.
struct Script {
    json::value membership = ownerRow();
    std::map<QString, json::array> answers = {
        {QStringLiteral("customers"),
         {json::object{{"id", "k1"}, {"name", "Zeta"}},
          json::object{{"id", "k2"}, {"name", "beta"}}}},
        {QStringLiteral("orders"),
         {json::object{{"id", "o1"},
                       {"order_number", "ZL/2026/0001"},
                       {"received_at", "2026-01-10T10:00:00Z"},
                       {"status", "accepted"},
                       {"order_items", json::array{}}}}},
        {QStringLiteral("powders"),
         {json::object{{"id", "p1"},
                       {"product_name", "Biały"},
                       {"ral_color", "RAL 9016"},
                       {"quantity_kg", 10},
                       {"minimum_kg", 2}}}},
        {QStringLiteral("applicators"), {json::object{{"id", "a1"}, {"name", "Pistolet"}}}},
        {QStringLiteral("coating_runs"),
         {json::object{{"order_id", "o1"}, {"created_at", "2026-01-11T10:00:00Z"}}}},
        {QStringLiteral("paint_suppliers"), {json::object{{"id", "s1"}, {"name", "Farby"}}}},
        {QStringLiteral("powder_purchase_orders"), {}},
        {QStringLiteral("supplier_advertisements"),
         {json::object{{"id", "ad1"}, {"supplier_name", "X"}, {"headline", "Promocja"}}}},
        {QStringLiteral("workshop_suppliers"), {json::object{{"id", "w1"}, {"name", "Śrubex"}}}},
        {QStringLiteral("business_partners"), {json::object{{"id", "bp1"}, {"name", "Partner"}}}},
    };
    json::value legal = json::object{{"terms_version", "2026-01"}, {"privacy_version", "2026-02"}};
    QString failing;  // a table or resource whose read fails
};

class CompanySyncTest : public korvina::test::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        g_log.clear();
        m_previousSink = setDiagnosticSink(&captureLog);
        m_backend->answer = [this](const SyncCall& call) { return answer(call); };
        m_hooks.openCompanyChannel = [this](const QString& companyId,
                                            std::function<void()> onChange) {
            m_channels.push_back(companyId);
            m_onChange = std::move(onChange);
            return std::make_unique<Channel>(&m_openChannels);
        };
        m_state = makeState();
    }
    void TearDown() override {
        m_state->dataFile().flushBlocking();
        setDiagnosticSink(m_previousSink);
    }

    struct Channel final : CompanyChannel {
        explicit Channel(int* open) : open(open) { ++*open; }
        ~Channel() override { --*open; }
        int* open;
    };

    std::unique_ptr<AppState> makeState() {
        auto state = std::make_unique<AppState>(path(QStringLiteral("korvina_data_v2.json")),
                                                m_clock, m_link);
        state->setSyncBackend(m_backend);
        state->setCompanySync(std::make_shared<BackendCompanySync>(m_hooks));
        return state;
    }

    json::value answer(const SyncCall& call) {
        QString name = call.name;
        if (name == QLatin1String("read_company_records"))
            name = base::toQString(call.args.at("resource").as_string());
        if (name == m_script.failing) throw std::runtime_error("connection reset");
        if (name == QLatin1String("company_members")) return m_script.membership;
        if (name == QLatin1String("legal_acceptances")) return m_script.legal;
        if (name == QLatin1String("company-assets")) return json::string("https://signed/logo");
        if (name == QLatin1String("business_production_access"))
            return json::object{{"read", true}, {"edit", true}};
        const auto it = m_script.answers.find(name);
        return it == m_script.answers.end() ? json::value(json::array{}) : json::value(it->second);
    }

    void sync() { korvina::test::waitFor(m_state->syncCompany()); }

    // Local data of a company the device already knows.
    void fillLocalData() {
        m_state->change([](AppData& d) {
            d.company.companyId = QStringLiteral("c1");
            d.syncedUserId = QStringLiteral("u-1");
            d.member.canViewPrices = true;
            Customer c;
            c.id = QStringLiteral("old");
            c.name = QStringLiteral("Stary klient");
            d.customers = {c};
            d.pendingOperations = {json::object{{"id", "q1"}, {"type", "upsert"}}};
            d.productionWorkspace.company = QStringLiteral("c1");
            d.productionWorkspace.records.put(
                newWorkspaceRecord(QStringLiteral("r1"), QStringLiteral("batch"), {},
                                   WorkspaceRevision{1}, WorkspaceGeneration{1}));
        });
    }

    [[nodiscard]] json::object savedFile() const {
        m_state->dataFile().flushBlocking();
        QFile f(m_state->dataFile().path());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return base::parseJson(f.readAll()).as_object();
    }

    ManualClock m_clock;
    DiagnosticSink m_previousSink = nullptr;
    std::shared_ptr<test::FakeLink> m_link = std::make_shared<test::FakeLink>();
    std::shared_ptr<ScriptedBackend> m_backend = std::make_shared<ScriptedBackend>();
    CompanySyncHooks m_hooks;
    Script m_script;
    QStringList m_channels;
    int m_openChannels = 0;
    std::function<void()> m_onChange;
    std::unique_ptr<AppState> m_state;
};

TEST_F(CompanySyncTest, sendsExactlyTheseReads) {
    sync();
    std::map<QString, QByteArray> queries;  // as sent, percent-encoded
    QStringList resources;
    for (const SyncCall& c : m_backend->calls) {
        if (c.kind == SyncCall::Kind::Fetch &&
            c.name != QLatin1String("business_production_records"))
            queries[c.name] = c.query;
        if (c.name == QLatin1String("read_company_records")) {
            EXPECT_EQ(c.args.at("target_company_id"), "c1");
            resources << base::toQString(c.args.at("resource").as_string());
        }
    }
    const std::map<QString, QByteArray> expected = {
        {"company_members",
         "select=company_id,role,can_view_statistics,can_view_prices,can_manage_customers,"
         "can_manage_inventory,can_edit_orders,can_manage_internal_production,display_name,"
         "can_manage_employees,companies(*)&user_id=eq.u-1&limit=1"},
        {"applicators", "select=*&company_id=eq.c1&order=name.desc.nullslast"},
        {"coating_runs",
         "select=order_id,created_at,area_m2,powder_used_kg&company_id=eq.c1"
         "&order=created_at.desc.nullslast"},
        {"legal_acceptances", "select=*&user_id=eq.u-1"},
        {"paint_suppliers", "select=*&company_id=eq.c1&order=name.desc.nullslast"},
        {"powder_purchase_orders", "select=*&company_id=eq.c1&order=created_at.desc.nullslast"},
        {"supplier_advertisements",
         "select=*&order=display_order.desc.nullslast,created_at.desc.nullslast"},
        {"workshop_suppliers",
         "select=*&company_id=eq.c1&order=preferred.desc.nullslast,name.desc.nullslast"},
        {"business_partners",
         "select=id,name,description,logo_url,website_url&active=eq.true"
         "&order=display_order.desc.nullslast,name.desc.nullslast"},
    };
    for (const auto& [table, query] : expected) {
        SCOPED_TRACE(table.toStdString());
        EXPECT_EQ(QByteArray::fromPercentEncoding(queries[table]).toStdString(),
                  query.toStdString());
    }
    EXPECT_EQ(queries.size(), expected.size());
    EXPECT_EQ(resources, (QStringList{"customers", "orders", "powders"}));
    EXPECT_EQ(m_state->syncMessage(), std::nullopt);
    EXPECT_EQ(m_state->lastSyncedAt(), m_clock.now());
}

TEST_F(CompanySyncTest, readsMembershipProfileAndEveryList) {
    sync();
    const AppData& d = m_state->data();
    EXPECT_EQ(d.company.companyId, QStringLiteral("c1"));
    EXPECT_EQ(d.company.companyName, QStringLiteral("Lakiernia"));
    EXPECT_EQ(d.company.taxId, QStringLiteral("5260250274"));
    EXPECT_EQ(d.company.address, QString());
    EXPECT_EQ(d.company.vatRate, 8.0);
    EXPECT_EQ(d.company.currency, QStringLiteral("PLN"));
    EXPECT_EQ(d.company.logoUrl, QStringLiteral("https://signed/logo"));
    ASSERT_EQ(m_backend->callsOf(QStringLiteral("company-assets")).size(), 1u);
    EXPECT_EQ(m_backend->callsOf(QStringLiteral("company-assets"))[0].path,
              QStringLiteral("c1/logo.png"));
    // The owner has every right whatever the row says.
    EXPECT_TRUE(d.member.canViewPrices && d.member.canManageEmployees &&
                d.member.canManageInventory && d.member.canViewStatistics &&
                d.member.canManageInternalProduction);
    EXPECT_EQ(d.member.memberDisplayName, QStringLiteral("Jan"));
    // The local save's order, whatever order the backend sent: "beta" before "Zeta".
    ASSERT_EQ(d.customers.size(), 2);
    EXPECT_EQ(d.customers[0].name, QStringLiteral("beta"));
    EXPECT_EQ(d.customers[1].name, QStringLiteral("Zeta"));
    EXPECT_EQ(d.orders.size(), 1);
    EXPECT_EQ(d.powders.size(), 1);
    EXPECT_EQ(d.applicators.size(), 1);
    EXPECT_EQ(d.coatingRecords.size(), 1);
    EXPECT_EQ(d.paintSuppliers.size(), 1);
    EXPECT_EQ(d.workshopSuppliers.size(), 1);
    EXPECT_EQ(m_state->supplierAdvertisements().size(), 1);
    EXPECT_EQ(m_state->businessPartners().size(), 1);
    EXPECT_EQ(d.login.legalAcceptedTermsVersion, QStringLiteral("2026-01"));
    EXPECT_EQ(d.syncedUserId, QStringLiteral("u-1"));
    EXPECT_TRUE(g_log.isEmpty()) << g_log.join(QLatin1Char('\n')).toStdString();
    // Saved, and the production workspace was synced for the company.
    EXPECT_EQ(savedFile().at("customers").as_array().size(), 2u);
    EXPECT_EQ(m_state->productionWorkspace().data().company, QStringLiteral("c1"));
    EXPECT_FALSE(m_state->isSyncing());
}

TEST_F(CompanySyncTest, aMemberWithNullFlagsGetsTheDefaultsAndNoLogoMeansNoStorageRequest) {
    m_script.membership = json::object{{"company_id", "c1"},         {"role", nullptr},
                                       {"can_edit_orders", nullptr}, {"can_view_prices", nullptr},
                                       {"display_name", nullptr},    {"companies", json::object{}}};
    sync();
    const MemberPermissions& m = m_state->member();
    EXPECT_EQ(m.memberRole, core::MemberRole::Worker);
    EXPECT_TRUE(m.canEditOrders);
    EXPECT_TRUE(m.canManageCustomers);
    EXPECT_FALSE(m.canViewPrices);
    EXPECT_EQ(m_state->company().vatRate, 23.0);
    EXPECT_EQ(m_state->company().logoUrl, QString());
    EXPECT_TRUE(m_backend->callsOf(QStringLiteral("company-assets")).empty());
}

TEST_F(CompanySyncTest, withoutMembershipNothingOfTheCompanyStays) {
    fillLocalData();
    m_state->setCompanyChannel(std::make_unique<Channel>(&m_openChannels));
    m_script.membership = nullptr;
    m_hooks.replayPendingOperations = [](AppState& s) -> QCoro::Task<void> {
        s.change([](AppData& d) { d.pendingOperations.clear(); });
        co_return;
    };
    m_state->setCompanySync(std::make_shared<BackendCompanySync>(m_hooks));
    sync();
    const AppData& d = m_state->data();
    EXPECT_FALSE(d.company.companyId);
    EXPECT_TRUE(d.customers.isEmpty());
    EXPECT_FALSE(d.member.canViewPrices);
    EXPECT_TRUE(d.productionWorkspace.records.isEmpty());
    EXPECT_EQ(m_openChannels, 0);
    const json::object file = savedFile();
    EXPECT_TRUE(file.at("customers").as_array().empty());
    EXPECT_TRUE(file.at("companyId").is_null());
    EXPECT_EQ(m_backend->calls.size(), 1u);  // the membership read only
}

TEST_F(CompanySyncTest, pendingOperationsAreSentBeforeAnyRead) {
    fillLocalData();
    QStringList order;
    m_hooks.replayPendingOperations = [&order](AppState& s) -> QCoro::Task<void> {
        order << QStringLiteral("replay");
        s.change([](AppData& d) { d.pendingOperations.clear(); });
        co_return;
    };
    m_state->setCompanySync(std::make_shared<BackendCompanySync>(m_hooks));
    m_backend->hold = [&order](const SyncCall& c) {
        order << c.name;
        return false;
    };
    sync();
    ASSERT_GE(order.size(), 2);
    EXPECT_EQ(order[0], QStringLiteral("replay"));
    EXPECT_EQ(order[1], QStringLiteral("company_members"));
}

TEST_F(CompanySyncTest, aFailedReplayStopsTheSyncAndKeepsTheQueue) {
    fillLocalData();
    m_hooks.replayPendingOperations = [](AppState&) -> QCoro::Task<void> {
        throw std::runtime_error("connection refused");
        co_return;
    };
    m_state->setCompanySync(std::make_shared<BackendCompanySync>(m_hooks));
    sync();
    EXPECT_TRUE(m_backend->calls.empty());
    EXPECT_EQ(m_state->data().pendingOperations.size(), 1);
    EXPECT_EQ(m_state->syncMessage(), QStringLiteral("Nie udało się zsynchronizować danych."));
    EXPECT_FALSE(m_state->isSyncing());
}

TEST_F(CompanySyncTest, aBadRowIsSkippedAndAFailedReadReplacesNoList) {
    fillLocalData();
    m_state->change([](AppData& d) { d.pendingOperations.clear(); });
    m_script.answers[QStringLiteral("customers")].emplace_back(json::object{{"id", "no-name"}});
    sync();
    EXPECT_EQ(m_state->data().customers.size(), 2);
    EXPECT_EQ(m_state->data().orders.size(), 1);
    ASSERT_EQ(g_log.size(), 1);
    EXPECT_TRUE(g_log[0].startsWith(QStringLiteral("Sync skipped customers[2]")));

    // One read fails: every list keeps what it had; the failure is told in Polish.
    m_script.answers[QStringLiteral("customers")] = {json::object{{"id", "k9"}, {"name", "Nowy"}}};
    for (const char* failing : {"powders", "business_partners", "legal_acceptances"}) {
        SCOPED_TRACE(failing);
        m_script.failing = QString::fromUtf8(failing);
        sync();
        EXPECT_EQ(m_state->data().customers.size(), 2);
        EXPECT_EQ(m_state->businessPartners().size(), 1);
        EXPECT_EQ(m_state->syncMessage(), QStringLiteral("Nie udało się zsynchronizować danych."));
        EXPECT_TRUE(g_log.last().startsWith(QStringLiteral("Sync error: ")));
    }
}

// A hosted gateway answers at most 1000 rows: a full answer is followed by the next rows, so a
// long coating history arrives whole.
TEST_F(CompanySyncTest, aListLongerThanTheGatewaysRowCapArrivesWhole) {
    const auto runs = [](int from, int count) {
        json::array rows;
        for (int i = from; i < from + count; ++i)
            rows.emplace_back(json::object{
                {"order_id", "o1"}, {"created_at", "2026-01-10T10:00:00Z"}, {"area_m2", i}});
        return rows;
    };
    m_backend->answer = [this, runs](const SyncCall& call) -> json::value {
        if (call.name != QLatin1String("coating_runs")) return answer(call);
        const QString offset = call.param(QStringLiteral("offset"));
        if (offset.isEmpty()) return runs(0, 1000);
        EXPECT_EQ(call.param(QStringLiteral("limit")), QStringLiteral("1000"));
        return runs(offset.toInt(), offset == QLatin1String("1000") ? 1000 : 3);
    };
    sync();
    ASSERT_EQ(m_state->data().coatingRecords.size(), 2003);
    EXPECT_DOUBLE_EQ(m_state->data().coatingRecords.back().areaM2, 2002.0);
    int reads = 0;
    for (const SyncCall& call : m_backend->calls)
        reads += call.name == QLatin1String("coating_runs");
    EXPECT_EQ(reads, 3);
}

TEST_F(CompanySyncTest, aRealtimeChangeSyncsAgainAndANewCompanyGetsANewChannel) {
    sync();
    ASSERT_EQ(m_channels, QStringList{QStringLiteral("c1")});
    ASSERT_TRUE(m_onChange);
    const auto membershipReads = [&] {
        return m_backend->callsOf(QStringLiteral("company_members")).size();
    };
    EXPECT_EQ(membershipReads(), 1u);
    m_onChange();                                    // a change on order_items of the company
    korvina::test::waitFor(m_state->syncCompany());  // waits out nothing when already done
    while (m_state->isSyncing()) QCoreApplication::processEvents();
    EXPECT_GE(membershipReads(), 2u);
    EXPECT_EQ(m_channels.size(), 1);  // still the same channel

    m_script.membership.as_object()["company_id"] = "c2";
    sync();
    EXPECT_EQ(m_channels, (QStringList{QStringLiteral("c1"), QStringLiteral("c2")}));
    EXPECT_EQ(m_openChannels, 1);
}

TEST_F(CompanySyncTest, anotherUsersListsGoButTheirQueuedChangesStay) {
    fillLocalData();
    m_state->change([](AppData& d) { d.syncedUserId = QStringLiteral("u-0"); });
    m_hooks.replayPendingOperations = [](AppState&) -> QCoro::Task<void> { co_return; };
    m_state->setCompanySync(std::make_shared<BackendCompanySync>(m_hooks));
    m_script.failing = QStringLiteral("customers");  // nothing of u-0 may survive a failed read
    sync();
    EXPECT_TRUE(m_state->data().customers.isEmpty());
    EXPECT_TRUE(m_state->productionWorkspace().data().records.isEmpty());
    EXPECT_EQ(m_state->data().pendingOperations.size(), 1);
    EXPECT_EQ(m_state->data().syncedUserId, QStringLiteral("u-1"));
}

// Signing out while the lists are being read: the answers that come back after it are the
// signed-out user's and stay off the screen and out of the data file.
TEST_F(CompanySyncTest, aSignOutDuringTheSyncLeavesNothingOfTheCompany) {
    m_backend->hold = [](const SyncCall& c) {
        return c.name == QLatin1String("read_company_records");
    };
    QCoro::Task<void> syncing = m_state->syncCompany();
    ASSERT_TRUE(korvina::test::waitUntil([&] { return m_backend->heldCount() > 0; }));
    korvina::test::waitFor(signOutAndResetAppState(*m_state));
    m_backend->hold = nullptr;
    m_backend->release();
    korvina::test::waitFor(std::move(syncing));

    const AppData& d = m_state->data();
    EXPECT_TRUE(d.customers.isEmpty());
    EXPECT_TRUE(d.orders.isEmpty());
    EXPECT_TRUE(d.coatingRecords.isEmpty());
    EXPECT_FALSE(d.company.companyId);
    EXPECT_TRUE(d.syncedUserId.isEmpty());
    EXPECT_EQ(m_openChannels, 0);
    EXPECT_EQ(m_state->syncMessage(), std::nullopt);
    EXPECT_EQ(m_state->lastSyncedAt(), std::nullopt);
    EXPECT_FALSE(m_state->isSyncing());
    const json::object file = savedFile();
    EXPECT_TRUE(file.at("customers").as_array().empty());
    EXPECT_TRUE(file.at("orders").as_array().empty());
}

// Moved to another company: should a read fail, the old company's lists must not show up
// under the new company's name.
TEST_F(CompanySyncTest, anotherCompanysListsGoEvenWhenAReadFails) {
    fillLocalData();
    m_state->change([](AppData& d) { d.pendingOperations.clear(); });
    m_script.membership.as_object()["company_id"] = "c2";
    m_script.failing = QStringLiteral("orders");
    sync();
    const AppData& d = m_state->data();
    EXPECT_EQ(m_state->syncMessage(), QStringLiteral("Nie udało się zsynchronizować danych."));
    EXPECT_EQ(d.company.companyId, QStringLiteral("c2"));
    EXPECT_TRUE(d.customers.isEmpty());
    EXPECT_TRUE(d.productionWorkspace.records.isEmpty());

    m_script.failing.clear();
    sync();
    EXPECT_EQ(m_state->syncMessage(), std::nullopt);
    EXPECT_EQ(m_state->data().customers.size(), 2);
}

}  // namespace
}  // namespace korvina::core
