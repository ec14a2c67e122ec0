#pragma once

#include "app/invoices/invoice_amounts.h"
#include "app/invoices/invoice_document.h"
#include "app/invoices/output/invoice_pdf_layout.h"

#include <QColor>
#include <QDate>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <variant>

namespace korvina::invoices {

// What the invoice page says, apart from how it is drawn: the header, the footer and the
// content as a list of blocks that the painter flows over the pages. Built from the document
// alone, so the texts can be checked without a PDF.

// Text wrapped to the content width; "\n" starts a new line.
struct PdfParagraph {
    QString text{};
    double size = InvoicePdfLayout::textSize;
    QColor colour = Qt::black;
};

struct PdfGap {
    double height = 0;
};

// Continues on a new page unless `height` points are left above the footer.
struct PdfSpaceGuard {
    double height = 0;
};

// Two equal columns side by side, one text line per entry.
struct PdfColumns {
    QStringList left{};
    QStringList right{};
};

enum class PdfTableStyle {
    Lines,  // bold white header on a dark band
    Plain,  // header in the document's text
};

struct PdfTable {
    PdfTableStyle style = PdfTableStyle::Plain;
    double bodySize = InvoicePdfLayout::textSize;
    QStringList headers{};
    // Only the lines table has one: the first column takes what the others leave.
    bool firstColumnFlexible = false;
    QList<QStringList> rows{};
};

// The payment code and the lines beside it.
struct PdfTransferCode {
    QString code{};
    QStringList lines{};
};

using InvoicePdfBlock =
    std::variant<PdfParagraph, PdfGap, PdfSpaceGuard, PdfColumns, PdfTable, PdfTransferCode>;

struct InvoicePdfHeader {
    QImage logo{};  // null: the seller's name stands at the left
    QString sellerName{};
    QString mark{};    // the draft mark or the title
    QString number{};  // the number or "Numer po wystawieniu"
};

// "Proforma", "Faktura korygująca", "Faktura zaliczkowa", "Faktura końcowa", else
// "Faktura VAT".
[[nodiscard]] QString invoiceKindTitle(const InvoiceDocument& document);

// The Polish text, and in a bilingual document " / " and the English one.
[[nodiscard]] QString bilingualLabel(const QString& polish, const QString& english, bool bilingual);
// `extras.language` is "pl-en".
[[nodiscard]] bool isBilingualInvoice(const InvoiceDocument& document);
// The kind's title, in a bilingual document followed by " / " and the English title.
[[nodiscard]] QString invoicePdfTitle(const InvoiceDocument& document);

// Throws AppError when `extras.logo` is neither empty nor base64 of a PNG or JPEG image.
[[nodiscard]] InvoicePdfHeader invoicePdfHeader(const InvoiceDocument& document);
// The two footer lines of page `page` (from 1) of `pageCount`.
[[nodiscard]] QStringList invoicePdfFooter(int page, int pageCount);

// The lines table's cells of one shown line.
[[nodiscard]] QStringList invoicePdfLineRow(const InvoiceLine& line);
// The VAT summary's cells of one rate; a fifth, the VAT in PLN, for a foreign currency.
[[nodiscard]] QStringList invoicePdfVatRow(const InvoiceDocument& document,
                                           const VatRateTotal& total);
// The payments table's cells of one payment. Throws AppError for an unreadable date and
// base::JsonError for a payment without an integer amount.
[[nodiscard]] QStringList invoicePdfPaymentRow(const json::object& payment);

// The content blocks in page order. `today` decides "Po terminie". Throws AppError for an
// unreadable date or a PLN conversion out of range, base::JsonError for unreadable lines or
// payments.
[[nodiscard]] QList<InvoicePdfBlock> invoicePdfContent(const InvoiceDocument& document,
                                                       const QDate& today);

}  // namespace korvina::invoices
