// The invoice editor's document state: its start values from each source, the order lines, the
// typed decimals, the 900 ms autosave and the document built back from the form.
#include "app/invoices/invoice_draft_editor.h"

#include "app/invoices/invoice_advances.h"
#include "app/invoices/invoice_registry.h"
#include "app/invoices/invoice_totals.h"
#include "app/platform/app_error.h"
#include "app/platform/clock.h"
#include "tests/invoices/invoice_test_support.h"
#include "tests/support/wait.h"

#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <chrono>

namespace korvina::invoices {
namespace {

using namespace std::chrono_literals;

core::AppData shop() {
    core::AppData app = invoiceShop();
    return app;
}

core::Order paintingOrder() {
    core::Order o;
    o.id = QStringLiteral("o1");
    o.number = QStringLiteral("ZL/2026/14");
    o.customerId = QStringLiteral("c1");
    o.itemName = QStringLiteral("Brama");
    o.quantity = 3;
    o.areaM2 = 12.5;
    o.paintingPricePerM2 = 40.0;
    o.addVat = true;
    o.requiresSandblasting = true;
    o.sandblastingBillingMode = QStringLiteral("hour");
    o.sandblastingHours = 2;
    o.sandblastingHourlyRate = 150.0;
    o.revenueGross = 984.0;
    return o;
}

class DraftEditorTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    InvoiceDraftEditor& open(InvoiceDraftInputs inputs, const core::AppData& app = shop()) {
        editor = std::make_unique<InvoiceDraftEditor>(clock, &registry);
        initInvoiceDraftEditor(*editor, app, inputs);
        return *editor;
    }

    QTemporaryDir dir;
    ManualClock clock{QDateTime(QDate(2026, 1, 20), QTime(10, 0))};
    InvoiceRegistry registry{invoiceRegistryPath(dir.path(), QStringLiteral("company-1")),
                             QStringLiteral("company-1"), nullptr, clock};
    std::unique_ptr<InvoiceDraftEditor> editor;
};

TEST_F(DraftEditorTest, aNewDraftTakesTheSettingsAndFallsBackToTheCompany) {
    InvoiceDraftEditor& e = open({.settings = json::object{{"days", 30},
                                                           {"account", "PL61 1090"},
                                                           {"exemption", "art. 43"},
                                                           {"vat", "8"},
                                                           {"invoiceLogo", "iVBOR"}}});
    EXPECT_EQ(e.document.companyId, QStringLiteral("company-1"));
    EXPECT_EQ(e.kind, QStringLiteral("invoice"));
    EXPECT_EQ(e.currency, QStringLiteral("PLN"));
    EXPECT_EQ(e.language, QStringLiteral("pl"));
    EXPECT_EQ(e.method, QStringLiteral("Przelew"));
    EXPECT_EQ(e.issueDate, QDate(2026, 1, 20));
    EXPECT_EQ(e.dueDate, QDate(2026, 2, 19));
    EXPECT_EQ(e.text(QStringLiteral("sellerName")), QStringLiteral("Lakiernia Korvina"));
    EXPECT_EQ(e.text(QStringLiteral("sellerNip")), QStringLiteral("1234563218"));
    EXPECT_EQ(e.text(QStringLiteral("exemption")), QStringLiteral("art. 43"));
    EXPECT_EQ(e.text(QStringLiteral("account")), QStringLiteral("PL61 1090"));
    EXPECT_EQ(e.document.extras.at("logo"), json::value("iVBOR"));
    ASSERT_EQ(e.rows().size(), 1);
    EXPECT_EQ(e.rows()[0], (LineRowEditor{.name = QStringLiteral("Malowanie proszkowe"),
                                          .quantity = QStringLiteral("1,0"),
                                          .price = QStringLiteral("0,0"),
                                          .unit = QStringLiteral("usł."),
                                          .discount = QStringLiteral("0,0"),
                                          .vat = QStringLiteral("8"),
                                          .priceMode = QStringLiteral("net")}));
    // Opening is no edit.
    EXPECT_FALSE(e.dirty);
    EXPECT_FALSE(e.autosavePending());

    core::AppData nameless = shop();
    nameless.company.companyName.reset();
    InvoiceDraftEditor& plain = open({}, nameless);
    EXPECT_EQ(plain.text(QStringLiteral("sellerName")), QString());
    EXPECT_EQ(plain.dueDate, QDate(2026, 2, 3));

    core::AppData none = shop();
    none.company.companyId.reset();
    EXPECT_THROW(open({}, none), AppError);
}

TEST_F(DraftEditorTest, theDueDateCountsCalendarDaysAcrossAClockChange) {
    // Late in the evening before the spring change: 24-hour steps land on the wrong day.
    const QTimeZone warsaw("Europe/Warsaw");
    ASSERT_TRUE(warsaw.isValid());
    clock.setNow(QDateTime(QDate(2026, 3, 28), QTime(23, 30), warsaw));
    EXPECT_EQ(open({.settings = json::object{{"days", 1}}}).dueDate, QDate(2026, 3, 29));
    // Just after midnight before the autumn change: 24-hour steps fall short by a day.
    clock.setNow(QDateTime(QDate(2026, 10, 25), QTime(0, 30), warsaw));
    EXPECT_EQ(open({.settings = json::object{{"days", 14}}}).dueDate, QDate(2026, 11, 8));
}

TEST_F(DraftEditorTest, aGivenDocumentKeepsItsValuesAndALogoOnlyWhenADraftHasNone) {
    InvoiceDocument d = issuedInvoice({netLine(1500, 1999, QStringLiteral("23"), 1250)});
    d.extras = json::object{{"currency", "EUR"},          {"mpp", true},
                            {"language", "pl-en"},        {"fxRateMicros", 4280100},
                            {"fxDate", "2026-02-27"},     {"fxConfirmed", "yes"},
                            {"recipientName", "Odbiorca"}};
    const json::object settings{{"invoiceLogo", "NEW"}};
    InvoiceDraftEditor& e = open({.settings = settings, .document = d, .initialStep = 7});
    EXPECT_EQ(e.step, 2);
    EXPECT_EQ(e.currency, QStringLiteral("EUR"));
    EXPECT_TRUE(e.mpp);
    EXPECT_FALSE(e.fxConfirmed);  // only exactly true counts
    EXPECT_EQ(e.language, QStringLiteral("pl-en"));
    EXPECT_EQ(e.fx, (json::object{{"fxRateMicros", 4280100}, {"fxDate", "2026-02-27"}}));
    EXPECT_EQ(e.text(QStringLiteral("recipientName")), QStringLiteral("Odbiorca"));
    EXPECT_EQ(e.text(QStringLiteral("buyerName")), QStringLiteral("Stal-Bud"));
    EXPECT_FALSE(e.document.extras.contains("logo"));  // issued documents keep their look
    ASSERT_EQ(e.rows().size(), 1);
    EXPECT_EQ(lineFromRow(e.rows()[0]), d.lines[0]);

    d.state = QStringLiteral("draft");
    EXPECT_EQ(open({.settings = settings, .document = d}).document.extras.at("logo"),
              json::value("NEW"));
    d.extras["logo"] = "OLD";
    EXPECT_EQ(open({.settings = settings, .document = d}).document.extras.at("logo"),
              json::value("OLD"));
}

TEST_F(DraftEditorTest, aCorrectionFindsItsOriginalAndItsFormIsThePerRateDifference) {
    InvoiceDocument original = issuedInvoice(
        {netLine(1000, 10000, QStringLiteral("23")), netLine(2000, 5000, QStringLiteral("8"))});
    InvoiceDocument correction = original;
    correction.id = QStringLiteral("k1");
    correction.kind = QStringLiteral("correction");
    correction.state = QStringLiteral("draft");
    correction.number.clear();
    correction.originalId = original.id;
    correction.originalNumber = original.number;
    correction.lines.clear();
    correction.replacementLines = {netLine(1000, 10000, QStringLiteral("23")),
                                   netLine(1000, 5000, QStringLiteral("8"))};
    InvoiceDraftEditor& e = open({.documents = {original}, .document = correction});
    EXPECT_EQ(e.document.originalLines, original.lines);
    EXPECT_EQ(e.document.originalIssueDate, original.issueDate);
    ASSERT_EQ(e.rows().size(), 2);

    e.setText(QStringLiteral("reason"), QStringLiteral("  Zwrot części  "));
    const InvoiceDocument built = documentFromDraftEditor(e);
    EXPECT_EQ(built.reason, QStringLiteral("Zwrot części"));
    EXPECT_EQ(built.lines, negatedLines(original.lines) + correction.replacementLines);
    EXPECT_EQ(built.replacementLines, correction.replacementLines);
    // Only the 8 % rate changes: one unit of 50,00 zł less.
    const QList<VatRateTotal> totals = documentVatRateTotals(built);
    ASSERT_EQ(totals.size(), 2);
    EXPECT_EQ(totals[0], (VatRateTotal{QStringLiteral("23"), 0, 0, 0}));
    EXPECT_EQ(totals[1], (VatRateTotal{QStringLiteral("8"), -5000, -400, -5400}));

    // Without its original in the list, a correction has no rows to add and no default row.
    correction.replacementLines.clear();
    EXPECT_TRUE(open({.document = correction}).rows().isEmpty());
}

TEST_F(DraftEditorTest, aFinalInvoiceDeductsItsAdvancesButKeepsItsContractLines) {
    InvoiceDocument final = issuedInvoice({netLine(1000, 100000, QStringLiteral("23"))});
    final.kind = QStringLiteral("final");
    final.state = QStringLiteral("draft");
    const QList<InvoiceLine> advance = {grossLine(1000, 30000, QStringLiteral("23"))};
    final.settlement = json::object{
        {"contractLines", invoiceLinesToJson(final.lines)},
        {"references",
         json::array{json::object{{"id", "z1"}, {"lines", invoiceLinesToJson(advance)}}}}};
    InvoiceDraftEditor& e = open({.document = final});
    ASSERT_EQ(e.rows().size(), 1);
    const InvoiceDocument built = documentFromDraftEditor(e);
    EXPECT_EQ(built.lines, final.lines + negatedLines(advance));
    EXPECT_EQ(contractLinesOf(built), final.lines);
    EXPECT_EQ(built.settlement.at("references"), final.settlement.at("references"));
    EXPECT_TRUE(built.replacementLines.isEmpty());
}

TEST_F(DraftEditorTest, anOrderFillsTheBuyerAndRowsAtTheRateItWasPricedWith) {
    // The settings' default rate is for new lines; the order was priced at 23 %.
    InvoiceDraftEditor& e =
        open({.settings = json::object{{"vat", "8"}}, .order = paintingOrder()});
    EXPECT_EQ(e.orderId, QStringLiteral("o1"));
    EXPECT_EQ(e.orderNumber, QStringLiteral("ZL/2026/14"));
    EXPECT_EQ(e.text(QStringLiteral("buyerName")), QStringLiteral("Stal-Bud"));
    EXPECT_EQ(e.text(QStringLiteral("buyerNip")), QStringLiteral("5260250274"));
    ASSERT_EQ(e.rows().size(), 2);
    for (const LineRowEditor& row : e.rows()) EXPECT_EQ(row.vat, QStringLiteral("23"));
    EXPECT_TRUE(e.dirty);
    EXPECT_TRUE(e.autosavePending());
    // The invoice comes to the order's gross.
    EXPECT_EQ(documentGrossMinor(documentFromDraftEditor(e)), 98400);

    core::Order internal = paintingOrder();
    internal.isInternal = true;
    InvoiceDraftEditor& own = open({.order = internal});
    EXPECT_TRUE(own.orderId.isEmpty());
    EXPECT_EQ(own.rows().size(), 1);
    EXPECT_FALSE(own.dirty);
}

TEST(OrderInvoiceLines, followTheBillingModesAndFallBackToTheOrdersGross) {
    const QList<InvoiceLine> lines = orderInvoiceLines(paintingOrder());
    EXPECT_EQ(lines,
              (QList<InvoiceLine>{InvoiceLine{.name = QStringLiteral("Malowanie proszkowe — Brama"),
                                              .quantity = 12500,
                                              .unit = QStringLiteral("m²"),
                                              .price = 4000,
                                              .vat = QStringLiteral("23")},
                                  InvoiceLine{.name = QStringLiteral("Piaskowanie"),
                                              .quantity = 2000,
                                              .unit = QStringLiteral("godz."),
                                              .price = 15000,
                                              .vat = QStringLiteral("23")}}));

    core::Order perItem = paintingOrder();
    perItem.paintingBillingMode = QStringLiteral("item");
    perItem.paintingPricePerItem = 55.125;
    perItem.requiresSandblasting = false;
    perItem.requiresSurfacePreparation = true;
    perItem.surfacePreparationPricePerM2 = 2.0;
    perItem.requiresPrimer = true;
    perItem.primerBillingMode = QStringLiteral("item");
    perItem.primerPricePerItem = 0;  // no price, no line
    perItem.addVat = false;
    const QList<InvoiceLine> items = orderInvoiceLines(perItem, QStringLiteral("8"));
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].quantity, 3000);
    EXPECT_EQ(items[0].unit, QStringLiteral("szt."));
    EXPECT_EQ(items[0].price, 5513);
    EXPECT_EQ(items[0].priceMode, QStringLiteral("gross"));
    EXPECT_EQ(items[0].vat, QStringLiteral("8"));
    EXPECT_EQ(items[1].name, QStringLiteral("Przygotowanie elementów"));
    EXPECT_EQ(items[1].quantity, 12500);

    core::Order lump;
    lump.itemName = QStringLiteral("Felgi");
    lump.revenueGross = 492.0;
    EXPECT_EQ(orderInvoiceLines(lump),
              (QList<InvoiceLine>{InvoiceLine{.name = QStringLiteral("Malowanie proszkowe — Felgi"),
                                              .quantity = 1000,
                                              .unit = QStringLiteral("usł."),
                                              .price = 49200,
                                              .vat = QStringLiteral("23"),
                                              .priceMode = QStringLiteral("gross")}}));
}

TEST(DraftDecimals, readAndWriteTypedNumbers) {
    const LineRowEditor row{.name = QStringLiteral(" Usługa "),
                            .quantity = QStringLiteral("1,5"),
                            .price = QStringLiteral("19,99"),
                            .unit = QStringLiteral(" m² "),
                            .discount = QStringLiteral("12,5"),
                            .vat = QStringLiteral("23"),
                            .priceMode = QStringLiteral("gross")};
    EXPECT_EQ(lineFromRow(row), (InvoiceLine{.name = QStringLiteral("Usługa"),
                                             .quantity = 1500,
                                             .unit = QStringLiteral("m²"),
                                             .price = 1999,
                                             .vat = QStringLiteral("23"),
                                             .discountBps = 1250,
                                             .priceMode = QStringLiteral("gross")}));
    const struct {
        const char* text;
        double value;
    } reads[] = {{"abc", 0}, {"", 0}, {"inf", 0}, {"nan", 0}, {"2.25", 2.25}, {"-0,5", -0.5}};
    for (const auto& r : reads)
        EXPECT_EQ(parseDecimalOrZero(QString::fromLatin1(r.text)), r.value) << r.text;
    const struct {
        double value;
        const char* text;
    } writes[] = {{1, "1,0"},       {1.5, "1,5"}, {0, "0,0"},
                  {19.99, "19,99"}, {-3, "-3,0"}, {0.1 + 0.2, "0,30000000000000004"}};
    for (const auto& w : writes)
        EXPECT_EQ(formatDecimalComma(w.value), QString::fromLatin1(w.text)) << w.value;
    // A half grosz rounds away from zero either way.
    EXPECT_EQ(lineFromRow(LineRowEditor{.price = QStringLiteral("0,125")}).price, 13);
    EXPECT_EQ(lineFromRow(LineRowEditor{.price = QStringLiteral("-0,125")}).price, -13);
}

TEST_F(DraftEditorTest, eachChangeRestartsTheAutosaveWhichStoresThePendingDraftAfter900ms) {
    InvoiceDraftEditor& e = open({});
    int redraws = 0;
    e.onRedraw = [&] { ++redraws; };
    e.confirmed = true;
    e.setText(QStringLiteral("buyerName"), QStringLiteral("S"));
    EXPECT_TRUE(e.dirty);
    EXPECT_FALSE(e.confirmed);
    EXPECT_GT(redraws, 0);
    clock.advance(899ms);
    e.setRowText(0, LineRowField::Price, QStringLiteral("100"));  // starts the 900 ms again
    clock.advance(899ms);
    test::waitFor(e.waitForSaveChain());
    EXPECT_TRUE(loadInvoiceRegistryDocuments(registry).isEmpty());
    EXPECT_TRUE(e.statusText.isEmpty());

    clock.advance(1ms);
    test::waitFor(e.waitForSaveChain());
    const QList<InvoiceDocument> stored = loadInvoiceRegistryDocuments(registry);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_TRUE(stored[0].pendingSync);
    EXPECT_EQ(stored[0].buyer.at("name"), json::value("S"));
    EXPECT_EQ(stored[0].lines[0].price, 10000);
    EXPECT_EQ(e.statusText, QStringLiteral("Szkic zachowany na tym urządzeniu"));
    EXPECT_TRUE(e.dirty);  // the autosave does not clear it
    EXPECT_FALSE(e.autosavePending());

    // Busy or amending: the timer may run, but nothing is stored.
    e.busy = true;
    e.setText(QStringLiteral("notes"), QStringLiteral("x"));
    clock.advance(900ms);
    test::waitFor(e.waitForSaveChain());
    EXPECT_TRUE(loadInvoiceRegistryDocuments(registry)[0].notes.isEmpty());
}

TEST_F(DraftEditorTest, aFailedAutosaveSaysSoAndAClosedDialogHearsNothing) {
    InvoiceDraftEditor failing(clock, nullptr);
    initInvoiceDraftEditor(failing, shop(), {});
    failing.setText(QStringLiteral("notes"), QStringLiteral("x"));
    clock.advance(900ms);
    test::waitFor(failing.waitForSaveChain());
    EXPECT_EQ(failing.statusText,
              QStringLiteral("Nie zapisano szkicu. Pozostań na tym ekranie i spróbuj ponownie."));

    InvoiceDraftEditor& e = open({});
    e.setText(QStringLiteral("notes"), QStringLiteral("y"));
    e.shown = false;
    clock.advance(900ms);
    test::waitFor(e.waitForSaveChain());
    EXPECT_EQ(loadInvoiceRegistryDocuments(registry).size(), 1);
    EXPECT_TRUE(e.statusText.isEmpty());
}

TEST_F(DraftEditorTest, aNewCurrencyLeavesNoOldRateInTheBuiltDocument) {
    InvoiceDocument d = issuedInvoice({netLine(1000, 10000, QStringLiteral("23"))});
    d.state = QStringLiteral("draft");
    d.extras = json::object{{"currency", "EUR"},           {"fxRateMicros", 4280100},
                            {"fxDate", "2026-02-27"},      {"fxTable", "041/A/NBP/2026"},
                            {"fxBasisDate", "2026-03-01"}, {"fxConfirmed", true}};
    InvoiceDraftEditor& e = open({.document = d});
    EXPECT_EQ(documentFromDraftEditor(e).extras.at("fxRateMicros"), json::value(4280100));

    e.setCurrency(QStringLiteral("USD"));
    EXPECT_FALSE(e.fxConfirmed);
    EXPECT_TRUE(e.fx.empty());
    const InvoiceDocument built = documentFromDraftEditor(e);
    EXPECT_EQ(invoiceCurrencyOf(built), QStringLiteral("USD"));
    EXPECT_EQ(fxRateMicrosOf(built), 0);
    for (const char* key : {"fxRateMicros", "fxDate", "fxTable", "fxBasisDate"})
        EXPECT_FALSE(built.extras.contains(key)) << key;
    EXPECT_EQ(built.extras.at("fxConfirmed"), json::value(false));
}

TEST_F(DraftEditorTest, theBuiltDocumentTakesTheTrimmedFormAndKeepsTheRest) {
    InvoiceDocument d = issuedInvoice({netLine(1000, 10000, QStringLiteral("23"))});
    d.state = QStringLiteral("draft");
    d.revision = 4;
    d.payments = json::array{json::object{{"id", "p1"}, {"amount", 100}}};
    InvoiceDraftEditor& e = open({.document = d});
    e.setText(QStringLiteral("buyerName"), QStringLiteral("  Nowy nabywca "));
    e.setText(QStringLiteral("recipientAddress"), QStringLiteral(" Gdańsk "));
    e.dueDate = QDate(2026, 4, 1);
    e.mpp = true;
    const InvoiceDocument built = documentFromDraftEditor(e);
    EXPECT_EQ(built.buyer,
              (json::object{{"name", "Nowy nabywca"}, {"address", "Kraków"}, {"nip", ""}}));
    EXPECT_EQ(built.extras.at("recipientAddress"), json::value("Gdańsk"));
    EXPECT_EQ(built.extras.at("mpp"), json::value(true));
    EXPECT_EQ(built.dueDate, QStringLiteral("2026-04-01"));
    EXPECT_EQ(built.revision, 4);
    EXPECT_EQ(built.payments, d.payments);
    EXPECT_EQ(built.number, d.number);
    EXPECT_EQ(e.document, d);  // the form's own document is left alone
}

}  // namespace
}  // namespace korvina::invoices
