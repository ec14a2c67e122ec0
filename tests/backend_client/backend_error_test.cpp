#include "app/core/backend/backend_error.h"

#include <gtest/gtest.h>

namespace korvina::core::backend {

TEST(BackendErrorAnswer, eachServicesBodyShapeIsRead) {
    struct Case {
        Service service;
        int status;
        HeaderList headers;
        QByteArray body;
        QString message;
        QString code;
        QString details;
    };
    const std::vector<Case> cases = {
        {Service::Auth,
         400,
         {{"X-Supabase-Api-Version", "2024-01-01"}},
         R"({"code":"invalid_credentials","message":"Invalid login credentials"})",
         "Invalid login credentials",
         "invalid_credentials",
         ""},
        {Service::Auth,
         400,
         {},
         R"({"code":400,"error_code":"email_not_confirmed","msg":"Email not confirmed"})",
         "Email not confirmed",
         "email_not_confirmed",
         ""},
        {Service::Auth,
         400,
         {},
         R"({"error":"invalid_request","error_description":"refresh_token required"})",
         "refresh_token required",
         "invalid_request",
         ""},
        {Service::Rest,
         400,
         {},
         R"({"code":"P0001","details":null,"hint":"check stock","message":"not_enough_powder"})",
         "not_enough_powder",
         "P0001",
         ""},
        {Service::Storage,
         400,
         {},
         R"({"statusCode":"404","code":"NoSuchKey","error":"not_found","message":"Object not found"})",
         "Object not found",
         "NoSuchKey",
         "404"},
        {Service::Functions,
         404,
         {},
         R"({"code":"NOT_FOUND","message":"Requested function was not found"})",
         "Requested function was not found",
         "NOT_FOUND",
         ""},
        {Service::Functions,
         401,
         {},
         R"({"code":401,"message":"Invalid JWT"})",
         "Invalid JWT",
         "401",
         ""},
        // A body that is not JSON (a proxy's page) never becomes the message.
        {Service::Rest, 502, {}, "<html>Bad gateway</html>", "HTTP 502", "", ""},
    };
    for (const auto& c : cases) {
        const BackendError e = errorFromAnswer(c.service, c.status, c.headers, c.body);
        EXPECT_EQ(e.kind(), ErrorKind::Answered);
        EXPECT_EQ(e.httpStatus(), c.status);
        EXPECT_EQ(e.message(), c.message) << c.body.toStdString();
        EXPECT_EQ(QString::fromUtf8(e.what()), c.message);
        EXPECT_EQ(e.code(), c.code) << c.body.toStdString();
        EXPECT_EQ(e.details(), c.details) << c.body.toStdString();
    }
}

TEST(BackendErrorAnswer, functionErrorKeepsItsBodyForTheCaller) {
    const BackendError e =
        errorFromAnswer(Service::Functions, 409, {}, R"({"error":"staff_account_exists"})");
    EXPECT_EQ(e.service(), Service::Functions);
    EXPECT_EQ(e.bodyText("error"), std::optional<QString>("staff_account_exists"));
    EXPECT_FALSE(e.bodyText("missing").has_value());
    EXPECT_TRUE(e.body().is_object());

    const BackendError bare = errorFromAnswer(Service::Functions, 500, {}, "");
    EXPECT_EQ(bare.message(), "Edge Function returned a non-2xx status code");
    EXPECT_FALSE(bare.bodyText("error").has_value());
}

TEST(BackendErrorKind, qtNetworkErrorsMapToKinds) {
    using E = QNetworkReply::NetworkError;
    const std::vector<std::pair<E, ErrorKind>> cases = {
        {E::ConnectionRefusedError, ErrorKind::ConnectionRefused},
        {E::RemoteHostClosedError, ErrorKind::ConnectionReset},
        {E::HostNotFoundError, ErrorKind::HostLookup},
        {E::TimeoutError, ErrorKind::Timeout},
        {E::SslHandshakeFailedError, ErrorKind::Tls},
        {E::TemporaryNetworkFailureError, ErrorKind::Network},
        {E::UnknownNetworkError, ErrorKind::Network},
    };
    for (const auto& [qt, kind] : cases) {
        EXPECT_EQ(kindForNetworkError(qt), kind);
        EXPECT_TRUE(isConnectionError(kind));
    }
    EXPECT_FALSE(isConnectionError(ErrorKind::Answered));
    EXPECT_FALSE(isConnectionError(ErrorKind::NoSession));

    // A status with a content error is an answer; a reset after the status line is not.
    EXPECT_FALSE(isTransportFailure(E::ContentNotFoundError, 404));
    EXPECT_FALSE(isTransportFailure(E::InternalServerError, 500));
    EXPECT_TRUE(isTransportFailure(E::RemoteHostClosedError, 200));
    EXPECT_TRUE(isTransportFailure(E::ProtocolFailure, 0));
    EXPECT_FALSE(isTransportFailure(E::NoError, 200));
}

TEST(BackendErrorKind, connectionTestSeesOnlyBackendTransportErrors) {
    const auto refused = std::make_exception_ptr(
        BackendError::transport(ErrorKind::ConnectionRefused, Service::Rest, "GET /rest/v1/x"));
    EXPECT_TRUE(isConnectionError(refused));
    EXPECT_FALSE(isConnectionError(std::make_exception_ptr(std::runtime_error("socket"))));
    EXPECT_FALSE(isConnectionError(std::exception_ptr()));
    const auto e = BackendError::transport(ErrorKind::Timeout, Service::Rest, "GET /rest/v1/x");
    EXPECT_EQ(QString::fromUtf8(e.what()), "timed out (rest: GET /rest/v1/x)");
}

}  // namespace korvina::core::backend
