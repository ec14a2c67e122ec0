#include "app/stock/paint_order_forms.h"
#include "app/stock/paint_stock_view.h"
#include "app/stock/paint_supplier_editor.h"
#include "app/stock/stock_movement_model.h"
#include "app/stock/workshop_suppliers.h"
#include "tests/support/stock_fixture.h"

#include "app/core/ral_colors.h"

#include <gtest/gtest.h>

namespace korvina::stock {
namespace {

using test_support::testPowder;

QStringList ids(const core::RecordList<core::Powder>& powders) {
    QStringList out;
    for (const core::Powder& p : powders) out << p.id;
    return out;
}

TEST(PaintStockView, LowStockCountsAtTheMinimumAndMarksTheTile) {
    core::RecordList<core::Powder> powders{testPowder("a", "RAL 7016", 5.0),
                                           testPowder("b", "RAL 9005", 5.1),
                                           testPowder("c", "RAL 9010", 0, 0, true)};
    powders[2].minimumKg = 0;
    const QList<StockCategoryChip> chips = stockCategoryChips(powders);
    EXPECT_EQ(chips[0].label, QStringLiteral("Wszystkie (3)"));
    EXPECT_EQ(chips[1].label, QStringLiteral("Nawierzchniowe (2)"));
    EXPECT_EQ(chips[2].label, QStringLiteral("Podkładowe (1)"));
    EXPECT_EQ(chips[3].label, QStringLiteral("Niski stan (2)"));
    StockFilters f;
    f.category = QStringLiteral("low");
    EXPECT_EQ(ids(filteredStockPowders(powders, f, true)), (QStringList{"a", "c"}));

    const PowderTile empty = powderTile(powders[2], {}, true);
    EXPECT_TRUE(empty.low);
    EXPECT_DOUBLE_EQ(empty.barValue, 1.0);
    EXPECT_EQ(empty.barColour, kStockWarning);
    EXPECT_FALSE(powderTile(powders[1], {}, true).low);
}

TEST(PaintStockView, StockBarFollowsThreeTimesTheMinimum) {
    const struct {
        double kg;
        double bar;
        QString colour;
    } cases[] = {{7.5, 0.5, kStockBarBlue}, {20, 1.0, kStockBarBlue}, {5, 1.0 / 3, kStockWarning}};
    for (const auto& c : cases) {
        const PowderTile t = powderTile(testPowder("a", "RAL 7016", c.kg), {}, true);
        EXPECT_NEAR(t.barValue, c.bar, 1e-9) << c.kg;
        EXPECT_EQ(t.barColour, c.colour) << c.kg;
    }
    const PowderTile t = powderTile(testPowder("a", "RAL 7016", 12.5, 18.4), {}, true);
    EXPECT_EQ(t.quantityLine, QStringLiteral("12.5 kg dostępne • minimum 5.0 kg"));
    EXPECT_EQ(*t.priceLine, QStringLiteral("Średnia cena zakupu: 18.40 zł/kg"));
    EXPECT_EQ(t.supplierLine, QStringLiteral("Dostawca: Bez przypisanego dostawcy"));
}

TEST(PaintStockView, RangesSearchAndPriceRight) {
    core::RecordList<core::Powder> powders{
        testPowder("a", "RAL 7016", 1.0, 10),
        testPowder("b", "RAL 9005", 2.0, 40, false, "Drobna struktura")};
    StockFilters f;
    f.kgFrom = QStringLiteral("1,5");
    EXPECT_EQ(ids(filteredStockPowders(powders, f, true)), QStringList{"b"});
    f.kgFrom = QStringLiteral("abc");
    EXPECT_EQ(ids(filteredStockPowders(powders, f, true)).size(), 2);
    EXPECT_TRUE(stockFiltersActive(f, true));
    EXPECT_EQ(moreFiltersLabel(stockFiltersActive(f, true)), QStringLiteral("Filtry aktywne"));

    StockFilters search;
    search.searchText = QStringLiteral("ral 70");
    EXPECT_EQ(ids(filteredStockPowders(powders, search, true)), QStringList{"a"});
    search.searchText = QStringLiteral("  mat  ");
    EXPECT_EQ(ids(filteredStockPowders(powders, search, true)), QStringList{"a"});

    // Price text left over from before does not filter, nor count, without the price right.
    StockFilters price;
    price.priceFrom = QStringLiteral("20");
    EXPECT_EQ(ids(filteredStockPowders(powders, price, true)), QStringList{"b"});
    EXPECT_EQ(ids(filteredStockPowders(powders, price, false)).size(), 2);
    EXPECT_FALSE(stockFiltersActive(price, false));
    EXPECT_FALSE(powderTile(powders[0], {}, false).priceLine);

    StockFilters clear;
    clear.searchText = QStringLiteral("ral");
    clear.category = QStringLiteral("primer");
    clear.finishFilter = QStringLiteral("Gładka matowa");
    clear.kgTo = QStringLiteral("3");
    clearStockFilters(clear);
    EXPECT_FALSE(stockFiltersActive(clear, true));
    EXPECT_EQ(clear.searchText, QStringLiteral("ral"));
    EXPECT_EQ(clear.category, QStringLiteral("primer"));
}

TEST(PaintStockView, SuppliersFinishesAndCards) {
    core::PaintSupplier s;
    s.id = QStringLiteral("s1");
    s.name = QStringLiteral("Farby Sp.");
    core::RecordList<core::Powder> powders{
        testPowder("a", "RAL 7016", 1), testPowder("b", "RAL 9005", 1),
        testPowder("c", "RAL 9010", 1, 0, false, "Drobna struktura")};
    powders[0].supplierId = QStringLiteral("s1");
    powders[1].supplierId = QStringLiteral("gone");
    StockFilters f;
    f.supplierFilter = kUnassignedSupplier;
    EXPECT_EQ(ids(filteredStockPowders(powders, f, true)), QStringList{"c"});
    EXPECT_EQ(powderSupplierName(powders[1], {s}), kNoSupplierName);
    EXPECT_EQ(powderSupplierName(powders[0], {s}), s.name);
    EXPECT_EQ(stockFinishChoices(powders),
              (QStringList{QStringLiteral("Drobna struktura"), QStringLiteral("Gładka matowa")}));
    EXPECT_FALSE(paintSupplierCard(s).emailOrder);
    s.email = QStringLiteral("  ");
    EXPECT_FALSE(paintSupplierCard(s).emailOrder);
    s.email = QStringLiteral("a@b.pl");
    EXPECT_TRUE(paintSupplierCard(s).emailOrder);
    EXPECT_EQ(powderTileWidth(1000), 330);
    EXPECT_EQ(powderTileWidth(380), 348);
    EXPECT_EQ(paintSupplierCardWidth(400), 368);
}

TEST(StockMovementModel, KindsAndRefusals) {
    const struct {
        double stock;
        bool delivery;
        const char* typed;
        const char* kind;  // null: refused
        double delta;
    } cases[] = {{3.5, true, "25", "delivery", 25}, {3.5, true, "-3", "delivery", 3},
                 {0.4, false, "-0,5", nullptr, 0},  {0.5, false, "-0,5", "loss", -0.5},
                 {1, false, "+2", "correction", 2}, {1, false, "0", nullptr, 0},
                 {1, true, "abc", nullptr, 0}};
    for (const auto& c : cases) {
        const auto r = stockMovementRequest(testPowder("a", "RAL 7016", c.stock), c.delivery,
                                            QString::fromUtf8(c.typed));
        if (!c.kind) {
            EXPECT_FALSE(r) << c.typed;
            continue;
        }
        ASSERT_TRUE(r) << c.typed;
        EXPECT_EQ(r->kind, QString::fromLatin1(c.kind));
        EXPECT_DOUBLE_EQ(r->deltaKg, c.delta);
    }
    const core::Powder p = testPowder("a", "RAL 7016", 3.5);
    EXPECT_EQ(stockMovementTitle(p, true), QStringLiteral("Dostawa RAL 7016"));
    EXPECT_EQ(stockMovementCurrentLine(p), QStringLiteral("Aktualnie: 3.500 kg"));
}

TEST(StockMovementModel, HistoryRows) {
    const auto row = [](const char* kind, double kg) {
        return json::object{{"movement_type", kind},
                            {"quantity_delta_kg", kg},
                            {"note", "dostawa 12"},
                            {"created_at", "2026-03-10T08:05:00Z"}};
    };
    MovementHistoryRow usage = movementHistoryRow(row("usage", -1.25));
    EXPECT_EQ(usage.title, QStringLiteral("Zużycie • -1.250 kg"));
    EXPECT_FALSE(usage.plus);
    EXPECT_TRUE(usage.subtitle.endsWith(QStringLiteral("\ndostawa 12")));
    EXPECT_EQ(movementHistoryRow(row("delivery", 25)).title,
              QStringLiteral("Dostawa • +25.000 kg"));
    const MovementHistoryRow zero = movementHistoryRow(row("delivery", 0));
    EXPECT_TRUE(zero.plus);
    EXPECT_EQ(zero.title, QStringLiteral("Dostawa • 0.000 kg"));
    // Missing or mistyped columns never throw.
    const MovementHistoryRow odd = movementHistoryRow(json::object{{"quantity_delta_kg", "x"}});
    EXPECT_EQ(odd.title, QStringLiteral("Korekta • 0.000 kg"));
    EXPECT_TRUE(odd.subtitle.isEmpty());
}

TEST(PaintSupplierEditorModel, ChecksNameAndPhoneThenNip) {
    PaintSupplierEditor e(std::nullopt);
    e.name = QStringLiteral("Farby");
    e.nip = QStringLiteral("1234567890");
    EXPECT_FALSE(e.confirm());
    EXPECT_EQ(*e.infoMessage, QStringLiteral("Uzupełnij nazwę firmy i numer telefonu."));
    e.phone = QStringLiteral("600 100 200");
    EXPECT_FALSE(e.confirm());
    EXPECT_EQ(*e.infoMessage, QStringLiteral("Popraw NIP lub pozostaw to pole puste."));
    EXPECT_FALSE(e.beginLookup());
    EXPECT_EQ(*e.infoMessage, QStringLiteral("Podaj prawidłowy, 10-cyfrowy NIP."));
    e.nip = QStringLiteral("526-025-02-74");
    EXPECT_TRUE(e.confirm());
    EXPECT_EQ(e.supplier(QStringLiteral("new")).taxId, QStringLiteral("5260250274"));
    e.nip = QStringLiteral("   ");
    EXPECT_TRUE(e.confirm());
    EXPECT_EQ(e.supplier(QStringLiteral("new")).taxId, QString());
    EXPECT_EQ(e.title(), QStringLiteral("Dodaj dostawcę"));
}

TEST(PaintSupplierEditorModel, LookupFillsNameNipAndAddressOnly) {
    PaintSupplierEditor e(std::nullopt);
    e.nip = QStringLiteral("5260250274");
    e.address = QStringLiteral("stary");
    e.phone = QStringLiteral("600");
    ASSERT_EQ(e.beginLookup(), QStringLiteral("5260250274"));
    EXPECT_TRUE(e.lookupInProgress);
    core::CompanyLookupResult r;
    r.name = QStringLiteral("Firma");
    r.nip = QStringLiteral("5260250274");
    r.source = QStringLiteral("GUS");
    e.finishLookup(r);
    e.endLookup();
    EXPECT_EQ(e.address, QString());
    EXPECT_EQ(e.phone, QStringLiteral("600"));
    EXPECT_TRUE(e.infoMessage->startsWith(QStringLiteral("Dane pobrane: GUS. Sprawdź")));
    EXPECT_EQ(paintSupplierLogoChoices().first().label, QStringLiteral("Bez logo / inny dostawca"));
}

TEST(PaintOrderForms, CustomColourDialogRules) {
    for (const char* typed : {"7016", "ral 7016", "RAL-7016"}) {
        CustomColourForm f;
        f.ral = QString::fromUtf8(typed);
        const auto colour = f.confirm();
        ASSERT_TRUE(colour) << typed;
        EXPECT_EQ(colour->ralColor, QStringLiteral("RAL 7016"));
        EXPECT_EQ(colour->finish, QStringLiteral("Mat"));
    }
    CustomColourForm unknown;
    unknown.ral = QStringLiteral("RAL 7017");
    EXPECT_FALSE(unknown.confirm());
    EXPECT_EQ(unknown.error, kUnknownRalMessage);
    CustomColourForm zero;
    zero.ral = QStringLiteral("RAL 9005");
    zero.quantity = QStringLiteral("0");
    EXPECT_FALSE(zero.confirm());
    EXPECT_FALSE(zero.error);

    CustomColourForm typing;
    typing.ral = QStringLiteral("90");
    EXPECT_TRUE(typing.suggestions().contains(QStringLiteral("RAL 9005")));
    EXPECT_FALSE(typing.suggestions().contains(QStringLiteral("RAL 7016")));
    typing.ral.clear();
    EXPECT_EQ(typing.suggestions().size(), static_cast<qsizetype>(core::ralColorTable().size()));
}

TEST(PaintOrderForms, ChipsTitlesAndSendState) {
    EXPECT_EQ(extraColourChipLabel({QStringLiteral("RAL 7016"), 25, QStringLiteral("Mat")}),
              QStringLiteral("RAL 7016 • Mat • 25.0 kg"));
    PaintOrderDraft draft = newPaintOrderDraft({testPowder("a", "RAL 7016", 1)});
    EXPECT_FALSE(paintOrderCanSend(draft));
    draft.extraColours.append({QStringLiteral("RAL 7016"), 25, QStringLiteral("Mat")});
    EXPECT_TRUE(paintOrderCanSend(draft));
    draft.extraColours.clear();
    EXPECT_FALSE(paintOrderCanSend(draft));
    core::PaintSupplier s;
    s.name = QStringLiteral("Farby");
    EXPECT_EQ(paintOrderDialogTitle(s, true), QStringLiteral("Zamówienie e-mail • Farby"));
    EXPECT_EQ(paintOrderSendLabel(false), QStringLiteral("Utwórz i wyślij SMS"));
}

TEST(WorkshopSupplierCards, ButtonsOnlyForFilledFields) {
    core::WorkshopSupplier s;
    s.website = QStringLiteral("example.com");
    QList<WorkshopContactButton> buttons = workshopContactButtons(s);
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0].label, QStringLiteral("Strona"));
    s.phone = QStringLiteral("600 100 200");
    s.contactPerson = QStringLiteral("Reza Zozev");
    buttons = workshopContactButtons(s);
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_EQ(buttons[0].scheme, QStringLiteral("tel"));
    EXPECT_EQ(buttons[1].label, QStringLiteral("SMS"));
    EXPECT_EQ(workshopCardLines(s), QStringList{QStringLiteral("Kontakt: Reza Zozev")});
}

}  // namespace
}  // namespace korvina::stock
