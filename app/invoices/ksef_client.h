#pragma once

#include "app/base/json.h"
#include "app/core/backend/http_request.h"
#include "app/platform/clock.h"

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>

namespace korvina::core::backend {
class BackendClient;
}

namespace korvina::invoices {

// One limit for every UPO receipt the program takes, downloaded or read.
inline constexpr qsizetype kMaxUpoBytes = 2'000'000;
// Any other answer of the service is JSON of a few kilobytes.
inline constexpr qsizetype kMaxKsefAnswerBytes = 4 * 1024 * 1024;
inline constexpr std::chrono::milliseconds kKsefHeadersTimeout{std::chrono::seconds(60)};
inline constexpr std::chrono::milliseconds kPurchasesTimeout{std::chrono::seconds(50)};
inline constexpr std::chrono::milliseconds kKsefBodyTimeout{std::chrono::seconds(60)};

// The backend's address followed by "/functions/v1/ksef-test".
[[nodiscard]] QUrl ksefTestServiceAddress(const QUrl& backendBase);
// The service counts as available only at an https address.
[[nodiscard]] bool isKsefTestServiceAvailable(const QUrl& serviceAddress);
// The company root: the address (one trailing "/" removed), "/companies/", the company id as
// one percent-encoded segment, and "/".
[[nodiscard]] QUrl ksefCompanyRoot(const QUrl& serviceAddress, const QString& companyId);

// Paths after the company root; every id and cursor is percent-encoded.
[[nodiscard]] QByteArray ksefDocumentPath(const QString& documentId);
[[nodiscard]] QByteArray ksefUpoPath(const QString& documentId);
[[nodiscard]] QByteArray ksefHistoryPath(const std::optional<QString>& invoiceId,
                                         const std::optional<QString>& cursor);
// The fixed document identifier of a demonstration document's receipt.
[[nodiscard]] QString ksefDemoDocumentId(const QString& demoKey);

// Throws AppError unless the address is https: the token never travels in clear.
void requireHttpsForToken(const QUrl& address);

struct KsefTestSettings {
    bool configured = false;
    bool isDemo = false;
    std::optional<qint64> revision;  // absent in the answer
    std::optional<QString> nip;      // absent, or not a text
};
[[nodiscard]] KsefTestSettings readKsefTestSettings(const json::object& answer);

struct KsefHistoryPage {
    QList<json::object> events;
    std::optional<QString> nextCursor;
};

// A JSON object from a service answer, decoded by the character set its content type names
// (UTF-8 for JSON without one, ISO-8859-1 otherwise); a malformed sequence is an error.
// Throws base::JsonError for anything else.
[[nodiscard]] json::object ksefAnswerObject(const core::backend::HttpResponse& response);

// The client of the backend's ksef-test function for one company. It keeps one HTTP client for
// its whole life, never follows a redirect and sends the token only over https.
class KsefTestClient {
public:
    KsefTestClient(core::backend::BackendClient& backend, QUrl serviceAddress, QString companyId,
                   Clock& clock);
    ~KsefTestClient();
    KsefTestClient(const KsefTestClient&) = delete;
    KsefTestClient& operator=(const KsefTestClient&) = delete;

    // One request after the company root. A status in 200-299 returns the answer; 403 throws
    // AppError("Dostęp tylko dla właściciela lakierni."), any other status the unconfirmed
    // operation message. A body over `maxBytes` throws `tooLarge` (AppError).
    [[nodiscard]] QCoro::Task<core::backend::HttpResponse> request(
        QByteArray method, QByteArray path, std::optional<json::object> body = std::nullopt,
        qsizetype maxBytes = kMaxKsefAnswerBytes, QString tooLarge = {});

    // One request of the purchase list ("query" or "download"), within 50 s; the answer is
    // returned whatever its status, for the caller to read its "detail".
    [[nodiscard]] QCoro::Task<core::backend::HttpResponse> purchases(json::object body);

    [[nodiscard]] QCoro::Task<KsefTestSettings> readSettings();
    [[nodiscard]] QCoro::Task<KsefTestSettings> saveConnection(QString nip, QString token);
    [[nodiscard]] QCoro::Task<KsefTestSettings> createDemoIdentity();
    // Returns the new revision, or none when the answer has none.
    [[nodiscard]] QCoro::Task<std::optional<qint64>> rotateToken(bool demo, QString nip,
                                                                 QString token, qint64 revision);
    [[nodiscard]] QCoro::Task<json::object> readStatus(QByteArray documentPath);
    [[nodiscard]] QCoro::Task<json::object> send(QByteArray documentPath);
    [[nodiscard]] QCoro::Task<KsefHistoryPage> history(std::optional<QString> invoiceId,
                                                       std::optional<QString> cursor);
    // The receipt's bytes as stored; an answer over kMaxUpoBytes is refused and says so.
    [[nodiscard]] QCoro::Task<QByteArray> downloadUpo(QString documentId);

    // Closes the HTTP client; later requests fail.
    void close();

private:
    [[nodiscard]] QCoro::Task<core::backend::HttpResponse> exchange(
        QByteArray method, QByteArray path, std::optional<json::object> body, qsizetype maxBytes,
        QString tooLarge, std::optional<std::chrono::milliseconds> total);

    core::backend::BackendClient* m_backend;
    QUrl m_root;
    Clock* m_clock;
    std::unique_ptr<QNetworkAccessManager> m_network;
};

}  // namespace korvina::invoices
