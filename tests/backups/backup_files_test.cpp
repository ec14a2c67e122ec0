#include "app/core/backup_files.h"

#include "app/core/app_state.h"
#include "app/core/backend_link.h"
#include "app/core/file_names.h"
#include "app/platform/clock.h"
#include "tests/backups/shop_fixture.h"
#include "tests/support/fake_platform.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace korvina::core {
namespace {

class SessionBackend final : public BackendLink {
public:
    [[nodiscard]] bool hasSession() const override { return session; }
    QCoro::Task<void> signOut() override {
        session = false;
        co_return;
    }
    bool session = true;
};

QStringList keysOf(const json::object& o) {
    QStringList keys;
    for (const auto& entry : o) keys.append(base::toQString(entry.key()));
    return keys;
}

json::object readDocument(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return base::asObject(base::parseJson(f.readAll()), "backup");
}

void touch(const QString& path, const QDateTime& modified) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{}");
    ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

class BackupFilesTest : public test::TempDirTest {
protected:
    QString folder() const { return automaticBackupFolder(root(), QStringLiteral("firma-1")); }
    QDateTime at(int day, int hour = 9) const {
        return QDateTime(QDate(2026, 1, day), QTime(hour, 0));
    }
};

TEST_F(BackupFilesTest, theDocumentHoldsItsHeaderAndTheFiveListsInOrder) {
    const QDateTime created(QDate(2026, 1, 15), QTime(8, 0, 0, 5), Qt::UTC);
    const json::object doc = buildBackupDocument(test::sampleShop(), created);
    EXPECT_EQ(keysOf(doc),
              (QStringList{"format", "version", "companyId", "scope", "includesFiles", "createdAt",
                           "customers", "orders", "powders", "applicators", "coatingRecords"}));
    EXPECT_EQ(doc.at("format"), "Korvina backup");
    EXPECT_EQ(doc.at("version"), 3);
    EXPECT_EQ(doc.at("companyId"), "firma-1");
    EXPECT_EQ(doc.at("scope"), "application-json");
    EXPECT_EQ(doc.at("includesFiles"), false);
    EXPECT_EQ(doc.at("createdAt"), "2026-01-15T08:00:00.005Z");
    EXPECT_EQ(doc.at("orders").as_array().size(), 2u);
    EXPECT_EQ(doc.at("orders").as_array()[0], orderToJson(test::sampleShop().orders[0]));
    EXPECT_EQ(doc.at("coatingRecords").as_array().size(), 2u);

    BackupContents local;
    EXPECT_TRUE(buildBackupDocument(local, created).at("companyId").is_null());
}

TEST_F(BackupFilesTest, fileNamesFollowTheCompanyAndTheClock) {
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(1768464000123, Qt::UTC);
    EXPECT_EQ(manualBackupFileName(QStringLiteral("ab/c d"), now),
              QStringLiteral("kopia_ab_c_d_1768464000123000.json"));
    EXPECT_EQ(manualBackupFileName(std::nullopt, now),
              QStringLiteral("kopia_local_1768464000123000.json"));
    EXPECT_EQ(automaticBackupFolder(QStringLiteral("/d/Korvina"), std::nullopt),
              QStringLiteral("/d/Korvina/Kopie automatyczne/local"));
    EXPECT_EQ(dailyBackupFileName(QDate(2026, 3, 9)),
              QStringLiteral("kopia_automatyczna_20260309.json"));
    EXPECT_EQ(preRestoreBackupFileName(now),
              QStringLiteral("kopia_automatyczna_przed_przywroceniem_1768464000123000.json"));
}

TEST_F(BackupFilesTest, aSecondDailyBackupOnTheSameDayIsSkippedButAPreRestoreCopyIsWritten) {
    const auto first = test::waitFor(writeAutomaticBackup(root(), test::sampleShop(), at(15, 8)));
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, QDir(folder()).filePath(QStringLiteral("kopia_automatyczna_20260115.json")));
    EXPECT_EQ(readDocument(*first).at("orders").as_array().size(), 2u);

    BackupContents changed = test::sampleShop();
    changed.orders.clear();
    EXPECT_FALSE(test::waitFor(writeAutomaticBackup(root(), changed, at(15, 14))));
    EXPECT_EQ(readDocument(*first).at("orders").as_array().size(), 2u);

    const auto before = test::waitFor(
        writeAutomaticBackup(root(), changed, at(15, 15), AutomaticBackupKind::BeforeRestore));
    ASSERT_TRUE(before);
    EXPECT_TRUE(isPreRestoreBackupFileName(QFileInfo(*before).fileName()));
    EXPECT_TRUE(test::waitFor(writeAutomaticBackup(root(), changed, at(16, 8))));
    EXPECT_EQ(filesIn(folder()).size(), 3);
}

TEST_F(BackupFilesTest, nineFilesArePrunedToTheSevenNewestCountingUpperCaseJson) {
    ASSERT_TRUE(QDir().mkpath(folder()));
    const QDir dir(folder());
    for (int day = 1; day <= 8; ++day)
        touch(dir.filePath(dailyBackupFileName(QDate(2026, 1, day))), at(day));
    touch(dir.filePath(QStringLiteral("przeniesiona.JSON")), at(9));
    touch(dir.filePath(QStringLiteral("notatki.txt")), at(1));

    pruneAutomaticBackups(folder());

    QStringList expected{QStringLiteral("notatki.txt"), QStringLiteral("przeniesiona.JSON")};
    for (int day = 3; day <= 8; ++day) expected.append(dailyBackupFileName(QDate(2026, 1, day)));
    expected.sort();
    EXPECT_EQ(filesIn(folder()), expected);
}

TEST_F(BackupFilesTest, preRestoreCopiesArePrunedApartFromTheDailyOnes) {
    for (int day = 1; day <= 7; ++day)
        ASSERT_TRUE(test::waitFor(writeAutomaticBackup(root(), test::sampleShop(), at(day))));
    for (int i = 0; i < 9; ++i)
        ASSERT_TRUE(test::waitFor(writeAutomaticBackup(root(), test::sampleShop(), at(8).addSecs(i),
                                                       AutomaticBackupKind::BeforeRestore)));
    int daily = 0;
    int beforeRestore = 0;
    for (const QString& name : filesIn(folder()))
        ++(isPreRestoreBackupFileName(name) ? beforeRestore : daily);
    EXPECT_EQ(daily, 7);
    EXPECT_EQ(beforeRestore, 7);
    EXPECT_TRUE(QFile::exists(QDir(folder()).filePath(dailyBackupFileName(QDate(2026, 1, 1)))));
}

TEST_F(BackupFilesTest, theManualBackupGoesIntoThePrivateFolder) {
    test::FakePlatform platform;
    AppState state(path(QStringLiteral("data.json")), *platform.clock);
    state.change([](AppData& d) {
        d.company.companyId = QStringLiteral("firma-1");
        d.customers = test::sampleShop().customers;
    });
    const QString message = test::waitFor(saveManualBackupOfState(state, *platform.directories));
    const QString expectedPath =
        QDir(platform.directories->documents())
            .filePath(QStringLiteral("Korvina/") +
                      manualBackupFileName(QStringLiteral("firma-1"), platform.clock->now()));
    EXPECT_EQ(message, QStringLiteral("Kopia zapisana: ") + expectedPath);
    EXPECT_EQ(readDocument(expectedPath).at("customers").as_array().size(), 2u);
}

struct AutomaticCase {
    const char* name;
    bool signedIn;
    bool company;
    const char* role;
    bool busy;
    bool syncing;
    bool written;
};

void PrintTo(const AutomaticCase& c, std::ostream* os) {
    *os << c.name;
}

class AutomaticBackupConditions : public ::testing::TestWithParam<AutomaticCase> {};

TEST_P(AutomaticBackupConditions, writeOnlyForTheSignedInOwnerWhenIdle) {
    const AutomaticCase& c = GetParam();
    test::FakePlatform platform;
    auto backend = std::make_shared<SessionBackend>();
    backend->session = c.signedIn;
    AppState state(QDir(platform.directories->temporary()).filePath(QStringLiteral("data.json")),
                   *platform.clock, backend);
    state.change([&](AppData& d) {
        if (c.company) d.company.companyId = QStringLiteral("firma-1");
        d.member.memberRole = core::memberRoleFromText(QString::fromUtf8(c.role));
    });
    if (c.busy) state.beginGuardedTask();
    state.setSyncing(c.syncing);

    test::waitFor(runAutomaticBackup(state, *platform.directories));

    const QString file = QDir(automaticBackupFolder(appPrivateDirectory(*platform.directories),
                                                    QStringLiteral("firma-1")))
                             .filePath(dailyBackupFileName(platform.clock->now().date()));
    EXPECT_EQ(QFile::exists(file), c.written);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutomaticBackupConditions,
    ::testing::Values(AutomaticCase{"owner", true, true, "owner", false, false, true},
                      AutomaticCase{"signedOut", false, true, "owner", false, false, false},
                      AutomaticCase{"noCompany", true, false, "owner", false, false, false},
                      AutomaticCase{"worker", true, true, "worker", false, false, false},
                      AutomaticCase{"busy", true, true, "owner", true, false, false},
                      AutomaticCase{"syncing", true, true, "owner", false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvina::core
