#include "app/core/backup_checks.h"

#include "app/core/app_state.h"
#include "app/platform/clock.h"
#include "tests/backups/shop_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>

namespace korvina::core {
namespace {

const QString kDamaged = QStringLiteral("Plik kopii jest uszkodzony lub ma nieprawidłowy format.");
const QString kBadIds = QStringLiteral("Kopia zawiera puste lub powtórzone identyfikatory danych.");

// The shop without its coating history, as a document of company "firma-1".
json::object shopDocument() {
    BackupContents shop = test::sampleShop();
    shop.coatingRecords.clear();
    return buildBackupDocument(shop, QDateTime::currentDateTimeUtc());
}

json::array& list(json::object& doc, const char* key) {
    return doc[key].as_array();
}

struct CheckCase {
    const char* name;
    // Changes the state (set up as the owner of "firma-1" with empty lists).
    std::function<void(AppState&)> state;
    // Changes the document; may replace the whole text.
    std::function<void(json::object&)> document;
    std::optional<QString> text;
    std::optional<QString> expected;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.name;
}

void noChange(AppState&) {}
void keep(json::object&) {}

std::vector<CheckCase> checkCases() {
    return {
        {"worker",
         [](AppState& s) {
             s.change([](AppData& d) { d.member.memberRole = core::MemberRole::Worker; });
         },
         keep,
         {},
         QStringLiteral("Kopię może przywrócić tylko właściciel lakierni.")},
        {"busy",
         [](AppState& s) { s.beginGuardedTask(); },
         keep,
         {},
         QStringLiteral("Zakończ synchronizację bieżących zmian przed przywróceniem kopii.")},
        {"syncing",
         [](AppState& s) { s.setSyncing(true); },
         keep,
         {},
         QStringLiteral("Zakończ synchronizację bieżących zmian przed przywróceniem kopii.")},
        {"pendingOperations",
         [](AppState& s) {
             s.change([](AppData& d) { d.pendingOperations.append(json::object{{"id", "q"}}); });
         },
         keep,
         {},
         QStringLiteral("Zakończ synchronizację bieżących zmian przed przywróceniem kopii.")},
        {"overSizeLimit", noChange, keep, QString(kMaxBackupTextLength + 1, u' '),
         QStringLiteral("Plik kopii jest zbyt duży.")},
        {"malformed", noChange, keep, QStringLiteral("{\"format\":"), kDamaged},
        {"rootNotObject", noChange, keep, QStringLiteral("[1,2]"), kDamaged},
        {"otherFormat",
         noChange,
         [](json::object& d) { d["format"] = "Inny program"; },
         {},
         QStringLiteral("To nie jest kopia danych Korvina.")},
        {"version0",
         noChange,
         [](json::object& d) { d["version"] = 0; },
         {},
         QStringLiteral("Nieobsługiwana wersja kopii danych.")},
        {"version4",
         noChange,
         [](json::object& d) { d["version"] = 4; },
         {},
         QStringLiteral("Nieobsługiwana wersja kopii danych.")},
        {"versionMissing",
         noChange,
         [](json::object& d) { d.erase("version"); },
         {},
         QStringLiteral("Nieobsługiwana wersja kopii danych.")},
        {"version1", noChange, [](json::object& d) { d["version"] = 1; }, {}, std::nullopt},
        {"version2Real", noChange, [](json::object& d) { d["version"] = 2.0; }, {}, std::nullopt},
        {"version3", noChange, keep, {}, std::nullopt},
        {"otherCompany",
         noChange,
         [](json::object& d) { d["companyId"] = "firma-2"; },
         {},
         QStringLiteral("Kopia pochodzi z innej lakierni lub nie ma identyfikatora lakierni. "
                        "Skontaktuj się z administratorem.")},
        {"noCompanyInBackup",
         noChange,
         [](json::object& d) { d["companyId"] = nullptr; },
         {},
         QStringLiteral("Kopia pochodzi z innej lakierni lub nie ma identyfikatora lakierni. "
                        "Skontaktuj się z administratorem.")},
        {"signedOutWithCompanyBackup",
         [](AppState& s) { s.change([](AppData& d) { d.company.companyId.reset(); }); },
         keep,
         {},
         QStringLiteral("Zaloguj się do lakierni, z której pochodzi kopia.")},
        {"version3WithoutPowders",
         noChange,
         [](json::object& d) { d.erase("powders"); },
         {},
         kDamaged},
        {"version1WithoutPowders",
         noChange,
         [](json::object& d) {
             d["version"] = 1;
             d.erase("powders");
             for (auto& o : list(d, "orders")) {
                 o.as_object()["reservedPowderId"] = nullptr;
                 o.as_object()["primerPowderId"] = nullptr;
             }
         },
         {},
         std::nullopt},
        {"customersNotArray",
         noChange,
         [](json::object& d) { d["customers"] = "x"; },
         {},
         kDamaged},
        {"duplicateCustomerIds",
         noChange,
         [](json::object& d) { list(d, "customers")[1].as_object()["id"] = "c-2"; },
         {},
         kBadIds},
        {"blankApplicatorId",
         noChange,
         [](json::object& d) { list(d, "applicators")[0].as_object()["id"] = "  "; },
         {},
         kBadIds},
        {"numericOrderId",
         noChange,
         [](json::object& d) { list(d, "orders")[0].as_object()["id"] = 7; },
         {},
         kBadIds},
        {"unreadableCustomer",
         noChange,
         [](json::object& d) { list(d, "customers")[0].as_object().erase("name"); },
         {},
         kDamaged},
        {"coatingRecordsNotArray",
         noChange,
         [](json::object& d) { d["coatingRecords"] = 1; },
         {},
         kDamaged},
        {"unknownCustomer",
         noChange,
         [](json::object& d) { list(d, "orders")[0].as_object()["customerId"] = "c-9"; },
         {},
         QStringLiteral("Kopia zawiera zlecenie bez odpowiadającego klienta.")},
        {"customerOnlyLocal",
         [](AppState& s) {
             s.change([](AppData& d) { d.customers.append(Customer{"c-9", "Lokalny"}); });
         },
         [](json::object& d) { list(d, "orders")[0].as_object()["customerId"] = "c-9"; },
         {},
         std::nullopt},
        {"unknownReservedPowder",
         noChange,
         [](json::object& d) { list(d, "orders")[0].as_object()["reservedPowderId"] = "p-9"; },
         {},
         QStringLiteral("Kopia zawiera rezerwację nieistniejącej farby.")},
        {"unknownPrimerPowder",
         noChange,
         [](json::object& d) { list(d, "orders")[0].as_object()["primerPowderId"] = "p-9"; },
         {},
         QStringLiteral("Kopia zawiera podkład przypisany do nieistniejącej farby.")},
        {"coatingHistoryWithCompany",
         noChange,
         [](json::object& d) {
             d["coatingRecords"] =
                 json::array{coatingRecordToJson(test::sampleShop().coatingRecords[0])};
         },
         {},
         QStringLiteral("Ta kopia zawiera historię malowania. Pełne przywrócenie historii i "
                        "magazynu wymaga administratora.")},
    };
}

class BackupChecks : public test::TempDirTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(BackupChecks, givesTheMessageOfTheFirstFailedCheck) {
    const CheckCase& c = GetParam();
    ManualClock clock;
    AppState state(path(QStringLiteral("data.json")), clock);
    state.change([](AppData& d) {
        d.company.companyId = QStringLiteral("firma-1");
        d.member.memberRole = core::MemberRole::Owner;
    });
    c.state(state);
    json::object doc = shopDocument();
    c.document(doc);
    const QString text = c.text ? *c.text : QString::fromUtf8(base::serializeJson(doc));

    const BackupCheckResult result = checkBackupForRestore(state, text);

    EXPECT_EQ(result.error, c.expected);
    if (!c.expected) {
        EXPECT_EQ(result.backup.customers.size(), 2);
        EXPECT_EQ(result.backup.orders.size(), 2);
        EXPECT_EQ(result.backup.companyId, QStringLiteral("firma-1"));
    }
}

INSTANTIATE_TEST_SUITE_P(OnePerCheck, BackupChecks, ::testing::ValuesIn(checkCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BackupChecksWithoutCompany, aLocalBackupWithCoatingHistoryIsAccepted) {
    QTemporaryDir dir;
    ManualClock clock;
    AppState state(dir.filePath(QStringLiteral("data.json")), clock);
    const QString text = QString::fromUtf8(base::serializeJson(
        buildBackupDocument(test::sampleShop(std::nullopt), QDateTime::currentDateTimeUtc())));
    const BackupCheckResult result = checkBackupForRestore(state, text);
    EXPECT_EQ(result.error, std::nullopt);
    EXPECT_EQ(result.backup.coatingRecords, test::sampleShop().coatingRecords);
}

}  // namespace
}  // namespace korvina::core
