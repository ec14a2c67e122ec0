#pragma once

#include "app/base/json.h"
#include "app/core/backend/rest_query.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>

namespace korvina::core {

namespace backend {
class BackendClient;
}

// The backend calls the company and workspace syncs make: table reads, stored procedures and
// signed storage addresses. The program's one runs over the backend client; tests can put a
// scripted one in its place. Failures are the client's BackendError.
class SyncBackend {
public:
    virtual ~SyncBackend() = default;
    // The answer's data: rows, one row or null, as the query asks.
    virtual QCoro::Task<json::value> fetch(backend::Query query) = 0;
    virtual QCoro::Task<json::value> rpc(QString name, json::object args) = 0;
    virtual QCoro::Task<QString> signedUrl(QString bucket, QString path,
                                           std::chrono::seconds validFor) = 0;
};

// Over the program's client, which must outlive it.
[[nodiscard]] std::shared_ptr<SyncBackend> makeSyncBackend(backend::BackendClient& client);

}  // namespace korvina::core
