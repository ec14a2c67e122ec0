/*
 * Drives the stock screens as a user would, by clicking, typing and reading labels, and checks the
 * outcome in the shared application state. Saving and showing dialogs do not finish within the
 * click, so tests wait for a condition before they read. File choice and opened links go through
 * test services that supply prepared answers and record addresses. Other tests cover what a member
 * without certain rights gets to see and what happens when a screen disappears under its dialog.
 */
#include "tests/stock_ui/stock_ui_fixture.h"

#include "app/stock/order_dialogs.h"
#include "app/ui/snack_bar.h"

#include <QCheckBox>
#include <QPainter>
#include <QPdfWriter>
#include <QToolButton>

#include <gtest/gtest.h>

namespace korvina::stock {
namespace {

using test_support::testPowder;

class StockScreens : public test_support::StockUiTest {
protected:
    // Returns an owning pointer so that a test can destroy the screen in the middle of a flow. The
    // screen is shown at once, because the tile helper counts visible labels only.
    std::unique_ptr<PaintStockScreen> stockScreen() {
        auto screen = std::make_unique<PaintStockScreen>(*state, services());
        screen->resize(1000, 800);
        screen->show();
        return screen;
    }
    QStringList tileQuantities(QWidget* screen) {
        QStringList out;
        // A property that was never set reads as null, so quantity labels whose parent carries no
        // powder id are left out, as are hidden ones.
        for (QLabel* l : screen->findChildren<QLabel*>(QStringLiteral("tileQuantity")))
            if (!l->parent()->property("powderId").isNull() && l->isVisible()) out << l->text();
        return out;
    }
};

TEST_F(StockScreens, addingAPowderShowsItsTile) {
    auto screen = stockScreen();
    click(child<QPushButton>(screen.get(), "addPowder"));
    auto* form = waitForChild<QDialog>(screen.get(), "powderForm");
    ASSERT_TRUE(form);
    type(child<QLineEdit>(form, "powderName"), QStringLiteral("Interpon"));
    type(child<QLineEdit>(form, "powderRal"), QStringLiteral("RAL 7016"));
    // Typed with a decimal comma; the state must hold 12.5 and the tile must print it with a
    // point.
    type(child<QLineEdit>(form, "powderStock"), QStringLiteral("12,5"));
    click(child<QPushButton>(form, "save"));
    // The powder reaches the state after the click has returned, so its arrival is waited for
    // before the element is read.
    ASSERT_TRUE(test::waitUntil([&] { return state->data().powders.size() == 1; }));
    EXPECT_EQ(state->data().powders[0].quantityKg, 12.5);
    // The minimum was never typed, so 5 is the form's starting value.
    EXPECT_EQ(state->data().powders[0].minimumKg, 5);
    ASSERT_TRUE(test::waitUntil([&] { return !tileQuantities(screen.get()).isEmpty(); }));
    EXPECT_EQ(tileQuantities(screen.get()),
              QStringList{QStringLiteral("12.5 kg dostępne • minimum 5.0 kg")});
    // Looks for the object and not its visibility, so the form has to be destroyed and not just
    // hidden.
    EXPECT_TRUE(test::waitUntil(
        [&] { return !screen->findChild<QDialog*>(QStringLiteral("powderForm")); }));
}

TEST_F(StockScreens, incompletePowderFormStaysOpenWithoutSaving) {
    auto screen = stockScreen();
    click(child<QPushButton>(screen.get(), "addPowder"));
    auto* form = waitForChild<QDialog>(screen.get(), "powderForm");
    click(child<QPushButton>(form, "save"));
    // There is no event to wait for when nothing should happen, so a fixed pause gives a wrongly
    // started save time to show itself.
    QTest::qWait(50);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(state->data().powders.isEmpty());
}

TEST_F(StockScreens, aDeliveryIsBookedAndARefusedCorrectionKeepsTheDialog) {
    addPowders({testPowder("p1", "RAL 7016", 3.5), testPowder("p2", "RAL 9005", 0.4)});
    auto screen = stockScreen();
    // Calls the menu's action directly, which avoids opening a popup menu in the test.
    screen->runPowderMenuAction(QStringLiteral("delivery"), state->data().powders[0]);
    auto* dialog = waitForChild<QDialog>(screen.get(), "stockMovementDialog");
    ASSERT_TRUE(dialog);
    type(child<QLineEdit>(dialog, "movementAmount"), QStringLiteral("25"));
    click(child<QPushButton>(dialog, "save"));
    // 3.5 + 25 = 28.5. These values are exact in binary, so comparing with == is sound.
    ASSERT_TRUE(test::waitUntil([&] { return local("p1").quantityKg == 28.5; }));
    EXPECT_TRUE(test::waitUntil([&] {
        return tileQuantities(screen.get())
            .contains(QStringLiteral("28.5 kg dostępne • minimum 5.0 kg"));
    }));

    screen->runPowderMenuAction(QStringLiteral("correction"), local("p2"));
    QDialog* correction = nullptr;
    // Both dialogs share one object name and the delivery dialog may still be closing, so the
    // title is checked too before the pointer is used.
    ASSERT_TRUE(test::waitUntil([&] {
        correction = screen->findChild<QDialog*>(QStringLiteral("stockMovementDialog"));
        return correction && correction->isVisible() &&
               correction->windowTitle() == QStringLiteral("Korekta RAL 9005");
    }));
    // 0.4 - 0.5 would leave less than nothing in stock, so the correction has to be refused.
    type(child<QLineEdit>(correction, "movementAmount"), QStringLiteral("-0,5"));
    click(child<QPushButton>(correction, "save"));
    // The message belongs to the dialog, which stays open with the typed amount, and not to the
    // screen behind it.
    auto* snack = correction->findChild<ui::SnackBar*>();
    ASSERT_TRUE(test::waitUntil([&] { return snack->isVisible(); }));
    EXPECT_EQ(snack->text(), QStringLiteral("Podaj prawidłową ilość."));
    EXPECT_TRUE(correction->isVisible());
    EXPECT_EQ(local("p2").quantityKg, 0.4);
}

// Follows an order from the tick to the composed address: supplier, company name, powder and typed
// quantity all have to meet in one message.
TEST_F(StockScreens, orderingByEmailOpensTheComposedMessage) {
    state->change(
        [](core::AppData& d) { d.company.companyName = QStringLiteral("Lakiernia Test"); });
    addSupplier("s1", "Farby Sp.", "zamowienia@farby.pl");
    core::Powder a = testPowder("p1", "RAL 7016", 3);
    a.name = QStringLiteral("Antracyt");
    addPowders({a});
    auto screen = stockScreen();
    click(child<QPushButton>(screen.get(), "orderByEmail"));
    auto* dialog = waitForChild<QDialog>(screen.get(), "paintOrderDialog");
    ASSERT_TRUE(dialog);
    auto* send = child<QPushButton>(dialog, "send");
    // Nothing is ticked yet, so there is nothing to send.
    EXPECT_FALSE(send->isEnabled());
    child<QCheckBox>(dialog, "orderPowderTick")->click();
    QLineEdit* quantity = nullptr;
    // The quantity field appears only after the tick. The helper returns null until then, and the
    // assignment inside the condition keeps the pointer once it is found.
    ASSERT_TRUE(
        test::waitUntil([&] { return (quantity = child<QLineEdit>(dialog, "orderQuantity")); }));
    EXPECT_TRUE(send->isEnabled());
    type(quantity, QStringLiteral("12,5"));
    click(send);
    // The launcher records the address instead of opening a mail program.
    ASSERT_TRUE(test::waitUntil([&] { return launcher.opened.size() == 1; }));
    // Kept encoded while it is split, so a character inside the subject or body cannot pass for
    // the "&body=" separator. Only the part after it is decoded.
    const QString url = launcher.opened[0].toString(QUrl::FullyEncoded);
    EXPECT_TRUE(url.startsWith(QStringLiteral("mailto:zamowienia@farby.pl?subject=")));
    const QString body =
        QUrl::fromPercentEncoding(url.section(QStringLiteral("&body="), 1).toUtf8());
    EXPECT_EQ(body, QStringLiteral("Dzień dobry, proszę o przygotowanie zamówienia:\n"
                                   "RAL 7016 Antracyt (Gładka matowa) – 12.5 kg\n"
                                   "Pozdrawiam, Lakiernia Test."));
    // Sending also records the order in the state, besides opening the message.
    EXPECT_EQ(state->data().powderPurchaseOrders.size(), 1);
}

TEST_F(StockScreens, aCustomColourChipEnablesSendingAndItsRemovalDisablesIt) {
    addSupplier("s1", "Farby Sp.");
    auto screen = stockScreen();
    click(child<QPushButton>(screen.get(), "orderBySms"));
    auto* dialog = waitForChild<QDialog>(screen.get(), "paintOrderDialog");
    click(child<QPushButton>(dialog, "addCustomColour"));
    auto* custom = waitForChild<QDialog>(dialog, "customRalColourDialog");
    // Well formed but not accepted, so the check goes by known colours and not just by the pattern
    // of the text.
    type(child<QLineEdit>(custom, "customRal"), QStringLiteral("RAL 7017"));
    click(child<QPushButton>(custom, "add"));
    EXPECT_EQ(child<QLabel>(custom, "customRalError")->text(),
              QStringLiteral("Wybierz prawidłowy kolor RAL"));
    // Lower case is accepted and turned into the usual spelling, as the chip shows.
    type(child<QLineEdit>(custom, "customRal"), QStringLiteral("ral 7016"));
    click(child<QPushButton>(custom, "add"));
    QLabel* chip = nullptr;
    ASSERT_TRUE(
        test::waitUntil([&] { return (chip = child<QLabel>(dialog, "extraColourLabel")); }));
    // Only the colour was typed; the finish and the 25 kg are the dialog's starting values.
    EXPECT_EQ(chip->text(), QStringLiteral("RAL 7016 • Mat • 25.0 kg"));
    EXPECT_TRUE(child<QPushButton>(dialog, "send")->isEnabled());
    // No powder is ticked, so this colour was the whole order and removing it must disable sending
    // again.
    QTest::mouseClick(child<QToolButton>(dialog, "removeExtraColour"), Qt::LeftButton);
    EXPECT_FALSE(child<QPushButton>(dialog, "send")->isEnabled());
}

class InvoiceImport : public StockScreens {
protected:
    // Writes a one-line PDF and queues its path as the next answer of the file dialog. It has to
    // run before the import button is clicked.
    void pickPdf(const QString& text) {
        const QString file = path(QStringLiteral("fv.pdf"));
        {
            // The inner block ends the painter first and the writer after it, which completes the
            // file before its path is handed out.
            QPdfWriter writer(file);
            QPainter painter(&writer);
            painter.drawText(QPointF(200, 400), text);
        }
        fileDialogs.answers.push_back(file);
    }
};

// Takes one review through a refused attempt and then a corrected one, in the same dialog.
TEST_F(InvoiceImport, aRefusedRowKeepsTheReviewOpenAndWritesNothing) {
    core::Powder stocked = testPowder("p1", "RAL 7016", 2);
    addPowders({stocked});
    pickPdf(QStringLiteral("Interpon RAL 7016 25 kg 31,50"));
    auto screen = stockScreen();
    click(child<QPushButton>(screen.get(), "importInvoice"));
    auto* review = waitForChild<QDialog>(screen.get(), "paintInvoiceReview");
    ASSERT_TRUE(review);
    // The row was matched to the stocked powder by what was read from the PDF, so the quantity
    // will be added to it.
    EXPECT_TRUE(child<QLabel>(review, "reviewMatch")
                    ->text()
                    .startsWith(QStringLiteral("Dopisze do: RAL 7016")));
    ASSERT_TRUE(child<QLineEdit>(review, "reviewPrice"));
    type(child<QLineEdit>(review, "reviewQuantity"), QStringLiteral("xyz"));
    click(child<QPushButton>(review, "addToStock"));
    auto* errors = child<QLabel>(review, "reviewErrors");
    EXPECT_TRUE(errors->isVisible());
    // Rows are numbered from 1 in the messages, so the first row is "Pozycja 1".
    EXPECT_TRUE(errors->text().startsWith(QStringLiteral("Pozycja 1")));
    EXPECT_TRUE(review->isVisible());
    EXPECT_EQ(local("p1").quantityKg, 2);

    type(child<QLineEdit>(review, "reviewQuantity"), QStringLiteral("25"));
    click(child<QPushButton>(review, "addToStock"));
    // 2 + 25 = 27: the refused attempt added nothing, and the second one is booked once.
    ASSERT_TRUE(test::waitUntil([&] { return local("p1").quantityKg == 27; }));
    auto* snack = screen->findChild<ui::SnackBar*>();
    ASSERT_TRUE(test::waitUntil([&] { return snack->isVisible(); }));
    EXPECT_EQ(snack->text(), QStringLiteral("Dodano 1 pozycję do magazynu."));
}

TEST_F(InvoiceImport, pricesStayHiddenWithoutThePriceRight) {
    // The first flag is the inventory right and the second the price right; this member may import
    // but not see prices.
    asMember(true, false);
    pickPdf(QStringLiteral("Interpon RAL 9005 10 kg 20,00"));
    auto screen = stockScreen();
    click(child<QPushButton>(screen.get(), "importInvoice"));
    auto* review = waitForChild<QDialog>(screen.get(), "paintInvoiceReview");
    ASSERT_TRUE(review);
    // The field is absent and not merely disabled.
    EXPECT_FALSE(child<QLineEdit>(review, "reviewPrice"));
    EXPECT_EQ(child<QLabel>(review, "reviewMatch")->text(),
              QStringLiteral("Nowa farba nawierzchniowa"));
    // Goes through every label, so a price heading left anywhere in the dialog is caught.
    for (QLabel* label : review->findChildren<QLabel*>())
        EXPECT_FALSE(label->text().contains(QStringLiteral("Cena"))) << label->text().toStdString();
}

TEST_F(StockScreens, aMemberWithoutTheInventoryRightGetsNoControls) {
    asMember(false, false);
    // The supplier has an e-mail address and the powder a price, so the controls and the price
    // label are absent because of the rights and not for want of data.
    addSupplier("s1", "Farby Sp.", "a@b.pl");
    addPowders({testPowder("p1", "RAL 7016", 3, 12)});
    auto screen = stockScreen();
    EXPECT_TRUE(child<QLabel>(screen.get(), "noInventoryRight"));
    for (const char* name : {"addPowder", "importInvoice", "addPaintSupplier", "orderBySms",
                             "orderByEmail", "editPaintSupplier"})
        EXPECT_FALSE(child<QPushButton>(screen.get(), name)) << name;
    EXPECT_FALSE(child<QToolButton>(screen.get(), "powderOptions"));
    EXPECT_FALSE(child<QLabel>(screen.get(), "tilePrice"));
    WorkshopSuppliersScreen workshop(*state, services());
    EXPECT_FALSE(child<QPushButton>(&workshop, "addWorkshopSupplier"));
}

// Destroying the screen also destroys the dialog it owns while the flow behind it is still waiting
// for an answer.
TEST_F(StockScreens, aScreenReplacedBehindItsDialogEndsTheFlowQuietly) {
    auto screen = stockScreen();
    click(child<QPushButton>(screen.get(), "addPowder"));
    ASSERT_TRUE(waitForChild<QDialog>(screen.get(), "powderForm"));
    screen.reset();
    // Runs the event loop so that whatever the flow still has pending is handled now that its
    // screen is gone.
    QTest::qWait(20);
    auto again = stockScreen();
    // Moves the second screen into the same pointer, and the round is repeated with the supplier
    // editor.
    screen.reset(again.release());
    click(child<QPushButton>(screen.get(), "addPaintSupplier"));
    ASSERT_TRUE(waitForChild<QDialog>(screen.get(), "paintSupplierEditor"));
    screen.reset();
    QTest::qWait(20);
    EXPECT_TRUE(state->data().powders.isEmpty());
}

TEST_F(StockScreens, workshopSupplierEditorRefusesABlankNameThenSaves) {
    WorkshopSuppliersScreen screen(*state, services());
    screen.resize(900, 700);
    screen.show();
    click(child<QPushButton>(&screen, "addWorkshopSupplier"));
    auto* editor = waitForChild<QDialog>(&screen, "workshopSupplierEditor");
    // Spaces alone count as no name, so the editor shows the error and stays open.
    type(child<QLineEdit>(editor, "workshopName"), QStringLiteral("   "));
    click(child<QPushButton>(editor, "save"));
    EXPECT_EQ(child<QLabel>(editor, "workshopNameError")->text(),
              QStringLiteral("Wpisz nazwę firmy."));
    EXPECT_TRUE(editor->isVisible());
    type(child<QLineEdit>(editor, "workshopName"), QStringLiteral("Haki Sp."));
    type(child<QLineEdit>(editor, "workshopPhone"), QStringLiteral("600 100 200"));
    click(child<QPushButton>(editor, "save"));
    ASSERT_TRUE(test::waitUntil([&] { return state->data().workshopSuppliers.size() == 1; }));
    // No category was chosen, so this is the one the editor starts with.
    EXPECT_EQ(state->data().workshopSuppliers[0].category, QStringLiteral("Zawieszki lakiernicze"));
    QPushButton* call = nullptr;
    // The call button belongs to the new supplier's entry and exists only after the list has been
    // rebuilt.
    ASSERT_TRUE(
        test::waitUntil([&] { return (call = child<QPushButton>(&screen, "contact_tel")); }));
    click(call);
    ASSERT_EQ(launcher.opened.size(), 1);
    // The number keeps the spaces it was typed with; they show as such because the address is
    // compared in decoded form.
    EXPECT_EQ(launcher.opened[0].toString(QUrl::FullyDecoded), QStringLiteral("tel:600 100 200"));
    auto* snack = screen.snackBar();
    EXPECT_TRUE(test::waitUntil(
        [&] { return snack->text() == QStringLiteral("Dostawca został zapisany."); }));
}

}  // namespace
}  // namespace korvina::stock
