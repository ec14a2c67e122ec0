#pragma once

#include "body_limits.h"
#include "caller.h"
#include "server.h"

#include <optional>

namespace korvina::localbackend {

// The object name of a request path ("a/b.png" from "/a//b.png/"), or none when a segment is
// "." or "..", holds a backslash or a control character, or the name is empty or too long.
// Nothing from a request reaches the disk without this check.
std::optional<QString> validObjectName(const QString& path);

// The storage service under /storage/v1: objects of the buckets on disk (one file per object,
// named by its id), their rows in storage.objects written as the caller so that the bucket
// policies decide, and signed download addresses.
class StorageApi {
public:
    static constexpr qsizetype maxObjectBytes = kMaxObjectBytes;

    explicit StorageApi(ServerContext& ctx) : m_ctx(ctx) {}
    HttpResponse handle(const HttpRequest& request, const QString& path);

private:
    HttpResponse upload(const HttpRequest& request, const Caller& caller, const QString& bucket,
                        const QString& name);
    HttpResponse download(const HttpRequest& request, const Caller& caller, const QString& bucket,
                          const QString& name);
    HttpResponse publicDownload(const HttpRequest& request, const QString& bucket,
                                const QString& name);
    HttpResponse sign(const HttpRequest& request, const Caller& caller, const QString& bucket,
                      const QString& name);
    HttpResponse signedDownload(const HttpRequest& request, const QString& bucket,
                                const QString& name);
    HttpResponse remove(const HttpRequest& request, const Caller& caller, const QString& bucket,
                        const QStringList& names, bool single);

    [[nodiscard]] bool bucketExists(const QString& bucket, bool mustBePublic);
    [[nodiscard]] QString objectFile(const QString& bucket, const QString& objectId) const;
    // The object without asking the policies (public buckets, signed addresses).
    HttpResponse serveUnchecked(const HttpRequest& request, const QString& bucket,
                                const QString& name);
    HttpResponse serveObject(const HttpRequest& request, const QString& bucket,
                             const QString& objectId, const QByteArray& metadataJson);

    ServerContext& m_ctx;
};

}  // namespace korvina::localbackend
