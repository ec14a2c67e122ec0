// The invoice editor dialog drawn headless from plain inputs: its step chips, the currency
// change that drops the rate, the guarded close, and texts that fit wide and compact.
#include "app/invoices/screens/invoice_editor_dialog.h"

#include "app/invoices/invoice_registry.h"
#include "app/platform/clock.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "tests/support/layout_check.h"

#include <gtest/gtest.h>

namespace korvina::invoices {
namespace {

using test::clippedTexts;

// Shows the invoice editor dialog without a real user and checks it through its visible widgets. A
// test opens the dialog on a draft, looks up widgets by object name or button text, sends mouse
// and key events, then compares the widgets with the flow behind them. Both lookups return the
// first match visible to the root and null otherwise, so a hidden widget counts as absent; the
// currency test relies on this to see the rate label go. The clock and registry belong to the
// fixture and must outlive every dialog, which holds because dialogs are locals of the test
// bodies.
template <typename W>
W* find(QWidget& root, const QString& name) {
    for (W* w : root.findChildren<W*>(name))
        if (w->isVisibleTo(&root)) return w;
    return nullptr;
}

// Matches the whole label, so a button whose text has any extra character is not found. Sections
// such as "Więcej opcji" are reached this way, by what the user reads.
QAbstractButton* buttonWithText(QWidget& root, const QString& text) {
    for (QAbstractButton* b : root.findChildren<QAbstractButton*>())
        if (b->isVisibleTo(&root) && b->text() == text) return b;
    return nullptr;
}

// GoogleTest builds a new fixture for each test, so the folder, clock and registry are never
// shared between tests.
class EditorDialogTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Builds the dialog on one company, one customer and one order of that customer. The ids must
    // agree: the order names customer c1, and drafts in this file name company-1 and o1. Events
    // are processed after show() so that the dialog is laid out before a test searches or clicks
    // in it.
    std::unique_ptr<InvoiceEditorDialog> open(InvoiceDraftInputs draft) {
        InvoiceEditorInputs in;
        in.clock = &clock;
        in.registry = &registry;
        in.app.company.companyId = QStringLiteral("company-1");
        in.app.company.companyName = QStringLiteral("Lakiernia Korvina");
        core::Customer c;
        c.id = QStringLiteral("c1");
        c.name = QStringLiteral("Stal-Bud");
        in.app.customers = {c};
        core::Order o;
        o.id = QStringLiteral("o1");
        o.number = QStringLiteral("ZL/2026/14");
        o.customerId = QStringLiteral("c1");
        o.itemName = QStringLiteral("Brama przesuwna z furtką i słupkami");
        in.app.orders = {o};
        in.draft = std::move(draft);
        auto dialog = std::make_unique<InvoiceEditorDialog>(
            std::make_shared<InvoiceEditorFlow>(std::move(in)));
        dialog->show();
        QApplication::processEvents();
        return dialog;
    }

    // An exempt EUR invoice with its rate already confirmed. Quantity is in thousandths and price
    // in hundredths: 1000 × 10000 means 1 × 100,00, which the totals label later shows. The rate
    // is in millionths, so 4280100 reads as 4.2801.
    static InvoiceDocument euroInvoice() {
        InvoiceDocument d;
        d.id = QStringLiteral("d1");
        d.companyId = QStringLiteral("company-1");
        d.issueDate = QStringLiteral("2025-03-10");
        d.saleDate = QStringLiteral("2025-03-08");
        d.dueDate = QStringLiteral("2025-03-24");
        d.buyer = json::object{{"name", "Stahl GmbH"}, {"address", "Berlin"}, {"nip", ""}};
        d.lines = {InvoiceLine{.name = QStringLiteral("Malowanie proszkowe ram stalowych"),
                               .quantity = 1000,
                               .unit = QStringLiteral("usł."),
                               .price = 10000,
                               .vat = QStringLiteral("zw")}};
        d.extras = json::object{{"currency", "EUR"},
                                {"fxRateMicros", 4280100},
                                {"fxDate", "2025-03-07"},
                                {"fxTable", "046/A/NBP/2025"},
                                {"fxBasisDate", "2025-03-08"},
                                {"fxConfirmed", true},
                                {"recipientName", "Oddział Tarnów"}};
        return d;
    }

    // Declaration order matters: the registry's path comes from dir and it is given the clock, so
    // both must be constructed first and destroyed last.
    QTemporaryDir dir;
    ManualClock clock{QDateTime(QDate(2026, 1, 20), QTime(10, 0))};
    InvoiceRegistry registry{invoiceRegistryPath(dir.path(), QStringLiteral("company-1")),
                             QStringLiteral("company-1"), nullptr, clock};
};

TEST_F(EditorDialogTest, laterStepsOpenOnlyThroughThePrimaryButton) {
    auto dialog = open({});
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Wystaw fakturę"));
    QPushButton* later = find<QPushButton>(*dialog, QStringLiteral("stepChip2"));
    ASSERT_TRUE(later);
    EXPECT_FALSE(later->isEnabled());
    QPushButton* primary = find<QPushButton>(*dialog, QStringLiteral("editorPrimary"));
    // The buyer is still empty, so the click must leave the step at 0 and turn the failed check
    // into a message beside the name field.
    QTest::mouseClick(primary, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(dialog->flow().step(), 0);
    QLabel* error = find<QLabel>(*dialog, QStringLiteral("buyerNameError"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text(), QStringLiteral("Uzupełnij Nazwa lub imię i nazwisko."));

    // Nothing typed yet: Escape closes at once, without a question.
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST_F(EditorDialogTest, changingTheCurrencyInTheDialogDropsTheRate) {
    auto dialog = open({.document = euroInvoice(), .initialStep = 1});
    QAbstractButton* more = buttonWithText(*dialog, QStringLiteral("Więcej opcji"));
    ASSERT_TRUE(more);
    // The rate row sits in this folded section. Without the click the visible-only lookup would
    // return null for it.
    QTest::mouseClick(more, Qt::LeftButton);
    QApplication::processEvents();
    QLabel* rate = find<QLabel>(*dialog, QStringLiteral("rate"));
    ASSERT_TRUE(rate);
    EXPECT_EQ(rate->text(), QStringLiteral("Kurs: 4.2801 PLN · 046/A/NBP/2025 · 2025-03-07"));
    EXPECT_TRUE(find<QCheckBox>(*dialog, QStringLiteral("fxConfirmed"))->isChecked());

    QComboBox* currency = find<QComboBox>(*dialog, QStringLiteral("currency"));
    ASSERT_TRUE(currency);
    // The key goes to the combo box itself, so the change takes the path of a user's choice rather
    // than a direct call into the flow.
    currency->setFocus();
    QTest::keyClick(currency, Qt::Key_Down);  // EUR → USD
    QApplication::processEvents();
    EXPECT_EQ(dialog->flow().editor().currency, QStringLiteral("USD"));
    // The label disappears, whereas the confirmation box stays on screen and is merely unticked.
    EXPECT_FALSE(find<QLabel>(*dialog, QStringLiteral("rate")));
    EXPECT_FALSE(find<QCheckBox>(*dialog, QStringLiteral("fxConfirmed"))->isChecked());
    // Checks the document that would be built as well as the widgets: a rate left in extras would
    // pair the EUR quote with a USD amount.
    const InvoiceDocument built = documentFromDraftEditor(dialog->flow().editor());
    for (const char* key : {"fxRateMicros", "fxDate", "fxTable", "fxBasisDate"})
        EXPECT_FALSE(built.extras.contains(key)) << key;
    // The row is exempt ("zw"), so VAT is 0,00 and net equals gross: 1 × 100,00. The amount is
    // kept, not converted, when the currency changes.
    EXPECT_EQ(find<QLabel>(*dialog, QStringLiteral("editorTotals"))->text(),
              QStringLiteral("Razem brutto: 100,00 USD\nNetto 100,00 USD · VAT 0,00 USD"));

    // Changed now: Escape asks first instead of closing.
    dialog->reject();
    QApplication::processEvents();
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(EditorDialogTest, everyStepFitsItsDefaultSizeAndTheCompactWidth) {
    // Every step with its optional parts shown: a client order and customer, an exempt row in
    // a foreign currency with a rate, a recipient and the second-invoice question.
    InvoiceDocument earlier = euroInvoice();
    earlier.id = QStringLiteral("e1");
    earlier.state = QStringLiteral("issued");
    earlier.number = QStringLiteral("FV/0001/2025");
    earlier.orderId = QStringLiteral("o1");
    for (int step = 0; step < 3; ++step) {
        InvoiceDocument d = euroInvoice();
        // Linking the draft to the order of the earlier issued invoice is what brings up the
        // second-invoice question on the preview.
        if (step == 2) d.orderId = QStringLiteral("o1");
        auto dialog = open({.documents = {earlier}, .document = d, .initialStep = step});
        if (step == 1) {
            QTest::mouseClick(buttonWithText(*dialog, QStringLiteral("Więcej opcji")),
                              Qt::LeftButton);
            QTest::mouseClick(
                buttonWithText(*dialog, QStringLiteral("Rabat i sposób podawania ceny")),
                Qt::LeftButton);
        }
        // Read after the sections are unfolded and before the first check, so both checks use the
        // same height and the compact one differs in width alone.
        const QSize wide = dialog->size();
        // Joining the clipped texts and comparing with an empty string makes a failure print the
        // very texts that do not fit.
        EXPECT_EQ(clippedTexts(*dialog, wide).join(QStringLiteral(" | ")).toStdString(), "")
            << "step " << step << " wide";
        EXPECT_EQ(clippedTexts(*dialog, QSize(400, wide.height()))
                      .join(QStringLiteral(" | "))
                      .toStdString(),
                  "")
            << "step " << step << " compact";
    }
}

}  // namespace
}  // namespace korvina::invoices
