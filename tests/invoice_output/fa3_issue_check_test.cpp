#include "app/invoices/output/fa3_issue_check.h"

#include "tests/invoice_output/fa3_test_support.h"

#include <gtest/gtest.h>

#include <functional>

namespace korvina::invoices {
namespace {

struct Case {
    const char* name;
    std::function<void(InvoiceDocument&)> change;
    const char* expected;  // nullptr: passes
};

void runCases(const InvoiceDocument& base, const QList<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InvoiceDocument d = base;
        c.change(d);
        const std::optional<QString> problem = invoiceIssueProblem(d);
        if (c.expected)
            EXPECT_EQ(problem.value_or(QString()), QString::fromUtf8(c.expected));
        else
            EXPECT_FALSE(problem.has_value()) << problem->toStdString();
    }
}

TEST(Fa3IssueCheck, firstFailingRuleGivesItsMessage) {
    const QList<Case> cases{
        {"euro invoice with an order", [](InvoiceDocument& d) { d.orderId = "order-1"; },
         "Waluta obca jest dostępna dla zwykłej krajowej faktury VAT i jej korekt, bez zleceń, "
         "zaliczek, MPP i procedur szczególnych."},
        {"rate fetched for the sale date while the issue date is earlier",
         [](InvoiceDocument& d) { d.issueDate = "2026-03-03"; },
         "Pobierz aktualny kurs NBP dla dat dokumentu i potwierdź jego sprawdzenie."},
        {"euro correction needs no basis date",
         [](InvoiceDocument& d) {
             d.kind = "correction";
             d.extras["fxBasisDate"] = "2026-03-10";
         },
         nullptr},
        {"unknown currency", [](InvoiceDocument& d) { d.extras["currency"] = "JPY"; },
         "Nieobsługiwana waluta."},
    };
    runCases(fa3EuroInvoice(), cases);

    const QList<Case> plnCases{
        {"rate keys ignored in PLN", [](InvoiceDocument& d) { d.extras["fxRateMicros"] = -1; },
         nullptr},
        {"mpp not a truth value", [](InvoiceDocument& d) { d.extras["mpp"] = "tak"; },
         "Sprawdź oznaczenie MPP."},
        {"recipient name without address",
         [](InvoiceDocument& d) { d.extras["recipientName"] = "Oddział"; },
         "Uzupełnij nazwę i adres odbiorcy albo pozostaw oba pola puste."},
        {"wrong check digit before an empty seller address",
         [](InvoiceDocument& d) {
             d.buyer["nip"] = "1234567890";
             d.seller["address"] = "";
         },
         "Sprawdź polski NIP sprzedawcy i nabywcy."},
        {"empty buyer NIP passes", [](InvoiceDocument& d) { d.buyer["nip"] = ""; }, nullptr},
        {"seller without NIP", [](InvoiceDocument& d) { d.seller.erase("nip"); },
         "Uzupełnij nazwę, adres i NIP sprzedawcy oraz nazwę i adres nabywcy."},
        {"negative price on a VAT invoice", [](InvoiceDocument& d) { d.lines[0].price = -100; },
         "Sprawdź nazwy, ilości, ceny i VAT pozycji."},
        {"negative price on a correction",
         [](InvoiceDocument& d) {
             d.kind = "correction";
             d.lines[0].price = -100;
         },
         nullptr},
        {"exemption of blanks",
         [](InvoiceDocument& d) {
             d.lines[0].vat = "zw";
             d.exemption = "   ";
         },
         "Podaj podstawę zwolnienia z VAT."},
        {"due before issue", [](InvoiceDocument& d) { d.dueDate = "2026-03-04"; },
         "Termin płatności nie może poprzedzać daty wystawienia."},
        {"unpadded date", [](InvoiceDocument& d) { d.saleDate = "2026-3-4"; },
         "Sprawdź daty dokumentu."},
        {"no such day", [](InvoiceDocument& d) { d.dueDate = "2026-02-30"; },
         "Sprawdź daty dokumentu."},
        {"final without a proforma",
         [](InvoiceDocument& d) {
             d.kind = "final";
             d.settlement = {};
         },
         "Wybierz proformę stanowiącą podstawę rozliczenia."},
    };
    runCases(fa3Invoice(), plnCases);
}

TEST(Fa3IssueCheck, calendarDates) {
    EXPECT_TRUE(isIsoCalendarDate(QStringLiteral("2024-02-29")));
    EXPECT_FALSE(isIsoCalendarDate(QStringLiteral("2025-02-29")));
    EXPECT_FALSE(isIsoCalendarDate(QStringLiteral("2025-02-30")));
    EXPECT_FALSE(isIsoCalendarDate(QStringLiteral("2025-3-01")));
    EXPECT_FALSE(isIsoCalendarDate(QStringLiteral("2025-03-01T00:00")));
}

}  // namespace
}  // namespace korvina::invoices
