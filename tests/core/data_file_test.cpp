#include "app/core/data_file.h"

#include "app/core/data_file_text.h"

#include "app/base/build_settings.h"
#include "app/core/app_state.h"
#include "app/core/snapshot_file_writer.h"
#include "app/platform/app_error.h"
#include "app/platform/clock.h"
#include "app/platform/diagnostic_log.h"
#include "tests/support/data_file_fixture.h"
#include "tests/support/fake_platform.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace korvina::core {
namespace {

using test::customer;
using test::everyFieldSet;

const std::vector<std::string> kExpectedKeys = {"productionWorkspace",
                                                "savedLoginEmail",
                                                "rememberLogin",
                                                "pendingTermsAcceptance",
                                                "pendingPrivacyAcceptance",
                                                "pendingProductUpdates",
                                                "pendingAcceptanceEmail",
                                                "legalAcceptedTermsVersion",
                                                "legalAcceptedPrivacyVersion",
                                                "productUpdatesConsent",
                                                "readySmsTemplate",
                                                "companyId",
                                                "companyName",
                                                "syncedUserId",
                                                "powderKgPerM2",
                                                "companyFuelCostPerM2",
                                                "companyLaborCostPerM2",
                                                "companyTaxId",
                                                "companyAddress",
                                                "companyPhone",
                                                "companyEmail",
                                                "companyVatRate",
                                                "companyCurrency",
                                                "companyAreaUnit",
                                                "companyWeightUnit",
                                                "companyFuelUnit",
                                                "companyLogoPath",
                                                "memberRole",
                                                "memberDisplayName",
                                                "canViewStatistics",
                                                "canViewPrices",
                                                "canManageCustomers",
                                                "canManageInventory",
                                                "canEditOrders",
                                                "canManageInternalProduction",
                                                "canManageEmployees",
                                                "notificationsEnabled",
                                                "sentNotificationKeys",
                                                "pendingOperations",
                                                "customers",
                                                "orders",
                                                "powders",
                                                "paintSuppliers",
                                                "workshopSuppliers",
                                                "powderPurchaseOrders",
                                                "applicators",
                                                "coatingRecords",
                                                "rejectedOperations"};

QByteArray readFile(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QStringList g_log;
void captureLog(const QString& line) {
    g_log << line;
}

class DataFileTest : public test::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        g_log.clear();
        m_previousSink = setDiagnosticSink(&captureLog);
    }
    void TearDown() override { setDiagnosticSink(m_previousSink); }

    std::unique_ptr<AppState> makeState() {
        return std::make_unique<AppState>(path(QStringLiteral("korvina_data_v2.json")), m_clock);
    }
    std::unique_ptr<AppState> loadedState() {
        auto state = makeState();
        test::waitFor(loadAppStateFromDataFile(*state));
        return state;
    }
    QStringList copiesKeptAside() const {
        return QDir(root()).entryList({QStringLiteral("korvina_data_v2_nieczytelny_*.json")},
                                      QDir::Files);
    }

    ManualClock m_clock;
    DiagnosticSink m_previousSink = nullptr;
};

TEST(DataFileName, followsTheProjectOfTheBackendAddress) {
    struct Case {
        const char* url;
        const char* legacy;
        const char* expected;
    };
    const Case cases[] = {
        {"https://abcd1234.supabase.co", "abcd1234", "korvina_data_v2.json"},
        {"https://abcd1234.supabase.co", "other", "korvina_data_v2_abcd1234.json"},
        {"http://127.0.0.1:54321", "127", "korvina_data_v2.json"},
        {"https://my-shop.example.com/", "x", "korvina_data_v2_my-shop.json"},
        {"http://localhost:8000", "x", "korvina_data_v2_localhost.json"},
    };
    for (const Case& c : cases) {
        const QString ref = projectReference(QString::fromUtf8(c.url));
        EXPECT_EQ(dataFileName(ref, QString::fromUtf8(c.legacy)), QString::fromUtf8(c.expected))
            << c.url;
    }
}

TEST(DataFileName, pathLivesInTheApplicationSupportFolderWhichItCreates) {
    test::FakePlatform platform;
    QDir(platform.directories->applicationSupport()).removeRecursively();
    base::BuildSettings settings;
    settings.backendUrl = QStringLiteral("https://proj.supabase.co");
    settings.legacyProjectRef = QStringLiteral("proj");
    const QString p = dataFilePath(*platform.directories, settings);
    EXPECT_EQ(p, QDir(platform.directories->applicationSupport())
                     .filePath(QStringLiteral("korvina_data_v2.json")));
    EXPECT_TRUE(QDir(platform.directories->applicationSupport()).exists());
}

TEST_F(DataFileTest, everyKeyRoundTripsInItsFixedOrder) {
    auto state = makeState();
    state->replaceData(everyFieldSet());
    test::waitFor(saveAppStateToDataFile(*state));

    const json::value root = base::parseJson(readFile(state->dataFile().path()));
    std::vector<std::string> keys;
    for (const auto& kv : root.as_object()) keys.emplace_back(kv.key());
    EXPECT_EQ(keys, kExpectedKeys);

    auto loaded = loadedState();
    EXPECT_EQ(dataFileToJson(loaded->data()), dataFileToJson(everyFieldSet()));
    EXPECT_EQ(loaded->company().taxId, QStringLiteral("5260250274"));
    EXPECT_TRUE(copiesKeptAside().isEmpty());
}

// The file is written straight from the data; its bytes must stay exactly those of the tree
// the program wrote before (key order, integers against reals, escapes, dates), or files
// written by another version would read differently.
TEST_F(DataFileTest, theStreamedFileHasTheBytesOfTheSerialisedTree) {
    AppData d = everyFieldSet();
    const QString awkward = QStringLiteral("\"cudzysłów\" \\ /ukośnik\n\t\r\b\f") + QChar(0x01) +
                            QChar(0x1f) + QChar(0x7f) + QStringLiteral("Żółć €") +
                            QString::fromUcs4(U"🎨") + QChar(0xD800) + QStringLiteral("koniec");
    d.company.companyName = awkward;
    d.company.companyId = std::nullopt;
    d.company.powderKgPerM2 = 0.1;
    d.company.fuelCostPerM2 = 1e21;
    d.company.vatRate = -0.0;
    d.company.laborCostPerM2 = 1.0 / 3.0;
    d.sentNotificationKeys << awkward << QString();
    d.pendingOperations.append(json::object{
        {"n", json::array{1, -2, 18446744073709551615ull, 2.5, 1e-300, nullptr, true, false}},
        {"nested", json::object{{"ą", "ę\u0002"}, {"empty", json::object{}}}}});
    Order order = d.orders.front();
    order.customerId = awkward;
    order.quantity = -7;
    order.areaM2 = 12.345678901234567;
    order.status = OrderStatus::collected;
    order.isInternal = true;
    order.dueAt = QDateTime(QDate(2026, 3, 29), QTime(2, 30));
    order.collectedAt = QDateTime(QDate(2026, 10, 25), QTime(2, 30, 15, 7), Qt::UTC);
    order.revenueGross = 1234.565;
    order.paintingPricePerM2 = 1.005;
    order.amountPaid = 100.0;
    order.paymentStatus = PaymentStatus::Partial;
    order.paymentDueAt = QDate(2026, 2, 28);
    order.primerPowderId = QStringLiteral("p1");
    order.sandblastingHours = 1e-7;
    for (int i = 0; i < 3; ++i) {
        OrderItem item;
        item.id = QStringLiteral("i%1").arg(i);
        item.name = i == 1 ? awkward : QStringLiteral("Brama");
        item.quantity = i * 1000000;
        item.areaM2 = i * 0.75;
        item.ralColor = QStringLiteral("RAL 70%1").arg(i + 16);
        order.items.append(item);
    }
    Order undated;
    undated.id = QStringLiteral("o2");  // an invalid reception time and no optional value
    Order ancient = order;
    ancient.receivedAt = QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
    ancient.dueAt = QDateTime(QDate(10000, 1, 1), QTime(0, 0), Qt::UTC);
    d.orders << order << undated << ancient;
    Customer c = customer("k3");
    c.defaultRateM2 = 45.999;
    c.notes = awkward;
    d.customers << c;
    Powder powder = d.powders.front();
    powder.quantityKg = 12.5;
    powder.unitCost = 80.125;
    powder.isPrimer = true;
    powder.supplierId = QStringLiteral("s1");
    d.powders << powder;
    CoatingRecord coating = d.coatingRecords.front();
    coating.createdAt = QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999));
    coating.areaM2 = 3.0;
    coating.powderUsedKg = 0.3;
    d.coatingRecords << coating;
    PowderPurchaseOrder purchase = d.powderPurchaseOrders.front();
    purchase.powderId = QStringLiteral("p1");
    purchase.quantityKg = 25.0;
    d.powderPurchaseOrders << purchase;
    WorkshopSupplier workshop = d.workshopSuppliers.front();
    workshop.preferred = true;
    workshop.website = awkward;
    d.workshopSuppliers << workshop;

    const QByteArray tree = base::serializeJson(dataFileToJson(d));
    EXPECT_EQ(dataFileText(d), tree);
    EXPECT_EQ(dataFileText(AppData{}), base::serializeJson(dataFileToJson(AppData{})));
    // Sized too small on purpose: the buffer grows and the bytes are the same.
    EXPECT_EQ(dataFileText(d, 16), tree);

    auto state = makeState();
    state->replaceData(d);
    test::waitFor(saveAppStateToDataFile(*state));
    EXPECT_EQ(readFile(state->dataFile().path()), tree);
}

// The load parses into a short-lived arena: the JSON the data keeps must live in the
// ordinary storage, or it would point into freed memory once the load ends.
// A large file is read in several parts at once, and its parts' records on several threads:
// every byte must land where it was, so each order carries text of its own.
TEST_F(DataFileTest, aLargeFileReadsBackWholeAndInOrder) {
    AppData d = everyFieldSet();
    const Order model = d.orders.front();
    d.orders.clear();
    for (int i = 0; i < 4000; ++i) {
        Order o = model;
        o.id = QStringLiteral("o-%1").arg(i);
        o.notes = QStringLiteral("Zamówienie %1: ").arg(i).repeated(100);
        d.orders.append(std::move(o));
    }
    auto state = makeState();
    state->replaceData(d);
    test::waitFor(saveAppStateToDataFile(*state));
    ASSERT_GT(QFileInfo(state->dataFile().path()).size(), 10 << 20);

    auto loaded = loadedState();
    EXPECT_FALSE(loaded->dataFileNotice());
    ASSERT_EQ(loaded->data().orders.size(), d.orders.size());
    EXPECT_TRUE(loaded->data().orders == d.orders);
    EXPECT_EQ(dataFileToJson(loaded->data()), dataFileToJson(d));
}

TEST_F(DataFileTest, jsonKeptByTheDataOutlivesTheLoadsParseTree) {
    auto state = makeState();
    state->replaceData(everyFieldSet());
    test::waitFor(saveAppStateToDataFile(*state));

    auto loaded = loadedState();
    const json::storage_ptr ordinary;
    const AppData& d = loaded->data();
    ASSERT_EQ(d.pendingOperations.size(), 1);
    ASSERT_EQ(d.rejectedOperations.size(), 1);
    ASSERT_EQ(d.productionWorkspace.records.size(), 1);
    EXPECT_EQ(d.pendingOperations[0].storage().get(), ordinary.get());
    EXPECT_EQ(d.rejectedOperations[0].storage().get(), ordinary.get());
    EXPECT_EQ(d.productionWorkspace.records.list()[0].data().storage().get(), ordinary.get());
    EXPECT_EQ(dataFileToJson(d), dataFileToJson(everyFieldSet()));
}

TEST_F(DataFileTest, missingOrNullValuesReadAsTheirDefaults) {
    writeFile(path(QStringLiteral("korvina_data_v2.json")),
              R"({"rememberLogin":null,"companyId":null,"canViewPrices":null,
                  "companyLaborCostPerM2":12,"powderKgPerM2":1})");
    auto state = loadedState();
    const AppData& d = state->data();
    EXPECT_TRUE(d.login.rememberLogin);
    EXPECT_FALSE(d.company.companyId.has_value());
    EXPECT_TRUE(d.member.canEditOrders);
    EXPECT_TRUE(d.member.canManageCustomers);
    EXPECT_FALSE(d.member.canViewPrices);
    EXPECT_EQ(d.member.memberRole, core::MemberRole::Worker);
    EXPECT_EQ(d.company.laborCostPerM2, 0.0);
    EXPECT_EQ(d.company.powderKgPerM2, 1.0);
    EXPECT_EQ(d.company.vatRate, 23.0);
    EXPECT_EQ(d.company.areaUnit, QStringLiteral("m²"));
    EXPECT_EQ(d.readySmsTemplate, kDefaultReadySmsTemplate);
    EXPECT_EQ(d.productionWorkspace, WorkspaceData{});
    EXPECT_TRUE(copiesKeptAside().isEmpty());
}

// Nothing but "owner" ever gave a member the owner's rights, and only "manager" edits as one.
TEST_F(DataFileTest, anUnknownRoleReadsAsAWorker) {
    writeFile(path(QStringLiteral("korvina_data_v2.json")),
              R"({"memberRole":"admin","canViewPrices":true})");
    auto state = loadedState();
    EXPECT_EQ(state->data().member.memberRole, MemberRole::Worker);
    EXPECT_TRUE(state->data().member.canViewPrices);
}

TEST_F(DataFileTest, aWronglyTypedValueLosesOnlyThatValueAndTheFileIsKeptAside) {
    json::object doc = dataFileToJson(everyFieldSet());
    doc["memberRole"] = 7;
    json::array customers = doc["customers"].as_array();
    customers.insert(customers.begin() + 1, json::value("not a record"));
    customers.push_back(json::object{{"id", "k3"}});  // no name: its reader rejects it
    doc["customers"] = customers;
    const QString file = path(QStringLiteral("korvina_data_v2.json"));
    const QByteArray original = base::serializeJson(doc);
    writeFile(file, original);

    auto state = loadedState();
    const AppData& d = state->data();
    EXPECT_EQ(d.member.memberRole, core::MemberRole::Worker);
    EXPECT_EQ(d.member.memberDisplayName, QStringLiteral("Ania"));
    EXPECT_TRUE(d.member.canManageEmployees);
    EXPECT_EQ(d.customers.size(), 2);
    EXPECT_EQ(d.orders.size(), 1);
    EXPECT_EQ(d.coatingRecords.size(), 1);
    EXPECT_EQ(d.productionWorkspace.records.size(), 1);
    ASSERT_EQ(g_log.size(), 4);  // three problems, then where the copy went
    EXPECT_TRUE(g_log[0].contains(QStringLiteral("memberRole")));
    EXPECT_TRUE(g_log[1].contains(QStringLiteral("customers[1]")));
    EXPECT_TRUE(g_log[2].contains(QStringLiteral("customers[3]")));

    // The next save replaces the file, but the copy taken at load keeps what was there.
    test::waitFor(saveAppStateToDataFile(*state));
    const QStringList copies = copiesKeptAside();
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(readFile(QDir(root()).filePath(copies.first())), original);
    EXPECT_EQ(copies.first(), QStringLiteral("korvina_data_v2_nieczytelny_20260115_090000.json"));
}

TEST_F(DataFileTest, aTruncatedFileKeepsDefaultsAndIsKeptAside) {
    const QByteArray whole = base::serializeJson(dataFileToJson(everyFieldSet()));
    const QByteArray truncated = whole.left(whole.size() / 2);
    writeFile(path(QStringLiteral("korvina_data_v2.json")), truncated);

    auto state = loadedState();
    EXPECT_EQ(dataFileToJson(state->data()), dataFileToJson(AppData{}));
    const QStringList copies = copiesKeptAside();
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(readFile(QDir(root()).filePath(copies.first())), truncated);
}

TEST_F(DataFileTest, backToBackSavesLeaveTheLastSnapshotAndKeepThePreviousFile) {
    auto state = makeState();
    QSignalSpy changed(state.get(), &AppState::changed);
    std::vector<QCoro::Task<void>> saves;
    for (const char* email : {"a@x.pl", "b@x.pl", "c@x.pl"}) {
        state->change([&](AppData& d) { d.login.savedLoginEmail = QString::fromUtf8(email); });
        saves.push_back(saveAppStateToDataFile(*state));
    }
    for (auto& s : saves) test::waitFor(std::move(s));
    EXPECT_TRUE(state->dataFile().idle());
    EXPECT_EQ(changed.count(), 6);  // three changes, three finished saves

    const json::value root = base::parseJson(readFile(state->dataFile().path()));
    EXPECT_EQ(root.at("savedLoginEmail"), "c@x.pl");
    EXPECT_TRUE(QFile::exists(state->dataFile().path() + QStringLiteral(".bak")));
    EXPECT_FALSE(QFile::exists(state->dataFile().path() + QStringLiteral(".tmp")));
}

TEST_F(DataFileTest, aFailedWriteFailsTheSaveAndTheNextSaveStillRuns) {
    // A folder where the file should be makes the rename fail.
    const QString blocked = path(QStringLiteral("blocked/korvina_data_v2.json"));
    ASSERT_TRUE(QDir().mkpath(blocked));
    AppState state(blocked, m_clock);
    QSignalSpy changed(&state, &AppState::changed);
    EXPECT_THROW(test::waitFor(saveAppStateToDataFile(state)), AppError);
    EXPECT_EQ(changed.count(), 0);

    ASSERT_TRUE(QDir(blocked).removeRecursively());
    test::waitFor(saveAppStateToDataFile(state));
    EXPECT_TRUE(QFileInfo(blocked).isFile());
}

TEST_F(DataFileTest, nothingIsWrittenAfterDisposal) {
    auto state = makeState();
    state->dispose();
    test::waitFor(saveAppStateToDataFile(*state));
    EXPECT_FALSE(QFile::exists(state->dataFile().path()));
}

struct SaveOutcome {
    bool finished = false;
    bool failed = false;
};

QCoro::Task<void> settle(QCoro::Task<void> save, SaveOutcome* outcome) {
    try {
        co_await std::move(save);
    } catch (const AppError&) {
        outcome->failed = true;
    }
    outcome->finished = true;
}

TEST_F(DataFileTest, disposalOrDestructionFinishesTheSavesStillAwaited) {
    using End = void (*)(std::unique_ptr<AppState>&);
    const End ends[] = {[](std::unique_ptr<AppState>& s) { s->dispose(); },
                        [](std::unique_ptr<AppState>& s) { s.reset(); }};
    for (End end : ends) {
        auto state = makeState();
        const QString file = state->dataFile().path();
        SaveOutcome outcomes[3];
        std::vector<QCoro::Task<void>> settling;
        // The first write runs, the others wait behind it; the event loop never turns.
        for (int i = 0; i < 3; ++i) {
            const QString email = QStringLiteral("%1@x.pl").arg(i);
            state->change([&](AppData& d) { d.login.savedLoginEmail = email; });
            settling.push_back(settle(saveAppStateToDataFile(*state), &outcomes[i]));
        }
        end(state);
        for (const SaveOutcome& o : outcomes) {
            EXPECT_TRUE(o.finished);
            EXPECT_FALSE(o.failed);
        }
        EXPECT_EQ(base::parseJson(readFile(file)).at("savedLoginEmail"), "2@x.pl");
        if (state) {
            EXPECT_TRUE(state->dataFile().idle());
            EXPECT_THROW(test::waitFor(state->dataFile().write([] { return QByteArray("{}"); })),
                         AppError);
        }
        QFile::remove(file);
    }
}

// A damaged file and a good ".bak" beside it: the copy that gives more is loaded, the damaged
// bytes are kept aside, and the first save does not turn the damaged file into the ".bak".
TEST_F(DataFileTest, aDamagedFileLoadsTheBackupAndNeverReplacesIt) {
    const QByteArray good = base::serializeJson(dataFileToJson(everyFieldSet()));
    struct Case {
        const char* name;
        QByteArray damaged;
    };
    QByteArray withNul = good;
    withNul[good.size() / 3] = '\0';
    const Case cases[] = {
        {"one byte missing", good.left(good.size() - 1)},
        {"a NUL byte", withNul},
        {"cut in half", good.left(good.size() / 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(root()).removeRecursively();
        QDir().mkpath(root());
        const QString file = path(QStringLiteral("korvina_data_v2.json"));
        writeFile(file, c.damaged);
        writeFile(file + QStringLiteral(".bak"), good);

        auto state = loadedState();
        EXPECT_EQ(dataFileToJson(state->data()), dataFileToJson(everyFieldSet()));
        ASSERT_TRUE(state->dataFileNotice());
        EXPECT_FALSE(state->dataFileNotice()->writesHeld);
        EXPECT_TRUE(state->dataFileNotice()->message.contains(QStringLiteral("kopię zapasową")));
        const QStringList copies = copiesKeptAside();
        ASSERT_EQ(copies.size(), 1);
        EXPECT_EQ(readFile(QDir(root()).filePath(copies.first())), c.damaged);
        EXPECT_TRUE(state->dataFileNotice()->message.contains(copies.first()));

        state->change([](AppData& d) { d.login.savedLoginEmail = QStringLiteral("po@x.pl"); });
        test::waitFor(saveAppStateToDataFile(*state));
        EXPECT_EQ(readFile(file + QStringLiteral(".bak")), good);
        // Once a good file is on disk, saves keep it as the ".bak" again.
        test::waitFor(saveAppStateToDataFile(*state));
        EXPECT_EQ(base::parseJson(readFile(file + QStringLiteral(".bak"))).at("savedLoginEmail"),
                  "po@x.pl");
    }
}

TEST_F(DataFileTest, aByteOrderMarkIsReadAsNothing) {
    const QByteArray good = base::serializeJson(dataFileToJson(everyFieldSet()));
    writeFile(path(QStringLiteral("korvina_data_v2.json")), QByteArray("\xEF\xBB\xBF") + good);
    auto state = loadedState();
    EXPECT_EQ(dataFileToJson(state->data()), dataFileToJson(everyFieldSet()));
    EXPECT_FALSE(state->dataFileNotice());
    EXPECT_TRUE(copiesKeptAside().isEmpty());
}

TEST_F(DataFileTest, skippedRecordsAreCountedByKindForTheWindow) {
    json::object doc = dataFileToJson(everyFieldSet());
    doc["customers"].as_array().push_back(json::object{{"id", "k3"}});
    doc["orders"].as_array().push_back(json::value("not an order"));
    doc["orders"].as_array().push_back(json::value(3));
    writeFile(path(QStringLiteral("korvina_data_v2.json")), base::serializeJson(doc));

    auto state = loadedState();
    EXPECT_EQ(state->data().orders.size(), 1);
    ASSERT_TRUE(state->dataFileNotice());
    const QString message = state->dataFileNotice()->message;
    EXPECT_TRUE(message.contains(QStringLiteral("pominięte: zlecenia: 2, klienci: 1)")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(copiesKeptAside().value(0))) << message.toStdString();
}

TEST_F(DataFileTest, keptAsideCopiesAreNotRepeatedAndOnlyTheNewestStay) {
    const QString file = path(QStringLiteral("korvina_data_v2.json"));
    const QByteArray damaged("{\"orders\": [");
    for (int start = 0; start < 3; ++start) {
        writeFile(file, damaged);
        m_clock.advance(std::chrono::minutes(1));
        (void)loadedState();
    }
    EXPECT_EQ(copiesKeptAside().size(), 1);
    for (int start = 0; start < 8; ++start) {
        writeFile(file, damaged + QByteArray::number(start));
        m_clock.advance(std::chrono::minutes(1));
        (void)loadedState();
    }
    const QStringList copies = copiesKeptAside();
    ASSERT_EQ(copies.size(), 5);
    EXPECT_EQ(readFile(QDir(root()).filePath(copies.last())), damaged + "7");
}

TEST_F(DataFileTest, aTemporaryFileLeftByACrashIsRemovedAtStart) {
    const QString file = path(QStringLiteral("korvina_data_v2.json"));
    writeFile(file, base::serializeJson(dataFileToJson(everyFieldSet())));
    writeFile(file + QStringLiteral(".tmp"), QByteArray(1024, 'x'));
    (void)loadedState();
    EXPECT_FALSE(QFile::exists(file + QStringLiteral(".tmp")));
}

// A file that cannot be opened is never saved over: the program goes on in memory and says so
// with the path until the user retries (once it can be read) or starts anew.
TEST_F(DataFileTest, anUnreadableFileHoldsEverySaveUntilTheUserChooses) {
    const QString file = path(QStringLiteral("korvina_data_v2.json"));
    // A folder in the file's place cannot be read as a file, even by root.
    ASSERT_TRUE(QDir().mkpath(file));
    auto state = loadedState();
    ASSERT_TRUE(state->dataFileNotice());
    EXPECT_TRUE(state->dataFileNotice()->writesHeld);
    EXPECT_TRUE(state->dataFileNotice()->message.contains(QDir::toNativeSeparators(file)));
    state->change([](AppData& d) {
        d.pendingOperations.append(json::object{{"id", "op-meanwhile"}});
    });
    test::waitFor(saveAppStateToDataFile(*state));
    EXPECT_TRUE(QFileInfo(file).isDir());

    test::waitFor(retryDataFileRead(*state));
    EXPECT_TRUE(state->dataFile().writesHeld());
    ASSERT_TRUE(state->dataFileNotice());

    // Readable again: its data comes in, and what was queued meanwhile stays queued.
    ASSERT_TRUE(QDir(file).removeRecursively());
    writeFile(file, base::serializeJson(dataFileToJson(everyFieldSet())));
    test::waitFor(retryDataFileRead(*state));
    EXPECT_FALSE(state->dataFile().writesHeld());
    EXPECT_FALSE(state->dataFileNotice());
    EXPECT_EQ(state->data().company.companyName, QStringLiteral("Lakiernia Łódź"));
    ASSERT_EQ(state->data().pendingOperations.size(), 2);
    const json::value saved = base::parseJson(readFile(file));
    EXPECT_EQ(saved.at("pendingOperations").as_array().size(), 2u);
}

TEST_F(DataFileTest, startingAnewAfterTheQuestionReplacesTheUnreadableFile) {
    const QString file = path(QStringLiteral("korvina_data_v2.json"));
    ASSERT_TRUE(QDir().mkpath(file));
    auto state = loadedState();
    const QString question = startDataFileAnewQuestion(*state);
    EXPECT_TRUE(question.contains(QDir::toNativeSeparators(file)));
    EXPECT_TRUE(question.contains(QStringLiteral("zmiany niewysłane na serwer")));
    ASSERT_TRUE(QDir(file).removeRecursively());  // what the user did about it, say
    state->change([](AppData& d) { d.login.savedLoginEmail = QStringLiteral("nowy@x.pl"); });
    test::waitFor(startDataFileAnew(*state));
    EXPECT_FALSE(state->dataFile().writesHeld());
    EXPECT_FALSE(state->dataFileNotice());
    EXPECT_EQ(base::parseJson(readFile(file)).at("savedLoginEmail"), "nowy@x.pl");
}

TEST_F(DataFileTest, oneRunningCopyHoldsTheDataFolder) {
    const QString file = path(QStringLiteral("korvina_data_v2.json"));
    auto first = lockDataFolder(file);
    try {
        (void)lockDataFolder(file);
        ADD_FAILURE() << "a second copy took the folder";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.userMessage().startsWith(QStringLiteral("Korvina jest już otwarta")))
            << e.userMessage().toStdString();
    }
    first.reset();
    EXPECT_NE(lockDataFolder(file), nullptr);
}

}  // namespace
}  // namespace korvina::core
