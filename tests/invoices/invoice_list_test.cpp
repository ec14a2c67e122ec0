#include "app/invoices/invoice_list.h"

#include "app/invoices/invoice_settlement.h"
#include "app/invoices/invoice_totals.h"
#include "app/platform/app_error.h"
#include "tests/invoices/invoice_test_support.h"
#include "tests/support/invoice_register_fixture.h"

#include <QSet>

#include <gtest/gtest.h>

namespace korvina::invoices {
namespace {

const QDate kToday(2026, 3, 20);

// An issued invoice of 123,00 zł gross (100,00 net at 23 %) with `paid` received.
InvoiceDocument invoiceOf(std::int64_t paid, const QString& due = QStringLiteral("2026-03-25")) {
    InvoiceDocument d = issuedInvoice({netLine(1000, 10000, "23")});
    d.dueDate = due;
    if (paid != 0) d.payments.push_back(json::object{{"amount", paid}, {"date", "2026-03-05"}});
    return d;
}

InvoiceDocument with(InvoiceDocument d, const std::function<void(InvoiceDocument&)>& edit) {
    edit(d);
    return d;
}

TEST(SettlementFilter, keepsTheDocumentsOfItsLabel) {
    const InvoiceDocument unpaid = invoiceOf(0);
    const InvoiceDocument partly = invoiceOf(1);
    const InvoiceDocument paid = invoiceOf(12300);
    const InvoiceDocument overpaid = invoiceOf(15000);
    const InvoiceDocument overdue = invoiceOf(100, QStringLiteral("2026-03-19"));
    const InvoiceDocument draft = with(unpaid, [](auto& d) { d.state = "draft"; });
    const InvoiceDocument proforma = with(unpaid, [](auto& d) { d.kind = "proforma"; });
    const InvoiceDocument draftProforma = with(draft, [](auto& d) { d.kind = "proforma"; });
    const InvoiceDocument converted = with(unpaid, [](auto& d) { d.convertedTo = "x"; });
    struct Case {
        const char* label;
        QList<InvoiceDocument> kept;
        QList<InvoiceDocument> dropped;
    };
    const Case cases[] = {
        {"Wszystkie", {unpaid, draft, proforma, converted}, {}},
        {"Szkice", {draft, draftProforma}, {unpaid, proforma}},
        {"Proformy", {proforma, draftProforma}, {unpaid}},
        {"Do zapłaty", {unpaid, partly, overdue}, {paid, overpaid, draft, proforma, converted}},
        {"Częściowo opłacone", {partly, overdue}, {unpaid, paid, overpaid, draft}},
        {"Opłacone", {paid}, {unpaid, partly, overpaid, converted}},
        {"Do zwrotu", {overpaid}, {paid, unpaid}},
        {"Po terminie", {overdue}, {unpaid, partly, paid, draft}},
        {"Nieznana etykieta", {}, {unpaid, draft}},
    };
    for (const Case& c : cases) {
        for (const InvoiceDocument& d : c.kept)
            EXPECT_TRUE(settlementFilterMatches(d, QString::fromUtf8(c.label), kToday)) << c.label;
        for (const InvoiceDocument& d : c.dropped)
            EXPECT_FALSE(settlementFilterMatches(d, QString::fromUtf8(c.label), kToday)) << c.label;
    }
}

TEST(KsefFilter, readsTheStateAndTreatsUnrefreshedStatusesAsNeedingReview) {
    const json::object accepted{{"state", "accepted"}};
    const json::object broken{{"state", "accepted"}, {"refreshError", true}};
    const json::object odd{{"state", "weird"}};
    const json::object sending{{"state", "sending"}};
    EXPECT_TRUE(ksefFilterMatches(nullptr, "none", false));
    EXPECT_TRUE(ksefFilterMatches(&accepted, "accepted", false));
    EXPECT_FALSE(ksefFilterMatches(&broken, "accepted", false));
    EXPECT_TRUE(ksefFilterMatches(&broken, "review", false));
    EXPECT_TRUE(ksefFilterMatches(&odd, "review", false));
    EXPECT_TRUE(ksefFilterMatches(&sending, "pending", false));
    EXPECT_FALSE(ksefFilterMatches(&accepted, "accepted", true));
    EXPECT_TRUE(ksefFilterMatches(&accepted, "review", true));
    EXPECT_TRUE(ksefFilterMatches(nullptr, "all", true));
}

TEST(InvoiceListFilter, searchesCurrencyOrderAndPeriod) {
    InvoiceDocument march1 = invoiceOf(0);
    march1.id = "a";
    march1.number = "FV/0007/2026";
    march1.issueDate = "2026-03-01";
    march1.orderNumber = "ZL/2026/15";
    InvoiceDocument march31 = march1;
    march31.id = "b";
    march31.issueDate = "2026-03-31";
    march31.buyer["nip"] = "5260250274";
    InvoiceDocument april1 = march1;
    april1.id = "c";
    april1.issueDate = "2026-04-01";
    april1.extras = json::object{{"orders", json::array{json::object{{"id", "order-9"}}}}};
    InvoiceDocument euro = march1;
    euro.id = "d";
    euro.extras = json::object{{"currency", "EUR"}};
    const QList<InvoiceDocument> all{march1, march31, april1, euro};
    const auto ids = [&all](const InvoiceListFilter& f) {
        QStringList out;
        for (const InvoiceDocument& d : filterInvoiceList(all, f, {}, false, kToday))
            out.append(d.id);
        return out;
    };
    EXPECT_EQ(ids({.searchText = "fv/0007"}), QStringList({"a", "b", "c"}));
    EXPECT_EQ(ids({.searchText = "STAL-bud"}), QStringList({"a", "b", "c"}));
    EXPECT_EQ(ids({.searchText = "5260250274"}), QStringList({"b"}));
    EXPECT_EQ(ids({.searchText = "zl/2026/1"}), QStringList({"a", "b", "c"}));
    EXPECT_EQ(ids({.currency = "EUR"}), QStringList({"d"}));
    EXPECT_EQ(ids({.period = InvoicePeriod{QDate(2026, 3, 1), QDate(2026, 3, 31)}}),
              QStringList({"a", "b"}));
    EXPECT_EQ(ids({.orderId = QString("order-9")}), QStringList({"c"}));
}

TEST(InvoiceListSummary, countsIssuedNonProformasAndRefusesMixedCurrencies) {
    const InvoiceDocument overpaid = invoiceOf(15000);
    const InvoiceDocument draft = with(invoiceOf(0), [](auto& d) { d.state = "draft"; });
    EXPECT_EQ(
        summarizeInvoiceList({overpaid, draft}),
        (InvoiceListSummary{.grossMinor = 12300, .paymentsMinor = 15000, .toRefundMinor = 2700}));
    const InvoiceDocument euro = with(invoiceOf(0), [](auto& d) {
        d.extras = json::object{{"currency", "EUR"}};
    });
    try {
        (void)summarizeInvoiceList({overpaid, euro});
        ADD_FAILURE() << "mixed currencies summed";
    } catch (const AppError& e) {
        EXPECT_EQ(e.userMessage(), QStringLiteral("Podsumuj każdą walutę osobno."));
    }
}

TEST(PaymentWatch, sortsBalancesIntoOverdueSoonPartlyPaidAndOverpaid) {
    const InvoiceDocument overduePartly = invoiceOf(300, QStringLiteral("2026-03-19"));
    const InvoiceDocument dueToday = invoiceOf(0, QStringLiteral("2026-03-20"));
    const InvoiceDocument dueIn7 = invoiceOf(0, QStringLiteral("2026-03-27"));
    const InvoiceDocument dueIn8 = invoiceOf(0, QStringLiteral("2026-03-28"));
    const InvoiceDocument overpaid = invoiceOf(12400);
    InvoiceDocument negativeCorrection = issuedInvoice({netLine(1000, -10000, "23")});
    negativeCorrection.kind = "correction";
    const InvoiceDocument draft = with(dueToday, [](auto& d) { d.state = "draft"; });
    const InvoiceDocument proforma = with(dueToday, [](auto& d) { d.kind = "proforma"; });
    const InvoiceDocument converted = with(dueToday, [](auto& d) { d.convertedTo = "x"; });
    const PaymentWatchTotals t =
        computePaymentWatchTotals({overduePartly, dueToday, dueIn7, dueIn8, overpaid,
                                   negativeCorrection, draft, proforma, converted},
                                  kToday);
    EXPECT_EQ(t, (PaymentWatchTotals{.overdueMinor = 12000,
                                     .overdueCount = 1,
                                     .dueWithin7DaysMinor = 24600,
                                     .partlyPaidRemainderMinor = 12000,
                                     .overpaidMinor = 100}));
}

TEST(InvoiceListTexts, countLineCurrenciesPeriodAndStatusLines) {
    const InvoiceDocument issued = invoiceOf(0);
    const InvoiceDocument draft = with(issued, [](auto& d) { d.state = "draft"; });
    EXPECT_EQ(invoiceCountLine({issued, draft}, "PLN"),
              QStringLiteral("2 dokumentów · wartość brutto faktur i korekt: 123,00 zł"));
    EXPECT_EQ(listCurrencyEntries({}, "PLN"), QStringList({"PLN"}));
    const InvoiceDocument euro = with(issued, [](auto& d) {
        d.extras = json::object{{"currency", "EUR"}};
    });
    EXPECT_EQ(listCurrencyEntries({issued, euro, euro}, "CHF"), QStringList({"PLN", "CHF", "EUR"}));
    EXPECT_EQ(invoicePeriodLabel(std::nullopt), QStringLiteral("Wybierz okres"));
    EXPECT_EQ(invoicePeriodLabel(InvoicePeriod{QDate(2026, 3, 1), QDate(2026, 3, 31)}),
              QStringLiteral("01.03.2026 – 31.03.2026"));
    EXPECT_EQ(exportFileName("csv", QDateTime::fromMSecsSinceEpoch(1767225600123)),
              QStringLiteral("faktury_1767225600123.csv"));

    const KsefStatusMap statuses{
        {issued.id, json::object{{"state", "processing"}, {"ksefNumber", "123-TEST"}}}};
    EXPECT_EQ(ksefStatusLines(draft, statuses, false),
              QStringList({"KSeF TEST · najpierw wystaw dokument"}));
    EXPECT_EQ(ksefStatusLines(with(issued, [](auto& d) { d.kind = "proforma"; }), statuses, false),
              QStringList({"Proforma · poza KSeF"}));
    EXPECT_EQ(ksefStatusLines(issued, statuses, false),
              QStringList({"KSeF TEST · W trakcie", "Numer TEST: 123-TEST"}));
    EXPECT_EQ(ksefStatusLines(issued, statuses, true),
              QStringList({"KSeF TEST · status nieodświeżony", "Ostatni zapis: W trakcie",
                           "Numer TEST: 123-TEST"}));
    EXPECT_EQ(ksefStatusLines(issued, {}, false), QStringList({"KSeF TEST · status niedostępny"}));

    EXPECT_EQ(invoiceStatusChip(with(issued, [](auto& d) { d.convertedTo = "x"; }), kToday).text,
              QStringLiteral("Przekształcona"));
}

// Over a large register the filters and totals must agree with each other: the settlement
// labels split the payable documents without overlap, the KSeF keys split every document,
// and the summary equals the sums over the filtered lists.
TEST(InvoiceListOverAGeneratedRegister, filtersAndTotalsAgree) {
    const test::GeneratedInvoiceRegister reg = test::generateInvoiceRegister(5000);
    const QDate today(2026, 1, 10);
    for (const char* currency : {"PLN", "EUR"}) {
        const InvoiceListFilter base{.currency = currency};
        const QList<InvoiceDocument> all =
            filterInvoiceList(reg.documents, base, reg.statuses, false, today);
        ASSERT_GT(all.size(), 300);

        QSet<QString> settled;
        const auto idsOf = [&](const QString& label) {
            InvoiceListFilter f = base;
            f.settlementFilter = label;
            QSet<QString> ids;
            for (const auto& d : filterInvoiceList(reg.documents, f, reg.statuses, false, today))
                ids.insert(d.id);
            return ids;
        };
        const QSet<QString> toPay = idsOf("Do zapłaty");
        const QSet<QString> paid = idsOf("Opłacone");
        const QSet<QString> toRefund = idsOf("Do zwrotu");
        EXPECT_FALSE(toPay.intersects(paid) || toPay.intersects(toRefund) ||
                     paid.intersects(toRefund));
        EXPECT_FALSE(paid.isEmpty() || toRefund.isEmpty());
        EXPECT_TRUE(idsOf("Częściowo opłacone").subtract(toPay).isEmpty());
        EXPECT_TRUE(idsOf("Po terminie").subtract(toPay).isEmpty());
        int payable = 0;
        std::int64_t toPayMinor = 0;
        std::int64_t toRefundMinor = 0;
        for (const InvoiceDocument& d : all) {
            if (d.state != "issued" || d.kind == "proforma") continue;
            const std::int64_t balance = balanceDueMinor(d);
            if (balance > 0) toPayMinor += balance;
            if (balance < 0) toRefundMinor -= balance;
            if (d.convertedTo.isEmpty()) ++payable;
        }
        EXPECT_EQ(toPay.size() + paid.size() + toRefund.size(), payable);
        const InvoiceListSummary s = summarizeInvoiceList(all);
        EXPECT_EQ(s.toPayMinor, toPayMinor);
        EXPECT_EQ(s.toRefundMinor, toRefundMinor);
        EXPECT_EQ(s.grossMinor - s.paymentsMinor, toPayMinor - toRefundMinor);

        int ksefTotal = 0;
        for (const QString key : {"none", "pending", "accepted", "rejected", "review"}) {
            InvoiceListFilter f = base;
            f.ksefFilter = key;
            ksefTotal += static_cast<int>(
                filterInvoiceList(reg.documents, f, reg.statuses, false, today).size());
        }
        EXPECT_EQ(ksefTotal, all.size());
        InvoiceListFilter review = base;
        review.ksefFilter = "review";
        EXPECT_EQ(filterInvoiceList(reg.documents, review, reg.statuses, true, today).size(),
                  all.size());

        const PaymentWatchTotals watch = computePaymentWatchTotals(all, today);
        InvoiceListFilter overdueFilter = base;
        overdueFilter.settlementFilter = "Po terminie";
        const QList<InvoiceDocument> overdue =
            filterInvoiceList(reg.documents, overdueFilter, reg.statuses, false, today);
        std::int64_t overdueMinor = 0;
        for (const InvoiceDocument& d : overdue) overdueMinor += balanceDueMinor(d);
        EXPECT_EQ(watch.overdueCount, overdue.size());
        EXPECT_EQ(watch.overdueMinor, overdueMinor);
    }
}

}  // namespace
}  // namespace korvina::invoices
