#include "app/invoices/bank_import.h"

#include "app/invoices/invoice_error_messages.h"
#include "app/invoices/invoice_formats.h"
#include "app/invoices/invoice_payments.h"
#include "app/invoices/invoice_registry.h"
#include "app/invoices/invoice_settlement.h"
#include "app/platform/app_error.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>

namespace korvina::invoices {

namespace {

const QString kExpected = QStringLiteral(
    " Oczekiwany plik CSV w UTF-8, kolumny oddzielone średnikiem: id;data;kwota;tytul.");

[[noreturn]] void refuse(const QString& message, const QString& detail) {
    throw AppError(message, QStringLiteral("bank csv: ") + detail);
}

[[noreturn]] void refuseRow(int row, const QString& detail) {
    refuse(QStringLiteral("Niepoprawny lub powtórzony przelew. Sprawdź ID, datę, dodatnią kwotę "
                          "PLN i tytuł.") +
               QStringLiteral(" (wiersz %1)").arg(row),
           detail);
}

bool isBoundary(const QString& text, qsizetype at) {
    if (at < 0 || at >= text.size()) return true;
    const QChar c = text.at(at);
    const bool capital = c >= QLatin1Char('A') && c <= QLatin1Char('Z');
    const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
    return !capital && !digit && c != QLatin1Char('/');
}

// The number occurs in the title with no letter, digit or "/" glued to either side.
bool titleNames(const QString& upperTitle, const QString& upperNumber) {
    for (qsizetype at = upperTitle.indexOf(upperNumber); at >= 0;
         at = upperTitle.indexOf(upperNumber, at + 1)) {
        if (isBoundary(upperTitle, at - 1) && isBoundary(upperTitle, at + upperNumber.size()))
            return true;
    }
    return false;
}

bool isRecorded(const QString& operationId, const QList<InvoiceDocument>& documents) {
    for (const InvoiceDocument& d : documents) {
        for (const json::value& p : d.payments) {
            const json::value* id = p.is_object() ? p.get_object().if_contains("id") : nullptr;
            if (id && id->is_string() && base::toQString(id->get_string()) == operationId)
                return true;
        }
    }
    return false;
}

}  // namespace

QString decodeBankCsv(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        refuse(QStringLiteral("Plik nie jest zapisany w UTF-8.") + kExpected,
               QStringLiteral("not UTF-8"));
    return text;
}

QList<BankTransfer> parseBankCsv(const QString& source) {
    if (source.toUtf8().size() > kBankCsvMaxBytes)
        refuse(QStringLiteral("Plik przekracza 2 MB."), QStringLiteral("too large"));
    QString text = source;
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);

    QList<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    const auto endCell = [&] {
        row.append(cell.trimmed());
        cell.clear();
    };
    const auto endRow = [&] {
        const bool blank =
            std::all_of(row.cbegin(), row.cend(), [](const QString& c) { return c.isEmpty(); });
        if (!blank) rows.append(row);
        row.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"')) {
            if (quoted && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                cell.append(c);
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (!quoted && c == QLatin1Char(';')) {
            endCell();
        } else if (!quoted && c == QLatin1Char('\n')) {
            endCell();
            endRow();
        } else if (!quoted && c == QLatin1Char('\r')) {
            continue;
        } else {
            cell.append(c);
        }
    }
    if (quoted) refuse(QStringLiteral("Niezamknięty cudzysłów w CSV."), QStringLiteral("quote"));
    endCell();
    endRow();

    if (rows.isEmpty() ||
        rows.first().join(QLatin1Char(';')).toLower() != QLatin1String("id;data;kwota;tytul")) {
        QString message =
            QStringLiteral("Wymagany nagłówek: id;data;kwota;tytul. Waluta wyłącznie PLN.");
        // Say what differs: another separator is the usual cause with a bank's own export.
        if (!rows.isEmpty() && rows.first().size() == 1 &&
            (rows.first().first().contains(QLatin1Char(',')) ||
             rows.first().first().contains(QLatin1Char('\t'))))
            message += QStringLiteral(" Kolumny muszą być oddzielone średnikiem (;).");
        else
            message += kExpected;
        refuse(message, QStringLiteral("header"));
    }
    if (rows.size() > kBankCsvMaxTransfers + 1)
        refuse(QStringLiteral("Zaimportuj maksymalnie 1000 przelewów naraz."),
               QStringLiteral("too many rows"));

    static const QRegularExpression datePattern(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    static const QRegularExpression amountPattern(
        QStringLiteral("^(\\d{1,8})(?:[,.](\\d{1,2}))?$"));
    QList<BankTransfer> transfers;
    QSet<QString> ids;
    for (qsizetype r = 1; r < rows.size(); ++r) {
        const QStringList& cells = rows.at(r);
        const int shownRow = static_cast<int>(r) + 1;
        if (cells.size() != 4) refuseRow(shownRow, QStringLiteral("%1 cells").arg(cells.size()));
        const QString& id = cells.at(0);
        const QString& date = cells.at(1);
        const QString& amount = cells.at(2);
        const QString& title = cells.at(3);
        if (id.isEmpty() || id.size() > 120 || ids.contains(id))
            refuseRow(shownRow, QStringLiteral("id"));
        const QDate day = QDate::fromString(date, Qt::ISODate);
        if (!datePattern.match(date).hasMatch() || !day.isValid() ||
            day.toString(QStringLiteral("yyyy-MM-dd")) != date)
            refuseRow(shownRow, QStringLiteral("date"));
        const QRegularExpressionMatch m = amountPattern.match(amount);
        if (!m.hasMatch()) refuseRow(shownRow, QStringLiteral("amount"));
        if (title.isEmpty() || title.size() > 1000) refuseRow(shownRow, QStringLiteral("title"));
        const std::int64_t minor = m.captured(1).toLongLong() * 100 +
                                   m.captured(2).leftJustified(2, QLatin1Char('0')).toLongLong();
        if (minor < 1)
            refuse(QStringLiteral("Import obsługuje tylko dodatnie wpłaty PLN."),
                   QStringLiteral("zero amount"));
        ids.insert(id);
        transfers.append(BankTransfer{id, date, title, minor});
    }
    return transfers;
}

QString bankTransferOperationId(const QString& companyId, const QString& transferId) {
    const QByteArray digest = QCryptographicHash::hash(
        (companyId + QLatin1Char('|') + transferId).toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("bank-") + QString::fromLatin1(digest.toHex());
}

QList<InvoiceDocument> matchingInvoicesForTransfer(const BankTransfer& transfer,
                                                   const QList<InvoiceDocument>& documents,
                                                   const QDate& today) {
    QList<InvoiceDocument> matches;
    if (transfer.date > formatIsoDate(today)) return matches;
    const QString title = transfer.title.toUpper();
    for (const InvoiceDocument& d : documents) {
        if (invoiceCurrencyOf(d) != QLatin1String("PLN") || d.state != QLatin1String("issued") ||
            d.kind == QLatin1String("proforma") || d.kind == QLatin1String("correction") ||
            !d.convertedTo.isEmpty() || d.number.isEmpty() || d.issueDate > transfer.date)
            continue;
        std::int64_t balance = 0;
        try {
            balance = balanceDueMinor(d);
        } catch (...) {
            continue;  // amounts it cannot read: never a proposal
        }
        if (balance < transfer.amountMinor) continue;
        if (titleNames(title, d.number.toUpper())) matches.append(d);
    }
    return matches;
}

BankTransferReview reviewBankTransfer(const BankTransfer& transfer, const QString& companyId,
                                      const QList<InvoiceDocument>& documents,
                                      const QSet<QString>& savedIds, const QDate& today) {
    BankTransferReview review;
    review.heading = transfer.date + QStringLiteral(" · ") + formatMoneyMinor(transfer.amountMinor);
    if (savedIds.contains(transfer.id) ||
        isRecorded(bankTransferOperationId(companyId, transfer.id), documents)) {
        review.status = QStringLiteral("Wpłata już zapisana — pomijamy");
        return review;
    }
    const QList<InvoiceDocument> matches = matchingInvoicesForTransfer(transfer, documents, today);
    if (matches.size() == 1) {
        review.status = QStringLiteral("Propozycja: ") + matches.first().number;
        review.match = matches.first();
    } else {
        review.status = QStringLiteral("Brak jednoznacznego dopasowania — sprawdź ręcznie");
    }
    return review;
}

QString bankTransferNote(const BankTransfer& transfer) {
    return QStringLiteral("Import bankowy ") + transfer.id + QStringLiteral(": ") + transfer.title;
}

BankImportReview::BankImportReview(std::shared_ptr<InvoiceRegistry> registry,
                                   QList<BankTransfer> transfers, Hooks hooks, QObject* parent)
    : QObject(parent),
      m_registry(std::move(registry)),
      m_transfers(std::move(transfers)),
      m_hooks(std::move(hooks)) {}

BankImportReview::~BankImportReview() {
    *m_alive = false;
}

QList<BankTransferReview> BankImportReview::rows() const {
    const QList<InvoiceDocument> documents = m_hooks.documents();
    const QDate today = m_hooks.today();
    QList<BankTransferReview> rows;
    rows.reserve(m_transfers.size());
    for (const BankTransfer& t : m_transfers)
        rows.append(reviewBankTransfer(t, m_registry->companyId, documents, m_saved, today));
    return rows;
}

QCoro::Task<void> BankImportReview::save(BankTransfer transfer) {
    const std::shared_ptr<bool> alive = m_alive;
    const std::shared_ptr<InvoiceRegistry> registry = m_registry;
    const Hooks hooks = m_hooks;
    const QList<InvoiceDocument> matches =
        matchingInvoicesForTransfer(transfer, hooks.documents(), hooks.today());
    if (matches.size() != 1 || m_saved.contains(transfer.id)) co_return;
    m_saved.insert(transfer.id);
    emit changed();
    try {
        QCoro::Task<void> recording = recordInvoicePayment(
            *registry, matches.first().id, transfer.amountMinor,
            QDate::fromString(transfer.date, Qt::ISODate), bankTransferNote(transfer),
            bankTransferOperationId(registry->companyId, transfer.id));
        co_await std::move(recording);
        QCoro::Task<void> reloading = hooks.reload();
        co_await std::move(reloading);
    } catch (...) {
        const QString message = mapInvoiceErrorMessage(std::current_exception());
        if (*alive) m_saved.remove(transfer.id);
        if (hooks.showMessage) hooks.showMessage(message);
    }
    if (*alive) emit changed();
}

}  // namespace korvina::invoices
