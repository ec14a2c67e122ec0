// The dialogs of the document menu and of "Wystaw dokument": what they show, what their
// buttons hand back, and that no text is cut at their own size or on a narrow screen.
#include "app/invoices/screens/document_dialogs.h"

#include "app/invoices/payment_reminders.h"
#include "app/ui/modal_dialog.h"
#include "tests/invoices/settlement_fixtures.h"
#include "tests/support/fake_platform.h"
#include "tests/support/layout_check.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace korvina::invoices {
namespace {

// What is cut at the dialog's own size and at the compact width of 400 px.
QStringList clippedAtBothSizes(QDialog& dialog) {
    dialog.show();
    QApplication::processEvents();
    QStringList clipped = test::clippedTexts(dialog, dialog.size());
    for (const QString& c : test::clippedTexts(dialog, QSize(400, dialog.height())))
        clipped << QStringLiteral("400: ") + c;
    if (dialog.width() != 400) clipped << QStringLiteral("wider than 400: ") + dialog.objectName();
    return clipped;
}

QStringList textsNamed(QWidget& root, const QString& name) {
    QStringList texts;
    for (QLabel* l : root.findChildren<QLabel*>(name)) texts << l->text();
    return texts;
}

InvoiceDocument invoiceWorthDue() {
    return issuedInvoice({netLine(1000, 100000, "23")});
}

core::Order order(const QString& id, const QString& customer, double gross) {
    core::Order o;
    o.id = id;
    o.number = QStringLiteral("ZL/2026/") + id;
    o.customerId = customer;
    o.itemName = QStringLiteral("Brama przesuwna z furtką i słupkami");
    o.revenueGross = gross;
    return o;
}

TEST(DocumentDialogs, noTextIsCutAtTheirSizeOrAtTheCompactWidth) {
    InvoiceDocument d = issuedInvoice({netLine(1500, 10000, "23"), grossLine(2000, 5000, "8")});
    d.notes = QStringLiteral("Odbiór własny, malowanie w kolorze RAL 7016 struktura drobna.");
    d.buyer["name"] =
        "Przedsiębiorstwo Handlowo-Usługowe Stal-Bud Spółka z ograniczoną "
        "odpowiedzialnością";
    d.payments = {paymentMap("p1", 1000)};
    InvoiceDetailDialog detail(
        d, {json::object{{"event", "issue"}, {"created_at", "2026-03-02T10:00:00Z"}}});
    EXPECT_EQ(clippedAtBothSizes(detail), QStringList{});
    EXPECT_EQ(detail.windowTitle(), "Faktura VAT FV/0001/2026");

    PaymentReminderDialog reminder(paymentReminderText(invoiceWorthDue()), "FV/0001/2026", {});
    EXPECT_EQ(clippedAtBothSizes(reminder), QStringList{});

    NewDocumentChooserDialog chooser;
    EXPECT_EQ(clippedAtBothSizes(chooser), QStringList{});

    OrderPickerDialog picker({order("1", "c1", 100), order("2", "c1", 200)});
    EXPECT_EQ(clippedAtBothSizes(picker), QStringList{});
    OrderPickerDialog emptyPicker({});
    EXPECT_EQ(clippedAtBothSizes(emptyPicker), QStringList{});
    EXPECT_EQ(textsNamed(emptyPicker, "empty"),
              QStringList{"Brak zleceń. Możesz wystawić nową fakturę bez zlecenia."});

    core::Customer c{.id = QStringLiteral("c1"), .name = QStringLiteral("Stal-Bud")};
    OrderBundleDialog bundle({c}, {order("1", "c1", 100), order("2", "c1", 200)});
    bundle.chooseCustomer("c1");
    EXPECT_EQ(clippedAtBothSizes(bundle), QStringList{});
}

TEST(PaymentReminderDialog, checksTheRecipientAndHandsTheLinkToThePlatform) {
    QStringList snacks;
    QList<QUrl> opened;
    QString copied;
    bool programThere = true;
    ReminderHooks hooks{.openUrl =
                            [&](QUrl url) {
                                opened << url;
                                return programThere;
                            },
                        .copyText = [&](QString t) { copied = t; },
                        .showSnack = [&](QString s) { snacks << s; }};
    PaymentReminderDialog dialog(QStringLiteral("Treść"), QStringLiteral("FV/1"), hooks);
    dialog.show();

    dialog.phoneField()->setText(QStringLiteral("12 34"));
    dialog.findChild<QPushButton*>("sms")->click();
    dialog.phoneField()->setText(QStringLiteral("+48 600-100-200"));
    dialog.findChild<QPushButton*>("sms")->click();
    programThere = false;
    dialog.emailField()->setText(QStringLiteral(" a@b.pl "));
    dialog.findChild<QPushButton*>("emailButton")->click();
    dialog.findChild<QPushButton*>("copy")->click();

    EXPECT_EQ(snacks,
              (QStringList{"Podaj poprawny numer telefonu.",
                           "Brak programu pocztowego. Skopiuj treść.", "Skopiowano treść."}));
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].toString(QUrl::FullyEncoded), "sms:+48600100200?body=Tre%C5%9B%C4%87");
    EXPECT_TRUE(opened[1].toString(QUrl::FullyEncoded).startsWith("mailto:a%40b.pl?subject="));
    EXPECT_EQ(copied, "Treść");
    EXPECT_TRUE(dialog.isVisible()) << "only Zamknij closes it";
    EXPECT_EQ(dialog.phoneField()->text(), "+48 600-100-200") << "the fields stay as typed";
}

TEST(PaymentReminderDialog, aDocumentWithNothingDueOpensNoDialog) {
    QStringList snacks;
    QWidget screen;
    InvoiceDocument draft = invoiceWorthDue();
    draft.state = QStringLiteral("draft");
    test::waitFor(showPaymentReminderDialog(
        &screen, draft, ReminderHooks{.showSnack = [&](QString s) { snacks << s; }}));
    EXPECT_EQ(snacks, QStringList{"Przypomnienie dotyczy wystawionej faktury z należnością."});
    EXPECT_TRUE(screen.findChildren<QDialog*>().isEmpty());
}

TEST(NewDocumentChooser, aTappedEntryGivesItsKeyAndDismissingGivesNothing) {
    QWidget screen;
    bool done = false;
    std::optional<QString> chosen;
    ui::whenDone(showNewDocumentChooser(&screen), &screen, [&](std::optional<QString> key) {
        chosen = key;
        done = true;
    });
    auto* dialog = screen.findChild<NewDocumentChooserDialog*>();
    ASSERT_TRUE(dialog);
    ASSERT_EQ(dialog->entries().size(), 4);
    dialog->findChild<QPushButton*>("entry-bundle")->click();
    ASSERT_TRUE(test::waitUntil([&] { return done; }));
    EXPECT_EQ(chosen, QStringLiteral("bundle"));

    done = false;
    ui::whenDone(showNewDocumentChooser(&screen), &screen, [&](std::optional<QString> key) {
        chosen = key;
        done = true;
    });
    screen.findChild<NewDocumentChooserDialog*>()->reject();  // Escape or a click outside
    ASSERT_TRUE(test::waitUntil([&] { return done; }));
    EXPECT_EQ(chosen, std::nullopt);
}

TEST(OrderBundleDialog, listsTheCustomersOrdersAndPreparesWithTwoOrMore) {
    core::Customer a{.id = QStringLiteral("c1"), .name = QStringLiteral("Stal-Bud")};
    core::Customer b{.id = QStringLiteral("c2"), .name = QStringLiteral("Metal-Rem")};
    OrderBundleDialog dialog(
        {a, b}, {order("1", "c1", 1234.565), order("2", "c1", 10), order("3", "c2", 10)});
    EXPECT_FALSE(dialog.prepareButton()->isEnabled());
    dialog.customerBox()->setCurrentIndex(0);
    emit dialog.customerBox()->activated(0);
    QApplication::processEvents();
    EXPECT_EQ(textsNamed(dialog, "orderSubtitle"),
              (QStringList{"Brama przesuwna z furtką i słupkami · 1234,57 zł brutto",
                           "Brama przesuwna z furtką i słupkami · 10,00 zł brutto"}));
    dialog.findChild<QCheckBox*>("order-1")->setChecked(true);
    EXPECT_FALSE(dialog.prepareButton()->isEnabled());
    dialog.findChild<QCheckBox*>("order-2")->setChecked(true);
    EXPECT_TRUE(dialog.prepareButton()->isEnabled());
    EXPECT_EQ(dialog.selection().orderIds, (QStringList{"1", "2"}));

    // The other customer: nothing ticked, only that customer's order.
    dialog.customerBox()->setCurrentIndex(1);
    emit dialog.customerBox()->activated(1);
    QApplication::processEvents();
    EXPECT_TRUE(dialog.selection().orderIds.isEmpty());
    EXPECT_FALSE(dialog.prepareButton()->isEnabled());
    EXPECT_TRUE(dialog.findChild<QCheckBox*>("order-3"));
}

TEST(DocumentActionsMenu, buildsItsEntriesWhenItOpensAndRunsTheChosenKey) {
    QWidget screen;
    int built = 0;
    QString ran;
    QToolButton* button = documentActionsMenuButton(
        QStringLiteral("doc-1"),
        [&built] {
            ++built;
            return QList<DocumentActionItem>{{"view", "Podgląd"}, {"delete", "Usuń szkic"}};
        },
        [&ran](QString key) { ran = key; }, &screen);
    EXPECT_EQ(button->objectName(), "invoice-actions-doc-1");
    EXPECT_EQ(button->toolTip(), "Działania dokumentu");
    emit button->menu()->aboutToShow();
    EXPECT_EQ(built, 1);
    ASSERT_EQ(button->menu()->actions().size(), 2);
    button->menu()->actions()[1]->trigger();
    EXPECT_EQ(ran, "delete");
}

TEST(DocumentActionDialogHooks, thePdfEntriesRunOnceInsideTheScreensGuard) {
    test::FakePlatform platform;
    QWidget screen;
    QStringList messages;
    DocumentActionScreen hooks = documentActionDialogHooks(
        &screen, nullptr, platform.registry,
        SettlementDialogHooks{.showMessage = [&](const QString& m) { messages << m; }},
        [] { return QList<InvoiceDocument>{}; });
    bool busy = false;
    int refused = 0;
    hooks.runGuarded = [&](std::function<QCoro::Task<void>()> action) -> QCoro::Task<void> {
        if (busy) {
            ++refused;
            co_return;
        }
        busy = true;
        QCoro::Task<void> running = action();
        co_await std::move(running);
        busy = false;
    };
    const InvoiceDocument d = invoiceWorthDue();
    test::waitFor(runDocumentAction(hooks, d, QStringLiteral("pdf")));
    test::waitFor(runDocumentAction(hooks, d, QStringLiteral("print")));
    EXPECT_EQ(refused, 0);
    ASSERT_EQ(messages.size(), 1);
    ASSERT_TRUE(messages[0].startsWith(QStringLiteral("PDF zapisany: ")));
    EXPECT_TRUE(QFileInfo::exists(messages[0].mid(14)));
    EXPECT_EQ(platform.printer->jobNames, QStringList{"FV/0001/2026"});
}

}  // namespace
}  // namespace korvina::invoices
