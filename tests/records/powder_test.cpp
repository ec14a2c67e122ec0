#include "app/core/records/powder.h"
#include "app/core/records/powder_purchase_order.h"

#include "tests/records/record_test_support.h"
#include "tests/support/warsaw_zone.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace korvina::core {
namespace {

const Powder kPowder{
    .id = "p-1",
    .name = "Interpon D1036",
    .ralColor = "RAL 9005",
    .finish = "Gładka matowa",
    .quantityKg = 12.5,
    .minimumKg = 5.0,
    .unitCost = 38.9,
    .isPrimer = true,
    .supplierId = "ps-1",
};

PowderPurchaseOrder fullPurchase() {
    return PowderPurchaseOrder{
        .id = "ppo-1",
        .supplierId = "ps-1",
        .powderId = "p-1",
        .ralColor = "RAL 9005",
        .finish = "Gładka matowa",
        .quantityKg = 25.0,
        .createdAt =
            QDateTime(QDate(2025, 2, 3), QTime(7, 45, 0, 120), QTimeZone::utc()).toLocalTime(),
        .notes = "Pilne",
        .status = "sent",
    };
}

TEST(PowderRecord, jsonAndRowRoundTrip) {
    for (auto powder : {kPowder, Powder{kPowder.id, kPowder.name, kPowder.ralColor, "", 0.0, 0.0,
                                        0.0, false, std::nullopt}}) {
        const auto json = powderToJson(powder);
        EXPECT_EQ(keysOf(json), QStringList({"id", "name", "ralColor", "finish", "quantityKg",
                                             "minimumKg", "unitCost", "isPrimer", "supplierId"}));
        EXPECT_TRUE(json.at("quantityKg").is_double());
        EXPECT_EQ(json.at("supplierId").is_null(), !powder.supplierId.has_value());
        EXPECT_EQ(powderFromJson(throughText(json)), powder);

        const auto row = powderToRow(powder, "co");
        EXPECT_EQ(keysOf(row), QStringList({"id", "company_id", "product_name", "ral_color",
                                            "finish", "quantity_kg", "minimum_kg", "unit_cost",
                                            "is_primer", "supplier_id"}));
        EXPECT_EQ(powderFromBackendRow(throughText(row)), powder);
    }
}

TEST(PowderRecord, finishIsRequiredLocallyButOptionalInRows) {
    const auto row = with(without(powderToRow(kPowder, "co"), "is_primer"), "finish", nullptr);
    const Powder p = powderFromBackendRow(row);
    EXPECT_EQ(p.finish, "");
    EXPECT_FALSE(p.isPrimer);
    EXPECT_THROW((void)powderFromJson(without(powderToJson(kPowder), "finish")), base::JsonError);
}

TEST(PowderRecord, readersFailOnMissingOrWrongValues) {
    const auto local = powderToJson(kPowder);
    const auto row = powderToRow(kPowder, "co");
    struct Case {
        const char* what;
        std::function<void()> read;
    };
    const std::vector<Case> cases = {
        {"local without id", [&] { (void)powderFromJson(without(local, "id")); }},
        {"local without name", [&] { (void)powderFromJson(without(local, "name")); }},
        {"local without colour", [&] { (void)powderFromJson(without(local, "ralColor")); }},
        {"local without stock", [&] { (void)powderFromJson(without(local, "quantityKg")); }},
        {"local stock as text", [&] { (void)powderFromJson(with(local, "quantityKg", "12")); }},
        {"local without minimum", [&] { (void)powderFromJson(without(local, "minimumKg")); }},
        {"row without product name",
         [&] { (void)powderFromBackendRow(without(row, "product_name")); }},
        {"row without minimum", [&] { (void)powderFromBackendRow(without(row, "minimum_kg")); }},
        {"row cost as text", [&] { (void)powderFromBackendRow(with(row, "unit_cost", "9")); }},
    };
    for (const auto& c : cases) EXPECT_THROW(c.read(), base::JsonError) << c.what;
    EXPECT_EQ(powderFromBackendRow(with(row, "unit_cost", nullptr)).unitCost, 0.0);
}

TEST(PowderRecord, findsByIdAndSortsByColourTextInCodeUnits) {
    RecordList<Powder> powders;
    for (const auto& [id, colour] : std::vector<std::pair<QString, QString>>{{"1", "ral 7016"},
                                                                             {"2", "RAL 9005"},
                                                                             {"3", "RAL 1015"},
                                                                             {"4", "RAL 9005 "},
                                                                             {"0", "RAL 9005"}}) {
        Powder p = kPowder;
        p.id = id;
        p.ralColor = colour;
        powders.append(p);
    }
    EXPECT_EQ(findPowderById(powders, "3")->ralColor, "RAL 1015");
    EXPECT_FALSE(findPowderById(powders, "9").has_value());

    sortPowdersByRalColor(powders);
    QStringList ids;
    for (const auto& p : powders) ids.append(p.id);
    EXPECT_EQ(ids, QStringList({"3", "0", "2", "4", "1"}));
}

TEST(PowderPurchaseOrderRecord, jsonAndRowRoundTrip) {
    const auto order = fullPurchase();
    const auto json = powderPurchaseOrderToJson(order);
    EXPECT_EQ(keysOf(json), QStringList({"id", "supplierId", "powderId", "ralColor", "finish",
                                         "quantityKg", "createdAt", "notes", "status"}));
    EXPECT_EQ(json.at("createdAt"), "2025-02-03T07:45:00.120Z");
    EXPECT_EQ(powderPurchaseOrderFromJson(throughText(json)), order);

    const auto row = powderPurchaseOrderToRow(order, "co");
    EXPECT_EQ(keysOf(row), QStringList({"id", "company_id", "supplier_id", "powder_id", "ral_color",
                                        "finish", "quantity_kg", "notes", "status", "created_at"}));
    EXPECT_EQ(powderPurchaseOrderFromBackendRow(throughText(row)), order);

    auto other = order;
    other.powderId.reset();
    EXPECT_TRUE(powderPurchaseOrderToJson(other).at("powderId").is_null());
    EXPECT_EQ(powderPurchaseOrderFromJson(powderPurchaseOrderToJson(other)), other);
}

TEST(PowderPurchaseOrderRecord, defaultsAndFailures) {
    const auto row = objectFrom(R"({"id": "x", "supplier_id": "s", "quantity_kg": 10,
                                    "created_at": "2025-02-03 07:45:00.123456+00"})");
    const auto order = powderPurchaseOrderFromBackendRow(row);
    EXPECT_EQ(order.status, "draft");
    EXPECT_EQ(order.powderId, std::nullopt);
    EXPECT_EQ(order.quantityKg, 10.0);
    for (const char* key : {"id", "supplier_id", "quantity_kg", "created_at"})
        EXPECT_THROW((void)powderPurchaseOrderFromBackendRow(without(row, key)), base::JsonError)
            << key;
    EXPECT_THROW((void)powderPurchaseOrderFromBackendRow(with(row, "created_at", "x")),
                 base::JsonError);
}

TEST(PowderPurchaseOrderRecord, creationTimeReadsAsLocalTime) {
    test::WarsawZone zone;
    const auto order = powderPurchaseOrderFromBackendRow(objectFrom(
        R"({"id": "x", "supplier_id": "s", "quantity_kg": 1, "created_at": "2025-06-30T22:10:00Z"})"));
    EXPECT_EQ(order.createdAt.date(), QDate(2025, 7, 1));
    EXPECT_EQ(order.createdAt.time(), QTime(0, 10));
}

}  // namespace
}  // namespace korvina::core
