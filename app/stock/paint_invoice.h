#pragma once

// The import of paint lines from a supplier's invoice: its text (a PDF's through the PDF
// engine), the recognised lines, the review the user checks and corrects, and the booking of
// the approved rows into the stock.

#include "app/core/records/powder.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace korvina {
class FileDialogs;
}

namespace korvina::core {
class AppState;
}

namespace korvina::stock {

inline const QString kPhotoInvoiceMessage = QStringLiteral(
    "Rozpoznawanie zdjęć działa obecnie na telefonie. Na komputerze wybierz fakturę PDF.");
inline const QString kInvoiceReadFailedPrefix = QStringLiteral("Nie udało się odczytać faktury: ");
inline const QString kNoLinesAgainMessage =
    QStringLiteral("Nadal nie znaleziono pozycji RAL z ilością w kg.");

struct PaintInvoiceText {
    QString fileName;
    QString text;  // trimmed
};

struct ParsedPaintLine {
    QString name;      // at most 80 characters, never empty
    QString ralColor;  // "RAL dddd"
    QString finish;
    double quantityKg = 0.0;  // above 0
    double unitPrice = 0.0;   // net zł per kg; 0 without a price
    bool isPrimer = false;    // the line names a primer
};

// The paint lines of an invoice's text, in the order of its lines. Never fails.
[[nodiscard]] QList<ParsedPaintLine> parsePaintInvoiceText(const QString& text);

// The text of the PDF at `path`: its pages' texts, those empty after trimming left out, joined
// by line feeds. AppError when the file cannot be read or is not a PDF.
[[nodiscard]] QString extractPdfText(const QString& path);

// A file as the chooser gives it: a path in the file system, or only its bytes.
struct PickedInvoiceFile {
    QString fileName;
    QString path;
    QByteArray bytes;
};
// Reads the picked invoice. Bytes without a path go through a temporary file of a private,
// exclusively created name in `tempDir`, removed afterwards whatever happened. A file that is
// not a PDF fails with kPhotoInvoiceMessage.
[[nodiscard]] PaintInvoiceText readPaintInvoice(const PickedInvoiceFile& file,
                                                const QString& tempDir);

// Asks for the invoice ("Wybierz fakturę za farbę": pdf, jpg, jpeg, png, webp) and reads it.
// None when the user cancelled; a failure to read comes as its message, prefixed with
// kInvoiceReadFailedPrefix.
struct InvoiceReadOutcome {
    std::optional<PaintInvoiceText> invoice;
    std::optional<QString> error;
};
QCoro::Task<InvoiceReadOutcome> pickPaintInvoiceText(FileDialogs& dialogs, QString tempDir);

// One row of the review, as the user may correct it.
struct PaintInvoiceReviewRow {
    QString name;
    QString ralColor;
    QString finish;
    QString quantityKg;  // 3 decimals at first
    QString unitPrice;   // 2 decimals at first; empty while prices are hidden
    bool isPrimer = false;
};

struct PaintInvoiceReview {
    QString fileName;
    QString supplier;
    QString invoiceNumber;
    bool pricesVisible = false;
    QList<PaintInvoiceReviewRow> rows;
};
[[nodiscard]] PaintInvoiceReview paintInvoiceReviewFor(const PaintInvoiceText& invoice,
                                                       const QList<ParsedPaintLine>& lines,
                                                       bool canViewPrices);

// The powder a row adds to: the first of the same kind (top coat or primer) whose colour
// (normalised) and finish (trimmed, ignoring case) are the row's. None: a new powder.
[[nodiscard]] std::optional<core::Powder> matchingPowder(
    const PaintInvoiceReviewRow& row, const core::RecordList<core::Powder>& powders);
// What the review shows under a row: "Dopisze do: <colour> • <name> (<finish>)" or "Nowa farba
// nawierzchniowa" / "Nowa farba podkładowa".
[[nodiscard]] QString reviewMatchText(const PaintInvoiceReviewRow& row,
                                      const core::RecordList<core::Powder>& powders);

// The rows checked before anything is written. A quantity or price that cannot be read, and a
// negative price, are errors ("Pozycja N: ..."); an empty price means 0. A row with an empty
// name or colour or a quantity not above 0 is left out.
struct CheckedInvoiceRow {
    int number = 0;  // from 1
    QString name;
    QString ralColor;  // normalised
    QString finish;    // trimmed
    double quantityKg = 0.0;
    double unitPrice = 0.0;
    bool isPrimer = false;
};
struct InvoiceReviewCheck {
    QList<CheckedInvoiceRow> rows;
    QStringList errors;
};
[[nodiscard]] InvoiceReviewCheck checkPaintInvoiceReview(const PaintInvoiceReview& review);

// "Dodaj do magazynu": with errors nothing is written and they come back; otherwise each row
// in turn adds to its powder (made first when there is none) with recordPowderPurchase. A row
// whose write fails is not counted, its reason stays in lastError.
struct InvoiceImportResult {
    QStringList errors;
    int added = 0;
    QString message;  // "Dodano N pozycji do magazynu." when there were no errors
};
QCoro::Task<InvoiceImportResult> importPaintInvoiceReview(core::AppState& state,
                                                          PaintInvoiceReview review);

}  // namespace korvina::stock
