#include "app/invoices/output/fa3_export_check.h"

#include "tests/invoice_output/fa3_test_support.h"

#include <gtest/gtest.h>

#include <functional>

namespace korvina::invoices {
namespace {

const QString kData = QStringLiteral("Uzupełnij poprawne dane sprzedawcy, nabywcy i pozycji.");
const QString kNumber = QStringLiteral("Dokument musi mieć zatwierdzony numer faktury.");
const QString kSync = QStringLiteral("Najpierw zsynchronizuj dokument.");
const QString kProforma = QStringLiteral("Proformy nie są wysyłane do KSeF.");
const QString kRates = QStringLiteral("Ten etap obsługuje krajowe stawki VAT 23%, 8% i 5%.");
const QString kCorrection = QStringLiteral(
    "Korekta wymaga danych i przyczyny oraz przyjętej w KSeF TEST faktury pierwotnej.");
const QString kPayments = QStringLiteral(
    "Obsługiwane są dodatnie wpłaty do zwykłej faktury, dokonane najpóźniej w dniu "
    "wystawienia; zwroty korekt wymagają rozszerzenia.");
const QString kOpening = QStringLiteral(
    "Wpłata przeniesiona ze zlecenia wymaga potwierdzenia rzeczywistej daty zapłaty przed "
    "eksportem.");
const QString kRefund = QStringLiteral("Zwrot nie może przekraczać otrzymanych wpłat.");
const QString kOverpaid = QStringLiteral("Suma wpłat przekracza kwotę faktury.");
const QString kForeign = QStringLiteral("Transakcje zagraniczne wymagają rozszerzenia integracji.");
const QString kParty512 = QStringLiteral("Nazwa lub adres przekracza limit 512 znaków.");
const QString kLongNumber = QStringLiteral("Numer faktury jest za długi.");
const QString kLines200 = QStringLiteral("Ten etap obsługuje maksymalnie 200 pozycji faktury.");
const QString kLineText = QStringLiteral("Nazwa lub jednostka pozycji przekracza limit FA(3).");
const QString kRecipient =
    QStringLiteral("Uzupełnij nazwę i adres odbiorcy albo pozostaw oba pola puste.");
const QString kAccount = QStringLiteral("Numer rachunku bankowego musi mieć od 10 do 34 znaków.");
const QString kMethod = QStringLiteral("Podaj formę płatności (najwyżej 256 znaków).");
const QString kNotes = QStringLiteral("Uwagi przekraczają limit 3500 znaków FA(3).");
const QString kReferences =
    QStringLiteral("Sprawdź numery faktur zaliczkowych: najwyżej 100, każdy do 256 znaków.");

struct Case {
    const char* name;
    std::function<InvoiceDocument()> document;
    QStringList expected;
};

InvoiceDocument changed(InvoiceDocument d, const std::function<void(InvoiceDocument&)>& change) {
    change(d);
    return d;
}

std::function<InvoiceDocument()> invoiceWith(std::function<void(InvoiceDocument&)> change) {
    return [change] { return changed(fa3Invoice(), change); };
}

std::function<InvoiceDocument()> advanceWith(std::function<void(InvoiceDocument&)> change) {
    return [change] { return changed(fa3Advance(), change); };
}

std::function<InvoiceDocument()> finalWith(std::function<void(InvoiceDocument&)> change) {
    return [change] { return changed(fa3Final(), change); };
}

void setContractLines(InvoiceDocument& d, const QList<InvoiceLine>& lines) {
    d.settlement["contractLines"] = fa3LinesJson(lines);
}

void runCases(const QList<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(checkFa3Export(c.document()), c.expected);
    }
}

TEST(Fa3ExportCheck, documentsAndTheirStates) {
    runCases({
        {"valid invoice", invoiceWith([](InvoiceDocument&) {}), {}},
        {"valid advance", advanceWith([](InvoiceDocument&) {}), {}},
        {"valid final", finalWith([](InvoiceDocument&) {}), {}},
        {"valid euro invoice", [] { return fa3EuroInvoice(); }, {}},
        {"proforma", invoiceWith([](InvoiceDocument& d) { d.kind = "proforma"; }), {kProforma}},
        {"draft", invoiceWith([](InvoiceDocument& d) { d.state = "draft"; }), {kNumber}},
        {"blank number", invoiceWith([](InvoiceDocument& d) { d.number = "  "; }), {kNumber}},
        {"not synced", invoiceWith([](InvoiceDocument& d) { d.pendingSync = true; }), {kSync}},
        {"invalid data",
         invoiceWith([](InvoiceDocument& d) { d.buyer["address"] = " "; }),
         {kData}},
        {"rates other than 23, 8, 5, once",
         invoiceWith([](InvoiceDocument& d) {
             d.exemption = "art. 43 ust. 1 pkt 37";
             d.lines = {fa3Line(1000, 100, "0"), fa3Line(1000, 100, "zw"),
                        fa3Line(1000, 100, "np")};
         }),
         {kRates}},
        {"correction with its data",
         invoiceWith([](InvoiceDocument& d) {
             d.kind = "correction";
             d.originalId = "o-1";
             d.originalNumber = "FV/0001/2026";
             d.originalIssueDate = "2026-03-01";
             d.reason = "Zła cena";
         }),
         {}},
        {"correction without a reason",
         invoiceWith([](InvoiceDocument& d) {
             d.kind = "correction";
             d.originalId = "o-1";
             d.originalNumber = "FV/0001/2026";
             d.originalIssueDate = "2026-03-01";
             d.reason = " ";
         }),
         {kCorrection}},
        {"issues in rule order",
         invoiceWith([](InvoiceDocument& d) {
             d.state = "draft";
             d.pendingSync = true;
             d.buyer["country"] = "DE";
             d.number = QString(257, QLatin1Char('F'));
         }),
         {kNumber, kSync, kForeign, kLongNumber}},
    });
}

TEST(Fa3ExportCheck, paymentRules) {
    runCases({
        {"after the issue date is not counted",
         invoiceWith([](InvoiceDocument& d) {
             d.payments = {fa3Payment("2026-03-06", 100, "opening"),
                           fa3Payment("bad", 5, "offset")};
         }),
         {}},
        {"on the issue date is counted",
         invoiceWith(
             [](InvoiceDocument& d) { d.payments = {fa3Payment("2026-03-05", 100, "opening")}; }),
         {kOpening}},
        {"a text that names no day",
         invoiceWith([](InvoiceDocument& d) { d.payments = {fa3Payment("2026-02-30", 100)}; }),
         {kPayments}},
        {"no date or a fractional amount",
         invoiceWith([](InvoiceDocument& d) {
             d.payments = {json::object{{"amount", 100}},
                           json::object{{"date", "2026-03-01"}, {"amount", 1.5}}};
         }),
         {kPayments}},
        {"100 counted",
         invoiceWith([](InvoiceDocument& d) {
             for (int i = 0; i < 100; ++i) d.payments.push_back(fa3Payment("2026-03-01", 1));
         }),
         {}},
        {"101 counted",
         invoiceWith([](InvoiceDocument& d) {
             for (int i = 0; i < 101; ++i) d.payments.push_back(fa3Payment("2026-03-01", 1));
         }),
         {kPayments}},
        {"refunds above receipts",
         invoiceWith([](InvoiceDocument& d) {
             d.payments = {fa3Payment("2026-03-01", 1000), fa3Payment("2026-03-02", -1500)};
         }),
         {kRefund}},
        {"advance paid above its total",
         advanceWith([](InvoiceDocument& d) { d.payments = {fa3Payment("2026-03-01", 49201)}; }),
         {kOverpaid}},
        {"advance paid exactly",
         advanceWith([](InvoiceDocument& d) {
             d.payments = {fa3Payment("2026-03-01", 49000), fa3Payment("2026-03-02", 200),
                           fa3Payment("2026-03-09", 900)};
         }),
         {}},
    });
}

TEST(Fa3ExportCheck, partiesAndLimits) {
    const QString s512(512, QLatin1Char('a'));
    const QString s513(513, QLatin1Char('a'));
    runCases({
        {"foreign buyer",
         invoiceWith([](InvoiceDocument& d) { d.buyer["country"] = "DE"; }),
         {kForeign}},
        {"long seller name and buyer address, once",
         invoiceWith([&](InvoiceDocument& d) {
             d.seller["name"] = base::toJsonString(s513);
             d.buyer["address"] = base::toJsonString(s513);
         }),
         {kParty512}},
        {"512 characters pass",
         invoiceWith([&](InvoiceDocument& d) {
             d.seller["name"] = base::toJsonString(s512);
             d.lines[0].name = s512;
             d.lines[0].unit = QString(256, QLatin1Char('u'));
         }),
         {}},
        {"line name over 512",
         invoiceWith([&](InvoiceDocument& d) { d.lines[1].name = s513; }),
         {kLineText}},
        {"unit over 256",
         invoiceWith([](InvoiceDocument& d) { d.lines[0].unit = QString(257, QLatin1Char('u')); }),
         {kLineText}},
        {"200 lines",
         invoiceWith([](InvoiceDocument& d) {
             d.lines.clear();
             for (int i = 0; i < 200; ++i) d.lines.append(fa3Line(1000, 100, "23"));
         }),
         {}},
        {"201 lines",
         invoiceWith([](InvoiceDocument& d) {
             d.lines.clear();
             for (int i = 0; i < 201; ++i) d.lines.append(fa3Line(1000, 100, "23"));
         }),
         {kLines200}},
    });
}

// Advance and final invoices write their contract lines, which were never looked at.
TEST(Fa3ExportCheck, contractLinesAreCheckedLikeTheDocumentsOwn) {
    QList<InvoiceLine> many;
    for (int i = 0; i < 201; ++i) many.append(fa3Line(1000, 100, "23"));
    runCases({
        {"advance order at 0 %",
         advanceWith([](InvoiceDocument& d) { setContractLines(d, {fa3Line(1000, 100, "0")}); }),
         {kRates}},
        {"final contract line of quantity 0",
         finalWith([](InvoiceDocument& d) { setContractLines(d, {fa3Line(0, 100, "23")}); }),
         {kData}},
        {"advance contract line without a unit",
         advanceWith([](InvoiceDocument& d) {
             InvoiceLine line = fa3Line(1000, 100, "23");
             line.unit = "  ";
             setContractLines(d, {line});
         }),
         {kData}},
        {"no contract lines",
         advanceWith([](InvoiceDocument& d) { setContractLines(d, {}); }),
         {kData}},
        {"unreadable contract lines",
         finalWith([](InvoiceDocument& d) { d.settlement["contractLines"] = "three lines"; }),
         {kData}},
        {"201 contract lines",
         finalWith([&](InvoiceDocument& d) { setContractLines(d, many); }),
         {kLines200}},
        {"contract line name over 512",
         advanceWith([](InvoiceDocument& d) {
             InvoiceLine line = fa3Line(1000, 100, "8");
             line.name = QString(513, QLatin1Char('n'));
             setContractLines(d, {line});
         }),
         {kLineText}},
        {"a VAT invoice's contract lines are not written",
         invoiceWith([](InvoiceDocument& d) { setContractLines(d, {fa3Line(0, 100, "zw")}); }),
         {}},
    });
}

// What the schema refuses and the rules above let through.
TEST(Fa3ExportCheck, valuesTheSchemaLimitsAreRefusedBeforeWriting) {
    runCases({
        {"recipient name of blanks with an address",
         invoiceWith([](InvoiceDocument& d) {
             d.extras["recipientName"] = "   ";
             d.extras["recipientAddress"] = "ul. Ptasia 3";
         }),
         {kRecipient}},
        {"recipient with an address of blanks",
         invoiceWith([](InvoiceDocument& d) {
             d.extras["recipientName"] = "Oddział";
             d.extras["recipientAddress"] = " ";
         }),
         {kRecipient}},
        {"both blank",
         invoiceWith([](InvoiceDocument& d) {
             d.extras["recipientName"] = "  ";
             d.extras["recipientAddress"] = " ";
         }),
         {}},
        {"account of 9 characters",
         invoiceWith([](InvoiceDocument& d) { d.account = "PL 1234 567"; }),
         {kAccount}},
        {"account of 35 characters",
         invoiceWith([](InvoiceDocument& d) { d.account = QString(35, QLatin1Char('1')); }),
         {kAccount}},
        {"account of blanks", invoiceWith([](InvoiceDocument& d) { d.account = "   "; }), {}},
        {"blank other method", invoiceWith([](InvoiceDocument& d) { d.method = " "; }), {kMethod}},
        {"long other method",
         invoiceWith([](InvoiceDocument& d) { d.method = QString(257, QLatin1Char('m')); }),
         {kMethod}},
        {"notes over 3500",
         invoiceWith([](InvoiceDocument& d) { d.notes = QString(3501, QLatin1Char('n')); }),
         {kNotes}},
        {"advance reference without a number",
         finalWith([](InvoiceDocument& d) {
             d.settlement["references"] = json::array{json::object{{"number", " "}}};
         }),
         {kReferences}},
        {"101 references",
         finalWith([](InvoiceDocument& d) {
             json::array references;
             for (int i = 0; i < 101; ++i)
                 references.emplace_back(json::object{{"number", "FZ/1"}});
             d.settlement["references"] = references;
         }),
         {kReferences}},
    });
}

TEST(Fa3ExportCheck, sharedValuesAreThoseTheWriterUses) {
    EXPECT_EQ(fa3TaxNumber(json::object{{"nip", "PL 123-456-32-18"}}),
              QStringLiteral("1234563218"));
    EXPECT_EQ(fa3TaxNumber(json::object{}), QString());
    InvoiceDocument d = fa3Invoice();
    d.account = QStringLiteral("PL61\t1090 1014\u00A00000 0712 1981 2874");
    EXPECT_EQ(fa3BankAccount(d), QStringLiteral("PL61109010140000071219812874"));
    d.kind = QStringLiteral("correction");
    d.payments = {fa3Payment("2026-03-01", 100)};
    EXPECT_TRUE(fa3CountedPayments(d).isEmpty());
}

}  // namespace
}  // namespace korvina::invoices
