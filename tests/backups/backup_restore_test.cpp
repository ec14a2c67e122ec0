#include "app/core/backup_restore.h"

#include "app/core/app_state.h"
#include "app/core/backend/backend_client.h"
#include "app/core/backup_checks.h"
#include "app/core/offline_operation.h"
#include "app/platform/app_error.h"
#include "app/platform/clock.h"
#include "tests/backups/shop_fixture.h"
#include "tests/support/backend_clients.h"
#include "tests/support/fake_backend_link.h"
#include "tests/support/fake_platform.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>

#include <gtest/gtest.h>

#include <memory>

namespace korvina::core {
namespace {

TEST(MergeRestoredBackup, replacesByIdInPlaceAppendsNewOnesAndSorts) {
    AppData data;
    data.customers = {Customer{QStringLiteral("c-1"), QStringLiteral("Stara nazwa")},
                      Customer{QStringLiteral("c-7"), QStringLiteral("Bogdan")}};
    data.powders = {
        Powder{QStringLiteral("p-1"), QStringLiteral("Stary"), QStringLiteral("RAL 1000")}};
    const BackupContents shop = test::sampleShop();

    mergeRestoredBackup(data, shop);

    QStringList customers;
    for (const Customer& c : data.customers) customers.append(c.name);
    EXPECT_EQ(customers, (QStringList{"Auto-Kowalski", "Bogdan", "Zakład Ślusarski Nowak"}));
    ASSERT_EQ(data.powders.size(), 2);
    EXPECT_EQ(data.powders[0].ralColor, QStringLiteral("RAL 7035"));
    EXPECT_EQ(data.powders[1], shop.powders[0]);
    EXPECT_EQ(data.orders, shop.orders);
}

TEST(MergeRestoredBackup, keepsTheLocalCoatingHistoryWhenTheBackupHasNone) {
    AppData data;
    data.coatingRecords = test::sampleShop().coatingRecords;
    BackupContents backup = test::sampleShop();
    backup.coatingRecords.clear();
    mergeRestoredBackup(data, backup);
    EXPECT_EQ(data.coatingRecords, test::sampleShop().coatingRecords);

    backup.coatingRecords = {test::sampleShop().coatingRecords[1]};
    mergeRestoredBackup(data, backup);
    EXPECT_EQ(data.coatingRecords, backup.coatingRecords);
}

class BackupRoundTrip : public test::TempDirTest {};

TEST_F(BackupRoundTrip, aShopWrittenToABackupAndCheckedComesBackWhole) {
    ManualClock clock;
    AppState state(path(QStringLiteral("data.json")), clock);
    const BackupContents shop = test::sampleShop(std::nullopt);
    const QString text =
        QString::fromUtf8(base::serializeJson(buildBackupDocument(shop, clock.now().toUTC())));

    const BackupCheckResult checked = checkBackupForRestore(state, text);
    ASSERT_EQ(checked.error, std::nullopt);
    AppData restored;
    mergeRestoredBackup(restored, checked.backup);

    AppData expected;
    expected.customers = shop.customers;
    expected.orders = shop.orders;
    expected.powders = shop.powders;
    expected.applicators = shop.applicators;
    expected.coatingRecords = shop.coatingRecords;
    sortCustomersByName(expected.customers);
    sortPowdersByRalColor(expected.powders);
    EXPECT_EQ(restored.customers, expected.customers);
    EXPECT_EQ(restored.orders, expected.orders);
    EXPECT_EQ(restored.powders, expected.powders);
    EXPECT_EQ(restored.applicators, expected.applicators);
    EXPECT_EQ(restored.coatingRecords, expected.coatingRecords);
}

const QString kRestored = QStringLiteral("Kopia danych została przywrócona.");

// Collects what a restore sends; refuses the write numbered `refuseAt` (from 0).
struct SentWrites {
    QList<BackupWrite> writes;
    int refuseAt = -1;
};

QCoro::Task<void> record(std::shared_ptr<SentWrites> sent, AppState&, BackupWrite write) {
    if (sent->writes.size() == sent->refuseAt)
        throw AppError(QStringLiteral("Brak uprawnień."), QStringLiteral("refused"));
    sent->writes.append(std::move(write));
    co_return;
}

QString tableOf(const BackupWrite& w) {
    if (w.type == QStringLiteral("create_order")) return QStringLiteral("create_order");
    return base::toQString(w.payload.at("table").as_string());
}

class BackupRestore : public test::TempDirTest {
protected:
    BackupRestore() : state(path(QStringLiteral("data.json")), clock) {
        state.change([](AppData& d) {
            d.company.companyId = QStringLiteral("firma-1");
            d.member.memberRole = core::MemberRole::Owner;
            d.customers = {Customer{QStringLiteral("c-1"), QStringLiteral("Stara nazwa")}};
        });
    }

    // The shop as a backup of "firma-1" (without coating history, which a company refuses),
    // its second order's first item without an id.
    static QString shopText() {
        BackupContents shop = test::sampleShop();
        shop.coatingRecords.clear();
        shop.orders[1].items = {OrderItem{{}, QStringLiteral("Stojak"), 1, 1.5}};
        return QString::fromUtf8(base::serializeJson(buildBackupDocument(shop, QDateTime())));
    }

    BackupRestoreTarget target() {
        return BackupRestoreTarget{root(), [s = sent](AppState& st, BackupWrite w) {
                                       return record(s, st, std::move(w));
                                   }};
    }

    [[nodiscard]] QStringList copies() const {
        return QDir(root() + QStringLiteral("/Kopie automatyczne/firma-1")).entryList(QDir::Files);
    }

    ManualClock clock;
    AppState state;
    std::shared_ptr<SentWrites> sent = std::make_shared<SentWrites>();
};

TEST_F(BackupRestore, sendsTheRecordsInOrderThenMergesSavesAndNotes) {
    const std::optional<QString> error =
        test::waitFor(validateBackupForRestore(state, shopText(), target()));
    ASSERT_EQ(error, std::nullopt);

    QStringList tables;
    for (const BackupWrite& w : sent->writes) tables << tableOf(w);
    EXPECT_EQ(tables, (QStringList{"customers", "customers", "powders", "powders", "create_order",
                                   "create_order", "applicators"}));
    const json::object& internal = sent->writes[5].payload.at("order").as_object();
    EXPECT_TRUE(internal.at("customer_id").is_null());
    EXPECT_EQ(internal.at("company_id").as_string(), "firma-1");
    const json::object& item = sent->writes[5].payload.at("items").as_array()[0].as_object();
    EXPECT_EQ(item.at("order_id").as_string(), "o-2");

    // The made-up item id is the same locally and on the backend.
    const QString itemId = base::toQString(item.at("id").as_string());
    EXPECT_FALSE(itemId.isEmpty());
    ASSERT_EQ(state.data().orders.size(), 2);
    EXPECT_EQ(state.data().orders[1].items[0].id, itemId);

    EXPECT_EQ(state.data().customers.size(), 2);  // c-1 replaced by the backup's
    EXPECT_EQ(state.data().customers[0].name, QStringLiteral("Auto-Kowalski"));
    EXPECT_EQ(state.lastNotice(), kRestored);
    EXPECT_FALSE(state.isBusy());
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("data.json"))));
    ASSERT_EQ(copies().size(), 1);
    EXPECT_TRUE(isPreRestoreBackupFileName(copies()[0]));
}

TEST_F(BackupRestore, aRejectedFileWritesNoCopyAndChangesNothing) {
    const AppData before = state.data();
    const std::optional<QString> error = test::waitFor(
        validateBackupForRestore(state, QStringLiteral("{\"format\":\"x\"}"), target()));
    EXPECT_EQ(error, QStringLiteral("To nie jest kopia danych Korvina."));
    EXPECT_TRUE(sent->writes.isEmpty());
    EXPECT_TRUE(copies().isEmpty());
    EXPECT_EQ(state.data().customers, before.customers);
}

TEST_F(BackupRestore, aRefusedWriteStopsTheRestoreAndKeepsTheLocalData) {
    sent->refuseAt = 3;
    const std::optional<QString> error =
        test::waitFor(validateBackupForRestore(state, shopText(), target()));
    EXPECT_EQ(error, QStringLiteral("Brak uprawnień."));
    EXPECT_EQ(state.lastError(), QStringLiteral("Brak uprawnień."));
    EXPECT_EQ(sent->writes.size(), 3);
    EXPECT_EQ(state.data().customers.size(), 1);
    EXPECT_TRUE(state.data().orders.isEmpty());
    EXPECT_EQ(state.lastNotice(), std::nullopt);
    EXPECT_FALSE(state.isBusy());
}

TEST_F(BackupRestore, withoutACompanyTheBackupIsOnlyMergedLocally) {
    state.change([](AppData& d) { d.company.companyId.reset(); });
    const QString text = QString::fromUtf8(
        base::serializeJson(buildBackupDocument(test::sampleShop(std::nullopt), QDateTime())));
    ASSERT_EQ(test::waitFor(validateBackupForRestore(state, text, target())), std::nullopt);
    EXPECT_TRUE(sent->writes.isEmpty());
    EXPECT_EQ(state.data().coatingRecords, test::sampleShop().coatingRecords);
}

TEST_F(BackupRestore, offlineTheWritesAreQueuedInOrderAndTheBackupIsMerged) {
    QNetworkAccessManager network;
    auto link = std::make_shared<test::FakeLink>();
    auto client = test::offlineClient(network, clock);
    AppState offline(path(QStringLiteral("offline.json")), clock, link);
    offline.setBackendClient(client);
    offline.change([](AppData& d) {
        d.company.companyId = QStringLiteral("firma-1");
        d.member.memberRole = core::MemberRole::Owner;
    });
    const BackupRestoreTarget program{root(), sendBackupWrite};

    ASSERT_EQ(test::waitFor(validateBackupForRestore(offline, shopText(), program)), std::nullopt);

    QStringList queued;
    for (const json::object& entry : offline.data().pendingOperations) {
        const OfflineOperation op = offlineOperationFromJson(entry);
        EXPECT_EQ(op.userId, QStringLiteral("u1"));
        EXPECT_EQ(op.companyId, QStringLiteral("firma-1"));
        queued << (op.type == QStringLiteral("create_order")
                       ? base::toQString(op.payload.at("order").as_object().at("id").as_string())
                       : base::toQString(op.payload.at("data").as_object().at("id").as_string()));
    }
    EXPECT_EQ(queued, (QStringList{"c-2", "c-1", "p-1", "p-2", "o-1", "o-2", "a-1"}));
    EXPECT_EQ(offline.syncMessage(),
              QStringLiteral("Tryb offline — zmiany oczekują na synchronizację."));
    EXPECT_EQ(offline.data().orders.size(), 2);
    EXPECT_EQ(offline.lastNotice(), kRestored);
}

struct DialogCase {
    const char* name;
    bool fileChosen;
    bool confirmed;
    bool restored;
};

void PrintTo(const DialogCase& c, std::ostream* os) {
    *os << c.name;
}

class BackupRestoreDialog : public BackupRestore,
                            public ::testing::WithParamInterface<DialogCase> {};

TEST_P(BackupRestoreDialog, restoresOnlyAChosenFileAfterPrzywroc) {
    const DialogCase& c = GetParam();
    const QString file = path(QStringLiteral("kopia.json"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(shopText().toUtf8());
    out.close();
    test::FakeFileDialogs dialogs;
    dialogs.answers.push_back(c.fileChosen ? std::optional<QString>(file) : std::nullopt);
    QStringList asked;
    auto confirm = [&](BackupRestoreQuestion q) -> QCoro::Task<bool> {
        asked << q.title << q.cancelLabel << q.confirmLabel;
        co_return c.confirmed;
    };

    const std::optional<BackupRestoreOutcome> outcome =
        test::waitFor(startBackupRestore(state, dialogs, confirm, target()));

    EXPECT_EQ(dialogs.titles, QStringList{QStringLiteral("Wybierz kopię danych Korvina")});
    EXPECT_EQ(asked.isEmpty(), !c.fileChosen);
    if (c.fileChosen) {
        EXPECT_EQ(asked, (QStringList{"Przywrócić kopię danych?", "Anuluj", "Przywróć"}));
    }
    ASSERT_EQ(outcome.has_value(), c.restored);
    if (c.restored) {
        EXPECT_EQ(outcome->message, kRestored);
        EXPECT_FALSE(outcome->failed);
    }
    EXPECT_EQ(sent->writes.size(), c.restored ? 7 : 0);
    EXPECT_EQ(copies().size(), c.restored ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Choices, BackupRestoreDialog,
                         ::testing::Values(DialogCase{"noFile", false, false, false},
                                           DialogCase{"cancelled", true, false, false},
                                           DialogCase{"confirmed", true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BackupRestore, aRejectedFileIsShownInTheErrorColour) {
    const QString file = path(QStringLiteral("zla.json"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("[1]");
    out.close();
    test::FakeFileDialogs dialogs;
    dialogs.answers.push_back(file);
    const std::optional<BackupRestoreOutcome> outcome = test::waitFor(startBackupRestore(
        state, dialogs, [](BackupRestoreQuestion) -> QCoro::Task<bool> { co_return true; },
        target()));
    ASSERT_TRUE(outcome.has_value());
    EXPECT_TRUE(outcome->failed);
    EXPECT_EQ(outcome->message,
              QStringLiteral("Plik kopii jest uszkodzony lub ma nieprawidłowy format."));
}

}  // namespace
}  // namespace korvina::core
