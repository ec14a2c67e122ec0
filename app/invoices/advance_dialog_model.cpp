#include "app/invoices/advance_dialog_model.h"

#include "app/invoices/invoice_advances.h"
#include "app/invoices/invoice_error_messages.h"
#include "app/invoices/invoice_formats.h"
#include "app/invoices/invoice_payments.h"
#include "app/invoices/invoice_saving.h"
#include "app/invoices/invoice_settlement.h"
#include "app/invoices/invoice_totals.h"
#include "app/platform/clock.h"

#include <algorithm>
#include <cmath>

namespace korvina::invoices {

AdvanceDialogModel::AdvanceDialogModel(InvoiceDocument proforma, QList<InvoiceDocument> documents,
                                       QString advanceId)
    : m_proforma(std::move(proforma)),
      m_documents(std::move(documents)),
      m_advanceId(std::move(advanceId)) {
    m_advanced = advancedTotalMinor(m_proforma.id, m_documents);
    m_available = availableForAdvancesMinor(m_proforma, m_documents);
    m_maximum = std::clamp<std::int64_t>(documentGrossMinor(m_proforma) - m_advanced, 0,
                                         std::max<std::int64_t>(m_available, 0));
    m_amountText = minorAsEditText(m_maximum);
}

AdvanceDialogModel::Opening AdvanceDialogModel::opening() const {
    if (m_available <= 0) return Opening::PaymentFirst;
    if (m_maximum == 0) return Opening::FullyAdvanced;
    return Opening::Open;
}

QString AdvanceDialogModel::openingMessage() const {
    switch (opening()) {
        case Opening::PaymentFirst:
            return QStringLiteral(
                "Najpierw dodaj otrzymaną wpłatę na proformie. Następnie wybierz "
                "„Wystaw zaliczkową”.");
        case Opening::FullyAdvanced:
            return QStringLiteral(
                "Cała wartość została objęta zaliczkami. Faktura końcowa nie jest potrzebna.");
        case Opening::Open:
            break;
    }
    return {};
}

QString AdvanceDialogModel::heading() const {
    const json::value* name = base::findValue(m_proforma.buyer, "name");
    return m_proforma.number + QStringLiteral(" · ") +
           (name && name->is_string() ? base::toQString(name->get_string()) : QString());
}

QString AdvanceDialogModel::summary() const {
    return QStringLiteral("Wartość: ") + formatMoneyMinor(documentGrossMinor(m_proforma)) +
           QStringLiteral("\nZaliczki: ") + formatMoneyMinor(m_advanced) +
           QStringLiteral("\nWpłaty do przypisania: ") + formatMoneyMinor(m_available);
}

QString AdvanceDialogModel::amountLabel() const {
    return m_percent ? QStringLiteral("Procent wartości transakcji")
                     : QStringLiteral("Zaliczka brutto PLN");
}

QString AdvanceDialogModel::issueLabel() const {
    return busy ? QStringLiteral("Wystawianie…") : QStringLiteral("Wystaw zaliczkową");
}

void AdvanceDialogModel::setPercentMode(bool percent) {
    m_percent = percent;
    m_amountText = percent ? QStringLiteral("30") : minorAsEditText(m_maximum);
    confirmed = false;
}

void AdvanceDialogModel::editAmount(const QString& text) {
    m_amountText = text;
    confirmed = false;
}

std::optional<std::int64_t> AdvanceDialogModel::advanceAmount() {
    const std::optional<double> number = parseDecimalText(m_amountText);
    if (!number || *number <= 0 || (m_percent && *number > 100)) {
        error = QStringLiteral("Podaj poprawną kwotę lub procent od 0 do 100.");
        return std::nullopt;
    }
    const double minor =
        m_percent
            ? std::round(static_cast<double>(documentGrossMinor(m_proforma)) * *number / 100.0)
            : std::round(*number * 100.0);
    if (!(minor >= 1) || minor > static_cast<double>(m_maximum)) {
        error = QStringLiteral("Kwota nie może przekraczać ") + formatMoneyMinor(m_maximum) +
                QStringLiteral(".");
        return std::nullopt;
    }
    return static_cast<std::int64_t>(minor);
}

InvoiceDocument AdvanceDialogModel::advanceDraft(std::int64_t amount, const QDate& today) const {
    const json::string day = base::toJsonString(formatIsoDate(today));
    return copyInvoiceWithPatch(
        m_proforma,
        json::object{{"id", base::toJsonString(m_advanceId)},
                     {"kind", "advance"},
                     {"number", ""},
                     {"state", "draft"},
                     {"revision", 0},
                     {"pendingSync", false},
                     {"issueDate", day},
                     {"saleDate", day},
                     {"dueDate", day},
                     {"proformaId", ""},
                     {"convertedTo", ""},
                     {"convertedNumber", ""},
                     {"payments", json::array{}},
                     {"settlement", json::object{{"contractId", base::toJsonString(m_proforma.id)},
                                                 {"amount", amount}}}});
}

QCoro::Task<bool> issueAdvance(AdvanceDialogModel& model, InvoiceRegistry& registry) {
    const std::optional<std::int64_t> amount = model.advanceAmount();
    if (!amount) co_return false;
    model.busy = true;
    try {
        const InvoiceDocument built = buildAdvanceOrFinalInvoice(
            model.advanceDraft(*amount, registry.clock->now().date()), model.documents());
        QCoro::Task<InvoiceDocument> saving = saveInvoiceDocument(registry, built, true);
        (void)co_await std::move(saving);
    } catch (...) {
        model.error = mapInvoiceErrorMessage(std::current_exception());
        model.busy = false;
        co_return false;
    }
    co_return true;
}

}  // namespace korvina::invoices
