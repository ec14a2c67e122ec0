#include "app/invoices/invoice_list.h"

#include "app/invoices/invoice_formats.h"
#include "app/invoices/invoice_settlement.h"
#include "app/invoices/invoice_totals.h"
#include "app/platform/app_error.h"

#include <QSet>

namespace korvina::invoices {

namespace {

const QString kAll = QStringLiteral("Wszystkie");

bool isIssuedNonProforma(const InvoiceDocument& d) {
    return d.state == u"issued" && d.kind != u"proforma";
}

// Gross and payments of a document; none when its lines or payments cannot be read, so one
// broken record does not take the whole list down.
struct Amounts {
    std::int64_t gross = 0;
    std::int64_t payments = 0;
    [[nodiscard]] std::int64_t balance() const { return gross - payments; }
};
std::optional<Amounts> amountsOf(const InvoiceDocument& d) {
    try {
        return Amounts{documentGrossMinor(d), paymentsSumMinor(d)};
    } catch (...) {
        return std::nullopt;
    }
}

bool isOverdue(const InvoiceDocument& d, const QDate& today) {
    try {
        return invoiceStatusLabel(d, today) == u"Po terminie";
    } catch (...) {
        return false;
    }
}

QString searchableText(const InvoiceDocument& d) {
    const QString name = base::optionalString(d.buyer, "name").value_or(QString());
    const QString nip = base::optionalString(d.buyer, "nip").value_or(QString());
    return (d.number + QLatin1Char(' ') + name + QLatin1Char(' ') + nip + QLatin1Char(' ') +
            d.orderNumber)
        .toLower();
}

QString textOf(const json::object& map, std::string_view key) {
    const json::value* v = base::findValue(map, key);
    return v && v->is_string() ? base::toQString(v->get_string()) : QString();
}

bool isTrue(const json::object& map, std::string_view key) {
    const json::value* v = base::findValue(map, key);
    return v && v->is_bool() && v->get_bool();
}

bool belongsToOrder(const InvoiceDocument& d, const QString& orderId) {
    if (d.orderId == orderId) return true;
    const json::value* orders = base::findValue(d.extras, "orders");
    if (!orders || !orders->is_array()) return false;
    for (const json::value& entry : orders->get_array()) {
        if (entry.is_object() && textOf(entry.get_object(), "id") == orderId) return true;
    }
    return false;
}

bool inPeriod(const InvoiceDocument& d, const InvoicePeriod& period) {
    const std::optional<QDate> issued = calendarDateOf(d.issueDate);
    return issued && *issued >= period.first && *issued <= period.last;
}

const QSet<QString>& pendingKsefStates() {
    static const QSet<QString> states{QStringLiteral("registered"), QStringLiteral("sending"),
                                      QStringLiteral("submitted"), QStringLiteral("processing")};
    return states;
}

}  // namespace

const QStringList& settlementFilterLabels() {
    static const QStringList labels{
        kAll,
        QStringLiteral("Szkice"),
        QStringLiteral("Zaliczki"),
        QStringLiteral("Końcowe"),
        QStringLiteral("Korekty"),
        QStringLiteral("Do zapłaty"),
        QStringLiteral("Częściowo opłacone"),
        QStringLiteral("Po terminie"),
        QStringLiteral("Opłacone"),
        QStringLiteral("Do zwrotu"),
        QStringLiteral("Proformy"),
    };
    return labels;
}

const QStringList& settlementQuickChips() {
    static const QStringList chips{kAll, QStringLiteral("Szkice"), QStringLiteral("Do zapłaty"),
                                   QStringLiteral("Po terminie")};
    return chips;
}

const QList<KsefFilterEntry>& ksefFilterEntries() {
    static const QList<KsefFilterEntry> entries{
        {QStringLiteral("all"), QStringLiteral("Wszystkie statusy KSeF")},
        {QStringLiteral("none"), QStringLiteral("Bez zgłoszenia")},
        {QStringLiteral("accepted"), QStringLiteral("Przyjęte")},
        {QStringLiteral("pending"), QStringLiteral("W trakcie")},
        {QStringLiteral("rejected"), QStringLiteral("Odrzucone")},
        {QStringLiteral("review"), QStringLiteral("Wymagają sprawdzenia")},
    };
    return entries;
}

bool isConvertedDocument(const InvoiceDocument& document) {
    return !document.convertedTo.isEmpty();
}

bool settlementFilterMatches(const InvoiceDocument& d, const QString& label, const QDate& today) {
    if (label == kAll) return true;
    if (label == u"Szkice") return d.state == u"draft";
    if (label == u"Proformy") return d.kind == u"proforma";
    if (label == u"Zaliczki") return d.kind == u"advance";
    if (label == u"Końcowe") return d.kind == u"final";
    if (label == u"Korekty") return d.kind == u"correction";
    if (!isIssuedNonProforma(d) || isConvertedDocument(d)) return false;
    if (label == u"Po terminie") return isOverdue(d, today);
    const std::optional<Amounts> a = amountsOf(d);
    if (!a) return false;
    if (label == u"Opłacone") return a->gross == a->payments;
    if (label == u"Do zapłaty") return a->balance() > 0;
    if (label == u"Częściowo opłacone") return a->payments >= 1 && a->balance() > 0;
    if (label == u"Do zwrotu") return a->balance() < 0;
    return false;
}

bool ksefFilterMatches(const json::object* status, const QString& key, bool statusesNotRefreshed) {
    if (key == u"all") return true;
    if (statusesNotRefreshed || (status && isTrue(*status, "refreshError")))
        return key == u"review";
    QString state = status ? textOf(*status, "state") : QString();
    if (state.isEmpty()) state = QStringLiteral("not_sent");
    if (key == u"none") return state == u"not_sent";
    if (key == u"pending") return pendingKsefStates().contains(state);
    if (key == u"accepted") return state == u"accepted";
    if (key == u"rejected") return state == u"rejected";
    if (key == u"review")
        return state != u"not_sent" && !pendingKsefStates().contains(state) &&
               state != u"accepted" && state != u"rejected";
    return false;
}

bool invoiceListFilterMatches(const InvoiceListFilter& filter, const KsefStatusMap& statuses,
                              bool statusesNotRefreshed, const InvoiceDocument& document,
                              const QDate& today) {
    if (!filter.searchText.isEmpty() &&
        !searchableText(document).contains(filter.searchText.toLower()))
        return false;
    if (invoiceCurrencyOf(document) != filter.currency) return false;
    if (filter.orderId && !belongsToOrder(document, *filter.orderId)) return false;
    if (filter.period && !inPeriod(document, *filter.period)) return false;
    if (!settlementFilterMatches(document, filter.settlementFilter, today)) return false;
    const auto status = statuses.constFind(document.id);
    return ksefFilterMatches(status == statuses.constEnd() ? nullptr : &status.value(),
                             filter.ksefFilter, statusesNotRefreshed);
}

QList<InvoiceDocument> filterInvoiceList(const QList<InvoiceDocument>& documents,
                                         const InvoiceListFilter& filter,
                                         const KsefStatusMap& statuses, bool statusesNotRefreshed,
                                         const QDate& today) {
    QList<InvoiceDocument> shown;
    for (const InvoiceDocument& d : documents) {
        if (invoiceListFilterMatches(filter, statuses, statusesNotRefreshed, d, today))
            shown.append(d);
    }
    return shown;
}

InvoiceListSummary summarizeInvoiceList(const QList<InvoiceDocument>& documents) {
    QSet<QString> currencies;
    for (const InvoiceDocument& d : documents) currencies.insert(invoiceCurrencyOf(d));
    if (currencies.size() > 1)
        throw AppError(QStringLiteral("Podsumuj każdą walutę osobno."),
                       QStringLiteral("invoice list: several currencies"));
    InvoiceListSummary s;
    for (const InvoiceDocument& d : documents) {
        if (!isIssuedNonProforma(d)) continue;
        const std::optional<Amounts> a = amountsOf(d);
        if (!a) continue;
        s.grossMinor += a->gross;
        s.paymentsMinor += a->payments;
        if (a->balance() > 0) s.toPayMinor += a->balance();
        if (a->balance() < 0) s.toRefundMinor += -a->balance();
    }
    return s;
}

PaymentWatchTotals computePaymentWatchTotals(const QList<InvoiceDocument>& documents,
                                             const QDate& today) {
    const QString todayText = formatIsoDate(today);
    PaymentWatchTotals t;
    for (const InvoiceDocument& d : documents) {
        if (!isIssuedNonProforma(d) || isConvertedDocument(d)) continue;
        const std::optional<Amounts> a = amountsOf(d);
        if (!a) continue;
        const std::int64_t balance = a->balance();
        if (balance == 0) continue;
        if (balance < 0) {
            if (a->gross >= 0) t.overpaidMinor += -balance;
            continue;
        }
        if (a->payments > 0) t.partlyPaidRemainderMinor += balance;
        if (d.dueDate < todayText) {
            t.overdueMinor += balance;
            ++t.overdueCount;
            continue;
        }
        const std::optional<QDate> due = calendarDateOf(d.dueDate);
        if (due && today.daysTo(*due) <= 7) t.dueWithin7DaysMinor += balance;
    }
    return t;
}

QString invoiceCountLine(const QList<InvoiceDocument>& documents, const QString& currency) {
    std::int64_t sum = 0;
    for (const InvoiceDocument& d : documents) {
        if (!isIssuedNonProforma(d)) continue;
        if (const std::optional<Amounts> a = amountsOf(d)) sum += a->gross;
    }
    return QString::number(documents.size()) +
           QStringLiteral(" dokumentów · wartość brutto faktur i korekt: ") +
           formatMoneyMinor(sum, currency);
}

QStringList listCurrencyEntries(const QList<InvoiceDocument>& documents, const QString& currency) {
    QStringList entries{QStringLiteral("PLN")};
    const auto add = [&entries](const QString& c) {
        if (!entries.contains(c)) entries.append(c);
    };
    add(currency);
    for (const InvoiceDocument& d : documents) add(invoiceCurrencyOf(d));
    return entries;
}

QString invoicePeriodLabel(const std::optional<InvoicePeriod>& period) {
    if (!period) return QStringLiteral("Wybierz okres");
    return formatDatePl(formatIsoDate(period->first)) + QStringLiteral(" – ") +
           formatDatePl(formatIsoDate(period->last));
}

QString exportFileName(const QString& extension, const QDateTime& now) {
    return QStringLiteral("faktury_") + QString::number(now.toMSecsSinceEpoch()) +
           QLatin1Char('.') + extension;
}

InvoiceStatusChip invoiceStatusChip(const InvoiceDocument& d, const QDate& today) {
    QString label;
    try {
        label = invoiceStatusLabel(d, today);
    } catch (...) {
        label = QStringLiteral("Sprawdź dokument");
    }
    InvoiceStatusChip chip{isConvertedDocument(d) ? QStringLiteral("Przekształcona") : label, {}};
    const std::optional<Amounts> a = amountsOf(d);
    if (label == u"Po terminie") {
        chip.colour = QStringLiteral("#B32045");
    } else if (d.state == u"draft") {
        chip.colour = QStringLiteral("#515B64");
    } else if (a && a->gross == a->payments) {
        chip.colour = QStringLiteral("#0B7056");
    } else if (a && a->balance() < 0) {
        chip.colour = QStringLiteral("#5830D6");
    } else {
        chip.colour = QStringLiteral("#1656E8");
    }
    return chip;
}

QString ksefRegisterLabel(const QString& state) {
    if (state == u"not_sent") return QStringLiteral("Niewysłana");
    if (pendingKsefStates().contains(state)) return QStringLiteral("W trakcie");
    if (state == u"accepted") return QStringLiteral("Przyjęta");
    if (state == u"rejected") return QStringLiteral("Odrzucona");
    return QStringLiteral("Wymaga sprawdzenia");
}

QStringList ksefStatusLines(const InvoiceDocument& d, const KsefStatusMap& statuses,
                            bool statusesFailed) {
    if (d.state != u"issued") return {QStringLiteral("KSeF TEST · najpierw wystaw dokument")};
    if (d.kind == u"proforma") return {QStringLiteral("Proforma · poza KSeF")};
    const auto found = statuses.constFind(d.id);
    const json::object* status = found == statuses.constEnd() ? nullptr : &found.value();
    QStringList lines;
    if (statusesFailed) {
        lines.append(QStringLiteral("KSeF TEST · status nieodświeżony"));
        if (status)
            lines.append(QStringLiteral("Ostatni zapis: ") +
                         ksefRegisterLabel(textOf(*status, "state")));
    } else if (!status) {
        lines.append(QStringLiteral("KSeF TEST · status niedostępny"));
    } else {
        lines.append(QStringLiteral("KSeF TEST · ") + ksefRegisterLabel(textOf(*status, "state")));
    }
    if (!status) return lines;
    if (const json::value* number = base::findValue(*status, "ksefNumber");
        number && number->is_string())
        lines.append(QStringLiteral("Numer TEST: ") + base::toQString(number->get_string()));
    if (const json::value* at = base::findValue(*status, "updatedAt"); at && at->is_string()) {
        const std::optional<QDateTime> moment =
            base::parseIsoDateTime(base::toQString(at->get_string()));
        lines.append(QStringLiteral("Stan zapisany: ") +
                     (moment ? moment->toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                             : QString()));
    }
    return lines;
}

}  // namespace korvina::invoices
