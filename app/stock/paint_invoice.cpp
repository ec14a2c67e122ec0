/*
 * Turns a supplier's PDF invoice into stock purchases in separate stages, with a user's review in
 * the middle. Text is extracted from the file, matched line by line with regular expressions, and
 * turned into editable text rows. Those rows are parsed again strictly when approved, and only
 * then written through the application state. Recognition is lenient and skips what it cannot use,
 * whereas the check after the review reports unreadable numbers and blocks the whole import.
 * matchingPowder() serves both the preview and the booking, so the two follow the same rule.
 */
#include "app/stock/paint_invoice.h"

#include "app/base/polish_plural.h"
#include "app/core/ral_colors.h"

#include "app/stock/powder_stock.h"
#include "app/stock/stock_numbers.h"

#include "app/base/uuid.h"
#include "app/core/app_state.h"
#include "app/platform/app_error.h"
#include "app/platform/file_dialogs.h"
#include "app/platform/pdf_engine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

namespace korvina::stock {

namespace {

constexpr qsizetype kMaxNameLength = 80;

// Recognition's reading of a number: spaces removed, "," as "."; not a number is 0.
double recognisedDecimal(QString text) {
    text.remove(QLatin1Char(' '));
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : 0.0;
}

// The first hit wins, so a line naming both a fine structure and a gloss counts as "Drobna
// struktura". A line naming none of them is taken as smooth matt.
QString finishOf(const QString& lowerLine) {
    if (lowerLine.contains(QStringLiteral("drob"))) return QStringLiteral("Drobna struktura");
    if (lowerLine.contains(QStringLiteral("grub"))) return QStringLiteral("Gruba struktura");
    if (lowerLine.contains(QStringLiteral("połysk")) ||
        lowerLine.contains(QStringLiteral("polysk")))
        return QStringLiteral("Gładka połysk");
    return QStringLiteral("Gładka matowa");
}

bool namesPrimer(const QString& lowerLine) {
    for (const char* word : {"podkład", "podklad", "primer", "grunt"})
        if (lowerLine.contains(QString::fromUtf8(word))) return true;
    return false;
}

// "Faktura.PDF" gives "pdf". A name without a dot comes back whole, so "faktura" is then refused
// as not being a PDF.
QString extensionOf(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? fileName : fileName.mid(dot + 1)).toLower();
}

QString sameFinish(const QString& finish) {
    return finish.trimmed().toLower();
}

}  // namespace

QList<ParsedPaintLine> parsePaintInvoiceText(const QString& text) {
    static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n]+"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Accepts "RAL 7016", "RAL-7016", "ral: 7016" and "RAL7016"; five digits in a row do not
    // match.
    static const QRegularExpression ral(QStringLiteral("\\bRAL\\s*[-:]?\\s*(\\d{4})\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression quantity(
        QStringLiteral("(\\d+(?:[.,]\\d{1,3})?)\\s*(?:kg|kilogram(?:y|ów)?)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    // Decimals are required, so a bare "23" is not taken as a price but "23,50" is.
    static const QRegularExpression price(QStringLiteral("\\d+(?:[.,]\\d{2,4})"));

    QList<ParsedPaintLine> lines;
    for (const QString& raw : text.split(lineBreaks)) {
        // Collapsing blanks first means the positions captured below refer to this cleaned line.
        const QString line = QString(raw).replace(blanks, QStringLiteral(" ")).trimmed();
        const QRegularExpressionMatch colour = ral.match(line);
        const QRegularExpressionMatch amount = quantity.match(line);
        // A paint line must show both a colour and a weight, which leaves out headings, totals and
        // blank lines. "Farba poliestrowa RAL 7016 mat 25 kg 24,50 612,50" passes and yields that
        // name, 25 kg and 24.50 per kg.
        if (!colour.hasMatch() || !amount.hasMatch()) continue;
        ParsedPaintLine parsed;
        parsed.quantityKg = recognisedDecimal(amount.captured(1));
        if (!(parsed.quantityKg > 0)) continue;

        QList<double> prices;
        // The search starts behind the weight, so a quantity such as "12,50 kg" cannot be mistaken
        // for a price.
        auto it = price.globalMatch(line, amount.capturedEnd());
        while (it.hasNext()) {
            const double value = recognisedDecimal(it.next().captured());
            if (value >= 0) prices.append(value);
        }
        parsed.unitPrice = prices.isEmpty() ? 0.0 : prices.front();
        // The first amount is normally the price per kg. A single amount above 300 is taken as the
        // line's total instead: 25 kg with only "612,50" gives 612.50 / 25 = 24.50. A single
        // 300.00 is still a price per kg.
        if (prices.size() == 1 && prices.front() > 300)
            parsed.unitPrice = prices.front() / parsed.quantityKg;

        const QString lower = line.toLower();
        parsed.finish = finishOf(lower);
        parsed.isPrimer = namesPrimer(lower);
        QString name = line.left(colour.capturedStart()).trimmed();
        if (name.isEmpty()) name = QStringLiteral("Farba z faktury");
        // Keeps the end of a long text, the part next to the colour, and cuts the beginning.
        if (name.size() > kMaxNameLength) name = name.right(kMaxNameLength);
        parsed.name = name;
        parsed.ralColor = QStringLiteral("RAL ") + colour.captured(1);
        lines.append(parsed);
    }
    return lines;
}

QString extractPdfText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Nie można otworzyć pliku ") + QFileInfo(path).fileName() +
                           QLatin1Char('.'),
                       file.errorString());
    const PdfReader reader(file.readAll());
    QStringList pages;
    for (int page = 0; page < reader.pageCount(); ++page) {
        const QString text = reader.pageText(page);
        // A PDF whose pages hold no text gives an empty string, not an error.
        if (!text.trimmed().isEmpty()) pages << text;
    }
    return pages.join(QLatin1Char('\n'));
}

PaintInvoiceText readPaintInvoice(const PickedInvoiceFile& file, const QString& tempDir) {
    const QString extension = extensionOf(file.fileName);
    if (extension != QLatin1String("pdf"))
        throw AppError(kPhotoInvoiceMessage, QStringLiteral("not a pdf: ") + extension);
    // A path takes precedence over the bytes. Bytes alone have to be written to disk, because
    // extractPdfText() opens a file by its path.
    if (!file.path.isEmpty()) return {file.fileName, extractPdfText(file.path).trimmed()};

    // Made exclusively, readable by this user only, and removed when it goes out of scope.
    QTemporaryFile temp(QDir(tempDir).filePath(QStringLiteral("powder-invoice-XXXXXX.pdf")));
    // The comparison catches a short write, and the flush pushes buffered data out so that an
    // error shows here and not as a damaged PDF later.
    if (!temp.open() || temp.write(file.bytes) != file.bytes.size() || !temp.flush())
        throw AppError(QStringLiteral("Nie udało się zapisać pliku tymczasowego faktury."),
                       temp.errorString());
    // Closing does not delete the file; that happens when temp is destroyed, so its name is still
    // valid for the read below.
    temp.close();
    return {file.fileName, extractPdfText(temp.fileName()).trimmed()};
}

// The coroutine suspends while the chooser is open, so tempDir is held by value, and dialogs must
// outlive the task.
QCoro::Task<InvoiceReadOutcome> pickPaintInvoiceText(FileDialogs& dialogs, QString tempDir) {
    InvoiceReadOutcome outcome;
    QCoro::Task<std::optional<QString>> pick = dialogs.pickFileToOpen(
        QStringLiteral("Wybierz fakturę za farbę"),
        {QStringLiteral("pdf"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
         QStringLiteral("png"), QStringLiteral("webp")});
    const std::optional<QString> path = co_await std::move(pick);
    // A cancelled choice leaves both members empty, which is how the caller tells it from a
    // failure.
    if (!path) co_return outcome;
    try {
        // An image is offered by the chooser but refused here, so its message ends up in
        // outcome.error like other read failures.
        outcome.invoice = readPaintInvoice({QFileInfo(*path).fileName(), *path, {}}, tempDir);
    } catch (const AppError& e) {
        outcome.error = kInvoiceReadFailedPrefix + e.userMessage();
    } catch (const std::exception& e) {
        outcome.error = kInvoiceReadFailedPrefix + QString::fromUtf8(e.what());
    }
    co_return outcome;
}

// Supplier and invoice number are not recognised and start empty for the user to fill in. Without
// the right to see prices, the recognised price is dropped, not just hidden, and the row is later
// booked at 0.
PaintInvoiceReview paintInvoiceReviewFor(const PaintInvoiceText& invoice,
                                         const QList<ParsedPaintLine>& lines, bool canViewPrices) {
    PaintInvoiceReview review;
    review.fileName = invoice.fileName;
    review.pricesVisible = canViewPrices;
    for (const ParsedPaintLine& l : lines)
        review.rows.append({l.name, l.ralColor, l.finish, formatFixed(l.quantityKg, 3),
                            canViewPrices ? formatFixed(l.unitPrice, 2) : QString(), l.isPrimer});
    return review;
}

// The row's name plays no part: a delivery under another trade name still adds to the existing
// powder. With several candidates, list order decides.
std::optional<core::Powder> matchingPowder(const PaintInvoiceReviewRow& row,
                                           const core::RecordList<core::Powder>& powders) {
    const QString colour = core::normaliseRalColour(row.ralColor);
    for (const core::Powder& p : powders)
        if (p.isPrimer == row.isPrimer && core::normaliseRalColour(p.ralColor) == colour &&
            sameFinish(p.finish) == sameFinish(row.finish))
            return p;
    return std::nullopt;
}

QString reviewMatchText(const PaintInvoiceReviewRow& row,
                        const core::RecordList<core::Powder>& powders) {
    if (const std::optional<core::Powder> p = matchingPowder(row, powders))
        return QStringLiteral("Dopisze do: ") + p->ralColor + QStringLiteral(" • ") + p->name +
               QStringLiteral(" (") + p->finish + QLatin1Char(')');
    return row.isPrimer ? QStringLiteral("Nowa farba podkładowa")
                        : QStringLiteral("Nowa farba nawierzchniowa");
}

// Numbers are checked before the name and colour, so an unreadable quantity is an error even in a
// row that would otherwise be left out. Each row reports at most one error, the first found.
InvoiceReviewCheck checkPaintInvoiceReview(const PaintInvoiceReview& review) {
    InvoiceReviewCheck check;
    for (qsizetype i = 0; i < review.rows.size(); ++i) {
        const PaintInvoiceReviewRow& row = review.rows[i];
        const QString prefix =
            QStringLiteral("Pozycja ") + QString::number(i + 1) + QStringLiteral(": ");
        const std::optional<double> kg = parseDecimalText(row.quantityKg);
        if (!kg) {
            check.errors << prefix + invalidNumberMessage(QStringLiteral("Ilość"), row.quantityKg);
            continue;
        }
        double price = 0.0;
        // While prices are hidden the price text is not read at all, and the price stays 0.
        if (review.pricesVisible && !row.unitPrice.trimmed().isEmpty()) {
            const std::optional<double> typed = parseDecimalText(row.unitPrice);
            if (!typed) {
                check.errors << prefix + invalidNumberMessage(QStringLiteral("Cena netto/kg"),
                                                              row.unitPrice);
                continue;
            }
            if (*typed < 0) {
                check.errors << prefix + QStringLiteral("cena nie może być ujemna.");
                continue;
            }
            price = *typed;
        }
        const QString colour = core::normaliseRalColour(row.ralColor);
        const QString name = row.name.trimmed();
        // Left out without an error, so a user can drop a row by clearing its name or entering 0
        // kg.
        if (name.isEmpty() || colour.isEmpty() || !(*kg > 0)) continue;
        // Keeps the row's place in the review: if row 2 is left out, the third row is still number
        // 3.
        check.rows.append({static_cast<int>(i + 1), name, colour, row.finish.trimmed(), *kg, price,
                           row.isPrimer});
    }
    return check;
}

// state is used across suspensions and must outlive the task; the review is a copy, so later edits
// in the dialog do not affect a running import.
QCoro::Task<InvoiceImportResult> importPaintInvoiceReview(core::AppState& state,
                                                          PaintInvoiceReview review) {
    InvoiceImportResult result;
    const InvoiceReviewCheck check = checkPaintInvoiceReview(review);
    result.errors = check.errors;
    if (!check.errors.isEmpty()) co_return result;
    for (const CheckedInvoiceRow& row : check.rows) {
        const PaintInvoiceReviewRow asRow{row.name, row.ralColor, row.finish, {}, {}, row.isPrimer};
        // Looked up anew for each row, so that two rows of one new colour can share the powder
        // made for the first.
        std::optional<core::Powder> powder = matchingPowder(asRow, state.data().powders);
        if (!powder) {
            core::Powder made;
            made.id = base::generateUuidV4();
            made.name = row.name;
            made.ralColor = row.ralColor;
            made.finish = row.finish;
            made.minimumKg = 5;
            made.isPrimer = row.isPrimer;
            QCoro::Task<std::optional<QString>> save = savePowder(state, made);
            // A returned text is the reason of a failure. The row is then skipped, since there is
            // no saved powder to book the purchase on.
            if (co_await std::move(save)) continue;
            powder = made;
        }
        QCoro::Task<std::optional<QString>> purchase =
            recordPowderPurchase(state, *powder, row.quantityKg, row.unitPrice, review.supplier,
                                 review.invoiceNumber, review.fileName);
        // No text means the purchase was written. A failure does not stop the loop or undo earlier
        // rows, so added may be smaller than the number of checked rows.
        if (!(co_await std::move(purchase))) ++result.added;
    }
    // Set even when added is 0, so compare the count with the rows sent to notice failed writes.
    result.message = QStringLiteral("Dodano ") +
                     base::countText(result.added, QStringLiteral("pozycję"),
                                     QStringLiteral("pozycje"), QStringLiteral("pozycji")) +
                     QStringLiteral(" do magazynu.");
    co_return result;
}

}  // namespace korvina::stock
