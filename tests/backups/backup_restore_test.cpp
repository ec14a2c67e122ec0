#include "app/core/backup_restore.h"

#include "app/core/app_state.h"
#include "app/core/backup_checks.h"
#include "app/platform/clock.h"
#include "tests/backups/shop_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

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
        QString::fromUtf8(serializeJson(buildBackupDocument(shop, clock.now().toUTC())));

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

}  // namespace
}  // namespace korvina::core
