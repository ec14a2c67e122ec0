#include "app/stock/powder_form.h"

#include <gtest/gtest.h>

namespace korvina::stock {
namespace {

core::Powder stored() {
    core::Powder p;
    p.id = QStringLiteral("p1");
    p.name = QStringLiteral("Interpon");
    p.ralColor = QStringLiteral("RAL 7016");
    p.finish = QStringLiteral("Gładka matowa");
    p.quantityKg = 25;
    p.minimumKg = 5;
    p.unitCost = 18.4;
    p.supplierId = QStringLiteral("gone");
    return p;
}

TEST(PowderFormModel, startingTextsAndPricesFollowThePriceRight) {
    const PowderForm fresh = powderFormFor(std::nullopt, true);
    EXPECT_EQ(fresh.title(), QStringLiteral("Nowa farba proszkowa"));
    EXPECT_EQ(fresh.ralColor, QStringLiteral("RAL "));
    EXPECT_EQ(fresh.minimum, QStringLiteral("5"));
    EXPECT_TRUE(fresh.stock.isEmpty());
    EXPECT_TRUE(fresh.priceEditable());

    const PowderForm edit = powderFormFor(stored(), true);
    EXPECT_EQ(edit.stock, QStringLiteral("25.0"));
    EXPECT_EQ(edit.minimum, QStringLiteral("5.0"));
    EXPECT_EQ(edit.price, QStringLiteral("18.40"));
    EXPECT_TRUE(edit.priceVisible());
    EXPECT_FALSE(edit.priceEditable());
    EXPECT_EQ(shownSupplierId(edit, {}), QString());

    const PowderForm hidden = powderFormFor(stored(), false);
    EXPECT_FALSE(hidden.priceVisible());
    EXPECT_TRUE(hidden.price.isEmpty());
    core::Powder free = stored();
    free.unitCost = 0;
    EXPECT_TRUE(powderFormFor(free, true).price.isEmpty());
}

TEST(PowderFormModel, entriesMakeThePowderOrSayWhatIsWrong) {
    PowderForm form = powderFormFor(std::nullopt, true);
    form.name = QStringLiteral(" Tiger ");
    form.stock = QStringLiteral("12,5");
    PowderFormResult r = readPowderForm(form, QStringLiteral("new"));
    ASSERT_TRUE(r.powder);
    EXPECT_EQ(r.powder->id, QStringLiteral("new"));
    EXPECT_EQ(r.powder->name, QStringLiteral("Tiger"));
    EXPECT_EQ(r.powder->ralColor, QStringLiteral("RAL"));
    EXPECT_DOUBLE_EQ(r.powder->quantityKg, 12.5);
    EXPECT_DOUBLE_EQ(r.powder->unitCost, 0.0);  // an empty price

    struct Case {
        const char* stock;
        const char* price;
        const char* error;
    };
    const Case errors[] = {
        {"l2", "", "Nieprawidłowa wartość w polu „Stan kg”: l2"},
        {"", "", "Uzupełnij pole „Stan kg”."},
        {"5", "1O", "Nieprawidłowa wartość w polu „Cena zakupu za kg”: 1O"},
        {"5", "-2", "Cena zakupu nie może być ujemna."},
    };
    for (const Case& c : errors) {
        form.stock = QString::fromUtf8(c.stock);
        form.price = QString::fromUtf8(c.price);
        r = readPowderForm(form, QStringLiteral("new"));
        EXPECT_FALSE(r.powder) << c.stock;
        EXPECT_EQ(r.error, QString::fromUtf8(c.error)) << c.stock;
    }
    form.price.clear();
    form.stock = QStringLiteral("-1");
    EXPECT_TRUE(readPowderForm(form, {}).incomplete);
    form.stock = QStringLiteral("1");
    form.ralColor = QStringLiteral("  ");
    r = readPowderForm(form, {});
    EXPECT_TRUE(r.incomplete);
    EXPECT_FALSE(r.error);

    // Editing keeps the price as purchases made it and a supplier that is gone.
    PowderForm edit = powderFormFor(stored(), true);
    edit.price = QStringLiteral("99");
    r = readPowderForm(edit, {});
    ASSERT_TRUE(r.powder);
    EXPECT_DOUBLE_EQ(r.powder->unitCost, 18.4);
    EXPECT_EQ(r.powder->supplierId, QStringLiteral("gone"));
    edit.supplierId.clear();
    EXPECT_FALSE(readPowderForm(edit, {}).powder->supplierId);
}

}  // namespace
}  // namespace korvina::stock
