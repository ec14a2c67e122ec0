#include "app/invoices/invoice_payments.h"
#include "app/invoices/advance_dialog_model.h"

#include "tests/invoices/settlement_fixtures.h"

#include <gtest/gtest.h>

namespace korvina::invoices {
namespace {

const QDate kToday(2026, 3, 10);
const QString kBadAmount =
    QStringLiteral("Podaj poprawną kwotę. Zwrot nie może przekraczać salda do zwrotu.");

PaymentDialogModel modelFor(std::int64_t gross, std::int64_t paid, bool unassigned = false) {
    InvoiceDocument d = issuedInvoice({netLine(1000, gross, "0")});
    d.payments = {paymentMap("p1", paid)};
    return PaymentDialogModel(d, {d}, unassigned, kToday, QStringLiteral("op-1"));
}

std::optional<std::int64_t> sent(PaymentDialogModel model, const QString& text) {
    model.amountText = text;
    const auto amount = model.amountToSend();
    EXPECT_EQ(model.error, amount ? QString() : kBadAmount) << text.toStdString();
    return amount;
}

TEST(PaymentDialog, opensOnWhatIsLeftToPayOrToReturn) {
    InvoiceDocument d = issuedInvoice({netLine(1000, 100000, "23")});
    d.payments = {paymentMap("p1", 100000)};
    d.orderId = QStringLiteral("order-1");
    const PaymentDialogModel pay(d, {d}, false, kToday, QStringLiteral("op-1"));
    EXPECT_FALSE(pay.refundMode());
    EXPECT_EQ(pay.title(), QStringLiteral("Zarejestruj wpłatę"));
    EXPECT_EQ(pay.limitText(), QStringLiteral("Pozostało: 230,00 zł"));
    EXPECT_EQ(pay.amountText, QStringLiteral("230.00"));
    EXPECT_EQ(pay.amountLabel(), QStringLiteral("Kwota PLN"));
    EXPECT_EQ(pay.saveLabel(), QStringLiteral("Zapisz wpłatę"));
    EXPECT_FALSE(pay.orderNotice().isEmpty());

    const PaymentDialogModel refund = modelFor(100000, 120000);
    EXPECT_TRUE(refund.refundMode());
    EXPECT_EQ(refund.title(), QStringLiteral("Zarejestruj zwrot"));
    EXPECT_EQ(refund.saveLabel(), QStringLiteral("Zapisz zwrot"));
    EXPECT_EQ(refund.limitMinor(), 20000);
    EXPECT_TRUE(refund.orderNotice().isEmpty());
}

TEST(PaymentDialog, amountsAreLimitedAndRoundedToWholeGrosze) {
    const PaymentDialogModel pay = modelFor(123000, 100000);
    EXPECT_EQ(sent(pay, "12,5"), 1250);
    EXPECT_EQ(sent(pay, "0.005"), 1);
    EXPECT_EQ(sent(pay, "5000"), 500000);  // a payment may go past what is left
    EXPECT_EQ(sent(pay, "1000000000"), 100000000000);
    for (const char* bad : {"0", "-5", "abc", "", "0.004", "1000000000.01", "inf", "nan"}) {
        EXPECT_EQ(sent(pay, bad), std::nullopt) << bad;
    }

    const PaymentDialogModel refund = modelFor(100000, 120000);
    EXPECT_EQ(sent(refund, "200"), -20000);
    EXPECT_EQ(sent(refund, "250"), std::nullopt);

    // Unassigned money that cannot be worked out: nothing may be returned.
    InvoiceDocument proforma = proformaWith({paymentMap("p1", 1000), paymentMap("r9", -500)});
    const PaymentDialogModel broken(proforma, {proforma}, true, kToday, QStringLiteral("op-1"));
    EXPECT_EQ(broken.limitText(), QStringLiteral("Nieprzypisana wpłata do zwrotu: 0,00 zł"));
    EXPECT_EQ(sent(broken, "0.01"), std::nullopt);
}

TEST(PaymentDialog, theDateStaysBetweenTheIssueDayAndToday) {
    PaymentDialogModel model = modelFor(123000, 100000);
    EXPECT_EQ(model.date(), kToday);
    EXPECT_EQ(model.firstDay(), QDate(2026, 3, 2));
    model.setDate(QDate(2026, 2, 1));
    EXPECT_EQ(model.date(), QDate(2026, 3, 2));
    model.setDate(QDate(2026, 3, 5));
    EXPECT_EQ(model.dateText(), QStringLiteral("05.03.2026"));

    // A document dated after today starts on its own day rather than before it.
    InvoiceDocument future = issuedInvoice({netLine(1000, 100, "0")});
    future.issueDate = QStringLiteral("2026-04-01");
    const PaymentDialogModel later(future, {future}, false, kToday, QStringLiteral("op-1"));
    EXPECT_EQ(later.date(), QDate(2026, 4, 1));
    EXPECT_EQ(later.firstDay(), later.lastDay());
}

class AdvanceDialog : public testing::Test {
protected:
    InvoiceDocument proforma =
        proformaWith({paymentMap("p1", 500000)}, {netLine(1000, 1000000, "23")});
};

TEST_F(AdvanceDialog, offersTheReceivedMoneyUpToTheTransactionValue) {
    AdvanceDialogModel model(proforma, {proforma}, QStringLiteral("adv"));
    EXPECT_EQ(model.opening(), AdvanceDialogModel::Opening::Open);
    EXPECT_EQ(model.heading(), QStringLiteral("PF/0001/2026 · Stal-Bud"));
    EXPECT_EQ(model.summary(), QStringLiteral("Wartość: 12300,00 zł\nZaliczki: 0,00 zł\nWpłaty do "
                                              "przypisania: 5000,00 zł"));
    EXPECT_EQ(model.maximumMinor(), 500000);
    EXPECT_EQ(model.amountText(), QStringLiteral("5000.00"));
    EXPECT_EQ(model.amountLabel(), QStringLiteral("Zaliczka brutto PLN"));

    model.confirmed = true;
    model.setPercentMode(true);
    EXPECT_FALSE(model.canIssue());
    EXPECT_EQ(model.amountText(), QStringLiteral("30"));
    EXPECT_EQ(model.advanceAmount(), 369000);

    const QString badNumber = QStringLiteral("Podaj poprawną kwotę lub procent od 0 do 100.");
    const QString tooMuch = QStringLiteral("Kwota nie może przekraczać 5000,00 zł.");
    for (const auto& [percent, text, message] :
         std::vector<std::tuple<bool, QString, QString>>{{true, "100.5", badNumber},
                                                         {true, "50", tooMuch},
                                                         {false, "0", badNumber},
                                                         {false, "x", badNumber},
                                                         {false, "5000,01", tooMuch},
                                                         {false, "0.004", tooMuch}}) {
        model.setPercentMode(percent);
        model.error.clear();
        model.confirmed = true;
        model.editAmount(text);
        EXPECT_FALSE(model.confirmed);
        EXPECT_EQ(model.advanceAmount(), std::nullopt) << text.toStdString();
        EXPECT_EQ(model.error, message) << text.toStdString();
    }

    const InvoiceDocument draft = model.advanceDraft(369000, kToday);
    EXPECT_EQ(draft.id, QStringLiteral("adv"));
    EXPECT_EQ(draft.kind, QStringLiteral("advance"));
    EXPECT_EQ(draft.issueDate, QStringLiteral("2026-03-10"));
    EXPECT_EQ(draft.settlement, (json::object{{"contractId", "pf"}, {"amount", 369000}}));
}

TEST_F(AdvanceDialog, asksForAPaymentFirstOrSaysNothingIsLeft) {
    InvoiceDocument unpaid = proforma;
    unpaid.payments = {};
    EXPECT_EQ(AdvanceDialogModel(unpaid, {unpaid}, "a").opening(),
              AdvanceDialogModel::Opening::PaymentFirst);

    InvoiceDocument paid = proforma;
    paid.payments = {paymentMap("p1", 1300000)};
    const InvoiceDocument all = advanceOf("a1", 1230000, {transferOf("a1", "p1", 1230000)});
    const AdvanceDialogModel full(paid, {paid, all}, "a");
    EXPECT_EQ(full.opening(), AdvanceDialogModel::Opening::FullyAdvanced);
    EXPECT_EQ(full.openingMessage(), QStringLiteral("Cała wartość została objęta zaliczkami. "
                                                    "Faktura końcowa nie jest potrzebna."));
}

}  // namespace
}  // namespace korvina::invoices
