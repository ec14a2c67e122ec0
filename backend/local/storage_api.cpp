#include "storage_api.h"

#include "multipart.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>

#include <map>

namespace korvina::localbackend {

namespace json = boost::json;

namespace {

// Statements on the API connection run as the caller, so that row-level security applies.
class CallerTransaction {
public:
    CallerTransaction(PgConnection& db, const Caller& caller, const HttpRequest& request)
        : m_db(db), m_tx(db) {
        actAsCaller(db, caller, request);
    }
    PgResult exec(const QByteArray& sql, const PgParams& params = {}) {
        return m_db.exec(sql, params);
    }
    void commit() { m_tx.commit(); }

private:
    PgConnection& m_db;
    PgTransaction m_tx;
};

// The storage service's error body; the HTTP status is 400 for everything but server faults.
HttpResponse storageError(int statusCode, const char* code, const char* error,
                          const QString& message, int httpStatus = 0) {
    json::object body{{"statusCode", std::to_string(statusCode)},
                      {"code", code},
                      {"error", error},
                      {"message", message.toStdString()}};
    if (httpStatus == 0) httpStatus = statusCode >= 500 ? 500 : 400;
    return HttpResponse::json(httpStatus, localbackend::serialize(body));
}

HttpResponse objectNotFound() {
    return storageError(404, "NoSuchKey", "not_found", QStringLiteral("Object not found"));
}

HttpResponse bucketNotFound() {
    return storageError(404, "NoSuchBucket", "Bucket not found",
                        QStringLiteral("Bucket not found"));
}

HttpResponse invalidKey(const QString& path) {
    return storageError(400, "InvalidKey", "Invalid Input",
                        QStringLiteral("Invalid key: %1").arg(path));
}

HttpResponse accessDenied(const QString& message) {
    return storageError(403, "AccessDenied", "Unauthorized", message);
}

HttpResponse storageFault() {
    return storageError(500, "InternalError", "internal", QStringLiteral("Internal Server Error"));
}

bool validBucket(const QString& bucket) {
    static const QRegularExpression shape(QStringLiteral("^[a-z0-9][a-z0-9_-]{0,62}$"));
    return shape.match(bucket).hasMatch();
}

// The refusal of a caller whose token is not ours or has expired.
HttpResponse callerRefusal(CallerFailure failure) {
    return accessDenied(failure == CallerFailure::ExpiredToken
                            ? QStringLiteral("\"exp\" claim timestamp check failed")
                            : QStringLiteral("invalid signature"));
}

QString httpDate(const QDateTime& time) {
    return QLocale::c().toString(time.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"));
}

QString encodedName(const QString& name) {
    QStringList segments;
    for (const QString& s : name.split('/'))
        segments << QString::fromLatin1(QUrl::toPercentEncoding(s));
    return segments.join('/');
}

// The object an upload carries: the raw body with its Content-Type and Cache-Control, or the
// file part of a form (what the service's client sends for a File or Blob).
struct IncomingFile {
    QByteArray bytes;
    QByteArray contentType;
    QByteArray cacheControl;
};

// The file, or why the form is refused; a broken form is never stored.
std::optional<IncomingFile> incomingFile(const HttpRequest& request, QString& error) {
    const QByteArray type = request.header("content-type");
    if (!multipart::isFormData(type)) {
        IncomingFile raw{request.body, type, request.header("cache-control")};
        if (raw.contentType.isEmpty()) raw.contentType = "application/octet-stream";
        if (raw.cacheControl.isEmpty()) raw.cacheControl = "no-cache";
        return raw;
    }
    const auto boundary = multipart::boundaryOf(type);
    if (!boundary) {
        error = QStringLiteral("Multipart: Boundary not found");
        return std::nullopt;
    }
    auto parts = multipart::parse(request.body, *boundary, error);
    if (!parts) return std::nullopt;
    // As the service reads a form: the first file part, and the fields sent before it.
    std::map<QByteArray, QByteArray> fields;
    for (auto& part : *parts) {
        if (!part.fileName) {
            fields.try_emplace(part.name, part.body);
            continue;
        }
        IncomingFile file{std::move(part.body), fields["contentType"], fields["cacheControl"]};
        if (file.contentType.isEmpty()) file.contentType = part.mimeType;
        file.cacheControl =
            file.cacheControl.isEmpty() ? QByteArray("no-cache") : "max-age=" + file.cacheControl;
        return file;
    }
    error = QStringLiteral("No content provided");
    return std::nullopt;
}

}  // namespace

std::optional<QString> validObjectName(const QString& path) {
    const QStringList segments = path.split('/', Qt::SkipEmptyParts);
    if (segments.isEmpty()) return std::nullopt;
    for (const QString& segment : segments) {
        if (segment == "." || segment == "..") return std::nullopt;
        for (const QChar c : segment) {
            if (c == '\\' || c.unicode() < 0x20 || c.unicode() == 0x7f) return std::nullopt;
        }
    }
    QString name = segments.join('/');
    if (name.toUtf8().size() > 1024) return std::nullopt;
    return name;
}

HttpResponse StorageApi::handle(const HttpRequest& request, const QString& path) {
    // "/object/<kind?>/<bucket>/<name>"
    if (!path.startsWith("/object/")) {
        return storageError(
            404, "NotFound", "Not Found",
            QStringLiteral("Route %1:%2 not found").arg(QString::fromLatin1(request.method), path));
    }
    QString rest = path.mid(8);
    QString kind;
    for (const char* prefix : {"sign/", "public/", "authenticated/"}) {
        if (rest.startsWith(QLatin1String(prefix))) {
            kind = QString::fromLatin1(prefix).chopped(1);
            rest = rest.mid(kind.size() + 1);
            break;
        }
    }
    const auto slash = rest.indexOf('/');
    const QString bucket = slash < 0 ? rest : rest.left(slash);
    const QString rawName = slash < 0 ? QString() : rest.mid(slash + 1);
    if (!validBucket(bucket)) return bucketNotFound();
    const auto name = validObjectName(rawName);
    const bool wholeBucket = rawName.split('/', Qt::SkipEmptyParts).isEmpty();
    if (!name && !(wholeBucket && request.method == "DELETE" && kind.isEmpty())) {
        return invalidKey(rawName);
    }

    // Signed and public addresses are fetched without credentials.
    if (request.method == "GET" || request.method == "HEAD") {
        if (kind == "sign") return signedDownload(request, bucket, *name);
        if (kind == "public") return publicDownload(request, bucket, *name);
    }
    if (auto refusal = apiKeyRefusal(m_ctx.signer, request, ServerContext::now())) return *refusal;
    const auto caller = callerFromRequest(m_ctx.signer, request, ServerContext::now());
    if (!caller.caller) return callerRefusal(caller.failure);

    if (kind == "sign" && request.method == "POST")
        return sign(request, *caller.caller, bucket, *name);
    if (kind.isEmpty() || kind == "authenticated") {
        if (request.method == "GET" || request.method == "HEAD") {
            return download(request, *caller.caller, bucket, *name);
        }
        if (kind.isEmpty() && (request.method == "POST" || request.method == "PUT")) {
            return upload(request, *caller.caller, bucket, *name);
        }
        if (kind.isEmpty() && request.method == "DELETE") {
            if (name) return remove(request, *caller.caller, bucket, {*name}, true);
            const auto body = parseJsonBody(request.body);
            const json::value* prefixes =
                body && body->is_object() ? body->as_object().if_contains("prefixes") : nullptr;
            if (!prefixes || !prefixes->is_array()) {
                return storageError(400, "InvalidRequest", "Invalid Input",
                                    QStringLiteral("body must have required property 'prefixes'"));
            }
            QStringList names;
            for (const auto& p : prefixes->as_array()) {
                const QString raw =
                    p.is_string() ? QString::fromUtf8(p.as_string().c_str()) : QString();
                const auto checked = validObjectName(raw);
                if (!checked) return invalidKey(raw);
                names << *checked;
            }
            return remove(request, *caller.caller, bucket, names, false);
        }
    }
    return storageError(
        404, "NotFound", "Not Found",
        QStringLiteral("Route %1:%2 not found").arg(QString::fromLatin1(request.method), path));
}

bool StorageApi::bucketExists(const QString& bucket, bool mustBePublic) {
    const auto r =
        m_ctx.admin->exec("select public from storage.buckets where id = $1", {bucket.toUtf8()});
    return r.rows() == 1 && (!mustBePublic || r.value(0, 0) == "t");
}

QString StorageApi::objectFile(const QString& bucket, const QString& objectId) const {
    // Files are named by the object's id: no part of a request's path becomes a file name.
    return QDir(m_ctx.config.storageDir).filePath(bucket + '/' + objectId);
}

HttpResponse StorageApi::upload(const HttpRequest& request, const Caller& caller,
                                const QString& bucket, const QString& name) {
    if (!bucketExists(bucket, false)) return bucketNotFound();
    QString refusal;
    const auto incoming = incomingFile(request, refusal);
    if (!incoming) return storageError(400, "InvalidRequest", "Invalid Input", refusal);
    const QByteArray& bytes = incoming->bytes;
    const QByteArray& contentType = incoming->contentType;
    const QByteArray& cacheControl = incoming->cacheControl;
    if (bytes.size() > maxObjectBytes) {
        return storageError(413, "EntityTooLarge", "Payload too large",
                            QStringLiteral("The object exceeded the maximum allowed size"));
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const json::object metadata{
        {"eTag", ('"' + QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex() + '"')
                     .toStdString()},
        {"size", bytes.size()},
        {"mimetype", contentType.toStdString()},
        {"cacheControl", cacheControl.toStdString()},
        {"lastModified", now.toString(Qt::ISODateWithMs).toStdString()},
        {"contentLength", bytes.size()},
        {"httpStatusCode", 200}};
    const PgParams params{bucket.toUtf8(), name.toUtf8(), localbackend::serialize(metadata)};
    const bool replace = request.method == "PUT";
    const bool upsert = request.header("x-upsert").trimmed().toLower() == "true";

    QString objectId;
    try {
        CallerTransaction tx(*m_ctx.api, caller, request);
        PgResult r =
            replace
                ? tx.exec(
                      "update storage.objects set metadata = $3::jsonb, updated_at = now(), "
                      "last_accessed_at = now() where bucket_id = $1 and name = $2 returning id",
                      params)
                : tx.exec(
                      QByteArray("insert into storage.objects (bucket_id, name, metadata) "
                                 "values ($1, $2, $3::jsonb)") +
                          (upsert
                               ? " on conflict (bucket_id, name) do update set metadata = "
                                 "excluded.metadata, updated_at = now(), last_accessed_at = now()"
                               : "") +
                          " returning id",
                      params);
        if (r.rows() == 0) return objectNotFound();
        objectId = r.text(0, 0);
        const QString file = objectFile(bucket, objectId);
        QDir().mkpath(QFileInfo(file).path());
        QSaveFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
            qWarning("storage: cannot write an object file");
            return storageFault();
        }
        tx.commit();
    } catch (const PgError& e) {
        if (e.sqlstate == "23505") {
            return storageError(409, "Duplicate", "Duplicate",
                                QStringLiteral("The resource already exists"));
        }
        if (e.sqlstate == "42501") {
            return accessDenied(QStringLiteral("new row violates row-level security policy"));
        }
        throw;
    }
    json::object answer{{"Id", objectId.toStdString()},
                        {"Key", (bucket + '/' + name).toStdString()}};
    return HttpResponse::json(200, localbackend::serialize(answer));
}

HttpResponse StorageApi::download(const HttpRequest& request, const Caller& caller,
                                  const QString& bucket, const QString& name) {
    if (!bucketExists(bucket, false)) return bucketNotFound();
    CallerTransaction tx(*m_ctx.api, caller, request);
    const auto r =
        tx.exec("select id, metadata::text from storage.objects where bucket_id = $1 and name = $2",
                {bucket.toUtf8(), name.toUtf8()});
    if (r.rows() == 0) return objectNotFound();
    tx.commit();
    return serveObject(request, bucket, r.text(0, 0), r.value(0, 1));
}

HttpResponse StorageApi::publicDownload(const HttpRequest& request, const QString& bucket,
                                        const QString& name) {
    if (!bucketExists(bucket, true)) return bucketNotFound();
    return serveUnchecked(request, bucket, name);
}

HttpResponse StorageApi::sign(const HttpRequest& request, const Caller& caller,
                              const QString& bucket, const QString& name) {
    const auto body = parseJsonBody(request.body);
    const json::value* expires =
        body && body->is_object() ? body->as_object().if_contains("expiresIn") : nullptr;
    const long long expiresIn =
        !expires               ? 0
        : expires->is_int64()  ? expires->as_int64()
        : expires->is_uint64() ? static_cast<long long>(expires->as_uint64())
        : expires->is_double() ? static_cast<long long>(expires->as_double())
                               : 0;
    if (expiresIn < 1) {
        return storageError(400, "InvalidRequest", "Invalid Input",
                            QStringLiteral("expiresIn must be a positive number of seconds"));
    }
    if (!bucketExists(bucket, false)) return bucketNotFound();
    CallerTransaction tx(*m_ctx.api, caller, request);
    const auto r = tx.exec("select 1 from storage.objects where bucket_id = $1 and name = $2",
                           {bucket.toUtf8(), name.toUtf8()});
    if (r.rows() == 0) return objectNotFound();
    tx.commit();
    const long long now = ServerContext::now();
    const json::object claims{{"url", (bucket + '/' + name).toStdString()},
                              {"scope", "download"},
                              {"iat", now},
                              {"exp", now + expiresIn}};
    const QByteArray token = m_ctx.signer.sign(localbackend::serialize(claims));
    const json::object answer{
        {"signedURL",
         ("/object/sign/" + bucket + '/' + encodedName(name) + "?token=").toStdString() +
             token.toStdString()}};
    return HttpResponse::json(200, localbackend::serialize(answer));
}

HttpResponse StorageApi::signedDownload(const HttpRequest& request, const QString& bucket,
                                        const QString& name) {
    const QByteArray token = request.queryValue("token").toUtf8();
    if (token.isEmpty()) {
        return storageError(400, "InvalidRequest", "Invalid Input",
                            QStringLiteral("querystring must have required property 'token'"));
    }
    const auto verified = m_ctx.signer.verify(token, ServerContext::now());
    if (verified.failure) {
        return storageError(400, "InvalidJWT", "Invalid JWT",
                            *verified.failure == JwtSigner::Failure::Expired
                                ? QStringLiteral("jwt expired")
                                : QStringLiteral("invalid signature"));
    }
    const auto* url = verified.claims->if_contains("url");
    const auto* scope = verified.claims->if_contains("scope");
    if (!url || !url->is_string() ||
        QString::fromUtf8(url->as_string().c_str()) != bucket + '/' + name ||
        (scope && *scope != "download")) {
        return storageError(400, "InvalidSignature", "Invalid Signature",
                            QStringLiteral("The url do not match the signature"));
    }
    return serveUnchecked(request, bucket, name);
}

HttpResponse StorageApi::remove(const HttpRequest& request, const Caller& caller,
                                const QString& bucket, const QStringList& names, bool single) {
    if (!bucketExists(bucket, false)) return bucketNotFound();
    json::array list;
    for (const QString& n : names) list.emplace_back(n.toStdString());
    CallerTransaction tx(*m_ctx.api, caller, request);
    // Rows the policies hide or that do not exist are silently left out, as the service does.
    const auto r = tx.exec(
        "with gone as (delete from storage.objects where bucket_id = $1 and name in "
        "(select jsonb_array_elements_text($2::jsonb)) returning *) "
        "select id, json_build_object('name', name, 'bucket_id', bucket_id, 'owner', owner, "
        "'id', id, 'updated_at', updated_at, 'created_at', created_at, "
        "'last_accessed_at', last_accessed_at, 'metadata', metadata)::text from gone",
        {bucket.toUtf8(), localbackend::serialize(list)});
    tx.commit();
    // The files go only once the rows are gone for good.
    QByteArrayList rows;
    for (int i = 0; i < r.rows(); ++i) {
        rows << r.value(i, 1);
        QFile::remove(objectFile(bucket, r.text(i, 0)));
    }
    if (single) {
        if (rows.isEmpty()) return objectNotFound();
        return HttpResponse::json(200, R"({"message":"Successfully deleted"})");
    }
    return HttpResponse::json(200, '[' + rows.join(',') + ']');
}

HttpResponse StorageApi::serveUnchecked(const HttpRequest& request, const QString& bucket,
                                        const QString& name) {
    const auto r = m_ctx.admin->exec(
        "select id, metadata::text from storage.objects where bucket_id = $1 and name = $2",
        {bucket.toUtf8(), name.toUtf8()});
    if (r.rows() == 0) return objectNotFound();
    return serveObject(request, bucket, r.text(0, 0), r.value(0, 1));
}

HttpResponse StorageApi::serveObject(const HttpRequest& request, const QString& bucket,
                                     const QString& objectId, const QByteArray& metadataJson) {
    QFile file(objectFile(bucket, objectId));
    if (!file.open(QIODevice::ReadOnly)) return objectNotFound();
    const auto parsed = parseJsonBody(metadataJson);
    const json::object metadata =
        parsed && parsed->is_object() ? parsed->as_object() : json::object();
    auto text = [&metadata](std::string_view key, const char* fallback) {
        const auto* v = metadata.if_contains(key);
        return v && v->is_string() ? QByteArray(v->as_string().c_str()) : QByteArray(fallback);
    };
    HttpResponse res;
    res.status = 200;
    res.body = file.readAll();
    res.withHeader("Content-Type", text("mimetype", "application/octet-stream"))
        .withHeader("Cache-Control", text("cacheControl", "no-cache"))
        .withHeader("ETag", text("eTag", ""))
        .withHeader("Last-Modified",
                    httpDate(QDateTime::fromString(QString::fromUtf8(text("lastModified", "")),
                                                   Qt::ISODateWithMs))
                        .toUtf8());
    if (request.hasQuery("download")) {
        QString fileName = request.queryValue("download");
        fileName.remove('"').remove('\r').remove('\n');
        res.withHeader("Content-Disposition",
                       fileName.isEmpty() ? QByteArray("attachment")
                                          : "attachment; filename=\"" + fileName.toUtf8() + '"');
    }
    return res;
}

}  // namespace korvina::localbackend
