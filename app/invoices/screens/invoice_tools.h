#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace korvina::invoices {

// One entry of the register's "Narzędzia" menu.
struct InvoiceToolEntry {
    QString key;
    QString label;
    friend bool operator==(const InvoiceToolEntry&, const InvoiceToolEntry&) = default;
};

// Every tool in menu order.
[[nodiscard]] const QList<InvoiceToolEntry>& invoiceToolEntries();
// The entries whose tool this program holds (`available` keys), in menu order: a tool that is
// not there has no entry, rather than one that does nothing.
[[nodiscard]] QList<InvoiceToolEntry> availableInvoiceTools(const QSet<QString>& available);

// The five paragraphs of "Zakres obsługi faktur i KSeF".
[[nodiscard]] const QStringList& invoiceScopeParagraphs();

}  // namespace korvina::invoices
