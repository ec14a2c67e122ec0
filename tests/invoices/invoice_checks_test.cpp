// The issue check: each rule, and the order in which the rules are asked.
#include "app/invoices/invoice_checks.h"

#include "app/platform/app_error.h"
#include "tests/invoices/invoice_test_support.h"

#include <gtest/gtest.h>

#include <functional>

namespace korvina::invoices {
namespace {

InvoiceDocument valid() {
    InvoiceDocument d = issuedInvoice({netLine(1000, 10000, QStringLiteral("23"))});
    d.state = QStringLiteral("draft");
    d.number.clear();
    return d;
}

// A EUR invoice whose rate was fetched for its documents' dates and confirmed.
InvoiceDocument euro() {
    InvoiceDocument d = valid();
    d.extras = json::object{{"currency", "EUR"},           {"fxRateMicros", 4312000},
                            {"fxDate", "2026-02-27"},      {"fxTable", "040/A/NBP/2026"},
                            {"fxBasisDate", "2026-03-01"}, {"fxConfirmed", true}};
    return d;
}

QString messageOf(const InvoiceDocument& d) {
    try {
        validateInvoiceDocument(d);
        return {};
    } catch (const AppError& e) {
        return e.userMessage();
    }
}

TEST(InvoiceChecks, eachRuleRefusesWithItsMessage) {
    using Change = std::function<void(InvoiceDocument&)>;
    struct Case {
        const char* name;
        std::function<InvoiceDocument()> base;
        Change change;
        const char* message;  // "" passes
    };
    const char* kForeign =
        "Waluta obca jest dostępna dla zwykłej krajowej faktury VAT i jej korekt, bez zleceń, "
        "zaliczek, MPP i procedur szczególnych.";
    const char* kRate = "Pobierz aktualny kurs NBP dla dat dokumentu i potwierdź jego sprawdzenie.";
    const char* kRecipient = "Uzupełnij nazwę i adres odbiorcy albo pozostaw oba pola puste.";
    const char* kLines = "Sprawdź nazwy, ilości, ceny i VAT pozycji.";
    const char* kDates = "Sprawdź daty dokumentu.";
    const Case cases[] = {
        {"valid PLN", valid, [](InvoiceDocument&) {}, ""},
        {"valid EUR", euro, [](InvoiceDocument&) {}, ""},
        {"unknown currency", valid, [](InvoiceDocument& d) { d.extras["currency"] = "JPY"; },
         "Nieobsługiwana waluta."},
        {"EUR with an order", euro, [](InvoiceDocument& d) { d.orderId = QStringLiteral("o1"); },
         kForeign},
        {"EUR proforma", euro, [](InvoiceDocument& d) { d.kind = QStringLiteral("proforma"); },
         kForeign},
        {"EUR exempt line", euro, [](InvoiceDocument& d) { d.lines[0].vat = QStringLiteral("zw"); },
         kForeign},
        {"EUR rate of the sale date while issued earlier", euro,
         [](InvoiceDocument& d) { d.issueDate = QStringLiteral("2026-02-28"); }, kRate},
        {"EUR rate not confirmed", euro,
         [](InvoiceDocument& d) { d.extras["fxConfirmed"] = false; }, kRate},
        {"EUR correction is not held to the basis date", euro,
         [](InvoiceDocument& d) {
             d.kind = QStringLiteral("correction");
             d.extras["fxBasisDate"] = "2026-02-28";
         },
         ""},
        {"PLN ignores rate keys", valid,
         [](InvoiceDocument& d) {
             d.extras = json::object{{"fxConfirmed", "tak"}, {"fxDate", "x"}};
         },
         ""},
        {"mpp not a truth value", valid, [](InvoiceDocument& d) { d.extras["mpp"] = "tak"; },
         "Sprawdź oznaczenie MPP."},
        {"recipient name without address", valid,
         [](InvoiceDocument& d) { d.extras["recipientName"] = "Odbiorca"; }, kRecipient},
        {"recipient name of 513 characters", valid,
         [](InvoiceDocument& d) {
             d.extras["recipientName"] = base::toJsonString(QString(513, QLatin1Char('a')));
             d.extras["recipientAddress"] = "Adres";
         },
         kRecipient},
        {"wrong buyer NIP before an empty seller address", valid,
         [](InvoiceDocument& d) {
             d.buyer["nip"] = "1234567890";
             d.seller["address"] = "";
         },
         "Sprawdź polski NIP sprzedawcy i nabywcy."},
        {"empty seller address", valid, [](InvoiceDocument& d) { d.seller["address"] = "  "; },
         "Uzupełnij nazwę, adres i NIP sprzedawcy oraz nazwę i adres nabywcy."},
        {"empty buyer NIP passes", valid, [](InvoiceDocument& d) { d.buyer.erase("nip"); }, ""},
        {"no lines", valid, [](InvoiceDocument& d) { d.lines.clear(); }, kLines},
        {"negative price on a VAT invoice", valid,
         [](InvoiceDocument& d) { d.lines[0].price = -100; }, kLines},
        {"negative price on a correction", valid,
         [](InvoiceDocument& d) {
             d.kind = QStringLiteral("correction");
             d.lines[0].price = -100;
         },
         ""},
        {"quantity above the limit", valid,
         [](InvoiceDocument& d) { d.lines[0].quantity = 1000000001; }, kLines},
        {"exempt without a basis", valid,
         [](InvoiceDocument& d) {
             d.lines[0].vat = QStringLiteral("zw");
             d.exemption = QStringLiteral("   ");
         },
         "Podaj podstawę zwolnienia z VAT."},
        {"due before issue", valid,
         [](InvoiceDocument& d) {
             d.issueDate = QStringLiteral("2025-03-02");
             d.saleDate = QStringLiteral("2025-03-02");
             d.dueDate = QStringLiteral("2025-03-01");
         },
         "Termin płatności nie może poprzedzać daty wystawienia."},
        {"short date", valid, [](InvoiceDocument& d) { d.dueDate = QStringLiteral("2026-3-31"); },
         kDates},
        {"no such day, even before the due date compares", valid,
         [](InvoiceDocument& d) { d.issueDate = QStringLiteral("2026-02-30"); }, kDates},
        {"final without its proforma", valid,
         [](InvoiceDocument& d) { d.kind = QStringLiteral("final"); },
         "Wybierz proformę stanowiącą podstawę rozliczenia."},
        {"advance with its proforma", valid,
         [](InvoiceDocument& d) {
             d.kind = QStringLiteral("advance");
             d.settlement = json::object{{"contractId", "pf-1"}};
         },
         ""},
    };
    for (const auto& c : cases) {
        InvoiceDocument d = c.base();
        c.change(d);
        EXPECT_EQ(messageOf(d), QString::fromUtf8(c.message)) << c.name;
    }
}

}  // namespace
}  // namespace korvina::invoices
