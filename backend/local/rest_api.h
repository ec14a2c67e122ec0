#pragma once

#include "server.h"

namespace korvina::localbackend {

// Tables (GET/HEAD/POST/PATCH/DELETE /rest/v1/<table>) and stored procedures
// (/rest/v1/rpc/<name>) of the public schema, translated to parameterised SQL that runs in one
// transaction as the caller's role with the caller's claims, so row-level security applies.
class RestApi {
public:
    explicit RestApi(ServerContext& ctx) : m_ctx(ctx) {}
    // `path` is what follows /rest/v1 ("/orders", "/rpc/patch_order").
    HttpResponse handle(const HttpRequest& request, const QString& path);

private:
    ServerContext& m_ctx;
};

}  // namespace korvina::localbackend
