#include "app/invoices/output/accountant_package.h"

#include "app/base/xml_declarations.h"
#include "app/invoices/ksef_client.h"

#include "app/base/json.h"
#include "app/core/app_files.h"
#include "app/core/backend/backend_client.h"
#include "app/invoices/finance_lookup_client.h"
#include "app/invoices/output/invoice_csv_export.h"
#include "app/invoices/output/invoice_pdf.h"
#include "app/platform/app_error.h"

#include <QNetworkAccessManager>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <stdexcept>

namespace korvina::invoices {

namespace backend = core::backend;

namespace {

QString dayText(const QDate& day) {
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

QString documentFile(qsizetype n, const char* suffix) {
    return QStringLiteral("dokument_%1%2").arg(n).arg(QLatin1String(suffix));
}

qsizetype entriesSize(const ZipEntries& entries) {
    qsizetype sum = 0;
    for (const auto& entry : entries) sum += entry.second.size();
    return sum;
}

// The archived file when the service has it: its bytes checked for the expected root, or
// none when it answered otherwise.
QCoro::Task<std::optional<QByteArray>> fetchChecked(backend::BackendClient& client, QString token,
                                                    QString companyId, QString documentId,
                                                    QString what, QString root, QString refusal,
                                                    int* status) {
    QCoro::Task<KsefArchiveAnswer> fetching =
        fetchKsefArchive(client, token, companyId, documentId, what);
    const KsefArchiveAnswer answer = co_await std::move(fetching);
    *status = answer.status;
    if (answer.status != 200 || answer.body.size() > kMaxUpoBytes) co_return std::nullopt;
    if (downloadedXmlRootName(answer.body, refusal) != root)
        throw AppError(refusal, QStringLiteral("package: unexpected root in ") + what);
    co_return answer.body;
}

}  // namespace

QList<InvoiceDocument> accountantPackageDocuments(const AccountantPackageInput& input) {
    if (!input.period)
        throw AppError(QStringLiteral("Najpierw wybierz okres dla paczki księgowej."));
    const QString first = dayText(input.period->first);
    const QString last = dayText(input.period->last);
    QList<InvoiceDocument> chosen;
    for (const InvoiceDocument& d : input.documents) {
        if (d.state != QLatin1String("issued") || d.kind == QLatin1String("proforma")) continue;
        if (d.issueDate < first || d.issueDate > last) continue;
        chosen.append(d);
    }
    if (chosen.isEmpty())
        throw AppError(QStringLiteral("Brak wystawionych faktur w wybranym okresie."));
    if (chosen.size() > kPackageMaxDocuments)
        throw AppError(QStringLiteral("Wybierz krótszy okres — maksymalnie 200 dokumentów."));
    return chosen;
}

QString accountantPackageFileName(const InvoicePeriod& period) {
    return QStringLiteral("ksiegowosc_") + dayText(period.first) + QLatin1Char('_') +
           dayText(period.last) + QStringLiteral(".zip");
}

const QString& accountantPackageReadMe() {
    static const QString text = QStringLiteral(
        "Paczka z wybranego okresu. PDF i zestawienie nie potwierdzają produkcyjnego KSeF. "
        "Dołączono tylko UPO TEST rzeczywiście pobrane z usługi. Nie generujemy zastępczego XML "
        "w miejsce oryginalnego XML wysłanego do KSeF.");
    return text;
}

QCoro::Task<KsefArchiveAnswer> fetchKsefArchive(backend::BackendClient& client, QString accessToken,
                                                QString companyId, QString documentId,
                                                QString what) {
    backend::HttpRequest request;
    request.method = "GET";
    request.path = "functions/v1/ksef-test/companies/" + pathSegment(companyId) + "/invoices/" +
                   pathSegment(documentId) + '/' + pathSegment(what);
    request.setHeader("Authorization", "Bearer " + accessToken.toUtf8());
    // A client of its own, closed with this request; a redirect would carry the token
    // elsewhere, so it comes back as its status.
    QNetworkAccessManager network;
    network.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    const backend::HttpTransport transport(network, client.config().baseUrl,
                                           client.transport().clock(), kPackageDownloadTimeout);
    QCoro::Task<backend::HttpResponse> sending =
        transport.send(std::move(request), backend::Service::Functions);
    const backend::HttpResponse response = co_await std::move(sending);
    co_return KsefArchiveAnswer{response.status, response.body};
}

QString downloadedXmlRootName(const QByteArray& bytes, const QString& refusal) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) throw std::runtime_error("downloaded XML is not valid UTF-8");
    // Declarations could make the reader expand entities; a receipt never needs them.
    if (base::hasXmlDeclarations(text))
        throw AppError(refusal, QStringLiteral("package: XML with a DTD refused"));
    QXmlStreamReader reader(text);
    QString root;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference)
            throw AppError(refusal, QStringLiteral("package: XML with a DTD refused"));
        if (token == QXmlStreamReader::StartElement && root.isNull()) {
            const QString name = reader.qualifiedName().toString();
            root = name.mid(name.indexOf(QLatin1Char(':')) + 1);
        }
    }
    if (reader.hasError() || root.isNull())
        throw std::runtime_error("downloaded XML is not well-formed");
    return root;
}

QCoro::Task<ZipEntries> accountantPackageEntries(QList<InvoiceDocument> documents,
                                                 backend::BackendClient* client, QString companyId,
                                                 QDate today) {
    ZipEntries entries;
    entries.append({QStringLiteral("zestawienie.csv"), exportInvoicesCsv(documents).toUtf8()});
    QString token;
    if (client && client->auth().currentSession())
        token = client->auth().currentSession()->accessToken;
    json::array manifestDocuments;
    for (qsizetype i = 0; i < documents.size(); ++i) {
        const InvoiceDocument& document = documents[i];
        const qsizetype n = i + 1;
        QCoro::Task<QByteArray> building = buildInvoicePdf(document, today);
        QByteArray pdf = co_await std::move(building);
        entries.append({documentFile(n, ".pdf"), std::move(pdf)});
        QString upoNote = QStringLiteral("brak pobranego UPO TEST");
        QString xmlNote = QStringLiteral("brak zarchiwizowanego XML TEST");
        if (!token.isEmpty()) {
            int status = 0;
            QCoro::Task<std::optional<QByteArray>> upoFetch =
                fetchChecked(*client, token, companyId, document.id, QStringLiteral("upo"),
                             QStringLiteral("Potwierdzenie"),
                             QStringLiteral("Usługa nie zwróciła prawidłowego UPO."), &status);
            if (const std::optional<QByteArray> upo = co_await std::move(upoFetch)) {
                entries.append({documentFile(n, "-UPO-TEST.xml"), *upo});
                upoNote = QStringLiteral("dołączono UPO TEST");
            } else {
                upoNote = QStringLiteral("UPO niedostępne (HTTP %1)").arg(status);
            }
            QCoro::Task<std::optional<QByteArray>> xmlFetch =
                fetchChecked(*client, token, companyId, document.id, QStringLiteral("xml"),
                             QStringLiteral("Faktura"),
                             QStringLiteral("Nieprawidłowy archiwalny XML."), &status);
            if (const std::optional<QByteArray> xml = co_await std::move(xmlFetch)) {
                entries.append({documentFile(n, "-FA3-TEST.xml"), *xml});
                xmlNote = QStringLiteral("dołączono archiwalny XML TEST");
            }
        }
        manifestDocuments.emplace_back(json::object{
            {"file", base::toJsonString(documentFile(n, ".pdf"))},
            {"number", base::toJsonString(document.number)},
            {"upo", base::toJsonString(upoNote)},
            {"xml", base::toJsonString(xmlNote)},
        });
        if (entriesSize(entries) > kPackageMaxBytes)
            throw AppError(QStringLiteral("Paczka przekracza 40 MB. Wybierz krótszy okres."));
    }
    const json::object manifest{{"environment", "KSeF TEST only"},
                                {"documents", std::move(manifestDocuments)}};
    entries.append({QStringLiteral("manifest.json"), base::serializeJson(manifest)});
    entries.append({QStringLiteral("CZYTAJ.txt"), accountantPackageReadMe().toUtf8()});
    co_return entries;
}

QCoro::Task<QString> buildAccountantPackage(AccountantPackageInput input,
                                            backend::BackendClient* client,
                                            const StandardDirectories& directories, QDate today) {
    const QList<InvoiceDocument> documents = accountantPackageDocuments(input);
    QCoro::Task<ZipEntries> collecting =
        accountantPackageEntries(documents, client, input.companyId, today);
    const ZipEntries entries = co_await std::move(collecting);
    const QByteArray zip = writeZipArchive(entries);
    co_return core::writeBytesToAppDirectory(directories, accountantPackageFileName(*input.period),
                                             zip);
}

}  // namespace korvina::invoices
