// What "Wystaw dokument" prepares: plain documents, an invoice for one order, and the bundle
// invoice with its candidates, merged lines and exact gross check.
#include "app/invoices/new_invoice_documents.h"

#include "app/invoices/invoice_amounts.h"
#include "app/invoices/invoice_settings.h"
#include "app/invoices/invoice_totals.h"
#include "app/platform/app_error.h"
#include "tests/invoices/invoice_test_support.h"
#include "tests/support/wait.h"

#include <gtest/gtest.h>

namespace korvina::invoices {
namespace {

core::Order netOrder(const QString& number, double areaM2, double pricePerM2) {
    core::Order o;
    o.id = QStringLiteral("id-") + number;
    o.number = number;
    o.customerId = QStringLiteral("c1");
    o.itemName = QStringLiteral("Brama");
    o.quantity = 1;
    o.areaM2 = areaM2;
    o.paintingPricePerM2 = pricePerM2;
    o.addVat = true;
    o.revenueGross = areaM2 * pricePerM2 * 1.23;
    return o;
}

core::AppData shop() {
    core::AppData app = invoiceShop(QStringLiteral("ul. Polna 1"));
    return app;
}

const json::object kSettings{{"sellerName", "Korvina Sp. z o.o."},
                             {"account", "PL61109010140000071219812874"},
                             {"method", "Gotówka"},
                             {"days", 7},
                             {"exemption", "art. 43"}};
const QDate kToday(2026, 1, 20);

TEST(NewInvoiceFromSettings, aProformaHasTheSettingsSellerAndTermsAndNoBuyer) {
    const InvoiceDocument d =
        newInvoiceFromSettings(kSettings, shop().company, kToday, QStringLiteral("proforma"));
    EXPECT_EQ(d.kind, QStringLiteral("proforma"));
    EXPECT_EQ(d.state, QStringLiteral("draft"));
    EXPECT_EQ(d.companyId, QStringLiteral("company-1"));
    EXPECT_EQ(d.issueDate, QStringLiteral("2026-01-20"));
    EXPECT_EQ(d.saleDate, QStringLiteral("2026-01-20"));
    EXPECT_EQ(d.dueDate, QStringLiteral("2026-01-27"));
    EXPECT_EQ(d.seller, (json::object{{"name", "Korvina Sp. z o.o."},
                                      {"address", "ul. Polna 1"},
                                      {"nip", "1234563218"}}));
    EXPECT_EQ(d.buyer, (json::object{{"name", ""}, {"address", ""}, {"nip", ""}}));
    EXPECT_EQ(d.account, QStringLiteral("PL61109010140000071219812874"));
    EXPECT_EQ(d.method, QStringLiteral("Gotówka"));
    EXPECT_TRUE(d.exemption.isEmpty());
    EXPECT_TRUE(d.lines.isEmpty());
    EXPECT_EQ(newInvoiceFromSettings({{"days", 30}}, shop().company, kToday, "invoice").dueDate,
              QStringLiteral("2026-02-19"));
    EXPECT_EQ(newInvoiceFromSettings({}, shop().company, kToday, "invoice").method,
              QStringLiteral("Przelew"));
}

TEST(NewInvoiceDocuments, anInvoiceForAnOrderCarriesItsLinkLinesAndCustomer) {
    const core::Order order = netOrder(QStringLiteral("ZL/2026/14"), 10, 40);
    const InvoiceDocument d = invoiceForOrder(kSettings, shop(), kToday, order);
    EXPECT_EQ(d.orderId, order.id);
    EXPECT_EQ(d.orderNumber, order.number);
    EXPECT_EQ(d.buyer.at("name"), json::value("Stal-Bud"));
    EXPECT_EQ(d.buyer.at("nip"), json::value("5260250274"));
    ASSERT_EQ(d.lines.size(), 1);
    EXPECT_EQ(documentGrossMinor(d), 49200);

    core::Order stranger = order;
    stranger.customerId = QStringLiteral("gone");
    EXPECT_EQ(invoiceForOrder(kSettings, shop(), kToday, stranger).buyer,
              (json::object{{"name", ""}, {"address", ""}, {"nip", ""}}));
}

TEST(NewInvoiceDocuments, onlyUnpaidUninvoicedCustomerOrdersAreBundleCandidates) {
    core::Order open = netOrder(QStringLiteral("ZL/2026/1"), 1, 100);
    core::Order paid = netOrder(QStringLiteral("ZL/2026/2"), 1, 100);
    paid.amountPaid = 0.01;
    core::Order internal = netOrder(QStringLiteral("ZL/2026/3"), 1, 100);
    internal.isInternal = true;
    core::Order free = netOrder(QStringLiteral("ZL/2026/4"), 1, 0);
    core::Order invoiced = netOrder(QStringLiteral("ZL/2026/5"), 1, 100);
    core::Order bundled = netOrder(QStringLiteral("ZL/2026/6"), 1, 100);
    core::Order onProforma = netOrder(QStringLiteral("ZL/2026/7"), 1, 100);
    core::Order onDraft = netOrder(QStringLiteral("ZL/2026/8"), 1, 100);

    InvoiceDocument invoice = issuedInvoice({});
    invoice.orderId = invoiced.id;
    InvoiceDocument bundle = issuedInvoice({});
    bundle.id = QStringLiteral("b");
    bundle.extras =
        json::object{{"orders", json::array{json::object{{"id", base::toJsonString(bundled.id)}}}}};
    InvoiceDocument proforma = issuedInvoice({});
    proforma.kind = QStringLiteral("proforma");
    proforma.orderId = onProforma.id;
    InvoiceDocument draft = issuedInvoice({});
    draft.state = QStringLiteral("draft");
    draft.orderId = onDraft.id;

    const core::RecordList<core::Order> candidates =
        bundleCandidates({open, paid, internal, free, invoiced, bundled, onProforma, onDraft},
                         {invoice, bundle, proforma, draft});
    QStringList numbers;
    for (const core::Order& o : candidates) numbers.append(o.number);
    EXPECT_EQ(numbers, (QStringList{"ZL/2026/1", "ZL/2026/7", "ZL/2026/8"}));
}

TEST(NewInvoiceDocuments, aBundleOfThreeOrdersSumsExactlyToTheirGross) {
    const core::RecordList<core::Order> orders = {
        netOrder(QStringLiteral("ZL/2026/14"), 1, 100),
        netOrder(QStringLiteral("ZL/2026/15"), 2, 100),
        netOrder(QStringLiteral("ZL/2026/16"), 3.3, 12.34)};
    const InvoiceDocument d = bundleInvoice(kSettings, shop(), kToday, orders);
    EXPECT_EQ(d.kind, QStringLiteral("invoice"));
    EXPECT_EQ(d.buyer.at("name"), json::value("Stal-Bud"));
    ASSERT_EQ(d.lines.size(), 3);
    EXPECT_EQ(d.lines[0].name, QStringLiteral("ZL/2026/14 — Malowanie proszkowe — Brama"));
    EXPECT_EQ(d.lines[2].name, QStringLiteral("ZL/2026/16 — Malowanie proszkowe — Brama"));
    std::int64_t gross = 0;
    for (const InvoiceLine& line : d.lines) gross += lineGrossMinor(line);
    EXPECT_EQ(gross, ordersGrossMinor(orders));
    EXPECT_EQ(gross, 12300 + 24600 + 5009);
    EXPECT_EQ(base::serializeJson(d.extras),
              R"({"orders":[{"id":"id-ZL/2026/14","number":"ZL/2026/14","gross":12300},)"
              R"({"id":"id-ZL/2026/15","number":"ZL/2026/15","gross":24600},)"
              R"({"id":"id-ZL/2026/16","number":"ZL/2026/16","gross":5009}]})");
    EXPECT_EQ(d.notes, QStringLiteral("Zlecenia: ZL/2026/14, ZL/2026/15, ZL/2026/16. Wpłaty i "
                                      "zwroty rozdzielane proporcjonalnie do wartości zleceń."));
}

TEST(NewInvoiceDocuments, aBundleOneGroszOffIsRefused) {
    core::Order off = netOrder(QStringLiteral("ZL/2026/14"), 1, 100);
    off.revenueGross = 123.01;
    try {
        (void)bundleInvoice(kSettings, shop(), kToday, {off});
        FAIL() << "accepted";
    } catch (const AppError& e) {
        EXPECT_EQ(e.userMessage(),
                  QStringLiteral("Stawki VAT lub zaokrąglenia nie zgadzają się z kwotami zleceń. "
                                 "Rozlicz je osobno po sprawdzeniu wycen."));
    }
}

// The screen's side of the flow, recording what the flow asked of it.
struct FakeScreen {
    NewDocumentScreen screen() {
        NewDocumentScreen s;
        s.app = shop();
        s.app.orders = orders;
        s.settings = kSettings;
        s.today = kToday;
        s.companyId = QStringLiteral("company-1");
        s.chooseDocument = [this]() -> QCoro::Task<std::optional<QString>> {
            std::optional<QString> copy = choice;  // QCoro moves from an lvalue co_returned
            co_return copy;
        };
        s.pickOrder =
            [this](
                core::RecordList<core::Order> offered) -> QCoro::Task<std::optional<core::Order>> {
            offeredCount = offered.size();
            if (offered.isEmpty()) co_return std::nullopt;
            co_return offered.last();
        };
        s.pickBundle =
            [](core::RecordList<core::Order>) -> QCoro::Task<std::optional<QStringList>> {
            co_return std::nullopt;
        };
        s.showSnack = [this](QString text) { snacks.append(text); };
        s.openEditor = [this](InvoiceDocument d) -> QCoro::Task<void> {
            opened.append(d);
            co_return;
        };
        s.isShown = [this] { return shown; };
        return s;
    }

    core::RecordList<core::Order> orders;
    std::optional<QString> choice;
    qsizetype offeredCount = -1;
    bool shown = true;
    QStringList snacks;
    QList<InvoiceDocument> opened;
};

TEST(NewInvoiceDocuments, theChooserLeadsToAPlainDocumentAnOrderOrNothing) {
    FakeScreen fake;
    core::Order internal = netOrder(QStringLiteral("ZL/2026/2"), 1, 100);
    internal.isInternal = true;
    fake.orders = {netOrder(QStringLiteral("ZL/2026/1"), 1, 100), internal};

    test::waitFor(startNewInvoiceDocument(fake.screen()));
    EXPECT_TRUE(fake.opened.isEmpty());

    fake.choice = QStringLiteral("proforma");
    test::waitFor(startNewInvoiceDocument(fake.screen()));
    ASSERT_EQ(fake.opened.size(), 1);
    EXPECT_EQ(fake.opened[0].kind, QStringLiteral("proforma"));

    fake.choice = QStringLiteral("order");
    test::waitFor(startNewInvoiceDocument(fake.screen()));
    EXPECT_EQ(fake.offeredCount, 1);  // the internal order is not offered
    ASSERT_EQ(fake.opened.size(), 2);
    EXPECT_EQ(fake.opened[1].orderNumber, QStringLiteral("ZL/2026/1"));

    fake.shown = false;
    test::waitFor(startNewInvoiceDocument(fake.screen()));
    EXPECT_EQ(fake.opened.size(), 2);
    EXPECT_TRUE(fake.snacks.isEmpty());
}

TEST(NewInvoiceDocuments, aBundleWithoutTheServersWordIsRefusedWithItsMessage) {
    FakeScreen fake;
    fake.choice = QStringLiteral("bundle");
    test::waitFor(startNewInvoiceDocument(fake.screen()));  // no backend client at all
    EXPECT_EQ(fake.snacks, (QStringList{QStringLiteral(
                               "Serwer nie potwierdził obsługi faktur zbiorczych. Połącz się z "
                               "internetem i sprawdź aktualizację zaplecza.")}));
    EXPECT_TRUE(fake.opened.isEmpty());
}

}  // namespace
}  // namespace korvina::invoices
