#pragma once

#include "app/invoices/invoice_document.h"
#include "app/invoices/invoice_list.h"
#include "app/invoices/zip_archive.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

namespace korvina {
class StandardDirectories;
}

namespace korvina::core::backend {
class BackendClient;
}

namespace korvina::invoices {

inline constexpr qsizetype kPackageMaxDocuments = 200;
// Counted after each document; the manifest and the read-me come on top.
inline constexpr qsizetype kPackageMaxBytes = 40'000'000;
// A download is used up to the receipts' one limit (kMaxUpoBytes).
inline constexpr std::chrono::milliseconds kPackageDownloadTimeout{std::chrono::seconds(20)};

// What the register gives the package.
struct AccountantPackageInput {
    QList<InvoiceDocument> documents{};  // in the register's order
    std::optional<InvoicePeriod> period{};
    QString companyId{};
};

// The issued non-proformas whose issue date lies in the period, both days included, in
// order. Throws AppError without a period, with none found, or with more than 200.
[[nodiscard]] QList<InvoiceDocument> accountantPackageDocuments(
    const AccountantPackageInput& input);

// "ksiegowosc_<first day>_<last day>.zip", days "yyyy-MM-dd".
[[nodiscard]] QString accountantPackageFileName(const InvoicePeriod& period);

// The read-me's one paragraph.
[[nodiscard]] const QString& accountantPackageReadMe();

// One answer of the service's archive: status and body as they came.
struct KsefArchiveAnswer {
    int status = 0;
    QByteArray body{};
};

// GET functions/v1/ksef-test/companies/<company>/invoices/<document>/<what> ("upo" or "xml")
// with only the Authorization header, on a client of its own closed after it, redirects not
// followed, 20 s for the whole request. Ids are percent-encoded path segments. A lost
// connection or the time-out throws the transport's BackendError.
[[nodiscard]] QCoro::Task<KsefArchiveAnswer> fetchKsefArchive(core::backend::BackendClient& client,
                                                              QString accessToken,
                                                              QString companyId, QString documentId,
                                                              QString what);

// The name without prefix of the root element of downloaded XML. Throws std::runtime_error
// for bytes that are not strict UTF-8 or not well-formed XML; AppError(`refusal`) for a
// document type or entity declaration, which the package never reads.
[[nodiscard]] QString downloadedXmlRootName(const QByteArray& bytes, const QString& refusal);

// The entries in their order: zestawienie.csv, per document its PDF, UPO and archived XML
// when fetched, manifest.json, CZYTAJ.txt. Without a client or its session no download is
// made. Throws AppError for a UPO or archive of the wrong kind and for more than 40 MB, and
// passes on a failed download, PDF or CSV; nothing is kept then.
[[nodiscard]] QCoro::Task<ZipEntries> accountantPackageEntries(QList<InvoiceDocument> documents,
                                                               core::backend::BackendClient* client,
                                                               QString companyId, QDate today);

// The whole package: the documents of the period, their entries, the ZIP written
// atomically into the private folder. Returns the file's path.
[[nodiscard]] QCoro::Task<QString> buildAccountantPackage(AccountantPackageInput input,
                                                          core::backend::BackendClient* client,
                                                          const StandardDirectories& directories,
                                                          QDate today);

}  // namespace korvina::invoices
