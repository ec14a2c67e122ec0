#include "app/core/backend/storage_client.h"

#include "app/core/backend/rest_client.h"

#include <stdexcept>

namespace korvina::core::backend {

namespace {

QByteArray bucketSegment(std::string_view bucket) {
    requireSlug(bucket, "bucket");
    return QByteArray(bucket.data(), static_cast<qsizetype>(bucket.size()));
}

HttpRequest storageRequest(const QByteArray& method, const QByteArray& path) {
    HttpRequest r;
    r.method = method;
    r.path = "storage/v1/" + path;
    r.setHeader("X-Client-Info", "korvina-cpp/0.1");
    return r;
}

QCoro::Task<QString> runUpload(const HttpTransport* transport, AuthClient* auth,
                               HttpRequest request, QString fallbackKey) {
    auto call = sendAuthorized(transport, auth, std::move(request), Service::Storage);
    const HttpResponse response = co_await std::move(call);
    if (!response.isSuccess()) {
        throw errorFromAnswer(Service::Storage, response.status, response.headers, response.body);
    }
    try {
        const auto v = base::parseJson(response.body);
        if (const auto key = base::optionalString(base::asObject(v, "upload"), "Key"))
            co_return *key;
    } catch (const base::JsonError&) {
        // The object is stored; an odd answer only loses the echo of its key.
    }
    co_return fallbackKey;
}

QCoro::Task<QByteArray> runDownload(const HttpTransport* transport, AuthClient* auth,
                                    HttpRequest request) {
    auto call = sendAuthorized(transport, auth, std::move(request), Service::Storage);
    const HttpResponse response = co_await std::move(call);
    if (!response.isSuccess()) {
        throw errorFromAnswer(Service::Storage, response.status, response.headers, response.body);
    }
    co_return response.body;
}

QCoro::Task<QString> runSign(const HttpTransport* transport, AuthClient* auth,
                             HttpRequest request) {
    auto call = sendAuthorized(transport, auth, std::move(request), Service::Storage);
    const HttpResponse response = co_await std::move(call);
    co_return signedUrlFromAnswer(transport->baseUrl(), response);
}

QCoro::Task<void> runRemove(const HttpTransport* transport, AuthClient* auth, HttpRequest request) {
    auto call = sendAuthorized(transport, auth, std::move(request), Service::Storage);
    const HttpResponse response = co_await std::move(call);
    if (!response.isSuccess()) {
        throw errorFromAnswer(Service::Storage, response.status, response.headers, response.body);
    }
}

}  // namespace

QByteArray encodeObjectPath(const QString& path) {
    QByteArrayList segments;
    for (const QString& segment : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (segment == QStringLiteral(".") || segment == QStringLiteral("..")) {
            throw std::invalid_argument("object path holds a relative segment");
        }
        segments.append(QUrl::toPercentEncoding(segment));
    }
    if (segments.isEmpty()) throw std::invalid_argument("object path is empty");
    return segments.join('/');
}

HttpRequest buildUploadRequest(std::string_view bucket, const QString& path,
                               const QByteArray& bytes, const UploadOptions& options) {
    HttpRequest r =
        storageRequest("POST", "object/" + bucketSegment(bucket) + '/' + encodeObjectPath(path));
    r.setHeader("Content-Type", options.contentType.toUtf8());
    r.setHeader("Cache-Control", "max-age=" + options.cacheControl.toUtf8());
    r.setHeader("x-upsert", options.upsert ? "true" : "false");
    r.body = bytes;
    return r;
}

HttpRequest buildDownloadRequest(std::string_view bucket, const QString& path) {
    return storageRequest("GET", "object/" + bucketSegment(bucket) + '/' + encodeObjectPath(path));
}

HttpRequest buildSignedUrlRequest(std::string_view bucket, const QString& path,
                                  std::chrono::seconds expiresIn) {
    HttpRequest r = storageRequest(
        "POST", "object/sign/" + bucketSegment(bucket) + '/' + encodeObjectPath(path));
    r.setHeader("Content-Type", "application/json");
    base::JsonWriter w;
    w.put("expiresIn", static_cast<std::int64_t>(expiresIn.count()));
    r.body = base::serializeJson(w.take());
    return r;
}

HttpRequest buildRemoveRequest(std::string_view bucket, const QStringList& paths) {
    HttpRequest r = storageRequest("DELETE", "object/" + bucketSegment(bucket));
    r.setHeader("Content-Type", "application/json");
    json::array prefixes;
    for (const QString& p : paths) {
        (void)encodeObjectPath(p);  // the same refusal of relative segments
        prefixes.emplace_back(base::toJsonString(p));
    }
    base::JsonWriter w;
    w.put("prefixes", json::value(std::move(prefixes)));
    r.body = base::serializeJson(w.take());
    return r;
}

QString signedUrlFromAnswer(const QUrl& baseUrl, const HttpResponse& response) {
    if (!response.isSuccess()) {
        throw errorFromAnswer(Service::Storage, response.status, response.headers, response.body);
    }
    QString relative;
    try {
        const auto v = base::parseJson(response.body);
        relative = base::requireString(base::asObject(v, "signed URL answer"), "signedURL");
    } catch (const base::JsonError&) {
        throw BackendError::invalidAnswer(Service::Storage, response.status,
                                          QStringLiteral("signed URL"));
    }
    if (!relative.startsWith(QLatin1Char('/'))) relative.prepend(QLatin1Char('/'));
    QString base = baseUrl.toString(QUrl::RemoveQuery | QUrl::RemoveFragment);
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    // Tolerant parsing keeps the escapes the service wrote and encodes what it left raw.
    return QUrl(base + QStringLiteral("/storage/v1") + relative, QUrl::TolerantMode)
        .toString(QUrl::FullyEncoded);
}

StorageClient::StorageClient(const HttpTransport& transport, AuthClient& auth)
    : m_transport(&transport), m_auth(&auth) {}

QCoro::Task<QString> StorageClient::upload(std::string_view bucket, const QString& path,
                                           QByteArray bytes, UploadOptions options) {
    HttpRequest request = buildUploadRequest(bucket, path, bytes, options);
    QString key = QString::fromUtf8(bucket.data(), static_cast<qsizetype>(bucket.size())) +
                  QLatin1Char('/') + path;
    return runUpload(m_transport, m_auth, std::move(request), std::move(key));
}

QCoro::Task<QByteArray> StorageClient::download(std::string_view bucket, const QString& path) {
    return runDownload(m_transport, m_auth, buildDownloadRequest(bucket, path));
}

QCoro::Task<QString> StorageClient::createSignedUrl(std::string_view bucket, const QString& path,
                                                    std::chrono::seconds expiresIn) {
    return runSign(m_transport, m_auth, buildSignedUrlRequest(bucket, path, expiresIn));
}

QCoro::Task<void> StorageClient::remove(std::string_view bucket, QStringList paths) {
    return runRemove(m_transport, m_auth, buildRemoveRequest(bucket, paths));
}

}  // namespace korvina::core::backend
