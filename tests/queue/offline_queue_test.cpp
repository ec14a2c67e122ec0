#include "app/core/offline_queue.h"

#include "app/core/app_state.h"
#include "app/core/backend/backend_client.h"
#include "app/core/data_file.h"
#include "app/core/offline_operation.h"
#include "app/core/order_numbers.h"
#include "app/core/snapshot_file_writer.h"
#include "app/platform/app_error.h"
#include "app/platform/clock.h"
#include "tests/support/backend_clients.h"
#include "tests/support/fake_backend_link.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

#include <QFile>
#include <QNetworkAccessManager>

#include <gtest/gtest.h>

namespace korvina::core {
namespace {

using backend::BackendError;

class OfflineQueue : public test::TempDirTest {
protected:
    OfflineQueue()
        : link(std::make_shared<test::FakeLink>()),
          client(test::offlineClient(network, clock)),
          state(path(QStringLiteral("data.json")), clock, link) {
        state.setBackendClient(client);
        state.change([](AppData& d) { d.company.companyId = QStringLiteral("c1"); });
    }

    bool gate(BackendAction action) {
        return test::waitFor(runOrQueueOfflineOperation(state, QStringLiteral("patch_order"),
                                                        json::object{{"target_order_id", "o1"}},
                                                        std::move(action)));
    }

    json::object entry(const char* type, const char* user = "u1", const char* company = "c1") {
        OfflineOperation op =
            newOfflineOperation(QString::fromUtf8(type), json::object{}, clock.now(),
                                QString::fromUtf8(user), QString::fromUtf8(company));
        return offlineOperationToJson(op);
    }

    [[nodiscard]] static QStringList ids(const JsonRecordList& entries) {
        QStringList out;
        for (const json::object& e : entries) out << base::requireString(e, "id");
        return out;
    }
    [[nodiscard]] static QStringList ids(std::initializer_list<json::object> entries) {
        return ids(JsonRecordList(entries));
    }

    [[nodiscard]] QByteArray savedFile() {
        QFile f(path(QStringLiteral("data.json")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QNetworkAccessManager network;
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC)};
    std::shared_ptr<test::FakeLink> link;
    std::shared_ptr<backend::BackendClient> client;
    AppState state;
};

QCoro::Task<void> succeed(int* calls) {
    ++*calls;
    co_return;
}

QCoro::Task<void> refusePermission(int* calls) {
    ++*calls;
    BackendError::Answer answer;
    answer.httpStatus = 403;
    answer.code = QStringLiteral("42501");
    answer.message = QStringLiteral("Brak uprawnień do zleceń.");
    throw BackendError::answered(backend::Service::Rest, answer);
    co_return;
}

QCoro::Task<void> callClosedPort(backend::BackendClient* client, int* calls) {
    ++*calls;
    QCoro::Task<json::value> call = client->rpc("patch_order", json::object{});
    co_await std::move(call);
}

TEST_F(OfflineQueue, signedOutQueuesForTheMemberTheDataWasLoadedForWithoutCallingTheBackend) {
    link->session = false;
    state.change([](AppData& d) { d.syncedUserId = QStringLiteral("u1"); });
    int calls = 0;
    EXPECT_FALSE(gate([&calls] { return succeed(&calls); }));
    EXPECT_EQ(calls, 0);
    ASSERT_EQ(state.data().pendingOperations.size(), 1);
    const OfflineOperation queued = offlineOperationFromJson(state.data().pendingOperations[0]);
    EXPECT_EQ(queued.type, QStringLiteral("patch_order"));
    EXPECT_EQ(queued.payload, (json::object{{"target_order_id", "o1"}}));
    EXPECT_EQ(queued.createdAt, clock.now());
    EXPECT_EQ(queued.companyId, QStringLiteral("c1"));
    EXPECT_EQ(queued.userId, QStringLiteral("u1"));
    EXPECT_EQ(state.syncMessage(), kOfflineQueuedMessage);
    EXPECT_TRUE(savedFile().contains(queued.id.toUtf8()));
}

// An entry nobody owns would wait forever: replay sends only the signed-in member's entries.
TEST_F(OfflineQueue, aChangeNoMemberCouldOwnIsRefusedAndNothingIsQueued) {
    link->session = false;
    int calls = 0;
    try {
        (void)gate([&calls] { return succeed(&calls); });
        ADD_FAILURE() << "queued without an owner";
    } catch (const AppError& e) {
        EXPECT_EQ(e.userMessage(), kSignInToSaveMessage);
    }
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(state.data().pendingOperations.isEmpty());
}

TEST_F(OfflineQueue, signedInSendsQueuesOnlyWhenUnreachableAndRaisesRefusals) {
    const struct {
        const char* name;
        std::function<QCoro::Task<void>(int*)> action;
        bool sent;
        bool queued;
        bool raises;
    } cases[] = {
        {"sent", [](int* c) { return succeed(c); }, true, false, false},
        {"refused port", [this](int* c) { return callClosedPort(client.get(), c); }, false, true,
         false},
        {"permission", [](int* c) { return refusePermission(c); }, false, false, true},
    };
    for (const auto& c : cases) {
        state.change([](AppData& d) { d.pendingOperations.clear(); });
        state.setSyncMessage(std::nullopt);
        int calls = 0;
        auto action = c.action;
        bool raised = false;
        bool sent = false;
        try {
            sent = gate([&calls, action] { return action(&calls); });
        } catch (const BackendError&) {
            raised = true;
        }
        EXPECT_EQ(calls, 1) << c.name;
        EXPECT_EQ(sent, c.sent) << c.name;
        EXPECT_EQ(raised, c.raises) << c.name;
        EXPECT_EQ(state.data().pendingOperations.size(), c.queued ? 1 : 0) << c.name;
        EXPECT_EQ(state.syncMessage().has_value(), c.queued) << c.name;
        if (c.queued) {
            const auto op = offlineOperationFromJson(state.data().pendingOperations[0]);
            EXPECT_EQ(op.userId, QStringLiteral("u1"));
        }
    }
}

// Counts the company syncs asked for.
struct CountingSync final : CompanySync {
    int runs = 0;
    QCoro::Task<void> syncCompanyFromBackend(AppState&) override {
        ++runs;
        co_return;
    }
};

TEST_F(OfflineQueue, signedInOnlyTheUsersOwnQueuedChangesHoldANewOneBack) {
    auto sync = std::make_shared<CountingSync>();
    state.setCompanySync(sync);
    const struct {
        const char* name;
        const char* user;
        const char* company;
        bool sent;
    } cases[] = {
        {"own entry waiting", "u1", "c1", false},
        {"another user's entry", "u2", "c1", true},
        {"another company's entry", "u1", "c2", true},
    };
    for (const auto& c : cases) {
        const json::object waiting = entry("patch_order", c.user, c.company);
        state.change([&](AppData& d) { d.pendingOperations = {waiting}; });
        int calls = 0;
        EXPECT_EQ(gate([&calls] { return succeed(&calls); }), c.sent) << c.name;
        EXPECT_EQ(calls, c.sent ? 1 : 0) << c.name;
        ASSERT_EQ(state.data().pendingOperations.size(), c.sent ? 1 : 2) << c.name;
        EXPECT_EQ(state.data().pendingOperations[0], waiting) << c.name;
        // Held back while online: no offline notice, and the queue is sent at once.
        EXPECT_EQ(sync->runs, c.sent ? 0 : 1) << c.name;
        EXPECT_FALSE(state.syncMessage().has_value()) << c.name;
        sync->runs = 0;
    }
}

TEST_F(OfflineQueue, replayKeepsOtherOwnersRejectsTheUnknownAndStopsWhenUnreachable) {
    const json::object otherUser = entry("patch_order", "u2");
    const json::object otherCompany = entry("patch_order", "u1", "c2");
    const json::object ownerless = entry("patch_order", "", "");
    const json::object unknown = entry("drop_everything");
    const json::object unreachable = entry("patch_order");
    const json::object behind = entry("delete");
    state.change([&](AppData& d) {
        d.pendingOperations = {otherUser, unknown, otherCompany, ownerless, unreachable, behind};
    });

    EXPECT_THROW(test::waitFor(replayPendingOperations(state)), BackendError);

    EXPECT_EQ(ids(state.data().pendingOperations),
              ids({otherUser, otherCompany, ownerless, unreachable, behind}));
    ASSERT_EQ(state.data().rejectedOperations.size(), 1);
    const json::object& rejected = state.data().rejectedOperations[0];
    EXPECT_EQ(rejected.at("id"), unknown.at("id"));
    EXPECT_EQ(base::toQString(rejected.at("message").as_string()),
              QStringLiteral("Nieznana operacja offline: drop_everything"));
    EXPECT_FALSE(state.isReplayingOperations());
    EXPECT_TRUE(savedFile().contains("Nieznana operacja offline: drop_everything"));
}

TEST_F(OfflineQueue, badlyShapedEntriesAreRejectedNotSent) {
    json::object wrongTable = entry("upsert");
    wrongTable["payload"] = json::object{{"table", "company_members"}, {"data", json::object{}}};
    json::object noPayload = entry("delete");
    noPayload.erase("payload");
    json::object badPhoto = entry("upload_photo");
    badPhoto["payload"] = json::object{{"bytes", "###"}, {"storage_path", "c1/o1/p.jpg"}};
    state.change([&](AppData& d) { d.pendingOperations = {wrongTable, noPayload, badPhoto}; });

    test::waitFor(replayPendingOperations(state));

    EXPECT_TRUE(state.data().pendingOperations.isEmpty());
    ASSERT_EQ(state.data().rejectedOperations.size(), 3);
    EXPECT_EQ(base::toQString(state.data().rejectedOperations[2].at("message").as_string()),
              QStringLiteral("Zdjęcie w zmianie offline jest uszkodzone."));
}

TEST_F(OfflineQueue, offlineTheNextOrderNumberFollowsTheLocalOrders) {
    Order local;
    local.number = QStringLiteral("ZL/2026/0005");
    state.change([&](AppData& d) { d.orders = {local}; });
    EXPECT_EQ(test::waitFor(nextOrderNumber(state)), QStringLiteral("ZL/2026/0006"));
}

TEST_F(OfflineQueue, replayDoesNothingWhileAnotherRunsOrWhenSignedOut) {
    const json::object unknown = entry("drop_everything");
    state.change([&](AppData& d) { d.pendingOperations = {unknown}; });
    state.setReplayingOperations(true);
    test::waitFor(replayPendingOperations(state));
    state.setReplayingOperations(false);
    link->session = false;
    test::waitFor(replayPendingOperations(state));
    EXPECT_EQ(ids(state.data().pendingOperations), ids({unknown}));
    EXPECT_TRUE(state.data().rejectedOperations.isEmpty());
}

}  // namespace
}  // namespace korvina::core
