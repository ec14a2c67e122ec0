#pragma once

#include "server.h"

namespace korvina::localbackend {

class FunctionsApi {
public:
    explicit FunctionsApi(ServerContext& ctx) : m_ctx(ctx) {}
    HttpResponse handle(const HttpRequest& request, const QString& path);

private:
    ServerContext& m_ctx;
};

}  // namespace korvina::localbackend
