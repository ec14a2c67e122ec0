#include "app/orders/paint_check.h"

#include <gtest/gtest.h>

namespace korvina::orders {
namespace {

core::Powder powder(const char* id, double quantity, double minimum, bool primer = false) {
    core::Powder p;
    p.id = QString::fromLatin1(id);
    p.name = primer ? QStringLiteral("Podkład EP") : QStringLiteral("Interpon");
    p.ralColor = QStringLiteral("RAL 9005");
    p.quantityKg = quantity;
    p.minimumKg = minimum;
    p.isPrimer = primer;
    return p;
}

const core::RecordList<core::Powder> kStock = {
    powder("plenty", 100, 5), powder("atMinimum", 5, 5),      powder("short", 2.4999995, 1),
    powder("low", 1, 0.5),    powder("primer", 100, 5, true), powder("primerLow", 1, 5, true)};

struct Case {
    const char* name;
    std::optional<QString> topCoat;
    std::optional<QString> primer;
    bool requiresPrimer;
    double areaM2;
    QStringList texts;
};

class PaintCheck : public ::testing::TestWithParam<Case> {};

TEST_P(PaintCheck, listsWhatIsMissing) {
    const Case& c = GetParam();
    QStringList texts;
    for (const PaintShortage& s :
         checkOrderPaintStock(kStock, c.topCoat, c.primer, c.requiresPrimer, c.areaM2, 0.25)) {
        texts << paintShortageText(s);
    }
    EXPECT_EQ(texts, c.texts);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PaintCheck,
    ::testing::Values(
        Case{"noTopCoat",
             std::nullopt,
             std::nullopt,
             false,
             10,
             {"Farba nawierzchniowa: nie przypisano farby z magazynu."}},
        Case{"unknownId",
             QStringLiteral("gone"),
             std::nullopt,
             false,
             10,
             {"Farba nawierzchniowa: nie przypisano farby z magazynu."}},
        Case{"enough", QStringLiteral("plenty"), std::nullopt, false, 10, {}},
        Case{"atMinimumEvenForSmallNeed",
             QStringLiteral("atMinimum"),
             std::nullopt,
             false,
             4,
             {"Farba nawierzchniowa • RAL 9005 • Interpon: stan 5.000 kg, minimum 5.000 kg."}},
        Case{"withinTolerance", QStringLiteral("short"), std::nullopt, false, 10, {}},
        Case{"needAboveStock",
             QStringLiteral("low"),
             std::nullopt,
             false,
             10,
             {"Farba nawierzchniowa • RAL 9005 • Interpon: potrzeba 2.500 kg, w magazynie "
              "1.000 kg."}},
        Case{"zeroArea", QStringLiteral("low"), std::nullopt, false, 0, {}},
        Case{"primerIdIgnoredWhenOff",
             QStringLiteral("plenty"),
             QStringLiteral("primerLow"),
             false,
             10,
             {}},
        Case{"primerWrongKind",
             QStringLiteral("plenty"),
             QStringLiteral("plenty"),
             true,
             10,
             {"Podkład: nie przypisano farby z magazynu."}},
        Case{"primerInTopCoatSlot",
             QStringLiteral("primer"),
             QStringLiteral("primer"),
             true,
             10,
             {"Farba nawierzchniowa: nie przypisano farby z magazynu."}},
        Case{"bothShort",
             QStringLiteral("low"),
             QStringLiteral("primerLow"),
             true,
             10,
             {"Farba nawierzchniowa • RAL 9005 • Interpon: potrzeba 2.500 kg, w magazynie "
              "1.000 kg.",
              "Podkład • RAL 9005 • Podkład EP: potrzeba 2.500 kg, w magazynie 1.000 kg."}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PowderPlan, reservesTheNeedOfAssignedPowders) {
    core::RecordList<core::Powder> stock = kStock;
    stock[0].unitCost = 40;  // plenty
    stock[4].unitCost = 20;  // primer
    const OrderPowderPlan both =
        planOrderPowders(stock, QStringLiteral("plenty"), QStringLiteral("primer"), true, 10, 0.25);
    EXPECT_EQ(both.reservedPowderId, QStringLiteral("plenty"));
    EXPECT_DOUBLE_EQ(both.reservedPowderKg, 2.5);
    EXPECT_EQ(both.primerPowderId, QStringLiteral("primer"));
    EXPECT_DOUBLE_EQ(both.primerPowderKg, 2.5);
    EXPECT_DOUBLE_EQ(both.powderCost, 150);

    const OrderPowderPlan primerOff =
        planOrderPowders(stock, QStringLiteral("gone"), QStringLiteral("primer"), false, 10, 0.25);
    EXPECT_EQ(primerOff.reservedPowderId, std::nullopt);
    EXPECT_DOUBLE_EQ(primerOff.reservedPowderKg, 0);
    EXPECT_EQ(primerOff.primerPowderId, std::nullopt);
    EXPECT_DOUBLE_EQ(primerOff.powderCost, 0);
}

TEST(PowderPicker, entryText) {
    EXPECT_EQ(powderPickerEntryText(powder("p", 12.5, 1)),
              QStringLiteral("RAL 9005 • Interpon (12.50 kg)"));
}

}  // namespace
}  // namespace korvina::orders
