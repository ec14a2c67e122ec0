#include "app/core/workspace.h"
#include "app/core/app_state.h"
#include "app/core/data_file.h"
#include "app/core/snapshot_file_writer.h"
#include "app/core/workspace_sync.h"
#include "app/platform/clock.h"
#include "tests/core/scripted_backend.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <map>
#include <type_traits>

namespace korvina::core {
namespace {

using test::ScriptedBackend;
using test::SyncCall;

// The revision and the generation cannot be passed in each other's place.
static_assert(std::is_invocable_v<decltype(&newWorkspaceRecord), QString, QString, json::object,
                                  WorkspaceRevision, WorkspaceGeneration>);
static_assert(!std::is_invocable_v<decltype(&newWorkspaceRecord), QString, QString, json::object,
                                   WorkspaceGeneration, WorkspaceRevision>);
static_assert(
    !std::is_invocable_v<decltype(&newWorkspaceRecord), QString, QString, json::object, int, int>);

WorkspaceRecord record(const QString& id, std::int64_t revision, std::int64_t generation,
                       const char* kind = "batch") {
    return newWorkspaceRecord(id, QString::fromUtf8(kind), json::object{{"code", id.toStdString()}},
                              WorkspaceRevision{revision}, WorkspaceGeneration{generation});
}

QString recordId(int i) {
    return QStringLiteral("r%1").arg(i, 4, 10, QLatin1Char('0'));
}

TEST(WorkspaceRecordJson, readsItsFieldsWithTheirDefaults) {
    struct Case {
        const char* json;
        bool readable;
        std::int64_t revision;
        std::int64_t generation;
    } cases[] = {
        {R"({"id":"a","kind":"batch","data":{},"revision":3,"generation":2})", true, 3, 2},
        {R"({"id":"a","kind":"batch","data":{}})", true, 0, 0},
        {R"({"id":"a","kind":"batch","data":{},"revision":null,"generation":2.9})", true, 0, 2},
        {R"({"id":"a","kind":"batch"})", false, 0, 0},
        {R"({"id":"a","kind":"batch","data":[]})", false, 0, 0},
        {R"({"id":7,"kind":"batch","data":{}})", false, 0, 0},
        {R"({"id":"a","kind":"batch","data":{},"revision":"3"})", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const json::object o = base::parseJson(std::string_view(c.json)).as_object();
        if (!c.readable) {
            EXPECT_THROW((void)workspaceRecordFromJson(o), base::JsonError);
            continue;
        }
        const WorkspaceRecord r = workspaceRecordFromJson(o);
        EXPECT_EQ(r.revision().value, c.revision);
        EXPECT_EQ(r.generation().value, c.generation);
        EXPECT_EQ(workspaceRecordFromJson(workspaceRecordToJson(r)), r);
    }
}

TEST(WorkspaceJson, roundTripsAndRestoresOnlyWhatIsSound) {
    WorkspaceData d;
    d.company = QStringLiteral("c1");
    d.user = QStringLiteral("u1");
    d.records.put(record(QStringLiteral("b"), 2, 3));
    d.records.put(record(QStringLiteral("a"), 0, 1));
    d.pending = {QStringLiteral("a"), QStringLiteral("b")};
    d.flight = WorkspaceFlight{QStringLiteral("req-1"), json::array{json::object{{"id", "a"}}}};
    d.readable = true;
    const json::object saved = workspaceToJson(d);
    EXPECT_EQ(restoreWorkspaceFromJson(saved), d);
    EXPECT_EQ(restoreWorkspaceFromJson(saved).records.list().front().id(), QStringLiteral("b"));

    json::object odd = saved;
    odd["flight"] = nullptr;
    odd["readable"] = "yes";
    odd["editable"] = 1;
    odd["records"].as_array().emplace_back(json::object{{"id", "broken"}});
    odd["pending"].as_array().emplace_back("gone");
    QStringList problems;
    const WorkspaceData restored = restoreWorkspaceFromJson(odd, &problems);
    EXPECT_FALSE(restored.flight);
    EXPECT_FALSE(restored.readable);
    EXPECT_FALSE(restored.editable);
    EXPECT_EQ(restored.records.size(), 2);
    EXPECT_EQ(restored.pending, d.pending);
    EXPECT_EQ(problems.size(), 2);
}

// A company's production records on the scripted backend, answering the way the backend's
// procedures do.
class WorkspaceSyncTest : public korvina::test::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        m_state = makeState();
        m_backend->answer = [this](const SyncCall& call) { return answer(call); };
    }

    std::unique_ptr<AppState> makeState() {
        auto state = std::make_unique<AppState>(path(QStringLiteral("data.json")), m_clock, m_link);
        state->setSyncBackend(m_backend);
        state->change([](AppData& d) {
            d.company.companyId = QStringLiteral("c1");
            d.member.memberRole = core::MemberRole::Owner;
        });
        return state;
    }

    json::value answer(const SyncCall& call) {
        if (call.name == QLatin1String("business_production_access"))
            return json::object{{"read", m_read}, {"edit", m_edit}};
        if (call.name == QLatin1String("save_business_production")) {
            if (m_failSave) throw std::runtime_error(m_failSave);
            json::array out;
            if (m_acceptNothing) return out;
            for (const json::value& c : call.args.at("changes").as_array()) {
                const json::object& change = c.as_object();
                const std::int64_t revision = change.at("expected_revision").as_int64() + 1;
                out.emplace_back(json::object{{"id", change.at("id")}, {"revision", revision}});
                json::object row = change;
                row.erase("expected_revision");
                row["revision"] = revision;
                m_rows[base::toQString(change.at("id").as_string())] = row;
            }
            return out;
        }
        if (call.name == QLatin1String("business_production_records")) {
            const QString after = call.param(QStringLiteral("id")).mid(3);  // "gt.<id>"
            json::array page;
            for (auto it = m_rows.upper_bound(after); it != m_rows.end() && page.size() < 500; ++it)
                page.emplace_back(it->second);
            return page;
        }
        if (call.name == QLatin1String("business_line_latest"))
            return json::array{json::object{{"line_id", "L1"}}};
        return json::array{};
    }

    ProductionWorkspace& ws() { return m_state->productionWorkspace(); }
    void sync() { korvina::test::waitFor(syncProductionWorkspace(ws())); }
    void edit(const QString& id, json::object data = {{"code", "x"}}) {
        storeLocalWorkspaceRecord(ws(), id, QStringLiteral("batch"), std::move(data));
    }
    // A local edit starts a sync; it waits at its first call until finishSyncs(), so that the
    // test decides when syncs run. Later edits find it running.
    void editParked(const QString& id) {
        m_backend->hold = [](const SyncCall& c) {
            return c.name == QLatin1String("business_production_access");
        };
        edit(id);
    }
    void finishSyncs() {
        m_backend->hold = {};
        m_backend->release();
        sync();
    }
    void TearDown() override { finishSyncs(); }

    ManualClock m_clock;
    std::shared_ptr<test::FakeLink> m_link = std::make_shared<test::FakeLink>();
    std::shared_ptr<ScriptedBackend> m_backend = std::make_shared<ScriptedBackend>();
    std::unique_ptr<AppState> m_state;
    std::map<QString, json::object> m_rows;  // the backend's table, by id
    bool m_read = true;
    bool m_edit = true;
    const char* m_failSave = nullptr;
    bool m_acceptNothing = false;
};

TEST_F(WorkspaceSyncTest, pendingRecordsGoOutInFlightsOfFiftyEachWithItsOwnRequestId) {
    for (int i = 0; i < 120; ++i) editParked(recordId(i));
    finishSyncs();

    const auto saves = m_backend->callsOf(QStringLiteral("save_business_production"));
    ASSERT_EQ(saves.size(), 3u);
    QSet<QString> requestIds;
    std::vector<std::size_t> sizes;
    for (const SyncCall& s : saves) {
        requestIds.insert(base::toQString(s.args.at("request_id").as_string()));
        sizes.push_back(s.args.at("changes").as_array().size());
        EXPECT_EQ(s.args.at("target_company"), "c1");
    }
    EXPECT_EQ(sizes, (std::vector<std::size_t>{50, 50, 20}));
    EXPECT_EQ(requestIds.size(), 3);
    const json::object& first = saves[0].args.at("changes").as_array()[0].as_object();
    EXPECT_EQ(base::toQString(first.at("id").as_string()), recordId(0));
    EXPECT_EQ(first.at("expected_revision"), 0);
    EXPECT_EQ(first.at("generation"), 1);
    EXPECT_TRUE(ws().data().pending.isEmpty());
    EXPECT_FALSE(ws().data().flight);
    EXPECT_EQ(ws().data().records.find(recordId(119))->revision().value, 1);
    EXPECT_EQ(ws().lineReadings().size(), 1u);
    EXPECT_FALSE(ws().isSyncing());
}

TEST_F(WorkspaceSyncTest, aRecordEditedWhileInFlightStaysPendingAndGoesOutAgain) {
    editParked(QStringLiteral("a"));
    editParked(QStringLiteral("b"));
    m_backend->hold = [](const SyncCall& c) {
        return c.name == QLatin1String("save_business_production");
    };
    m_backend->release();
    while (m_backend->heldCount() == 0) QCoreApplication::processEvents();
    edit(QStringLiteral("a"));  // generation 2 while generation 1 is in flight
    finishSyncs();

    const auto saves = m_backend->callsOf(QStringLiteral("save_business_production"));
    ASSERT_EQ(saves.size(), 2u);
    const json::array& second = saves[1].args.at("changes").as_array();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].at("id"), "a");
    EXPECT_EQ(second[0].at("generation"), 2);
    EXPECT_EQ(second[0].at("expected_revision"), 1);
    EXPECT_TRUE(ws().data().pending.isEmpty());
    EXPECT_EQ(ws().data().records.find(QStringLiteral("a"))->revision().value, 2);
}

TEST_F(WorkspaceSyncTest, allRecordsArriveInPagesOfFiveHundredByIdAndLocalChangesWin) {
    for (int i = 0; i < 1200; ++i)
        m_rows[recordId(i)] = workspaceRecordToJson(record(recordId(i), 4, 1));
    editParked(recordId(7));  // unsent local change of a record the backend also has
    m_edit = false;           // so it is not pushed
    m_state->change([](AppData& d) { d.member.memberRole = core::MemberRole::Worker; });
    finishSyncs();

    const auto pages = m_backend->callsOf(QStringLiteral("business_production_records"));
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].query, "select=*&company_id=eq.c1&order=id.asc&limit=500");
    EXPECT_EQ(pages[1].query, "select=*&company_id=eq.c1&id=gt.r0499&order=id.asc&limit=500");
    EXPECT_EQ(pages[2].param(QStringLiteral("id")), QStringLiteral("gt.r0999"));
    EXPECT_EQ(ws().data().records.size(), 1200);
    EXPECT_EQ(ws().data().records.list().back().id(), recordId(1199));
    EXPECT_EQ(ws().data().records.find(recordId(7))->revision().value, 0);
    EXPECT_EQ(ws().data().pending, QStringList{recordId(7)});
}

TEST_F(WorkspaceSyncTest, aFailedFlightIsSavedAndRepeatedWithTheSameRequestIdAfterARestart) {
    editParked(QStringLiteral("a"));
    m_failSave = "connection refused";
    finishSyncs();
    ASSERT_TRUE(ws().data().flight);
    const QString requestId = ws().data().flight->requestId;
    EXPECT_EQ(ws().lastError(), ProductionWorkspace::kSyncFailedMessage);
    EXPECT_EQ(ws().data().pending, QStringList{QStringLiteral("a")});

    m_state->dataFile().flushBlocking();
    m_state.reset();
    m_state = makeState();
    korvina::test::waitFor(loadAppStateFromDataFile(*m_state));
    m_failSave = nullptr;
    sync();
    const auto saves = m_backend->callsOf(QStringLiteral("save_business_production"));
    ASSERT_EQ(saves.size(), 2u);
    EXPECT_EQ(base::toQString(saves[1].args.at("request_id").as_string()), requestId);
    EXPECT_EQ(saves[1].args.at("changes"), saves[0].args.at("changes"));
    EXPECT_TRUE(ws().data().pending.isEmpty());
    EXPECT_FALSE(ws().lastError());
}

TEST_F(WorkspaceSyncTest, aConflictKeepsTheLocalRecordsAndSaysSo) {
    struct Case {
        const char* error;
        const QString& message;
    } cases[] = {{"production_conflict", ProductionWorkspace::kConflictMessage},
                 {"permission denied", ProductionWorkspace::kSyncFailedMessage}};
    for (const Case& c : cases) {
        editParked(QStringLiteral("a"));
        m_failSave = c.error;
        finishSyncs();
        EXPECT_EQ(ws().lastError(), c.message);
        EXPECT_EQ(ws().data().pending, QStringList{QStringLiteral("a")});
        EXPECT_TRUE(ws().data().flight);
    }
    editParked(QStringLiteral("b"));  // a local edit clears the message
    EXPECT_FALSE(ws().lastError());
    m_failSave = nullptr;
}

TEST_F(WorkspaceSyncTest, anAnswerAcceptingNothingEndsTheSyncInsteadOfSendingForever) {
    editParked(QStringLiteral("a"));
    m_acceptNothing = true;
    finishSyncs();
    EXPECT_EQ(m_backend->callsOf(QStringLiteral("save_business_production")).size(), 1u);
    EXPECT_EQ(ws().lastError(), ProductionWorkspace::kSyncFailedMessage);
    EXPECT_EQ(ws().data().pending, QStringList{QStringLiteral("a")});
    m_acceptNothing = false;
}

TEST_F(WorkspaceSyncTest, aReplyAfterTheCompanyChangedIsIgnored) {
    m_rows[QStringLiteral("old")] = workspaceRecordToJson(record(QStringLiteral("old"), 1, 1));
    m_backend->hold = [](const SyncCall& c) {
        return c.name == QLatin1String("business_production_records");
    };
    auto running = syncProductionWorkspace(ws());
    m_state->change([](AppData& d) { d.company.companyId = QStringLiteral("c2"); });
    m_backend->hold = {};
    m_backend->release();
    korvina::test::waitFor(std::move(running));
    EXPECT_TRUE(ws().data().records.isEmpty());
    EXPECT_FALSE(ws().lastError());

    // The next sync first drops the old company's store, then loads the new one's.
    editParked(QStringLiteral("mine"));
    EXPECT_EQ(ws().data().company, QStringLiteral("c2"));
    EXPECT_EQ(ws().data().records.size(), 1);
}

TEST_F(WorkspaceSyncTest, withoutTheReadRightTheLocalCopyIsDropped) {
    m_state->change([](AppData& d) { d.member.memberRole = core::MemberRole::Worker; });
    editParked(QStringLiteral("a"));
    m_read = false;
    m_edit = false;
    finishSyncs();
    EXPECT_TRUE(ws().data().records.isEmpty());
    EXPECT_TRUE(ws().data().pending.isEmpty());
    EXPECT_FALSE(canReadProductionWorkspace(ws()));
    EXPECT_TRUE(m_backend->callsOf(QStringLiteral("business_production_records")).empty());
}

TEST_F(WorkspaceSyncTest, aSecondCallerWaitsForTheSyncInFlight) {
    m_backend->hold = [](const SyncCall& c) {
        return c.name == QLatin1String("business_line_latest");
    };
    auto first = syncProductionWorkspace(ws());
    bool secondDone = false;
    auto second = [](ProductionWorkspace* w, bool* done) -> QCoro::Task<void> {
        co_await syncProductionWorkspace(*w);
        *done = true;
    }(&ws(), &secondDone);
    EXPECT_TRUE(ws().isSyncing());
    EXPECT_FALSE(secondDone);
    m_backend->release();
    korvina::test::waitFor(std::move(first));
    korvina::test::waitFor(std::move(second));
    EXPECT_TRUE(secondDone);
    EXPECT_EQ(m_backend->callsOf(QStringLiteral("business_production_access")).size(), 1u);
}

TEST_F(WorkspaceSyncTest, signOutClearsTheStore) {
    editParked(QStringLiteral("a"));
    finishSyncs();
    ws().reset();
    EXPECT_EQ(ws().data(), WorkspaceData{});
}

}  // namespace
}  // namespace korvina::core
