#include "app/invoices/invoice_document.h"

#include "tests/invoices/invoice_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvina::invoices {
namespace {

const std::vector<std::string> kDocumentKeys = {"id",
                                                "companyId",
                                                "issueDate",
                                                "saleDate",
                                                "dueDate",
                                                "seller",
                                                "buyer",
                                                "lines",
                                                "number",
                                                "kind",
                                                "state",
                                                "orderId",
                                                "orderNumber",
                                                "account",
                                                "method",
                                                "notes",
                                                "exemption",
                                                "originalId",
                                                "originalNumber",
                                                "reason",
                                                "payments",
                                                "revision",
                                                "pendingSync",
                                                "proformaId",
                                                "convertedTo",
                                                "proformaNumber",
                                                "convertedNumber",
                                                "originalIssueDate",
                                                "duplicateReason",
                                                "originalLines",
                                                "replacementLines",
                                                "settlement",
                                                "extras"};

std::vector<std::string> keysOf(const json::object& o) {
    std::vector<std::string> keys;
    for (const auto& entry : o) keys.emplace_back(entry.key());
    return keys;
}

// Every field set to something other than its default.
InvoiceDocument fullCorrection() {
    InvoiceDocument d = issuedInvoice({netLine(1000, -1002, "23"), grossLine(1500, 1999, "8")});
    d.kind = "correction";
    d.orderId = "order-7";
    d.orderNumber = "12/2026";
    d.notes = "Uwagi";
    d.exemption = "art. 43 ust. 1 pkt 19";
    d.originalId = "orig-1";
    d.originalNumber = "FV/0007/2026";
    d.reason = "Zmiana ceny";
    d.payments = json::array{json::object{{"id", "p-1"}, {"amount", -500}, {"date", "2026-03-03"}}};
    d.revision = 4;
    d.pendingSync = true;
    d.proformaId = "pf-1";
    d.convertedTo = "inv-2";
    d.proformaNumber = "PF/0001/2026";
    d.convertedNumber = "FV/0002/2026";
    d.originalIssueDate = "2026-02-01";
    d.duplicateReason = "Dodatkowe elementy";
    d.originalLines = {netLine(1000, 1002, "23")};
    d.replacementLines = {grossLine(1500, 1999, "8", 250)};
    d.settlement = json::object{{"originalKind", "advance"}, {"correctionSequence", 2}};
    d.extras = json::object{{"currency", "EUR"}, {"fxRateMicros", 4300000}, {"mpp", false}};
    return d;
}

TEST(InvoiceLineJson, writesTheSevenKeysInOrderAndReadsThemBack) {
    const InvoiceLine line = grossLine(1500, -1999, "zw", 250);
    const json::object o = invoiceLineToJson(line);
    EXPECT_EQ(keysOf(o), (std::vector<std::string>{"name", "quantity", "unit", "price", "vat",
                                                   "discountBps", "priceMode"}));
    EXPECT_EQ(invoiceLineFromJson(o), line);
}

TEST(InvoiceLineJson, defaultsDiscountAndPriceMode) {
    const InvoiceLine line = invoiceLineFromJson(json::object{{"name", "Piaskowanie"},
                                                              {"quantity", 2000},
                                                              {"unit", "m²"},
                                                              {"price", 4500},
                                                              {"vat", "23"},
                                                              {"discountBps", nullptr}});
    EXPECT_EQ(line.discountBps, 0);
    EXPECT_EQ(line.priceMode, "net");
    EXPECT_EQ(line.unit, "m²");
}

TEST(InvoiceLineJson, refusesMissingOrMistypedRequiredKeys) {
    const json::object good{
        {"name", "Usługa"}, {"quantity", 1000}, {"unit", "usł."}, {"price", 100}, {"vat", "23"}};
    for (const char* key : {"name", "quantity", "unit", "price", "vat"}) {
        json::object missing = good;
        missing.erase(key);
        EXPECT_THROW((void)invoiceLineFromJson(missing), base::JsonError) << key;
    }
    json::object textQuantity = good;
    textQuantity["quantity"] = "1000";
    EXPECT_THROW((void)invoiceLineFromJson(textQuantity), base::JsonError);
    json::object numericVat = good;
    numericVat["vat"] = 23;
    EXPECT_THROW((void)invoiceLineFromJson(numericVat), base::JsonError);
}

TEST(InvoiceDocumentJson, writesThe33KeysInOrderAndRoundTrips) {
    const InvoiceDocument d = fullCorrection();
    const json::object o = invoiceDocumentToJson(d);
    EXPECT_EQ(keysOf(o), kDocumentKeys);
    EXPECT_EQ(invoiceDocumentFromJson(o), d);
    // Through text as well, as files and the backend hold it.
    const json::value parsed = base::parseJson(base::serializeJson(o));
    EXPECT_EQ(invoiceDocumentFromJson(parsed.as_object()), d);
    EXPECT_EQ(
        base::serializeJson(invoiceDocumentToJson(invoiceDocumentFromJson(parsed.as_object()))),
        base::serializeJson(o));
}

TEST(InvoiceDocumentJson, newDocumentHasTheDefaults) {
    const json::object o = invoiceDocumentToJson(InvoiceDocument{});
    EXPECT_EQ(o.at("kind"), "invoice");
    EXPECT_EQ(o.at("state"), "draft");
    EXPECT_EQ(o.at("number"), "");
    EXPECT_EQ(o.at("payments"), json::array{});
    EXPECT_EQ(o.at("revision"), 0);
    EXPECT_EQ(o.at("pendingSync"), false);
    EXPECT_EQ(o.at("settlement"), json::object{});
}

TEST(InvoiceDocumentJson, readsMissingOptionalKeysAsDefaults) {
    json::object o = invoiceDocumentToJson(fullCorrection());
    for (const char* key : {"revision", "pendingSync", "proformaId", "convertedTo",
                            "proformaNumber", "convertedNumber", "originalIssueDate",
                            "duplicateReason", "originalLines", "replacementLines"}) {
        o.erase(key);
    }
    o["settlement"] = nullptr;
    o.erase("extras");
    const InvoiceDocument d = invoiceDocumentFromJson(o);
    EXPECT_EQ(d.revision, 0);
    EXPECT_FALSE(d.pendingSync);
    EXPECT_TRUE(d.proformaId.isEmpty());
    EXPECT_TRUE(d.convertedTo.isEmpty());
    EXPECT_TRUE(d.proformaNumber.isEmpty());
    EXPECT_TRUE(d.convertedNumber.isEmpty());
    EXPECT_TRUE(d.originalIssueDate.isEmpty());
    EXPECT_TRUE(d.duplicateReason.isEmpty());
    EXPECT_TRUE(d.originalLines.isEmpty());
    EXPECT_TRUE(d.replacementLines.isEmpty());
    EXPECT_TRUE(d.settlement.empty());
    EXPECT_TRUE(d.extras.empty());
    EXPECT_EQ(d.originalNumber, "FV/0007/2026");
}

TEST(InvoiceDocumentJson, refusesEachMissingRequiredKey) {
    const json::object good = invoiceDocumentToJson(fullCorrection());
    for (std::size_t i = 0; i < 21; ++i) {
        json::object o = good;
        o.erase(kDocumentKeys[i]);
        EXPECT_THROW((void)invoiceDocumentFromJson(o), base::JsonError) << kDocumentKeys[i];
    }
}

TEST(InvoiceDocumentJson, refusesMistypedValues) {
    const json::object good = invoiceDocumentToJson(fullCorrection());
    const std::vector<std::pair<std::string, json::value>> wrong = {
        {"number", 5},
        {"issueDate", nullptr},
        {"lines", json::object{}},
        {"seller", "Lakiernia"},
        {"buyer", json::object{{"name", 1}}},
        {"payments", json::array{5}},
        {"revision", "4"},
        {"pendingSync", "true"},
        {"proformaId", 7},
        {"originalLines", json::array{json::object{{"name", "x"}}}},
        {"settlement", json::array{}},
        {"extras", "EUR"},
    };
    for (const auto& [key, value] : wrong) {
        json::object o = good;
        o[key] = value;
        EXPECT_THROW((void)invoiceDocumentFromJson(o), base::JsonError) << key;
    }
}

TEST(InvoiceDocumentJson, dropsKeysOutsideTheRecord) {
    json::object o = invoiceDocumentToJson(fullCorrection());
    o["ksefNumber"] = "123";
    EXPECT_EQ(invoiceDocumentToJson(invoiceDocumentFromJson(o)),
              invoiceDocumentToJson(fullCorrection()));
}

TEST(CopyInvoiceWithPatch, changesOnlyThePatchedKeys) {
    const InvoiceDocument d = issuedInvoice({netLine(1000, 1002, "23")});
    InvoiceDocument expected = d;
    expected.pendingSync = true;
    EXPECT_EQ(copyInvoiceWithPatch(d, json::object{{"pendingSync", true}}), expected);
    EXPECT_EQ(copyInvoiceWithPatch(d, json::object{{"unknownKey", 1}}), d);
    EXPECT_EQ(keysOf(invoiceDocumentToJson(copyInvoiceWithPatch(d, {{"unknownKey", 1}}))),
              kDocumentKeys);
}

TEST(CopyInvoiceWithPatch, replacesWholeValuesAndTakesLinesAsMaps) {
    InvoiceDocument d = issuedInvoice({netLine(1000, 1002, "23")});
    d.extras = json::object{{"currency", "EUR"}, {"fxRateMicros", 4300000}};
    const InvoiceLine added = grossLine(2000, 500, "8");
    const InvoiceDocument patched =
        copyInvoiceWithPatch(d, json::object{{"extras", json::object{{"mpp", true}}},
                                             {"lines", json::array{invoiceLineToJson(added)}}});
    EXPECT_EQ(patched.extras, (json::object{{"mpp", true}}));
    EXPECT_EQ(patched.lines, QList<InvoiceLine>{added});
    EXPECT_EQ(d.lines.size(), 1);  // the original is untouched
    EXPECT_THROW((void)copyInvoiceWithPatch(d, json::object{{"kind", nullptr}}), base::JsonError);
}

TEST(InvoiceAccessors, readCurrencyAndRate) {
    InvoiceDocument d = issuedInvoice({});
    EXPECT_EQ(invoiceCurrencyOf(d), "PLN");
    EXPECT_EQ(fxRateMicrosOf(d), 1000000);
    d.extras = json::object{{"fxRateMicros", 4300000}};
    EXPECT_EQ(fxRateMicrosOf(d), 1000000);  // PLN whatever extras hold
    d.extras = json::object{{"currency", "PLN"}, {"fxRateMicros", 4300000}};
    EXPECT_EQ(fxRateMicrosOf(d), 1000000);
    d.extras = json::object{{"currency", "EUR"}, {"fxRateMicros", 4300000}};
    EXPECT_EQ(invoiceCurrencyOf(d), "EUR");
    EXPECT_EQ(fxRateMicrosOf(d), 4300000);
    d.extras = json::object{{"currency", "EUR"}};
    EXPECT_EQ(fxRateMicrosOf(d), 0);
    d.extras = json::object{{"currency", "EUR"}, {"fxRateMicros", "4.3"}};
    EXPECT_EQ(fxRateMicrosOf(d), 0);
    d.extras = json::object{{"currency", 978}};
    EXPECT_EQ(invoiceCurrencyOf(d), "");  // not taken for PLN
    EXPECT_EQ(fxRateMicrosOf(d), 0);
}

TEST(InvoiceAccessors, readSettlementWithDefaults) {
    InvoiceDocument d = issuedInvoice({netLine(1000, 1002, "23")});
    EXPECT_EQ(originalKindOf(d), "invoice");
    EXPECT_EQ(contractIdOf(d), "");
    EXPECT_EQ(contractLinesOf(d), d.lines);
    EXPECT_TRUE(invoiceReferencesOf(d).isEmpty());

    const InvoiceLine contract = netLine(3000, 10000, "23");
    const json::object reference{{"id", "adv-1"}, {"number", "ZAL/0001/2026"}};
    d.settlement = json::object{{"originalKind", "final"},
                                {"contractId", "pf-1"},
                                {"contractLines", json::array{invoiceLineToJson(contract)}},
                                {"references", json::array{reference, 5}}};
    EXPECT_EQ(originalKindOf(d), "final");
    EXPECT_EQ(contractIdOf(d), "pf-1");
    EXPECT_EQ(contractLinesOf(d), QList<InvoiceLine>{contract});
    QList<json::object> references = invoiceReferencesOf(d);
    ASSERT_EQ(references.size(), 1);
    EXPECT_EQ(references[0], reference);
    references[0]["number"] = "changed";
    EXPECT_EQ(invoiceReferencesOf(d)[0], reference);
}

}  // namespace
}  // namespace korvina::invoices
