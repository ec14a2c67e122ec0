#include "app/invoices/output/transfer_code.h"
#include "tests/invoice_pdf/invoice_pdf_test_support.h"

#include <gtest/gtest.h>

#include <functional>

namespace korvina::invoices {
namespace {

// An invoice whose balance is exactly `balance` grosze: one net line at 0 %.
InvoiceDocument invoiceWithBalance(std::int64_t balance) {
    InvoiceDocument document = pdfTestInvoice();
    document.lines = {pdfLine(QStringLiteral("Malowanie"), 1000, QStringLiteral("usł."), balance,
                              QStringLiteral("0"))};
    document.payments = json::array{};
    return document;
}

QString field(const QString& code, int index) {
    return code.split(QLatin1Char('|')).at(index);
}

TEST(PaymentTransferCode, holdsTheNineFieldsOfAnIssuedInvoiceStillToBePaid) {
    EXPECT_EQ(paymentTransferCode(pdfTestInvoice()).value_or(QString()),
              QStringLiteral("1234563218|PL|60102010260000042270201111|117710|"
                             "Lakiernia Proszkowa |FV/0001/2026|||"));
}

TEST(PaymentTransferCode, isAbsentWhenAnyConditionFails) {
    const std::vector<std::pair<const char*, std::function<void(InvoiceDocument&)>>> cases = {
        {"fully paid",
         [](InvoiceDocument& d) {
             d.payments.push_back(json::object{{"date", "2026-03-06"}, {"amount", 117710}});
         }},
        {"overpaid",
         [](InvoiceDocument& d) {
             d.payments.push_back(json::object{{"date", "2026-03-06"}, {"amount", 200000}});
         }},
        {"paid by an offset",
         [](InvoiceDocument& d) {
             d.payments.push_back(
                 json::object{{"date", "2026-03-06"}, {"amount", 117710}, {"type", "offset"}});
         }},
        {"draft", [](InvoiceDocument& d) { d.state = QStringLiteral("draft"); }},
        {"cash", [](InvoiceDocument& d) { d.method = QStringLiteral("Gotówka"); }},
        {"EUR", [](InvoiceDocument& d) { d.extras["currency"] = "EUR"; }},
        {"split payment", [](InvoiceDocument& d) { d.extras["mpp"] = true; }},
        {"converted proforma", [](InvoiceDocument& d) { d.convertedTo = QStringLiteral("x"); }},
        {"bad account checksum",
         [](InvoiceDocument& d) { d.account = QStringLiteral("PL61102010260000042270201111"); }},
        {"no number", [](InvoiceDocument& d) { d.number.clear(); }},
        {"seller NIP fails the check", [](InvoiceDocument& d) { d.seller["nip"] = "1234563219"; }},
        {"seller without NIP", [](InvoiceDocument& d) { d.seller.erase("nip"); }},
    };
    for (const auto& [name, change] : cases) {
        InvoiceDocument document = pdfTestInvoice();
        change(document);
        EXPECT_FALSE(paymentTransferCode(document).has_value()) << name;
    }
    // Split payment only when the flag is really true.
    InvoiceDocument notSplit = pdfTestInvoice();
    notSplit.extras["mpp"] = false;
    EXPECT_TRUE(paymentTransferCode(notSplit).has_value());
}

TEST(PaymentTransferCode, padsTheAmountToSixDigitsAndStopsBelowTenBillionGrosze) {
    const std::vector<std::pair<std::int64_t, const char*>> cases = {
        {1, "000001"},
        {123, "000123"},
        {1234567, "1234567"},
        {9999999999, "9999999999"},
    };
    for (const auto& [balance, expected] : cases) {
        const std::optional<QString> code = paymentTransferCode(invoiceWithBalance(balance));
        ASSERT_TRUE(code.has_value()) << balance;
        EXPECT_EQ(field(*code, 3), QString::fromLatin1(expected));
    }
    EXPECT_FALSE(paymentTransferCode(invoiceWithBalance(10000000000)).has_value());
}

TEST(PaymentTransferCode, cleansAndCutsTheNameAndTitleByCodePoints) {
    InvoiceDocument document = pdfTestInvoice();
    document.account = QStringLiteral("pl60 1020 1026 0000\t0422 7020 1111");
    document.seller["name"] = "  Lakiernia|Proszkowa\r\nŻółw i wspólnicy ";
    document.number = QStringLiteral("FV|2026\n") + QString(40, QLatin1Char('9'));
    const QString code = paymentTransferCode(document).value();
    EXPECT_EQ(field(code, 2), QStringLiteral("60102010260000042270201111"));
    EXPECT_EQ(field(code, 4), QStringLiteral("Lakiernia Proszkowa "));
    EXPECT_EQ(field(code, 5), QStringLiteral("FV 2026 ") + QString(24, QLatin1Char('9')));
    EXPECT_TRUE(code.endsWith(QStringLiteral("|||")));
    EXPECT_EQ(code.count(QLatin1Char('|')), 8);

    // Characters outside the basic plane count once, not as two UTF-16 units.
    const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E");
    QString name;
    for (int i = 0; i < 25; ++i) name += clef;
    document.seller["name"] = base::toJsonString(name);
    EXPECT_EQ(field(paymentTransferCode(document).value(), 4), name.left(40));
}

TEST(PaymentTransferCode, writesTheTenDigitsOfAValidTaxNumberWrittenWithMarks) {
    for (const char* nip : {"PL 123-456-32-18", "123-456-32-18", "PL1234563218"}) {
        InvoiceDocument document = pdfTestInvoice();
        document.seller["nip"] = nip;
        EXPECT_EQ(field(paymentTransferCode(document).value(), 0), QStringLiteral("1234563218"))
            << nip;
    }
}

TEST(InvoiceBalance, countsEveryPaymentAndRefund) {
    InvoiceDocument document = pdfTestInvoice();
    document.payments.push_back(json::object{{"date", "2026-03-06"}, {"amount", -5000}});
    document.payments.push_back(
        json::object{{"date", "2026-03-07"}, {"amount", 1000}, {"type", "offset"}});
    EXPECT_EQ(invoiceBalanceMinor(document), 137710 - 20000 + 5000 - 1000);
    document.payments.push_back(json::object{{"date", "2026-03-08"}});
    EXPECT_THROW((void)invoiceBalanceMinor(document), base::JsonError);
}

}  // namespace
}  // namespace korvina::invoices
