#pragma once

#include "app/invoices/invoice_document.h"
#include "app/invoices/invoice_registry.h"

#include <QDate>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>

namespace korvina::invoices {

// What the advance dialog shows and issues for one proforma; the dialog only draws it.
class AdvanceDialogModel {
public:
    // `advanceId` names the draft being replaced, or is a new id.
    AdvanceDialogModel(InvoiceDocument proforma, QList<InvoiceDocument> documents,
                       QString advanceId);

    enum class Opening { Open, PaymentFirst, FullyAdvanced };
    // Open the dialog, or first record a payment, or nothing is left to advance.
    [[nodiscard]] Opening opening() const;
    // The snack text for an opening other than Open.
    [[nodiscard]] QString openingMessage() const;

    [[nodiscard]] std::int64_t advancedMinor() const { return m_advanced; }
    [[nodiscard]] std::int64_t availableMinor() const { return m_available; }
    [[nodiscard]] std::int64_t maximumMinor() const { return m_maximum; }
    [[nodiscard]] const QString& advanceId() const { return m_advanceId; }

    [[nodiscard]] QString heading() const;
    [[nodiscard]] QString summary() const;
    [[nodiscard]] QString amountLabel() const;
    [[nodiscard]] QString issueLabel() const;
    [[nodiscard]] bool canIssue() const { return confirmed && !busy; }

    [[nodiscard]] bool percentMode() const { return m_percent; }
    void setPercentMode(bool percent);
    void editAmount(const QString& text);
    [[nodiscard]] const QString& amountText() const { return m_amountText; }

    bool confirmed = false;
    bool busy = false;
    QString error;

    // The advance's gross in minor units, or none with the error set.
    [[nodiscard]] std::optional<std::int64_t> advanceAmount();
    // The draft of the advance dated `today`, before it is built against its proforma.
    [[nodiscard]] InvoiceDocument advanceDraft(std::int64_t amount, const QDate& today) const;
    [[nodiscard]] const QList<InvoiceDocument>& documents() const { return m_documents; }

private:
    InvoiceDocument m_proforma;
    QList<InvoiceDocument> m_documents;
    QString m_advanceId;
    std::int64_t m_advanced = 0;
    std::int64_t m_available = 0;
    std::int64_t m_maximum = 0;
    bool m_percent = false;
    QString m_amountText;
};

// Issuing from the dialog: the amount, the draft, buildAdvanceOrFinalInvoice and the issue
// through saveInvoiceDocument. Gives true when the dialog may close; false leaves the error
// set and the dialog idle.
[[nodiscard]] QCoro::Task<bool> issueAdvance(AdvanceDialogModel& model, InvoiceRegistry& registry);

}  // namespace korvina::invoices
