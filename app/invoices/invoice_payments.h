#pragma once

#include "app/invoices/invoice_document.h"
#include "app/invoices/invoice_registry.h"

#include <QDate>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <optional>

namespace korvina::invoices {

// A decimal typed by the user, "," or "." as separator; none when unreadable or not finite.
[[nodiscard]] std::optional<double> parseDecimalText(const QString& text);
// Major units as minor units, rounded half away from zero; none past ±1e15 minor units.
[[nodiscard]] std::optional<std::int64_t> majorToMinor(double major);
// "230.00": the minor units with exactly 2 decimals and "." as separator.
[[nodiscard]] QString minorAsEditText(std::int64_t amountMinor);

// Sends the invoice action "payment" (data id, amount, date, note) under `operationId`, then
// pulls the company's documents into the registry. The backend adds the payment entry, with
// the operation id as its id, and pays the linked order.
[[nodiscard]] QCoro::Task<void> recordInvoicePayment(InvoiceRegistry& registry, QString documentId,
                                                     std::int64_t amountMinor, QDate date,
                                                     QString note, QString operationId);

// What the payment or refund dialog shows and sends; the dialog only draws it.
class PaymentDialogModel {
public:
    // `today` is the local day; the operation id stays for the dialog's whole life.
    PaymentDialogModel(InvoiceDocument document, const QList<InvoiceDocument>& documents,
                       bool refundUnassigned, const QDate& today, QString operationId);

    [[nodiscard]] const InvoiceDocument& document() const { return m_document; }
    [[nodiscard]] bool refundMode() const { return m_refundMode; }
    [[nodiscard]] std::int64_t limitMinor() const { return m_limit; }
    [[nodiscard]] const QString& operationId() const { return m_operationId; }

    [[nodiscard]] QString title() const;
    [[nodiscard]] QString limitText() const;
    [[nodiscard]] QString amountLabel() const;
    [[nodiscard]] QString saveLabel() const;
    // The sentence about the linked order, empty without one.
    [[nodiscard]] QString orderNotice() const;
    [[nodiscard]] QString dateText() const;

    // The days the picker offers: the document's issue day to today, or just the issue day
    // for a document dated later than today.
    [[nodiscard]] QDate firstDay() const { return m_firstDay; }
    [[nodiscard]] QDate lastDay() const { return m_lastDay; }
    [[nodiscard]] QDate date() const { return m_date; }
    // A picked day, kept within the offered days.
    void setDate(const QDate& day);

    QString amountText;
    QString noteText;
    QString error;
    bool busy = false;

    // The signed amount to send, or none with the error set.
    [[nodiscard]] std::optional<std::int64_t> amountToSend();

private:
    InvoiceDocument m_document;
    bool m_refundUnassigned;
    bool m_refundMode;
    std::int64_t m_limit;
    QString m_operationId;
    QDate m_firstDay;
    QDate m_lastDay;
    QDate m_date;
};

// The dialog's save: checks the amount, records the payment and reloads the company (whose own
// failures do not fail the save). Gives true when the dialog may close; false leaves the
// error set and the dialog idle, ready to send the same operation again.
[[nodiscard]] QCoro::Task<bool> savePayment(PaymentDialogModel& model, InvoiceRegistry& registry,
                                            std::function<QCoro::Task<void>()> syncCompany);

}  // namespace korvina::invoices
