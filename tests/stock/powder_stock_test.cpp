// The powder stock operations on a state without a connection: checks, queued entries and the
// local list as it will be after the replay.
#include "app/stock/powder_stock.h"

#include "tests/stock/stock_fixture.h"
#include "tests/support/wait.h"

#include <gtest/gtest.h>

#include <limits>

namespace korvina::stock {
namespace {

using test_support::testPowder;

core::Powder powder(const char* id, const char* ral, double kg, double cost = 0,
                    double minimum = 5) {
    core::Powder p = testPowder(id, ral, kg, cost);
    p.minimumKg = minimum;
    return p;
}

class OfflinePowderStock : public test_support::OfflineStockTest {
protected:
    void SetUp() override {
        OfflineStockTest::SetUp();
        state->change([](core::AppData& d) {
            d.powders = {powder("a", "RAL 1015", 2.0, 24), powder("b", "RAL 7016", 20.0, 24)};
        });
    }
    const json::object& lastPayload() const {
        return state->data().pendingOperations.back().at("payload").as_object();
    }
    QString lastType() const {
        return base::toQString(state->data().pendingOperations.back().at("type").as_string());
    }
    std::optional<QString> adjust(const char* kind, const char* id, double delta) {
        return test::waitFor(adjustPowderStock(*state, QString::fromUtf8(kind), QStringLiteral("n"),
                                               local(id), delta));
    }
};

TEST_F(OfflinePowderStock, movementsOfTheWrongKindSignOrSizeAreRefusedAndNothingIsQueued) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::tuple<const char*, double> refused[] = {
        {"delivery", 0},     {"loss", 1},       {"delivery", -1}, {"return", -1},    {"usage", -1},
        {"correction", nan}, {"delivery", inf}, {"loss", -2.5},   {"correction", -3}};
    for (const auto& [kind, delta] : refused)
        EXPECT_EQ(adjust(kind, "a", delta), kInvalidMovementMessage) << kind << " " << delta;
    EXPECT_TRUE(state->data().pendingOperations.isEmpty());
    EXPECT_DOUBLE_EQ(local("a").quantityKg, 2.0);

    EXPECT_EQ(adjust("loss", "a", -2), std::nullopt);
    EXPECT_DOUBLE_EQ(local("a").quantityKg, 0.0);
}

TEST_F(OfflinePowderStock, anOfflineDeliveryRaisesTheStockAndKeepsItsOperationId) {
    EXPECT_EQ(adjust("delivery", "b", 5), std::nullopt);
    EXPECT_DOUBLE_EQ(local("b").quantityKg, 25.0);
    EXPECT_EQ(state->syncMessage(),
              QStringLiteral("Tryb offline — zmiany oczekują na synchronizację."));
    ASSERT_EQ(state->data().pendingOperations.size(), 1);
    EXPECT_EQ(lastType(), QStringLiteral("adjust_powder_stock_once"));
    const json::object& p = lastPayload();
    QStringList keys;
    for (const auto& kv : p) keys << QString::fromUtf8(kv.key().data(), kv.key().size());
    EXPECT_EQ(keys, (QStringList{"operation_id", "target_company_id", "target_powder_id",
                                 "delta_kg", "movement_kind", "movement_note"}));
    EXPECT_EQ(p.at("operation_id").as_string().size(), 36u);
    const json::string first = p.at("operation_id").as_string();
    // A second movement gets an id of its own.
    EXPECT_EQ(adjust("delivery", "b", 1), std::nullopt);
    EXPECT_NE(lastPayload().at("operation_id").as_string(), first);
}

TEST_F(OfflinePowderStock, purchasesAverageThePriceAndRefuseWhatIsNoDelivery) {
    auto buy = [&](const char* id, double kg, double cost) {
        return test::waitFor(recordPowderPurchase(*state, local(id), kg, cost,
                                                  QStringLiteral(" D "), QStringLiteral(" FV/1 "),
                                                  QStringLiteral("fv.pdf")));
    };
    EXPECT_EQ(buy("b", 10, 30), std::nullopt);
    EXPECT_DOUBLE_EQ(local("b").quantityKg, 30.0);
    EXPECT_DOUBLE_EQ(local("b").unitCost, 26.0);
    EXPECT_EQ(lastPayload().at("supplier_name").as_string(), "D");
    EXPECT_EQ(lastPayload().at("purchase_unit_cost").as_double(), 30.0);

    state->change([](core::AppData& d) { d.powders.append(powder("z", "RAL 9005", 0, 0)); });
    EXPECT_EQ(buy("z", 25, 31.5), std::nullopt);
    EXPECT_DOUBLE_EQ(local("z").unitCost, 31.5);
    EXPECT_EQ(buy("z", 1, 0), std::nullopt);
    const qsizetype queued = state->data().pendingOperations.size();
    EXPECT_EQ(buy("z", 0, 10), kInvalidPurchaseMessage);
    EXPECT_EQ(buy("z", 1, -1), kInvalidPurchaseMessage);
    EXPECT_EQ(state->data().pendingOperations.size(), queued);
}

TEST_F(OfflinePowderStock, anEditSendsNoStockOrPriceAndBooksTheChangedFigureAsACorrection) {
    core::Powder edited = local("b");
    edited.name = QStringLiteral("Antracyt");
    edited.unitCost = 99;
    edited.quantityKg = 23.5;  // the form showed 20
    // Meanwhile a sync brought 18 kg.
    state->change([](core::AppData& d) { d.powders[1].quantityKg = 18.0; });
    EXPECT_EQ(test::waitFor(updatePowder(*state, edited, 20.0)), std::nullopt);

    const auto& queue = state->data().pendingOperations;
    ASSERT_EQ(queue.size(), 2);
    const json::object& row = queue[0].at("payload").as_object().at("data").as_object();
    EXPECT_FALSE(row.contains("quantity_kg"));
    EXPECT_FALSE(row.contains("unit_cost"));
    EXPECT_EQ(row.at("product_name").as_string(), "Antracyt");
    const json::object& movement = queue[1].at("payload").as_object();
    EXPECT_EQ(movement.at("movement_kind").as_string(), "correction");
    EXPECT_DOUBLE_EQ(movement.at("delta_kg").as_double(), 3.5);
    EXPECT_DOUBLE_EQ(local("b").quantityKg, 21.5);
    EXPECT_DOUBLE_EQ(local("b").unitCost, 24.0);
    EXPECT_EQ(local("b").name, QStringLiteral("Antracyt"));

    // Unchanged stock books nothing; a powder gone from the list is sent and not added.
    edited = local("b");
    EXPECT_EQ(test::waitFor(updatePowder(*state, edited, edited.quantityKg)), std::nullopt);
    EXPECT_EQ(queue.size(), 3);
    core::Powder gone = powder("x", "RAL 3000", 1);
    EXPECT_EQ(test::waitFor(updatePowder(*state, gone, 1)), std::nullopt);
    EXPECT_EQ(queue.size(), 4);
    EXPECT_FALSE(core::findPowderById(state->data().powders, QStringLiteral("x")));
}

TEST_F(OfflinePowderStock, newPowdersSortByTheirRalTextAndWithoutPricesCarryNone) {
    EXPECT_EQ(test::waitFor(savePowder(*state, powder("c", "RAL 9005", 5, 30))), std::nullopt);
    EXPECT_EQ(test::waitFor(savePowder(*state, powder("d", "ral 7016", 5, 30))), std::nullopt);
    QStringList order;
    for (const core::Powder& p : state->data().powders) order << p.ralColor;
    EXPECT_EQ(order, (QStringList{"RAL 1015", "RAL 7016", "RAL 9005", "ral 7016"}));
    EXPECT_DOUBLE_EQ(lastPayload().at("data").as_object().at("unit_cost").as_double(), 30.0);

    state->change([](core::AppData& d) { d.member.canViewPrices = false; });
    EXPECT_EQ(test::waitFor(savePowder(*state, powder("e", "RAL 3000", 5, 30))), std::nullopt);
    EXPECT_FALSE(lastPayload().at("data").as_object().contains("unit_cost"));
    EXPECT_DOUBLE_EQ(local("e").unitCost, 0.0);

    EXPECT_EQ(test::waitFor(deletePowder(*state, local("e"))), std::nullopt);
    EXPECT_EQ(lastType(), QStringLiteral("delete"));
    EXPECT_FALSE(core::findPowderById(state->data().powders, QStringLiteral("e")));
}

TEST(PowderStockFigures, lowStockBarAndReservations) {
    EXPECT_TRUE(isLowStock(powder("a", "", 5.0, 0, 5.0)));
    EXPECT_FALSE(isLowStock(powder("a", "", 5.1, 0, 5.0)));
    EXPECT_TRUE(isLowStock(powder("a", "", 0, 0, 0)));
    EXPECT_DOUBLE_EQ(stockBarValue(powder("a", "", 0, 0, 0)), 1.0);
    EXPECT_DOUBLE_EQ(stockBarValue(powder("a", "", 7.5, 0, 5)), 0.5);
    EXPECT_DOUBLE_EQ(stockBarValue(powder("a", "", 20, 0, 5)), 1.0);
    EXPECT_EQ(movementKindLabel(QStringLiteral("usage")), QStringLiteral("Zużycie"));
    EXPECT_EQ(movementKindLabel(QStringLiteral("cokolwiek")), QStringLiteral("Korekta"));

    const core::Powder p = powder("p", "RAL 9005", 3.0);
    core::Order top, primer, collected;
    top.reservedPowderId = p.id;
    top.reservedPowderKg = 1.5;
    primer.primerPowderId = p.id;
    primer.primerPowderKg = 2.0;
    collected = top;
    collected.status = core::OrderStatus::collected;
    const PowderReservation r = powderReservation(p, {top, primer, collected, core::Order{}});
    EXPECT_DOUBLE_EQ(r.reservedKg, 3.5);
    EXPECT_DOUBLE_EQ(r.freeKg, 0.0);
    EXPECT_EQ(r.orderCount, 2);
}

}  // namespace
}  // namespace korvina::stock
