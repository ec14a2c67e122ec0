/*
 * Checks how a bank statement in CSV becomes a list of transfers and how each transfer is then
 * paired with an issued invoice. The CSV tests feed whole texts to the parser and compare either
 * the parsed transfers or the exact message of the AppError it throws. The matching tests share
 * one list of documents and a fixed today, so that one fact at a time decides whether a document
 * is accepted. The last test pins the operation id, which is what lets a transfer recorded earlier
 * be recognised.
 */
#include "app/invoices/bank_import.h"

#include "app/platform/app_error.h"

#include <gtest/gtest.h>

namespace korvina::invoices {
namespace {

// The message of the parser's refusal, or "" when it accepts the text.
std::string refusalOf(const QString& text) {
    // Only AppError is turned into text; another exception type escapes and fails the calling
    // test.
    try {
        (void)parseBankCsv(text);
    } catch (const AppError& e) {
        return e.userMessage().toStdString();
    }
    return {};
}

// Ends in a line feed and counts as row 1, so the first row appended to it is row 2 in the
// messages.
const QString kHeader = QStringLiteral("id;data;kwota;tytul\n");
// Shared start of the row refusals. The parser adds " (wiersz N)", so a test either appends that
// suffix or compares just this prefix.
const std::string kBadRow =
    "Niepoprawny lub powtórzony przelew. Sprawdź ID, datę, dodatnią kwotę PLN i tytuł.";

TEST(BankCsv, awkwardButValidFilesParseToTheSameTransfers) {
    // Amounts are in grosze: the cells 123,5 and 123.50 both give 12350, and 1 gives 100.
    const QList<BankTransfer> expected{
        {"op-1", "2026-03-05", "Zapłata za FV/2026/03/0007; dziękuję \"Kowalski\"", 12350},
        {"op-2", "2026-03-06", "FV/2026/03/0008", 100}};
    // The quoted title holds a semicolon and doubled quotes, so splitting rows on every semicolon
    // or leaving the quotes doubled would fail each case.
    const QList<std::pair<const char*, QString>> cases{
        {"plain",
         "id;data;kwota;tytul\nop-1;2026-03-05;123,5;\"Zapłata za FV/2026/03/0007; dziękuję "
         "\"\"Kowalski\"\"\"\nop-2;2026-03-06;1;FV/2026/03/0008\n"},
        {"BOM, CR LF, capital header, no last line end",
         QStringLiteral("\uFEFFID;Data;Kwota;Tytul\r\nop-1;2026-03-05;123.50;\"Zapłata za "
                        "FV/2026/03/0007; dziękuję \"\"Kowalski\"\"\"\r\nop-2;2026-03-06;1;"
                        "FV/2026/03/0008")},
        {"blank and separator-only rows, spaces round cells",
         "\n;;;\nid;data;kwota;tytul\n\n  op-1 ; 2026-03-05 ;123,50; \"Zapłata za "
         "FV/2026/03/0007; dziękuję \"\"Kowalski\"\"\" \n;;\n\nop-2;2026-03-06;1,00;"
         "FV/2026/03/0008\n\n"},
    };
    for (const auto& [what, text] : cases) {
        // Caught per case, so a refusal is reported under the case's name and the remaining cases
        // still run.
        try {
            EXPECT_EQ(parseBankCsv(text), expected) << what;
        } catch (const AppError& e) {
            ADD_FAILURE() << what << ": " << e.userMessage().toStdString();
        }
    }
}

TEST(BankCsv, amountsAreReadInGroszeAndBadCellsRefuseTheWholeFile) {
    // The largest amount has eight digits before the comma; its 9999999999 grosze do not fit in 32
    // bits.
    const QList<std::pair<QString, std::int64_t>> amounts{
        {"1", 100}, {"1,5", 150}, {"1.50", 150}, {"99999999,99", 9999999999}};
    for (const auto& [cell, minor] : amounts) {
        const QList<BankTransfer> t = parseBankCsv(kHeader + "a;2026-03-05;" + cell + ";FV 1");
        ASSERT_EQ(t.size(), 1);
        EXPECT_EQ(t.first().amountMinor, minor) << cell.toStdString();
    }
    // In order: three decimals, a space between digits, a minus sign, nine digits, nothing, a
    // comma with no digits after it, and letters. Cutting the message to the prefix's length drops
    // the row suffix.
    for (const QString& cell : {"1,505", "1 000", "-5", "123456789", "", "1,", "abc"})
        EXPECT_EQ(refusalOf(kHeader + "a;2026-03-05;" + cell + ";FV 1").substr(0, kBadRow.size()),
                  kBadRow)
            << cell.toStdString();
    // Zero is well formed, so it gets a message of its own instead of the bad row one.
    EXPECT_EQ(refusalOf(kHeader + "a;2026-03-05;0,00;FV 1"),
              "Import obsługuje tylko dodatnie wpłaty PLN.");
}

TEST(BankCsv, refusalsSayWhatIsWrongAndWhatWasExpected) {
    // A date must exist and be zero padded, a row must have exactly four cells, and an id may not
    // repeat. In the repeat case the header is row 1, a is 2 and b is 3, so the second a is
    // reported at row 4. Header names are compared strictly, so "tytuł" is refused, while a header
    // split by commas gets the hint about semicolons.
    const QList<std::pair<QString, std::string>> cases{
        {kHeader + "a;2026-02-30;10;FV 1", kBadRow + " (wiersz 2)"},
        {kHeader + "a;2026-3-05;10;FV 1", kBadRow + " (wiersz 2)"},
        {kHeader + "a;2026-03-05;10;FV 1\nb;2026-03-05;10;FV 2\na;2026-03-05;10;FV 3",
         kBadRow + " (wiersz 4)"},
        {kHeader + "a;2026-03-05;10", kBadRow + " (wiersz 2)"},
        {kHeader + "a;2026-03-05;10;FV 1;nadmiar", kBadRow + " (wiersz 2)"},
        {kHeader + ";2026-03-05;10;FV 1", kBadRow + " (wiersz 2)"},
        {kHeader + "a;2026-03-05;10;\"FV 1", "Niezamknięty cudzysłów w CSV."},
        {"",
         "Wymagany nagłówek: id;data;kwota;tytul. Waluta wyłącznie PLN. Oczekiwany plik CSV "
         "w UTF-8, kolumny oddzielone średnikiem: id;data;kwota;tytul."},
        {"id;data;kwota;tytuł\na;2026-03-05;10;FV 1",
         "Wymagany nagłówek: id;data;kwota;tytul. Waluta wyłącznie PLN. Oczekiwany plik CSV w "
         "UTF-8, kolumny oddzielone średnikiem: id;data;kwota;tytul."},
        {"id,data,kwota,tytul\na,2026-03-05,10,FV 1",
         "Wymagany nagłówek: id;data;kwota;tytul. Waluta wyłącznie PLN. Kolumny muszą być "
         "oddzielone średnikiem (;)."},
    };
    for (const auto& [text, message] : cases) EXPECT_EQ(refusalOf(text), message) << message;

    QString many = kHeader;
    // One row over the limit of 1000. The ids differ, so the refusal cannot come from a repeated
    // id.
    for (int i = 0; i < 1001; ++i) many += QStringLiteral("op-%1;2026-03-05;1;FV\n").arg(i);
    EXPECT_EQ(refusalOf(many), "Zaimportuj maksymalnie 1000 przelewów naraz.");
    // With the header's 20 characters the text has 2000020, still below 2 × 1024 × 1024 = 2097152,
    // so the limit is a decimal one. The row also lacks cells, yet the size is what gets reported.
    EXPECT_EQ(refusalOf(kHeader + QString(2000000, QLatin1Char('x'))), "Plik przekracza 2 MB.");

    // A Windows-1250 export: "ł" as one byte.
    try {
        (void)decodeBankCsv(
            QByteArray("id;data;kwota;tytul\na;2026-03-05;10;Wp\xb3"
                       "ata"));
        // Without this line a decoder that accepted the bytes would let the test pass silently.
        ADD_FAILURE() << "not UTF-8 was accepted";
    } catch (const AppError& e) {
        EXPECT_EQ(e.userMessage().toStdString(),
                  "Plik nie jest zapisany w UTF-8. Oczekiwany plik CSV w UTF-8, kolumny "
                  "oddzielone średnikiem: id;data;kwota;tytul.");
    }
    // Here "ł" is the two bytes C5 82. The literal is split because the "a" that follows would
    // otherwise be read as one more hex digit of the escape.
    EXPECT_EQ(decodeBankCsv("Wp\xc5\x82"
                            "ata"),
              QStringLiteral("Wpłata"));
}

// Quantity is in thousandths, so 1000 is one piece. A net price of 10000 with 23% VAT leaves 12300
// grosze owed.
InvoiceDocument issued(const QString& number, std::int64_t price, const QString& issueDate) {
    InvoiceDocument d;
    d.id = "id-" + number;
    d.companyId = "company-1";
    d.state = "issued";
    d.number = number;
    d.issueDate = d.saleDate = issueDate;
    d.dueDate = issueDate;
    d.lines = {InvoiceLine{
        .name = "Malowanie", .quantity = 1000, .unit = "szt.", .price = price, .vat = "23"}};
    return d;
}

QStringList numbersOf(const QList<InvoiceDocument>& documents) {
    QStringList numbers;
    for (const InvoiceDocument& d : documents) numbers.append(d.number);
    return numbers;
}

TEST(BankMatching, theNumberMustStandAloneInTheTitleAndTheInvoiceMustBeAbleToTakeTheMoney) {
    const QDate today(2026, 3, 20);
    InvoiceDocument proforma = issued("PF/2026/01/0007", 10000, "2026-03-01");
    proforma.kind = "proforma";
    InvoiceDocument euro = issued("FV/2026/01/0009", 10000, "2026-03-01");
    euro.extras = json::object{{"currency", "EUR"}, {"fxRateMicros", 4300000}};
    InvoiceDocument draft = issued("FV/2026/01/0010", 10000, "2026-03-01");
    draft.state = "draft";
    // The first three numbers are prefixes of one another (000, 0007, 00071), so a plain substring
    // search would return too many.
    const QList<InvoiceDocument> docs{issued("FV/2025/01/0007", 10000, "2026-03-01"),
                                      issued("FV/2025/01/000", 10000, "2026-03-01"),
                                      issued("FV/2025/01/00071", 10000, "2026-03-01"),
                                      issued("FV/2026/02/0001", 10000, "2026-03-10"),
                                      proforma,
                                      euro,
                                      draft};
    const auto match = [&](const QString& title, std::int64_t amount,
                           const QString& date = "2026-03-05") {
        return numbersOf(
            matchingInvoicesForTransfer(BankTransfer{"t", date, title, amount}, docs, today));
    };
    // Exactly the gross amount is accepted; one grosz more, 12301, is refused below.
    EXPECT_EQ(match("Zapłata za FV/2025/01/0007", 12300), QStringList({"FV/2025/01/0007"}));
    // Letter case is ignored, and a full stop may follow the number.
    EXPECT_EQ(match("zapłata za fv/2025/01/0007.", 100), QStringList({"FV/2025/01/0007"}));
    EXPECT_EQ(match("FV/2025/01/0007,FV/2025/01/000 razem", 100),
              QStringList({"FV/2025/01/0007", "FV/2025/01/000"}));
    EXPECT_EQ(match("Faktura nr:FV/2025/01/00071", 100), QStringList({"FV/2025/01/00071"}));
    EXPECT_EQ(match("XFV/2025/01/0007", 100), QStringList());
    EXPECT_EQ(match("Zapłata za FV/2025/01/0007", 12301), QStringList());  // more than owed
    EXPECT_EQ(match("FV/2026/02/0001", 100), QStringList());  // paid before it was issued
    // A transfer made on the day of issue is early enough.
    EXPECT_EQ(match("FV/2026/02/0001", 100, "2026-03-10"), QStringList({"FV/2026/02/0001"}));
    EXPECT_EQ(match("FV/2025/01/0007", 100, "2026-03-21"), QStringList());  // in the future
    // Amount and date would suit all three, so they are left out for being a proforma, in euro,
    // and a draft.
    EXPECT_EQ(match("PF/2026/01/0007 FV/2026/01/0009 FV/2026/01/0010", 100), QStringList());

    // Two invoices fit, so the review proposes neither and leaves the choice to the user.
    const BankTransfer two{"t2", "2026-03-05", "FV/2025/01/0007 i FV/2025/01/000", 100};
    const BankTransferReview ambiguous = reviewBankTransfer(two, "company-1", docs, {}, today);
    EXPECT_EQ(ambiguous.status, "Brak jednoznacznego dopasowania — sprawdź ręcznie");
    EXPECT_FALSE(ambiguous.match);
    const BankTransfer one{"t1", "2026-03-05", "za FV/2025/01/0007", 5000};
    const BankTransferReview proposal = reviewBankTransfer(one, "company-1", docs, {}, today);
    EXPECT_EQ(proposal.heading, "2026-03-05 · 50,00 zł");
    EXPECT_EQ(proposal.status, "Propozycja: FV/2025/01/0007");
    ASSERT_TRUE(proposal.match);
    // The fourth argument holds ids of transfers already recorded; finding t1 there wins over the
    // proposal.
    EXPECT_EQ(reviewBankTransfer(one, "company-1", docs, {"t1"}, today).status,
              "Wpłata już zapisana — pomijamy");

    // Recorded earlier, maybe on another computer: its payment carries the operation id.
    QList<InvoiceDocument> paid = docs;
    paid[0].payments.push_back(
        json::object{{"id", base::toJsonString(bankTransferOperationId("company-1", "t1"))},
                     {"amount", 5000},
                     {"date", "2026-03-05"}});
    // The id set is empty and 7300 grosze are still owed, so only the operation id on the payment
    // stops 5000 from being proposed again.
    const BankTransferReview recorded = reviewBankTransfer(one, "company-1", paid, {}, today);
    EXPECT_EQ(recorded.status, "Wpłata już zapisana — pomijamy");
    EXPECT_FALSE(recorded.match);
}

TEST(BankMatching, theOperationIdIsStablePerCompanyAndTransfer) {
    // sha256sum of "company-1|op-1"
    EXPECT_EQ(bankTransferOperationId("company-1", "op-1"),
              "bank-f1f44c428734abf9c4b878224231b47380101395508d2618ce4e594ed3856f19");
    // Banks may reuse an id across accounts, so the company is part of the hash.
    EXPECT_NE(bankTransferOperationId("company-1", "op-1"),
              bankTransferOperationId("company-2", "op-1"));
    EXPECT_EQ(bankTransferNote({"op-1", "2026-03-05", "FV 1", 100}), "Import bankowy op-1: FV 1");
}

}  // namespace
}  // namespace korvina::invoices
