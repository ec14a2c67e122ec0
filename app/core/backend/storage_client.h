#pragma once

#include "app/core/backend/auth_client.h"
#include "app/core/backend/http_transport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <string_view>

namespace korvina::core::backend {

struct UploadOptions {
    QString contentType = QStringLiteral("application/octet-stream");
    QString cacheControl = QStringLiteral("3600");  // seconds, sent as max-age
    bool upsert = false;                            // overwrite an existing object
};

// Object paths inside a bucket: segments are percent-encoded, leading, trailing and doubled
// "/" dropped; "." and ".." segments and empty paths are refused (std::invalid_argument).
[[nodiscard]] QByteArray encodeObjectPath(const QString& path);

// Requests of the storage service (B/storage/v1), without credentials.
[[nodiscard]] HttpRequest buildUploadRequest(std::string_view bucket, const QString& path,
                                             const QByteArray& bytes, const UploadOptions& options);
[[nodiscard]] HttpRequest buildDownloadRequest(std::string_view bucket, const QString& path);
[[nodiscard]] HttpRequest buildSignedUrlRequest(std::string_view bucket, const QString& path,
                                                std::chrono::seconds expiresIn);
[[nodiscard]] HttpRequest buildRemoveRequest(std::string_view bucket, const QStringList& paths);

// The full signed address from the service's answer {"signedURL":"/object/sign/...?token=..."},
// which is relative to B/storage/v1. Throws BackendError(InvalidAnswer) for another shape.
[[nodiscard]] QString signedUrlFromAnswer(const QUrl& baseUrl, const HttpResponse& response);

// Files in buckets. Failures are BackendError with service Storage; the service's own status
// ("404" while HTTP says 400) is in details().
class StorageClient {
public:
    StorageClient(const HttpTransport& transport, AuthClient& auth);

    // Stores the bytes; returns the object's key ("<bucket>/<path>").
    [[nodiscard]] QCoro::Task<QString> upload(std::string_view bucket, const QString& path,
                                              QByteArray bytes, UploadOptions options = {});
    [[nodiscard]] QCoro::Task<QByteArray> download(std::string_view bucket, const QString& path);
    // A time-limited address anyone can fetch the object with.
    [[nodiscard]] QCoro::Task<QString> createSignedUrl(std::string_view bucket, const QString& path,
                                                       std::chrono::seconds expiresIn);
    [[nodiscard]] QCoro::Task<void> remove(std::string_view bucket, QStringList paths);

private:
    const HttpTransport* m_transport;
    AuthClient* m_auth;
};

}  // namespace korvina::core::backend
