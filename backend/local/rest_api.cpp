#include "rest_api.h"

namespace korvina::localbackend {

HttpResponse RestApi::handle(const HttpRequest&, const QString&) {
    (void)m_ctx;
    return HttpResponse::json(501, R"({"message":"not implemented"})");
}

}  // namespace korvina::localbackend
