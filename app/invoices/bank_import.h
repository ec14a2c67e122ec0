#pragma once

#include "app/invoices/invoice_document.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace korvina::invoices {

// One incoming transfer of a bank statement.
struct BankTransfer {
    QString id;    // the bank's identifier of the operation, unique in the file
    QString date;  // "yyyy-MM-dd"
    QString title;
    std::int64_t amountMinor = 0;  // grosze, at least 1
    friend bool operator==(const BankTransfer&, const BankTransfer&) = default;
};

inline constexpr qsizetype kBankCsvMaxBytes = 2000000;
inline constexpr int kBankCsvMaxTransfers = 1000;

// The statement's bytes as text. Bytes that are not UTF-8 throw AppError naming the expected
// encoding, separator and columns: a bank's own export (often Windows-1250) is refused openly.
[[nodiscard]] QString decodeBankCsv(const QByteArray& bytes);

// The statement "id;data;kwota;tytul" (header letter case ignored, optional quotes, an optional
// byte-order mark, CR LF or LF, blank rows skipped), all or nothing. Throws AppError.
[[nodiscard]] QList<BankTransfer> parseBankCsv(const QString& text);

// "bank-" + SHA-256 (lower-case hex) of "<company>|<transfer id>": the same transfer gives the
// same operation on every import, so the backend books it once.
[[nodiscard]] QString bankTransferOperationId(const QString& companyId, const QString& transferId);

// The issued PLN documents the transfer can pay: not a proforma or correction, not converted,
// a number that stands on its own in the title (case ignored), issued on or before the
// transfer, with at least the transfer's amount still due. None for a transfer after `today`.
[[nodiscard]] QList<InvoiceDocument> matchingInvoicesForTransfer(
    const BankTransfer& transfer, const QList<InvoiceDocument>& documents, const QDate& today);

// What the review shows for one transfer.
struct BankTransferReview {
    QString heading;  // "<date> · <amount>"
    QString status;
    std::optional<InvoiceDocument> match{};  // set only when it can be saved
};
[[nodiscard]] BankTransferReview reviewBankTransfer(const BankTransfer& transfer,
                                                    const QString& companyId,
                                                    const QList<InvoiceDocument>& documents,
                                                    const QSet<QString>& savedIds,
                                                    const QDate& today);

// "Import bankowy <id>: <title>".
[[nodiscard]] QString bankTransferNote(const BankTransfer& transfer);

class InvoiceRegistry;

// The review of one statement while its dialog is open: the transfers, the ids saved here, and
// each row worked out again from the register's current documents.
class BankImportReview : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<QList<InvoiceDocument>()> documents;
        std::function<QDate()> today;
        // The register's reload after a save.
        std::function<QCoro::Task<void>()> reload;
        // A failed save, on the invoices screen.
        std::function<void(const QString&)> showMessage;
    };

    BankImportReview(std::shared_ptr<InvoiceRegistry> registry, QList<BankTransfer> transfers,
                     Hooks hooks, QObject* parent = nullptr);
    ~BankImportReview() override;

    [[nodiscard]] const QList<BankTransfer>& transfers() const { return m_transfers; }
    [[nodiscard]] const QSet<QString>& savedIds() const { return m_saved; }
    [[nodiscard]] QList<BankTransferReview> rows() const;

    // Records the transfer on its single match ("Zapisz wpłatę"); a failure takes the row back
    // and is shown. Never throws.
    QCoro::Task<void> save(BankTransfer transfer);

signals:
    void changed();

private:
    std::shared_ptr<InvoiceRegistry> m_registry;
    QList<BankTransfer> m_transfers;
    Hooks m_hooks;
    QSet<QString> m_saved;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace korvina::invoices
