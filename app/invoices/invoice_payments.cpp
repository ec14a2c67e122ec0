#include "app/invoices/invoice_payments.h"

#include "app/invoices/invoice_actions.h"
#include "app/invoices/invoice_error_messages.h"
#include "app/invoices/invoice_formats.h"
#include "app/invoices/invoice_registry_sync.h"
#include "app/invoices/invoice_settlement.h"

#include <cmath>
#include <cstdlib>

namespace korvina::invoices {

namespace {

constexpr std::int64_t kMaxPaymentMinor = 100000000000LL;

}  // namespace

std::optional<double> parseDecimalText(const QString& text) {
    QString normalised = text;
    normalised.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = normalised.toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<std::int64_t> majorToMinor(double major) {
    const double minor = std::round(major * 100.0);  // std::round: half away from zero
    if (!std::isfinite(minor) || std::fabs(minor) > 1e15) return std::nullopt;
    return static_cast<std::int64_t>(minor);
}

QString minorAsEditText(std::int64_t amountMinor) {
    const std::uint64_t magnitude =
        amountMinor < 0 ? 0 - static_cast<std::uint64_t>(amountMinor) : amountMinor;
    return QStringLiteral("%1%2.%3")
        .arg(amountMinor < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

QCoro::Task<void> recordInvoicePayment(InvoiceRegistry& registry, QString documentId,
                                       std::int64_t amountMinor, QDate date, QString note,
                                       QString operationId) {
    json::object data{{"id", base::toJsonString(documentId)},
                      {"amount", amountMinor},
                      {"date", base::toJsonString(formatIsoDate(date))},
                      {"note", base::toJsonString(note)}};
    QCoro::Task<json::object> action = runInvoiceAction(registry, QStringLiteral("payment"),
                                                        std::move(data), std::move(operationId));
    (void)co_await std::move(action);
    QCoro::Task<QList<InvoiceDocument>> syncing = syncInvoiceRegistry(registry);
    (void)co_await std::move(syncing);
}

PaymentDialogModel::PaymentDialogModel(InvoiceDocument document,
                                       const QList<InvoiceDocument>& documents,
                                       bool refundUnassigned, const QDate& today,
                                       QString operationId)
    : m_document(std::move(document)),
      m_refundUnassigned(refundUnassigned),
      m_refundMode(refundUnassigned || balanceDueMinor(m_document) < 0),
      m_limit(refundUnassigned ? refundableUnassignedMinor(m_document, documents)
                               : std::llabs(balanceDueMinor(m_document))),
      m_operationId(std::move(operationId)) {
    amountText = minorAsEditText(m_limit);
    // A document dated after today still offers its own day, and starts there.
    const std::optional<QDate> issued = calendarDateOf(m_document.issueDate);
    m_firstDay = issued && issued->isValid() ? *issued : today;
    m_lastDay = std::max(today, m_firstDay);
    m_date = std::clamp(today, m_firstDay, m_lastDay);
}

QString PaymentDialogModel::title() const {
    return m_refundMode ? QStringLiteral("Zarejestruj zwrot")
                        : QStringLiteral("Zarejestruj wpłatę");
}

QString PaymentDialogModel::limitText() const {
    return (m_refundUnassigned ? QStringLiteral("Nieprzypisana wpłata do zwrotu")
                               : QStringLiteral("Pozostało")) +
           QStringLiteral(": ") + formatMoneyMinor(m_limit, invoiceCurrencyOf(m_document));
}

QString PaymentDialogModel::amountLabel() const {
    return QStringLiteral("Kwota ") + invoiceCurrencyOf(m_document);
}

QString PaymentDialogModel::saveLabel() const {
    if (busy) return QStringLiteral("Zapisywanie…");
    return m_refundMode ? QStringLiteral("Zapisz zwrot") : QStringLiteral("Zapisz wpłatę");
}

QString PaymentDialogModel::orderNotice() const {
    return m_document.orderId.isEmpty()
               ? QString()
               : QStringLiteral("Wpłata zostanie uwzględniona również w powiązanym zleceniu.");
}

QString PaymentDialogModel::dateText() const {
    return formatDatePl(formatIsoDate(m_date));
}

void PaymentDialogModel::setDate(const QDate& day) {
    if (day.isValid()) m_date = std::clamp(day, m_firstDay, m_lastDay);
}

std::optional<std::int64_t> PaymentDialogModel::amountToSend() {
    const std::optional<double> number = parseDecimalText(amountText);
    std::optional<std::int64_t> minor;
    if (number && *number > 0) minor = majorToMinor(*number);
    // Below one grosz after rounding is nothing to send, however it was typed.
    if (!minor || *minor < 1 || *minor > kMaxPaymentMinor || (m_refundMode && *minor > m_limit)) {
        error = QStringLiteral("Podaj poprawną kwotę. Zwrot nie może przekraczać salda do zwrotu.");
        return std::nullopt;
    }
    return m_refundMode ? -*minor : *minor;
}

QCoro::Task<bool> savePayment(PaymentDialogModel& model, InvoiceRegistry& registry,
                              std::function<QCoro::Task<void>()> syncCompany) {
    const std::optional<std::int64_t> amount = model.amountToSend();
    if (!amount) co_return false;
    model.busy = true;
    model.error.clear();
    try {
        QCoro::Task<void> recording =
            recordInvoicePayment(registry, model.document().id, *amount, model.date(),
                                 model.noteText.trimmed(), model.operationId());
        co_await std::move(recording);
    } catch (...) {
        model.error = mapInvoiceErrorMessage(std::current_exception());
        model.busy = false;
        co_return false;
    }
    if (syncCompany) {
        try {
            QCoro::Task<void> syncing = syncCompany();
            co_await std::move(syncing);
        } catch (...) {
            // The company reload keeps its own failures; the payment is saved.
        }
    }
    co_return true;
}

}  // namespace korvina::invoices
