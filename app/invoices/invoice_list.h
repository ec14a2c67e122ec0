#pragma once

#include "app/base/json.h"
#include "app/invoices/invoice_document.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace korvina::invoices {

// KSeF TEST status maps by document id, as fetchKsefTestStatuses gives them.
using KsefStatusMap = QHash<QString, json::object>;

// An issue-date range, both days included.
struct InvoicePeriod {
    QDate first;
    QDate last;
    friend bool operator==(const InvoicePeriod&, const InvoicePeriod&) = default;
};

// What the register's filter controls hold.
struct InvoiceListFilter {
    QString searchText{};
    QString settlementFilter = QStringLiteral("Wszystkie");
    QString currency = QStringLiteral("PLN");
    QString ksefFilter = QStringLiteral("all");
    std::optional<InvoicePeriod> period{};
    // Set when the register shows one order's documents.
    std::optional<QString> orderId{};
};

// The labels of "Rodzaj i rozliczenie" in menu order, and the four quick chips.
[[nodiscard]] const QStringList& settlementFilterLabels();
[[nodiscard]] const QStringList& settlementQuickChips();
// The "Status KSeF TEST" keys with their labels, in menu order.
struct KsefFilterEntry {
    QString key;
    QString label;
};
[[nodiscard]] const QList<KsefFilterEntry>& ksefFilterEntries();

// True when the document passes the settlement or kind filter `label` on `today` (the
// overdue test); an unknown label keeps nothing. Amounts the filter cannot read keep nothing
// but "Wszystkie" and the kind labels.
[[nodiscard]] bool settlementFilterMatches(const InvoiceDocument& document, const QString& label,
                                           const QDate& today);
// The KSeF filter for one document's status map (null when it has none); while the statuses
// are not refreshed, or the map says "refreshError", only "all" and "review" keep it.
[[nodiscard]] bool ksefFilterMatches(const json::object* status, const QString& key,
                                     bool statusesNotRefreshed);
// The six tests in order: search, currency, order, period, settlement, KSeF.
[[nodiscard]] bool invoiceListFilterMatches(const InvoiceListFilter& filter,
                                            const KsefStatusMap& statuses,
                                            bool statusesNotRefreshed,
                                            const InvoiceDocument& document, const QDate& today);
// The documents that pass, in their order.
[[nodiscard]] QList<InvoiceDocument> filterInvoiceList(const QList<InvoiceDocument>& documents,
                                                       const InvoiceListFilter& filter,
                                                       const KsefStatusMap& statuses,
                                                       bool statusesNotRefreshed,
                                                       const QDate& today);

// Totals of the issued non-proforma documents, in minor units of their one currency.
struct InvoiceListSummary {
    std::int64_t grossMinor = 0;
    std::int64_t paymentsMinor = 0;
    std::int64_t toPayMinor = 0;
    std::int64_t toRefundMinor = 0;
    friend bool operator==(const InvoiceListSummary&, const InvoiceListSummary&) = default;
};
// Throws AppError "Podsumuj każdą walutę osobno." for documents in more than one currency.
[[nodiscard]] InvoiceListSummary summarizeInvoiceList(const QList<InvoiceDocument>& documents);

// The "Pilnuj płatności" amounts over issued, non-proforma, not converted documents.
struct PaymentWatchTotals {
    std::int64_t overdueMinor = 0;
    int overdueCount = 0;
    std::int64_t dueWithin7DaysMinor = 0;
    std::int64_t partlyPaidRemainderMinor = 0;
    std::int64_t overpaidMinor = 0;
    friend bool operator==(const PaymentWatchTotals&, const PaymentWatchTotals&) = default;
};
[[nodiscard]] PaymentWatchTotals computePaymentWatchTotals(const QList<InvoiceDocument>& documents,
                                                           const QDate& today);

// "<n> dokumentów · wartość brutto faktur i korekt: <sum>": all documents counted, the gross of
// the issued non-proformas summed.
[[nodiscard]] QString invoiceCountLine(const QList<InvoiceDocument>& documents,
                                       const QString& currency);

// "Waluta listy": "PLN", the list currency, then the documents' currencies, each once.
[[nodiscard]] QStringList listCurrencyEntries(const QList<InvoiceDocument>& documents,
                                              const QString& currency);

// "Wybierz okres", or "dd.MM.yyyy – dd.MM.yyyy".
[[nodiscard]] QString invoicePeriodLabel(const std::optional<InvoicePeriod>& period);

// "faktury_<ms since the epoch>.<extension>".
[[nodiscard]] QString exportFileName(const QString& extension, const QDateTime& now);

// A document whose proforma became an invoice.
[[nodiscard]] bool isConvertedDocument(const InvoiceDocument& document);

// The status chip: its text and colour (#RRGGBB).
struct InvoiceStatusChip {
    QString text;
    QString colour;
};
[[nodiscard]] InvoiceStatusChip invoiceStatusChip(const InvoiceDocument& document,
                                                  const QDate& today);

// The short label of a KSeF TEST state on the register.
[[nodiscard]] QString ksefRegisterLabel(const QString& state);
// The text lines of a document's KSeF TEST block (without its buttons). `updatedAt` is shown
// in local time.
[[nodiscard]] QStringList ksefStatusLines(const InvoiceDocument& document,
                                          const KsefStatusMap& statuses, bool statusesFailed);

}  // namespace korvina::invoices
