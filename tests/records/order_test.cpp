/*
 * Pins how an order and its items move between memory, the local JSON form and the backend row.
 * Filled and minimal samples are written, read and compared, by key list, by exact text and by
 * value, and then spoiled one value at a time to show what the readers reject. The two forms
 * differ in one main way: local JSON stores the item summary and the items, while a written row
 * holds neither, so the row reader derives the summary from order_items. Times are stored in UTC
 * and read as local time, which the time zone case depends on.
 */
#include "app/core/records/order.h"

#include "tests/records/record_test_support.h"
#include "tests/support/warsaw_zone.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace korvina::core {
namespace {

// Seconds are fixed at 0, so the last argument is milliseconds: utc(2025, 3, 1, 9, 15, 250) is
// 09:15:00.250 UTC.
QDateTime utc(int y, int mo, int d, int h, int mi, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, 0, ms), QTimeZone::utc());
}

// The totals of these items are used elsewhere: quantities 2 + 1 + 4 = 7 and areas 4.5 + 1.25 +
// 0.5 = 6.25, the area not being multiplied by quantity. The second item has no colour, finish or
// material, so empty texts are written and read too, and the colour summary has a gap to skip.
QList<OrderItem> threeItems() {
    return {
        {.id = "i1",
         .name = "Brama",
         .quantity = 2,
         .areaM2 = 4.5,
         .ralColor = "RAL 9005",
         .shape = "sheet",
         .finish = "mat",
         .material = "stal"},
        {.id = "i2",
         .name = "Furtka",
         .quantity = 1,
         .areaM2 = 1.25,
         .ralColor = "",
         .shape = "manual",
         .finish = "",
         .material = ""},
        {.id = "i3",
         .name = "Słupek",
         .quantity = 4,
         .areaM2 = 0.5,
         .ralColor = "RAL 7016",
         .shape = "pipe",
         .finish = "połysk",
         .material = "aluminium"},
    };
}

// Every field away from its default, so a field dropped by a writer or reader shows.
Order fullOrder() {
    // The name, quantity, area and colour have to agree with what the row reader derives from
    // threeItems(), as a row does not carry them and the round trip compares whole orders. If an
    // item changes, change these as well. Times start as fixed UTC instants and are turned into
    // local time, so the expected UTC texts hold in whatever zone the tests run.
    return Order{
        .id = "o-1",
        .number = "ZL/2025/0042",
        .customerId = "c-1",
        .itemName = "Brama i 2 więcej",
        .quantity = 7,
        .areaM2 = 6.25,
        .ralColor = "RAL 9005, RAL 7016",
        .receivedAt = utc(2025, 3, 1, 9, 15, 250).toLocalTime(),
        .status = OrderStatus::painted,
        .isInternal = false,
        .acceptedByName = "Anna",
        .notes = "Uwaga: ostre krawędzie",
        .items = threeItems(),
        .dueAt = utc(2025, 3, 8, 14, 0).toLocalTime(),
        .collectedAt = utc(2025, 3, 9, 10, 30).toLocalTime(),
        .revenueGross = 1234.57,
        .paintingPricePerM2 = 45.5,
        .paintingBillingMode = "item",
        .paintingPricePerItem = 12.25,
        .addVat = true,
        .fuelUsed = 3.75,
        .fuelUnit = "l",
        .powderCost = 80.1,
        .energyCost = 20.02,
        .laborCost = 150.0,
        .otherCost = 5.5,
        .amountPaid = 600.0,
        .paymentStatus = core::PaymentStatus::Partial,
        .paymentDueAt = QDate(2025, 3, 31),
        .requiresSandblasting = true,
        .sandblastingPricePerM2 = 30.0,
        .sandblastingBillingMode = "hour",
        .sandblastingHourlyRate = 120.0,
        .sandblastingHours = 1.5,
        .requiresSurfacePreparation = true,
        .surfacePreparationBillingMode = "hour",
        .surfacePreparationPricePerM2 = 10.0,
        .surfacePreparationHourlyRate = 90.0,
        .surfacePreparationHours = 0.75,
        .requiresPrimer = true,
        .primerPricePerM2 = 15.0,
        .primerBillingMode = "item",
        .primerPricePerItem = 4.4,
        .primerPowderId = "p-primer",
        .primerPowderKg = 0.8,
        .reservedPowderId = "p-top",
        .reservedPowderKg = 1.6,
    };
}

// The smallest local order the reader accepts.
constexpr std::string_view kMinimalLocal = R"({
  "id": "o-2", "number": "ZL/2025/0001", "customerId": "", "itemName": "Rama",
  "quantity": 3.9, "areaM2": 2, "ralColor": "RAL 1015",
  "receivedAt": "2025-01-10T08:00:00.000Z", "status": "accepted"})";

// A row has no summary fields to require, as they come from order_items. Both nulls here are
// accepted: the customer becomes empty text and the item list becomes empty.
constexpr std::string_view kMinimalRow = R"({
  "id": "o-3", "order_number": "ZL/2025/0003", "customer_id": null,
  "received_at": "2025-01-10T08:00:00+00:00", "status": "collected", "order_items": null})";

// Gives the text to compare as it is, without parsing it again, so key order and the spelling of
// numbers count.
std::string textOf(const json::object& o) {
    return base::serializeJson(o).toStdString();
}

// Expected text for the edge values set in writersGiveTheSameTextForARichOrder. Amounts are
// rounded to two decimals, 1234.565 to 1.23457E3 and -0.005 to -1E-2, while fuelUsed and areaM2
// keep their full value. Reals are written with an exponent even when whole, such as 6E2, and
// integers without one, which is how the two kinds are told apart.
constexpr std::string_view kRichLocalText =
    R"({"id":"o-1","number":"ZL/2025/0042","customerId":"c-1","itemName":"Brama i 2 więcej","quantity":2147483647,"areaM2":1E-3,"ralColor":"RAL 9005, RAL 7016","receivedAt":"2025-03-01T09:15:00.250Z","status":"painted","isInternal":false,"acceptedByName":"Anna","notes":"Cytat \"ostrożnie\"\nlinia 2","items":[{"id":"i1","name":"Brama","quantity":2,"areaM2":4.5E0,"ralColor":"RAL 9005","shape":"sheet","finish":"mat","material":"stal"},{"id":"i2","name":"Furtka","quantity":1,"areaM2":1.25E0,"ralColor":"","shape":"manual","finish":"","material":""},{"id":"i3","name":"Słupek","quantity":4,"areaM2":5E-1,"ralColor":"RAL 7016","shape":"pipe","finish":"połysk","material":"aluminium"}],"dueAt":"2025-03-08T14:00:00.000Z","collectedAt":"2025-03-09T10:30:00.000Z","revenueGross":1.23457E3,"paintingPricePerM2":4.55E1,"paintingBillingMode":"item","paintingPricePerItem":1.225E1,"addVat":true,"fuelUsed":3.0000000000000004E-1,"fuelUnit":"l","powderCost":8.01E1,"energyCost":2.002E1,"laborCost":-1E-2,"otherCost":5.5E0,"amountPaid":6E2,"paymentStatus":"partial","paymentDueAt":"2025-03-31","requiresSandblasting":true,"sandblastingPricePerM2":3E1,"sandblastingBillingMode":"hour","sandblastingHourlyRate":1.2E2,"sandblastingHours":1.5E0,"requiresSurfacePreparation":true,"surfacePreparationBillingMode":"hour","surfacePreparationPricePerM2":1E1,"surfacePreparationHourlyRate":9E1,"surfacePreparationHours":7.5E-1,"requiresPrimer":true,"primerPricePerM2":1.5E1,"primerBillingMode":"item","primerPricePerItem":4.4E0,"primerPowderId":"p-primer","primerPowderKg":8E-1,"reservedPowderId":"p-top","reservedPowderKg":1.6E0})";
// Here the absent dates and powder ids are null and the items an empty array, yet each key stays
// in place. The customer id is still written although isInternal is true; the row form below
// differs in this.
constexpr std::string_view kBareLocalText =
    R"({"id":"o-1","number":"ZL/2025/0042","customerId":"c-1","itemName":"Brama i 2 więcej","quantity":7,"areaM2":6.25E0,"ralColor":"RAL 9005, RAL 7016","receivedAt":"2025-03-01T09:15:00.250Z","status":"painted","isInternal":true,"acceptedByName":"Anna","notes":"Uwaga: ostre krawędzie","items":[],"dueAt":null,"collectedAt":null,"revenueGross":1.23457E3,"paintingPricePerM2":4.55E1,"paintingBillingMode":"item","paintingPricePerItem":1.225E1,"addVat":true,"fuelUsed":3.75E0,"fuelUnit":"l","powderCost":8.01E1,"energyCost":2.002E1,"laborCost":1.5E2,"otherCost":5.5E0,"amountPaid":6E2,"paymentStatus":"partial","paymentDueAt":null,"requiresSandblasting":true,"sandblastingPricePerM2":3E1,"sandblastingBillingMode":"hour","sandblastingHourlyRate":1.2E2,"sandblastingHours":1.5E0,"requiresSurfacePreparation":true,"surfacePreparationBillingMode":"hour","surfacePreparationPricePerM2":1E1,"surfacePreparationHourlyRate":9E1,"surfacePreparationHours":7.5E-1,"requiresPrimer":true,"primerPricePerM2":1.5E1,"primerBillingMode":"item","primerPricePerItem":4.4E0,"primerPowderId":null,"primerPowderKg":8E-1,"reservedPowderId":null,"reservedPowderKg":1.6E0})";
// The row leaves out itemName, quantity, areaM2, ralColor and items, adds company_id and calls the
// notes internal_notes.
constexpr std::string_view kRichRowText =
    R"({"id":"o-1","company_id":"company-1","customer_id":"c-1","is_internal":false,"order_number":"ZL/2025/0042","status":"painted","accepted_by_name":"Anna","received_at":"2025-03-01T09:15:00.250Z","due_at":"2025-03-08T14:00:00.000Z","collected_at":"2025-03-09T10:30:00.000Z","internal_notes":"Cytat \"ostrożnie\"\nlinia 2","requires_sandblasting":true,"sandblasting_price_per_m2":3E1,"sandblasting_billing_mode":"hour","sandblasting_hourly_rate":1.2E2,"sandblasting_hours":1.5E0,"requires_surface_preparation":true,"surface_preparation_billing_mode":"hour","surface_preparation_price_per_m2":1E1,"surface_preparation_hourly_rate":9E1,"surface_preparation_hours":7.5E-1,"painting_price_per_m2":4.55E1,"painting_billing_mode":"item","painting_price_per_item":1.225E1,"add_vat":true,"requires_primer":true,"primer_price_per_m2":1.5E1,"primer_billing_mode":"item","primer_price_per_item":4.4E0,"primer_powder_id":"p-primer","primer_powder_kg":8E-1,"reserved_powder_id":"p-top","reserved_powder_kg":1.6E0,"revenue_gross":1.23457E3,"fuel_used":3.0000000000000004E-1,"fuel_unit":"l","powder_cost":8.01E1,"energy_cost":2.002E1,"labor_cost":-1E-2,"other_cost":5.5E0,"amount_paid":6E2,"payment_status":"partial","payment_due_at":"2025-03-31"})";
// customer_id is null because the order is internal, even though the order itself still holds
// "c-1".
constexpr std::string_view kBareRowText =
    R"({"id":"o-1","company_id":"company-1","customer_id":null,"is_internal":true,"order_number":"ZL/2025/0042","status":"painted","accepted_by_name":"Anna","received_at":"2025-03-01T09:15:00.250Z","due_at":null,"collected_at":null,"internal_notes":"Uwaga: ostre krawędzie","requires_sandblasting":true,"sandblasting_price_per_m2":3E1,"sandblasting_billing_mode":"hour","sandblasting_hourly_rate":1.2E2,"sandblasting_hours":1.5E0,"requires_surface_preparation":true,"surface_preparation_billing_mode":"hour","surface_preparation_price_per_m2":1E1,"surface_preparation_hourly_rate":9E1,"surface_preparation_hours":7.5E-1,"painting_price_per_m2":4.55E1,"painting_billing_mode":"item","painting_price_per_item":1.225E1,"add_vat":true,"requires_primer":true,"primer_price_per_m2":1.5E1,"primer_billing_mode":"item","primer_price_per_item":4.4E0,"primer_powder_id":null,"primer_powder_kg":8E-1,"reserved_powder_id":null,"reserved_powder_kg":1.6E0,"revenue_gross":1.23457E3,"fuel_used":3.75E0,"fuel_unit":"l","powder_cost":8.01E1,"energy_cost":2.002E1,"labor_cost":1.5E2,"other_cost":5.5E0,"amount_paid":6E2,"payment_status":"partial","payment_due_at":null})";

TEST(OrderJson, writesAllFieldsInOrderAndReadsThemBack) {
    const Order order = fullOrder();
    const auto json = orderToJson(order);
    // QStringList equality depends on order, so this list fixes the position of each key as well
    // as its presence. A new field has to be added here at the place where the writer puts it.
    EXPECT_EQ(keysOf(json), QStringList({"id",
                                         "number",
                                         "customerId",
                                         "itemName",
                                         "quantity",
                                         "areaM2",
                                         "ralColor",
                                         "receivedAt",
                                         "status",
                                         "isInternal",
                                         "acceptedByName",
                                         "notes",
                                         "items",
                                         "dueAt",
                                         "collectedAt",
                                         "revenueGross",
                                         "paintingPricePerM2",
                                         "paintingBillingMode",
                                         "paintingPricePerItem",
                                         "addVat",
                                         "fuelUsed",
                                         "fuelUnit",
                                         "powderCost",
                                         "energyCost",
                                         "laborCost",
                                         "otherCost",
                                         "amountPaid",
                                         "paymentStatus",
                                         "paymentDueAt",
                                         "requiresSandblasting",
                                         "sandblastingPricePerM2",
                                         "sandblastingBillingMode",
                                         "sandblastingHourlyRate",
                                         "sandblastingHours",
                                         "requiresSurfacePreparation",
                                         "surfacePreparationBillingMode",
                                         "surfacePreparationPricePerM2",
                                         "surfacePreparationHourlyRate",
                                         "surfacePreparationHours",
                                         "requiresPrimer",
                                         "primerPricePerM2",
                                         "primerBillingMode",
                                         "primerPricePerItem",
                                         "primerPowderId",
                                         "primerPowderKg",
                                         "reservedPowderId",
                                         "reservedPowderKg"}));
    EXPECT_EQ(json.at("status"), "painted");
    // The local time is converted back to UTC on writing and keeps its milliseconds, while the
    // payment day below is a plain date with no time or zone to shift it.
    EXPECT_EQ(json.at("receivedAt"), "2025-03-01T09:15:00.250Z");
    EXPECT_EQ(json.at("paymentDueAt"), "2025-03-31");
    // The kind matters apart from the value: laborCost is 150.0, a whole number, and must still be
    // written as a real, while quantity stays an integer.
    EXPECT_TRUE(json.at("quantity").is_int64());
    EXPECT_TRUE(json.at("laborCost").is_double());
    EXPECT_EQ(keysOf(json.at("items").as_array().at(0).as_object()),
              QStringList(
                  {"id", "name", "quantity", "areaM2", "ralColor", "shape", "finish", "material"}));

    EXPECT_EQ(orderFromJson(throughText(json)), order);
}

TEST(OrderJson, absentDatesAndPowdersAreNullAndReadBackAsNone) {
    Order order = fullOrder();
    order.dueAt.reset();
    order.collectedAt.reset();
    order.paymentDueAt.reset();
    order.primerPowderId.reset();
    order.reservedPowderId.reset();
    order.items.clear();
    const auto json = orderToJson(order);
    // The keys must be present with null, not left out; at() throws on a missing key, so leaving
    // one out also fails the test.
    for (const char* key :
         {"dueAt", "collectedAt", "paymentDueAt", "primerPowderId", "reservedPowderId"})
        EXPECT_TRUE(json.at(key).is_null()) << key;
    // With the items cleared the order still has its name "Brama i 2 więcej" and quantity 7. They
    // come back unchanged because the local reader takes the summary from its own keys and does
    // not derive it from the items.
    EXPECT_EQ(orderFromJson(throughText(json)), order);
}

// The exact text both writers give, so a change in how they are built cannot move a key, turn
// an integer into a real or round an amount differently.
TEST(OrderJson, writersGiveTheSameTextForARichOrder) {
    Order order = fullOrder();
    order.notes = "Cytat \"ostrożnie\"\nlinia 2";
    // This amount and the next lie halfway between two grosze and must round away from zero, to
    // 1234.57 and -0.01.
    order.revenueGross = 1234.565;
    order.laborCost = -0.005;
    // This sum is 0.30000000000000004 in binary floating point. Fuel is not an amount of money, so
    // all its digits have to survive.
    order.fuelUsed = 0.1 + 0.2;
    order.areaM2 = 1e-3;
    order.quantity = 2147483647;
    Order bare = fullOrder();
    bare.dueAt.reset();
    bare.collectedAt.reset();
    bare.paymentDueAt.reset();
    bare.primerPowderId.reset();
    bare.reservedPowderId.reset();
    bare.items.clear();
    bare.isInternal = true;

    EXPECT_EQ(textOf(orderToJson(order)), kRichLocalText);
    EXPECT_EQ(textOf(orderToJson(bare)), kBareLocalText);
    EXPECT_EQ(textOf(orderToRow(order, "company-1")), kRichRowText);
    EXPECT_EQ(textOf(orderToRow(bare, "company-1")), kBareRowText);
}

TEST(OrderJson, missingOptionalKeysTakeTheirDefaults) {
    const Order order = orderFromJson(objectFrom(kMinimalLocal));
    EXPECT_EQ(order.quantity, 3);  // a real in an integer field is truncated
    EXPECT_EQ(order.areaM2, 2.0);
    EXPECT_EQ(order.paymentStatus, core::PaymentStatus::Unpaid);
    // With their keys absent, the fuel unit becomes m³ and the four billing modes m2, so these
    // texts do not default to empty.
    EXPECT_EQ(order.fuelUnit, "m³");
    EXPECT_EQ(order.paintingBillingMode, "m2");
    EXPECT_EQ(order.sandblastingBillingMode, "m2");
    EXPECT_EQ(order.surfacePreparationBillingMode, "m2");
    EXPECT_EQ(order.primerBillingMode, "m2");
    EXPECT_TRUE(order.items.isEmpty());
    EXPECT_FALSE(order.isInternal);
    EXPECT_FALSE(order.dueAt || order.collectedAt || order.paymentDueAt);
    EXPECT_FALSE(order.primerPowderId || order.reservedPowderId);
}

TEST(OrderJson, amountsAreKeptInWholeGrosze) {
    // The reader rounds as well as the writers, so an unrounded amount from a file is already
    // whole grosze in memory: 100.005 becomes 100.01.
    const auto o = with(objectFrom(kMinimalLocal), "revenueGross", 100.005);
    EXPECT_DOUBLE_EQ(orderFromJson(o).revenueGross, 100.01);
}

TEST(OrderJson, readerFailsOnMissingOrWrongRequiredValues) {
    // This local name does not hide the namespace in base::JsonError further down, because a name
    // before :: is looked up only among namespaces, types and templates.
    const auto base = objectFrom(kMinimalLocal);
    struct Case {
        const char* what;
        json::object object;
    };
    // Each object differs from the readable minimum in one value, so the throw points to that
    // value. Optional keys may be absent, but one that is present with the wrong kind or an
    // unreadable date fails instead of taking its default. A null customerId fails here, although
    // a row accepts a null customer_id.
    const std::vector<Case> cases = {
        {"no id", without(base, "id")},
        {"no number", without(base, "number")},
        {"null customer", with(base, "customerId", nullptr)},
        {"no item name", without(base, "itemName")},
        {"no quantity", without(base, "quantity")},
        {"quantity as text", with(base, "quantity", "3")},
        {"no area", without(base, "areaM2")},
        {"area as text", with(base, "areaM2", "2,5")},
        {"no colour", without(base, "ralColor")},
        {"colour as number", with(base, "ralColor", 9005)},
        {"no received date", without(base, "receivedAt")},
        {"unreadable received date", with(base, "receivedAt", "wczoraj")},
        {"no status", without(base, "status")},
        {"optional text of another kind", with(base, "notes", 5)},
        {"optional flag of another kind", with(base, "addVat", "tak")},
        {"unreadable due date", with(base, "dueAt", "2025-13-45")},
        {"unreadable payment day", with(base, "paymentDueAt", "jutro")},
        {"item that is not an object", with(base, "items", json::array{1})},
        {"item without name", with(base, "items", json::array{json::object{{"quantity", 1}}})},
    };
    for (const auto& c : cases)
        EXPECT_THROW((void)orderFromJson(c.object), base::JsonError) << c.what;
}

TEST(OrderRow, readsWithDerivedSummaryAndDefaults) {
    // The null order_items gives a summary with no items behind it: the fixed name "Elementy",
    // zero quantity and area and no colour. Nothing here throws, so an order without items can
    // still be read.
    const Order order = orderFromBackendRow(objectFrom(kMinimalRow));
    EXPECT_EQ(order.number, "ZL/2025/0003");
    EXPECT_EQ(order.customerId, "");
    EXPECT_EQ(order.status, OrderStatus::collected);
    EXPECT_TRUE(order.items.isEmpty());
    EXPECT_EQ(order.itemName, "Elementy");
    EXPECT_EQ(order.quantity, 0);
    EXPECT_EQ(order.areaM2, 0.0);
    EXPECT_EQ(order.ralColor, "");
    EXPECT_EQ(order.paymentStatus, core::PaymentStatus::Unpaid);
    EXPECT_EQ(order.fuelUnit, "m³");
}

TEST(OrderRow, summarisesItsItems) {
    struct Case {
        QList<OrderItem> items;
        QString name;
        int quantity;
        double area;
        QString colours;
    };
    const auto three = threeItems();
    auto repeated = three;
    // Goes in before the third item, repeats a colour already listed and leaves its area at the
    // default. The repeated list therefore has quantity 2 + 1 + 1 + 4 = 8 and area still 6.25, and
    // "RAL 9005" is named once.
    repeated.insert(2, {.id = "i4", .name = "Daszek", .quantity = 1, .ralColor = "RAL 9005"});
    // The name is that of the first item plus the number of further items, not of pieces: three
    // items with 7 pieces give "i 2 więcej". A single item gets no suffix even with quantity 2.
    // Colours are joined in order of first appearance, without empty ones.
    const std::vector<Case> cases = {
        {{three[0]}, "Brama", 2, 4.5, "RAL 9005"},
        {{three[1]}, "Furtka", 1, 1.25, ""},
        {three, "Brama i 2 więcej", 7, 6.25, "RAL 9005, RAL 7016"},
        {repeated, "Brama i 3 więcej", 8, 6.25, "RAL 9005, RAL 7016"},
    };
    for (const auto& c : cases) {
        json::array rows;
        for (const auto& item : c.items) rows.emplace_back(orderItemToRow(item, "co", "o-3"));
        const Order order =
            orderFromBackendRow(with(objectFrom(kMinimalRow), "order_items", std::move(rows)));
        EXPECT_EQ(order.items, c.items);
        EXPECT_EQ(order.itemName, c.name);
        EXPECT_EQ(order.quantity, c.quantity);
        EXPECT_DOUBLE_EQ(order.areaM2, c.area);
        EXPECT_EQ(order.ralColor, c.colours);
    }
}

TEST(OrderRow, writesTheSavedColumnsAndReadsThemBack) {
    const Order order = fullOrder();
    auto row = orderToRow(order, "company-1");
    EXPECT_EQ(keysOf(row), QStringList({"id",
                                        "company_id",
                                        "customer_id",
                                        "is_internal",
                                        "order_number",
                                        "status",
                                        "accepted_by_name",
                                        "received_at",
                                        "due_at",
                                        "collected_at",
                                        "internal_notes",
                                        "requires_sandblasting",
                                        "sandblasting_price_per_m2",
                                        "sandblasting_billing_mode",
                                        "sandblasting_hourly_rate",
                                        "sandblasting_hours",
                                        "requires_surface_preparation",
                                        "surface_preparation_billing_mode",
                                        "surface_preparation_price_per_m2",
                                        "surface_preparation_hourly_rate",
                                        "surface_preparation_hours",
                                        "painting_price_per_m2",
                                        "painting_billing_mode",
                                        "painting_price_per_item",
                                        "add_vat",
                                        "requires_primer",
                                        "primer_price_per_m2",
                                        "primer_billing_mode",
                                        "primer_price_per_item",
                                        "primer_powder_id",
                                        "primer_powder_kg",
                                        "reserved_powder_id",
                                        "reserved_powder_kg",
                                        "revenue_gross",
                                        "fuel_used",
                                        "fuel_unit",
                                        "powder_cost",
                                        "energy_cost",
                                        "labor_cost",
                                        "other_cost",
                                        "amount_paid",
                                        "payment_status",
                                        "payment_due_at"}));
    EXPECT_EQ(row.at("status"), "painted");
    EXPECT_EQ(row.at("payment_due_at"), "2025-03-31");
    EXPECT_EQ(row.at("due_at"), "2025-03-08T14:00:00.000Z");

    // orderToRow() does not write the items, so their rows are built separately and put under the
    // key from which the reader takes them. Without this step the order would come back with no
    // items and the name "Elementy".
    json::array items;
    for (const auto& item : order.items)
        items.emplace_back(orderItemToRow(item, "company-1", "o-1"));
    row["order_items"] = std::move(items);
    EXPECT_EQ(orderFromBackendRow(throughText(row)), order);
}

TEST(OrderRow, internalOrderHasNoCustomerColumn) {
    Order order = fullOrder();
    // The order still has the customer "c-1" at this point, so the flag alone makes the column
    // null. Once the flag is off again, the empty id does the same, so that an empty text does not
    // reach the column.
    order.isInternal = true;
    EXPECT_TRUE(orderToRow(order, "co").at("customer_id").is_null());
    order.isInternal = false;
    order.customerId.clear();
    EXPECT_TRUE(orderToRow(order, "co").at("customer_id").is_null());
}

TEST(OrderRow, readerFailsOnMissingRequiredColumns) {
    const auto base = objectFrom(kMinimalRow);
    // Only the columns a row item needs: colour, shape, finish and material are left out. The area
    // is required here, while an item in the local form may lack it.
    const auto item = json::object{{"id", "i"}, {"name", "Rama"}, {"quantity", 1}, {"area_m2", 1}};
    struct Case {
        const char* what;
        json::object row;
    };
    const std::vector<Case> cases = {
        {"no id", without(base, "id")},
        {"no number", without(base, "order_number")},
        {"no received date", without(base, "received_at")},
        {"no status", without(base, "status")},
        {"status as number", with(base, "status", 1)},
        {"item without id", with(base, "order_items", json::array{without(item, "id")})},
        {"item without name", with(base, "order_items", json::array{without(item, "name")})},
        {"item without quantity",
         with(base, "order_items", json::array{without(item, "quantity")})},
        {"item without area", with(base, "order_items", json::array{without(item, "area_m2")})},
    };
    for (const auto& c : cases)
        EXPECT_THROW((void)orderFromBackendRow(c.row), base::JsonError) << c.what;
    // The control for the item cases: the same item with nothing removed is read, so the throws
    // above come from the missing column.
    EXPECT_NO_THROW((void)orderFromBackendRow(with(base, "order_items", json::array{item})));
}

// An order taken at 00:30 Polish time belongs to that day, whichever form it came from.
TEST(OrderTimeZone, afterMidnightInWarsawIsThatDay) {
    // Has to come before the first read, since the dates expected below are local to Warsaw. In
    // January that is UTC+1, so 23:30 UTC on the 14th is 00:30 on the 15th.
    test::WarsawZone zone;
    const auto row = with(with(objectFrom(kMinimalRow), "received_at", "2025-01-14T23:30:00+00:00"),
                          "payment_due_at", "2025-01-15");
    const Order fromRow = orderFromBackendRow(row);
    EXPECT_EQ(fromRow.receivedAt.date(), QDate(2025, 1, 15));
    EXPECT_EQ(fromRow.receivedAt.time(), QTime(0, 30));
    EXPECT_EQ(fromRow.paymentDueAt, QDate(2025, 1, 15));

    const auto local = orderToJson(fromRow);
    // The text names the 14th although the order belongs to the 15th, so the day must be taken
    // from the converted time and not cut from the stored text.
    EXPECT_EQ(local.at("receivedAt"), "2025-01-14T23:30:00.000Z");
    const Order fromLocal = orderFromJson(local);
    EXPECT_EQ(fromLocal.receivedAt.date(), QDate(2025, 1, 15));
    EXPECT_EQ(fromLocal, fromRow);

    // Files written earlier kept the due day as a local midnight date-time.
    const auto older = with(local, "paymentDueAt", "2025-01-15T00:00:00.000");
    // The text has no zone, so it counts as local time and its day is used as it stands.
    EXPECT_EQ(orderFromJson(older).paymentDueAt, QDate(2025, 1, 15));
    // The same midnight written in UTC falls on 23:00 of the day before. It must be converted to
    // local time first, or the payment would be due a day early.
    const auto olderUtc = with(local, "paymentDueAt", "2025-01-14T23:00:00.000Z");
    EXPECT_EQ(orderFromJson(olderUtc).paymentDueAt, QDate(2025, 1, 15));
}

TEST(OrderItemRecord, readsLocalDefaultsAndGetsAnIdBeforeItsRow) {
    const auto item = orderItemFromJson(objectFrom(R"({"name": "Rama", "quantity": 2})"));
    // The local form accepts an item with no id or area; whatever is missing keeps the default of
    // OrderItem.
    EXPECT_EQ(item, (OrderItem{.name = "Rama", .quantity = 2}));
    EXPECT_EQ(item.shape, "manual");

    const auto named = withItemId(item);
    EXPECT_EQ(named.id.size(), 36);
    EXPECT_EQ(named.name, "Rama");
    // An item that already has an id is returned unchanged, so saving it again does not turn it
    // into a new one.
    EXPECT_EQ(withItemId(named), named);

    const auto row = orderItemToRow(named, "co", "o-1");
    EXPECT_EQ(keysOf(row), QStringList({"id", "company_id", "order_id", "name", "quantity",
                                        "area_m2", "ral_color", "shape", "finish", "material"}));
    // company_id and order_id are passed to the writer by the caller, and the item read back is
    // equal without them.
    EXPECT_EQ(orderItemFromBackendRow(row), named);
    EXPECT_EQ(orderItemFromJson(throughText(orderItemToJson(named))), named);
}

TEST(OrderItemRecord, rowReadsMissingTextsAsDefaults) {
    const auto item = orderItemFromBackendRow(
        objectFrom(R"({"id": "i", "name": "Rama", "quantity": 1, "area_m2": 0.5, "shape": null})"));
    // A null shape and a missing ral_color are treated alike: each takes its default, which for
    // shape is "manual".
    EXPECT_EQ(item.shape, "manual");
    EXPECT_EQ(item.ralColor, "");
}

}  // namespace
}  // namespace korvina::core
