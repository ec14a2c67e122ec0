// The exchange-rate and white-list dialogs over their tool states, against a local server.
#include "app/invoices/screens/tool_dialogs.h"
#include "app/platform/clock.h"
#include "tests/invoices/invoice_test_support.h"
#include "tests/support/test_http_server.h"
#include "tests/support/wait.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace korvina::invoices {
namespace {

using core::backend::test::CannedResponse;
using core::backend::test::TestHttpServer;

struct ToolDialogs : ::testing::Test {
    FinanceLookupClientFactory factory() {
        return [this] {
            return std::make_unique<FinanceLookupClient>(
                clock, FinanceLookupAddresses{server.baseUrl(), server.baseUrl()});
        };
    }
    TestHttpServer server;
    ManualClock clock{QDateTime(QDate(2024, 1, 8), QTime(9, 0))};
};

CannedResponse rate(const char* mid) {
    return CannedResponse::json(
        200, QByteArray(R"({"rates":[{"no":"004/A/NBP/2024","effectiveDate":"2024-01-05","mid":)") +
                 mid + "}]}");
}

TEST_F(ToolDialogs, aRateShowsItsResultAnErrorGoesWithTheNextSuccess) {
    NbpRateDialog dialog(openNbpRateTool(clock), clock, factory());
    server.enqueue(rate("4.3640"));
    dialog.fetchButton()->click();
    EXPECT_FALSE(dialog.fetchButton()->isEnabled()) << "one lookup at a time";
    ASSERT_TRUE(test::waitUntil([&] { return dialog.fetchButton()->isEnabled(); }));
    EXPECT_EQ(dialog.messageLabel()->text(),
              QStringLiteral("1 EUR = 4.364 PLN\nTabela 004/A/NBP/2024 z 2024-01-05"));

    // Another currency leaves the last result until the next lookup.
    dialog.currencyBox()->setCurrentIndex(dialog.currencyBox()->findText(QStringLiteral("USD")));
    emit dialog.currencyBox()->activated(dialog.currencyBox()->currentIndex());
    EXPECT_EQ(dialog.tool().currency, QStringLiteral("USD"));
    EXPECT_TRUE(dialog.messageLabel()->text().startsWith(QStringLiteral("1 EUR = ")));

    server.enqueue(CannedResponse::json(404, "{}"));
    dialog.fetchButton()->click();
    ASSERT_TRUE(test::waitUntil([&] { return dialog.fetchButton()->isEnabled(); }));
    EXPECT_EQ(dialog.messageLabel()->text(), QStringLiteral("Nie udało się pobrać kursu NBP."));

    server.enqueue(rate("3.9800"));
    dialog.fetchButton()->click();
    ASSERT_TRUE(test::waitUntil([&] { return dialog.fetchButton()->isEnabled(); }));
    EXPECT_EQ(dialog.messageLabel()->text(),
              QStringLiteral("1 USD = 3.98 PLN\nTabela 004/A/NBP/2024 z 2024-01-05"));
}

TEST_F(ToolDialogs, theWhiteListCheckHoldsBothButtonsWhileItRunsAndShowsItsMessage) {
    int logged = 0;
    VatCheckLog log{[]() -> QCoro::Task<json::object> { co_return json::object{}; },
                    [&logged](json::object) -> QCoro::Task<void> {
                        ++logged;
                        co_return;
                    }};
    WhiteListDialog dialog(openVatWhiteListTool(), clock, factory(), log);
    dialog.nipField()->setText(QStringLiteral("526-025-02-74"));
    server.enqueue(CannedResponse::json(500, "{}"));
    dialog.checkButton()->click();
    EXPECT_FALSE(dialog.checkButton()->isEnabled());
    EXPECT_FALSE(dialog.closeButton()->isEnabled());
    ASSERT_TRUE(test::waitUntil([&] { return dialog.checkButton()->isEnabled(); }));
    EXPECT_TRUE(dialog.closeButton()->isEnabled());
    EXPECT_FALSE(dialog.messageLabel()->text().isEmpty());
    EXPECT_EQ(logged, 0) << "a failed check is not logged";
}

TEST(PurchasePreviewDialog, showsTheTextAndClosesWithItsOneButton) {
    QDialog* dialog = createPurchasePreviewDialog(QStringLiteral("Farby\nFZ/1"), nullptr);
    const QList<QPushButton*> buttons = dialog->findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0]->text(), QStringLiteral("Zamknij"));
    bool shown = false;
    for (QLabel* l : dialog->findChildren<QLabel*>())
        shown = shown || l->text() == QStringLiteral("Farby\nFZ/1");
    EXPECT_TRUE(shown);
    buttons[0]->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    delete dialog;
}

QStringList texts(const QList<QPushButton*>& buttons) {
    QStringList t;
    for (QPushButton* b : buttons) t << (b->toolTip().isEmpty() ? b->text() : b->toolTip());
    return t;
}

TEST(RecurringInvoicesDialog, aTemplateInACycleIsNotOfferedAgainUntilTheCycleGoes) {
    InvoiceDocument plain = issuedInvoice({netLine(1000, 10000, "23")});
    InvoiceDocument second = plain;
    second.id = QStringLiteral("second");
    second.number = QStringLiteral("FV/0002/2026");
    auto tool = openRecurringInvoices({plain, second}, json::object{});
    RecurringInvoicesDialog dialog(tool, RecurringInvoicesScreen{});
    EXPECT_EQ(texts(dialog.listButtons()), (QStringList{"Co miesiąc", "Co miesiąc"}));
    dialog.listButtons()[0]->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(tool->cycles.size(), 1);
    EXPECT_EQ(texts(dialog.listButtons()),
              (QStringList{"Usuń cykl", "Przygotuj szkic", "Co miesiąc"}));
    dialog.listButtons()[0]->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(tool->cycles.isEmpty());
    EXPECT_EQ(texts(dialog.listButtons()), (QStringList{"Co miesiąc", "Co miesiąc"}))
        << "a removed cycle's template is offered at once, before any save";
    // It can always be left without saving.
    EXPECT_TRUE(dialog.closeButton()->isEnabled());
    dialog.closeButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST(RecurringInvoicesDialog, withoutATemplateOnlyTheNoteAndSaveAreThere) {
    InvoiceDocument ofOrder = issuedInvoice({netLine(1000, 10000, "23")});
    ofOrder.orderId = QStringLiteral("o1");
    RecurringInvoicesDialog dialog(openRecurringInvoices({ofOrder}, json::object{}),
                                   RecurringInvoicesScreen{});
    EXPECT_TRUE(dialog.listButtons().isEmpty());
    bool note = false;
    for (QLabel* l : dialog.findChildren<QLabel*>())
        note = note || l->text() == QStringLiteral(
                                        "Najpierw wystaw zwykłą fakturę bez zlecenia, "
                                        "którą chcesz powtarzać.");
    EXPECT_TRUE(note);
    EXPECT_TRUE(dialog.saveButton()->isEnabled());
}

TEST(PurchaseListDialog, aPageOfRowsEachWithItsPreviewAndTheNextPageButton) {
    ManualClock clock{QDateTime(QDate(2026, 3, 10), QTime(9, 30))};
    core::backend::HttpResponse answer;
    answer.status = 200;
    answer.body =
        R"({"environment":"TEST","hasMore":true,"invoices":[)"
        R"({"invoiceNumber":"FZ/1","grossAmount":"1","currency":"PLN","seller":"A","ksefNumber":"1"},)"
        R"({"invoiceNumber":"FZ/2","grossAmount":"2","currency":"PLN","seller":"B","ksefNumber":"2"}]})";
    PurchaseListDialog dialog(
        openPurchaseListState(clock),
        [&answer](json::object) -> QCoro::Task<core::backend::HttpResponse> { co_return answer; },
        clock, {});
    EXPECT_EQ(dialog.queryButton()->text(), QStringLiteral("Pobierz listę"));
    EXPECT_TRUE(dialog.previewButtons().isEmpty());
    dialog.queryButton()->click();
    ASSERT_TRUE(test::waitUntil([&] { return dialog.previewButtons().size() == 2; }));
    EXPECT_EQ(dialog.queryButton()->text(), QStringLiteral("Następna strona"));
    EXPECT_TRUE(dialog.closeButton()->isEnabled());
}

}  // namespace
}  // namespace korvina::invoices
