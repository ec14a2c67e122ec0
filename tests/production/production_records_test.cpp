#include "app/core/workspace_sync.h"
#include "app/platform/app_error.h"
#include "tests/production/production_fixture.h"
#include "tests/support/wait.h"

#include <QFile>

namespace korvina::production {
namespace {

using test::WorkspaceTest;

json::object with(json::object data,
                  std::initializer_list<std::pair<const char*, json::value>> set) {
    for (const auto& [key, value] : set) data[key] = value;
    return data;
}

// The message a check fails with; "" when it passes.
QString problem(const ProductionRecordContext& c, const QString& kind, const json::object& data,
                const std::optional<QString>& id = std::nullopt) {
    try {
        validateProductionRecord(c, kind, data, id);
        return {};
    } catch (const AppError& e) {
        return e.userMessage();
    }
}

TEST(RecordKinds, everyKindHoldsItsFieldsInOrderWithTheirDefaultsAndLabels) {
    RecordDefaultsContext c;
    c.now = QDateTime(QDate(2026, 3, 3), QTime(14, 5, 7, 250));
    c.member = QStringLiteral("Anna");
    c.firstResource = QStringLiteral("line-1");
    for (const QString& k : productionRecordKinds()) {
        SCOPED_TRACE(k.toStdString());
        const json::object d = productionRecordDefaults(k, c);
        QStringList keys;
        for (const auto& e : d)
            keys << QString::fromUtf8(e.key().data(), qsizetype(e.key().size()));
        EXPECT_EQ(keys, productionKindKeys(k));
        EXPECT_FALSE(productionKindTitleWord(k).isEmpty());
        for (const QString& key : keys) {
            if (!isProductionHiddenKey(key)) EXPECT_NE(productionFieldLabel(key), key);
        }
    }
    const json::object resource = productionRecordDefaults(kind::resource, c);
    EXPECT_EQ(resource.at("type"), "manual");
    EXPECT_EQ(resource.at("protocol"), "Niepodłączona");
    EXPECT_EQ(resource.at("capacityMinutes"), 480);
    const json::object batch = productionRecordDefaults(kind::batch, c);
    EXPECT_EQ(batch.at("code").as_string(),
              ("P-" + QString::number(c.now.toMSecsSinceEpoch()).mid(5)).toStdString());
    EXPECT_EQ(batch.at("quantity"), 1);
    EXPECT_EQ(batch.at("plannedMinutes"), 60);
    EXPECT_EQ(batch.at("status"), "planned");
    EXPECT_EQ(batch.at("plannedStart"), "2026-03-03T14:05:07.250");
    EXPECT_EQ(batch.at("resourceId"), "line-1");
    const json::object quality = productionRecordDefaults(kind::quality, c);
    EXPECT_EQ(quality.at("outcome"), "hold");
    EXPECT_TRUE(quality.at("targetMin").is_null());
    EXPECT_EQ(quality.at("inspector"), "Anna");
    EXPECT_EQ(quality.at("batchId"), "");
    EXPECT_EQ(productionRecordDefaults(kind::downtime, c).at("start"), "2026-03-03T13:50:07.250");
    EXPECT_EQ(productionRecordDefaults(kind::recipe, c).at("version"), "1");
    EXPECT_EQ(productionKindTitleWord(kind::batch), QStringLiteral("partię"));
    EXPECT_EQ(productionFieldLabel(QStringLiteral("unknownKey")), QStringLiteral("unknownKey"));
}

TEST(RecordReaders, readNumbersTextsAndDates) {
    const json::object d{{"n", 12.5},
                         {"i", 3},
                         {"t", "x"},
                         {"none", nullptr},
                         {"at", "2027-03-03T14:05:00.000"},
                         {"bad", "wczoraj"}};
    EXPECT_EQ(productionRecordNumber(d, "n"), 12.5);
    EXPECT_EQ(productionRecordNumber(d, "missing"), 0);
    EXPECT_EQ(productionRecordNumber(d, "none"), 0);
    EXPECT_EQ(productionRecordText(d, "n"), QStringLiteral("12.5"));
    EXPECT_EQ(productionRecordText(d, "i"), QStringLiteral("3"));
    EXPECT_EQ(productionRecordText(d, "none"), QString());
    EXPECT_EQ(productionDayText(productionRecordDate(d, "at")), QStringLiteral("03.03.2027"));
    EXPECT_EQ(productionRecordDate(d, "bad"), std::nullopt);
    EXPECT_EQ(productionDayText(std::nullopt), QStringLiteral("—"));
}

TEST(ControllerAddress, aUserNameOrPasswordIsFound) {
    struct Case {
        const char* endpoint;
        bool credentials;
    } cases[] = {
        {"", false},
        {"opc.tcp://10.0.0.5:4840", false},
        {"opc.tcp://10.0.0.5:4840/obiekty@linia", false},
        {"modbus://192.168.1.20:502?unit=1", false},
        {"opc.tcp://admin:tajne@10.0.0.5:4840", true},
        {"opc.tcp://operator@10.0.0.5", true},
        {"admin:tajne@10.0.0.5", true},
        {"  http://u:p@host/", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(endpointHasCredentials(QString::fromUtf8(c.endpoint)), c.credentials)
            << c.endpoint;
}

class ValidationTest : public WorkspaceTest {
protected:
    void SetUp() override {
        WorkspaceTest::SetUp();
        put(QStringLiteral("line-1"), kind::resource,
            with(defaults(kind::resource), {{"name", "Linia 1"}}));
        put(QStringLiteral("batch-1"), kind::batch, with(defaults(kind::batch), {{"quantity", 4}}));
        put(QStringLiteral("batch-2"), kind::batch, with(defaults(kind::batch), {{"quantity", 5}}));
        // batch-1: an older accepted check, then a later rework.
        put(QStringLiteral("q-old"), kind::quality,
            with(defaults(kind::quality),
                 {{"outcome", "accepted"}, {"checkedAt", "2026-03-03T09:00:00.000"}}));
        put(QStringLiteral("q-new"), kind::quality,
            with(defaults(kind::quality),
                 {{"outcome", "rework"}, {"checkedAt", "2026-03-03T10:00:00.000"}}));
    }
};

TEST_F(ValidationTest, eachRuleRefusesWithItsOwnMessage) {
    const json::object batch = defaults(kind::batch);
    const json::object quality = defaults(kind::quality);
    const json::object resource = with(defaults(kind::resource), {{"name", "Piec"}});
    struct Case {
        const char* name;
        QString kind;
        json::object data;
        std::optional<QString> id;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"unknown kind", QStringLiteral("invoice"), {}, {}, message::unknownKind},
        {"too long",
         kind::shift,
         with(defaults(kind::shift), {{"name", "A"}, {"notes", json::string(30000, 'x')}}),
         {},
         message::tooLong},
        {"resource without name",
         kind::resource,
         defaults(kind::resource),
         {},
         QStringLiteral("Wpisz nazwę.")},
        {"a whole day", kind::resource, with(resource, {{"capacityMinutes", 1440}}), {}, {}},
        {"more than a day",
         kind::resource,
         with(resource, {{"capacityMinutes", 1441}}),
         {},
         QStringLiteral("Doba ma najwyżej 1440 minut.")},
        {"no minutes",
         kind::resource,
         with(resource, {{"capacityMinutes", 0}}),
         {},
         QStringLiteral("Nieprawidłowa wartość: capacityMinutes")},
        {"endpoint with password",
         kind::resource,
         with(resource, {{"endpoint", "opc.tcp://admin:tajne@10.0.0.5:4840"}}),
         {},
         message::endpointWithCredentials},
        {"batch that fits", kind::batch, batch, {}, {}},
        {"batch over the order",
         kind::batch,
         with(batch, {{"quantity", 2}}),
         {},
         QStringLiteral("Suma partii przekracza ilość zlecenia.")},
        {"cancelled batch of any size",
         kind::batch,
         with(batch, {{"quantity", 50}, {"status", "cancelled"}}),
         {},
         {}},
        {"own stored quantity not counted",
         kind::batch,
         with(batch, {{"quantity", 5}}),
         QStringLiteral("batch-1"),
         {}},
        {"unknown order",
         kind::batch,
         with(batch, {{"orderId", "gone"}}),
         {},
         QStringLiteral("Wybierz dostępne zlecenie.")},
        {"half a piece",
         kind::batch,
         with(batch, {{"quantity", 0.5}}),
         {},
         QStringLiteral("Ilość sztuk musi być całkowita.")},
        {"done with pieces unaccounted",
         kind::batch,
         with(batch, {{"status", "done"}, {"goodQty", 0}, {"reworkQty", 0}}),
         {},
         QStringLiteral("Przed zakończeniem rozlicz wszystkie sztuki.")},
        {"release without a check", kind::batch, with(batch, {{"goodQty", 1}, {"releasedQty", 1}}),
         QStringLiteral("batch-2"),
         QStringLiteral("Przed wydaniem zapisz pozytywną kontrolę jakości.")},
        {"release after a later rework", kind::batch,
         with(batch, {{"goodQty", 1}, {"releasedQty", 1}}), QStringLiteral("batch-1"),
         QStringLiteral("Przed wydaniem zapisz pozytywną kontrolę jakości.")},
        {"released with rework",
         kind::batch,
         with(batch, {{"status", "released"}, {"goodQty", 0}, {"reworkQty", 1}}),
         {},
         QStringLiteral(
             "Przed zamknięciem partii wydaj wszystkie dobre sztuki i rozlicz poprawki.")},
        {"check of no batch",
         kind::quality,
         with(quality, {{"batchId", "line-1"}}),
         {},
         QStringLiteral("Wybierz partię.")},
        {"out of range but rework",
         kind::quality,
         with(quality, {{"batchId", "batch-1"},
                        {"targetMin", 60},
                        {"targetMax", 120},
                        {"measurements", json::array{70, 130}},
                        {"outcome", "rework"}}),
         {},
         {}},
        {"out of range and accepted",
         kind::quality,
         with(quality, {{"batchId", "batch-1"},
                        {"targetMin", 60},
                        {"targetMax", 120},
                        {"measurements", json::array{70, 130}},
                        {"outcome", "accepted"}}),
         {},
         QStringLiteral("Pomiar poza zakresem. Zmień wynik lub sprawdź wymagania.")},
        {"minimum over maximum",
         kind::quality,
         with(quality, {{"batchId", "batch-1"}, {"targetMin", 130}, {"targetMax", 120}}),
         {},
         QStringLiteral("Minimum przekracza maksimum.")},
        {"negative measurement",
         kind::quality,
         with(quality, {{"batchId", "batch-1"}, {"measurements", json::array{-1}}}),
         {},
         QStringLiteral("Nieprawidłowy pomiar grubości.")},
        {"own photo",
         kind::quality,
         with(quality,
              {{"batchId", "batch-1"},
               {"photoPath",
                base::toJsonString(test::kCompany + "/5b0c8e0e-2f4a-4d7b-9c1e-3a2b1c0d9e8f.png")}}),
         {},
         {}},
        {"another company's photo",
         kind::quality,
         with(quality, {{"batchId", "batch-1"},
                        {"photoPath",
                         "6f1d2c3b-0000-4000-8000-000000000000/"
                         "5b0c8e0e-2f4a-4d7b-9c1e-3a2b1c0d9e8f.png"}}),
         {},
         message::badPhotoPath},
        {"climbing out of the folder",
         kind::quality,
         with(quality, {{"batchId", "batch-1"},
                        {"photoPath", base::toJsonString(test::kCompany + "/../x.png")}}),
         {},
         message::badPhotoPath},
        {"downtime of no time",
         kind::downtime,
         with(defaults(kind::downtime),
              {{"start", "2026-03-03T10:00:00.000"}, {"end", "2026-03-03T10:00:00.000"}}),
         {},
         QStringLiteral("Koniec postoju musi być po początku.")},
        {"downtime", kind::downtime, defaults(kind::downtime), {}, {}},
        {"shift without a name",
         kind::shift,
         defaults(kind::shift),
         {},
         QStringLiteral("Wpisz datę, zmianę i autora raportu.")},
        {"recipe without instructions",
         kind::recipe,
         with(defaults(kind::recipe), {{"name", "R"}}),
         {},
         QStringLiteral("Podaj wersję, instrukcję oraz osobę zatwierdzającą.")},
        {"maintenance without a task",
         kind::maintenance,
         defaults(kind::maintenance),
         {},
         QStringLiteral("Wybierz stanowisko i wpisz czynność serwisową.")},
        {"cost", kind::cost, defaults(kind::cost), {}, {}},
        {"negative cost",
         kind::cost,
         with(defaults(kind::cost), {{"actualCost", -1}}),
         {},
         QStringLiteral("Nieprawidłowa wartość: actualCost")},
    };
    const ProductionRecordContext c = productionRecordContext(ws());
    for (const Case& k : cases) EXPECT_EQ(problem(c, k.kind, k.data, k.id), k.expected) << k.name;
}

TEST_F(ValidationTest, aReleasedBatchIsComparedByItsValuesNotItsKeyOrder) {
    json::object released =
        with(defaults(kind::batch),
             {{"quantity", 1}, {"goodQty", 1}, {"releasedQty", 1}, {"status", "released"}});
    put(QStringLiteral("batch-r"), kind::batch, released);
    put(QStringLiteral("q-r"), kind::quality,
        with(defaults(kind::quality), {{"batchId", "batch-r"}, {"outcome", "accepted"}}));
    // What the backend hands back: the same values, its own key order.
    json::object reordered;
    for (auto it = released.end(); it != released.begin();) {
        --it;
        reordered[it->key()] = it->value();
    }
    ASSERT_NE(base::serializeJson(reordered), base::serializeJson(released));
    const ProductionRecordContext c = productionRecordContext(ws());
    EXPECT_EQ(problem(c, kind::batch, reordered, QStringLiteral("batch-r")), QString());
    EXPECT_EQ(
        problem(c, kind::batch, with(released, {{"notes", "poprawka"}}), QStringLiteral("batch-r")),
        QStringLiteral("Wydana partia jest zamknięta. Utwórz zapis poprawki."));
}

TEST_F(WorkspaceTest, eachRightIsTestedOnEverySaveAndARefusalStoresNothing) {
    put(QStringLiteral("line-1"), kind::resource, with(defaults(kind::resource), {{"name", "L"}}));
    put(QStringLiteral("batch-1"), kind::batch, defaults(kind::batch));
    const json::object shift = with(defaults(kind::shift), {{"name", "Ranna"}});
    const json::object recipe =
        with(defaults(kind::recipe), {{"name", "R"}, {"instructions", "180°C"}});
    struct Case {
        const char* who;
        bool read, edit, editOrders, viewPrices;
        QString kind;
        json::object data;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"reader", true, false, true, true, kind::shift, shift, message::noEditAccess},
        {"no grant", false, true, true, true, kind::shift, shift, message::noEditAccess},
        {"editor: shift", true, true, false, false, kind::shift, shift, {}},
        {"editor: downtime",
         true,
         true,
         false,
         false,
         kind::downtime,
         defaults(kind::downtime),
         {}},
        {"editor: recipe", true, true, true, true, kind::recipe, recipe, message::ownerOnly},
        {"editor: station", true, true, true, true, kind::resource,
         with(defaults(kind::resource), {{"name", "L2"}}), message::ownerOnly},
        {"editor without orders: batch", true, true, false, true, kind::batch,
         with(defaults(kind::batch), {{"quantity", 1}}), message::needsOrderRight},
        {"editor with orders: batch",
         true,
         true,
         true,
         false,
         kind::batch,
         with(defaults(kind::batch), {{"quantity", 1}}),
         {}},
        {"editor without prices: cost", true, true, true, false, kind::cost, defaults(kind::cost),
         message::noCostAccess},
        {"editor with prices: cost", true, true, true, true, kind::cost, defaults(kind::cost), {}},
    };
    for (const Case& c : cases) {
        member(c.read, c.edit, c.editOrders, c.viewPrices);
        const qsizetype before = ws().data().records.size();
        QString got;
        try {
            korvina::test::waitFor(saveProductionRecord(ws(), c.kind, c.data, std::nullopt));
        } catch (const AppError& e) {
            got = e.userMessage();
        }
        EXPECT_EQ(got, c.expected) << c.who;
        EXPECT_EQ(ws().data().records.size(), before + (c.expected.isEmpty() ? 1 : 0)) << c.who;
        EXPECT_EQ(ws().data().pending.size(), ws().data().records.size() - 2) << c.who;
    }
}

TEST_F(WorkspaceTest, savingTwiceKeepsOnePendingIdAndAKindNeverChanges) {
    const json::object shift = with(defaults(kind::shift), {{"name", "Ranna"}});
    const core::WorkspaceRecord first =
        korvina::test::waitFor(saveProductionRecord(ws(), kind::shift, shift, std::nullopt));
    const core::WorkspaceRecord second = korvina::test::waitFor(
        saveProductionRecord(ws(), kind::shift, with(shift, {{"issues", "Brak"}}), first.id()));
    EXPECT_EQ(second.id(), first.id());
    EXPECT_EQ(second.generation().value, 2);
    EXPECT_EQ(second.revision().value, 0);
    EXPECT_EQ(ws().data().pending, QStringList{first.id()});
    put(QStringLiteral("line-1"), kind::resource, with(defaults(kind::resource), {{"name", "L"}}));
    try {
        korvina::test::waitFor(
            saveProductionRecord(ws(), kind::downtime, defaults(kind::downtime), first.id()));
        ADD_FAILURE() << "a kind change was stored";
    } catch (const AppError& e) {
        EXPECT_EQ(e.userMessage(), message::kindChanged);
    }
    EXPECT_EQ(ws().data().records.find(first.id())->kind(), kind::shift);
}

}  // namespace
}  // namespace korvina::production
