/*
 * Shows the stock screens and dialogs filled with long texts and fails when a label is cut off.
 * One helper does the measuring, at the widget's own width and at 400 pixels. Screens are built
 * directly in their test, while dialogs come from a table of functions and are created, checked
 * and deleted one at a time.
 */
#include "tests/stock_ui/stock_ui_fixture.h"

#include "app/stock/invoice_import_dialogs.h"
#include "app/stock/order_dialogs.h"
#include "app/stock/paint_invoice.h"
#include "app/stock/powder_dialogs.h"
#include "app/stock/supplier_dialogs.h"

#include "tests/support/layout_check.h"

#include <gtest/gtest.h>

#include <functional>

namespace korvina::stock {
namespace {

using test_support::testPowder;

// Fills the state before any widget is built, because the tests construct their screens from it
// and copy its first powder and supplier into the dialogs.
class StockLayout : public test_support::StockUiTest {
protected:
    void SetUp() override {
        StockUiTest::SetUp();
        // Long names are chosen on purpose here and below: short ones would fit at any width and
        // prove nothing.
        addSupplier("s1", "Powder Coatings Polska Sp. z o.o.", "zamowienia@example.pl");
        core::Powder a = testPowder("p1", "RAL 7016", 3.5, 18.4);
        a.name = QStringLiteral("Interpon D2525 Antracyt strukturalny");
        a.supplierId = QStringLiteral("s1");
        addPowders({a, testPowder("p2", "RAL 9005", 40, 0, true, "Drobna struktura")});
        core::WorkshopSupplier w;
        w.id = QStringLiteral("w1");
        w.name = QStringLiteral("Zawieszki i Haki Lakiernicze Sp. j.");
        w.contactPerson = QStringLiteral("Reza Zozev");
        w.phone = QStringLiteral("600 100 200");
        w.email = QStringLiteral("biuro@example.pl");
        w.website = QStringLiteral("example.pl");
        w.notes = QStringLiteral("Haki, zawieszki ze stali nierdzewnej, ramy");
        w.preferred = true;
        state->change([w](core::AppData& d) { d.workshopSuppliers = {w}; });
    }

    // Shows `widget` at its own size and at a compact width, each with every label fitting.
    void expectNoClipping(QWidget* widget, const char* what) {
        // The widget is shown and given a moment in the event loop first, so that its layout has
        // run before its width is read.
        widget->show();
        QTest::qWait(10);
        // The list is evaluated once, before the first resize, so the first pass uses the widget's
        // own width and the second the compact one.
        for (int width : {widget->width(), 400}) {
            // The height never drops under 700, which leaves width as the tight dimension.
            widget->resize(width, std::max(widget->height(), 700));
            const QStringList cut =
                test::clippedTexts(*widget, QSize(width, std::max(widget->height(), 700)));
            // Comparing the joined texts with an empty string makes a failure print the clipped
            // labels together with the widget and width.
            EXPECT_EQ(cut.join(QLatin1Char('\n')).toStdString(), "") << what << " at " << width;
        }
    }

    QWidget host;
};

TEST_F(StockLayout, screensFitTheirTextsWideAndCompact) {
    PaintStockScreen stock(*state, services());
    // This size becomes the wide pass, so the screen is measured at 1100 and then at 400.
    stock.resize(1100, 800);
    expectNoClipping(&stock, "paint stock");
    WorkshopSuppliersScreen workshop(*state, services());
    workshop.resize(1100, 800);
    expectNoClipping(&workshop, "workshop suppliers");
}

TEST_F(StockLayout, dialogsFitTheirTextsWideAndCompact) {
    const core::Powder p = state->data().powders[0];
    const core::PaintSupplier s = state->data().paintSuppliers[0];
    // The table holds functions and not dialogs, so each dialog exists only during its own check.
    // They capture by reference; p, s and the host outlive the loop that calls them.
    const QList<std::pair<const char*, std::function<QDialog*()>>> dialogs{
        {"powder form", [&] { return new PowderFormDialog(powderFormFor(p, true), {s}, &host); }},
        {"delivery", [&] { return new StockMovementDialog(p, true, &host); }},
        {"correction", [&] { return new StockMovementDialog(p, false, &host); }},
        {"history",
         [&] {
             // The row has the shape of a backend answer and goes through the same conversion as
             // real history, giving the dialog a formatted entry to lay out.
             return new PowderHistoryDialog(
                 powderHistoryTitle(p),
                 {movementHistoryRow(json::object{{"movement_type", "delivery"},
                                                  {"quantity_delta_kg", 25},
                                                  {"note", "WZ 12/2026 od dostawcy"},
                                                  {"created_at", "2026-03-10T08:05:00Z"}})},
                 &host);
         }},
        {"supplier editor",
         [&] { return new PaintSupplierEditorDialog(PaintSupplierEditor(s), &host); }},
        {"suppliers list", [&] { return new PaintSuppliersDialog(*state, true, &host); }},
        {"workshop editor", [&] { return new WorkshopSupplierEditorDialog(std::nullopt, &host); }},
        {"paint order",
         [&] {
             // A ticked powder and an extra colour are both added, so both kinds of order line are
             // measured.
             PaintOrderDraft draft = newPaintOrderDraft(state->data().powders);
             draft.selectedPowderIds.insert(p.id);
             draft.extraColours.append(
                 {QStringLiteral("RAL 7035"), 25, QStringLiteral("Gruba struktura")});
             return new PaintOrderDialog(draft, state->data().powders, s, true, &host);
         }},
        {"custom colour", [&] { return new CustomRalColourDialog(&host); }},
        {"single order", [&] { return new SinglePowderOrderDialog(p, {s}, &host); }},
        {"text correction",
         [&] { return new InvoiceTextCorrectionDialog(QStringLiteral("Faktura VAT"), &host); }},
        {"invoice review",
         [&] {
             // The rows come from the line parsed below, so the raw text can be a single letter.
             const PaintInvoiceText text{QStringLiteral("fv.pdf"), QStringLiteral("x")};
             return new PaintInvoiceReviewDialog(
                 paintInvoiceReviewFor(
                     text, parsePaintInvoiceText(QStringLiteral("Interpon RAL 7016 25 kg 31,50")),
                     true),
                 state->data().powders, &host);
         }},
    };
    for (const auto& [name, make] : dialogs) {
        QDialog* dialog = make();
        expectNoClipping(dialog, name);
        // Deleted at once, as the host would otherwise keep every dialog alive until the fixture
        // ends.
        delete dialog;
    }
}

}  // namespace
}  // namespace korvina::stock
