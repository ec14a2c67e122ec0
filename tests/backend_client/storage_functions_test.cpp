#include "app/core/backend/backend_client.h"
#include "tests/support/backend_test_util.h"
#include "tests/support/test_http_server.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace korvina::core::backend {

using test::CannedResponse;
using test::failureOf;
using test::TestHttpServer;

TEST(StorageRequests, uploadDownloadSignAndRemove) {
    const HttpRequest up = buildUploadRequest(
        "order-photos", QStringLiteral("/c1//o1/zdjęcie 1.jpg"), "JPEG",
        UploadOptions{QStringLiteral("image/jpeg"), QStringLiteral("3600"), true});
    EXPECT_EQ(up.method, "POST");
    EXPECT_EQ(up.path, "storage/v1/object/order-photos/c1/o1/zdj%C4%99cie%201.jpg");
    EXPECT_EQ(up.header("Content-Type"), QByteArray("image/jpeg"));
    EXPECT_EQ(up.header("Cache-Control"), QByteArray("max-age=3600"));
    EXPECT_EQ(up.header("x-upsert"), QByteArray("true"));
    EXPECT_EQ(up.body, "JPEG");
    EXPECT_EQ(buildUploadRequest("b", "x", "", {}).header("x-upsert"), QByteArray("false"));

    EXPECT_EQ(buildDownloadRequest("company-assets", "c1/logo.png").path,
              "storage/v1/object/company-assets/c1/logo.png");
    const HttpRequest sign = buildSignedUrlRequest("company-assets", "c1/logo.png", 3600s);
    EXPECT_EQ(sign.path, "storage/v1/object/sign/company-assets/c1/logo.png");
    EXPECT_EQ(sign.body, R"({"expiresIn":3600})");
    EXPECT_EQ(buildRemoveRequest("order-photos", {"a/x.png"}).body, R"({"prefixes":["a/x.png"]})");

    EXPECT_THROW((void)encodeObjectPath("c1/../other/x.png"), std::invalid_argument);
    EXPECT_THROW((void)encodeObjectPath("//"), std::invalid_argument);
    EXPECT_THROW((void)buildDownloadRequest("../b", "x"), std::invalid_argument);
}

TEST(StorageRequests, signedUrlIsRelativeToTheStorageService) {
    HttpResponse r;
    r.status = 200;
    r.body = R"({"signedURL":"/object/sign/company-assets/c1/logo.png?token=abc.def"})";
    EXPECT_EQ(signedUrlFromAnswer(QUrl("https://ref.supabase.co/"), r),
              "https://ref.supabase.co/storage/v1/object/sign/company-assets/c1/logo.png"
              "?token=abc.def");
    r.body = R"({"url":"x"})";
    EXPECT_THROW((void)signedUrlFromAnswer(QUrl("https://ref.supabase.co"), r), BackendError);
}

TEST(StorageClient, missingObjectCarriesTheStorageStatus) {
    TestHttpServer server;
    server.enqueue(CannedResponse::json(
        400,
        R"({"statusCode":"404","code":"NoSuchKey","error":"not_found","message":"Object not found"})"));
    QNetworkAccessManager network;
    ManualClock clock;
    BackendClient client(BackendConfig{server.baseUrl(), "anon-key"}, network, clock);
    const auto e = failureOf(client.storage().download("order-photos", "c1/o1/p.jpg"));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->service(), Service::Storage);
    EXPECT_EQ(e->code(), "NoSuchKey");
    EXPECT_EQ(e->details(), "404");
    EXPECT_EQ(server.requests()[0].header("Authorization"), "Bearer anon-key");
}

TEST(FunctionsClient, postsJsonWithTheBearerAndReadsErrorBodies) {
    TestHttpServer server;
    QNetworkAccessManager network;
    ManualClock clock;
    BackendClient client(BackendConfig{server.baseUrl(), "anon-key"}, network, clock);
    server.enqueue(CannedResponse::json(200, R"({"name":"Lakiernia","nip":"5260250274"})"));
    const FunctionResult ok = korvina::test::waitFor(
        client.functions().invoke("lookup-company", json::object{{"nip", "5260250274"}}));
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.data.at("name").as_string(), "Lakiernia");
    const auto& sent = server.requests()[0];
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path, "/functions/v1/lookup-company");
    EXPECT_EQ(sent.body, R"({"nip":"5260250274"})");
    EXPECT_EQ(sent.header("Content-Type"), "application/json");
    EXPECT_EQ(sent.header("Authorization"), "Bearer anon-key");

    server.enqueue(CannedResponse::json(400, R"({"error":"invite_invalid_or_expired"})"));
    const auto e = failureOf(client.functions().invoke("staff-account", json::object{}));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->service(), Service::Functions);
    EXPECT_EQ(e->httpStatus(), 400);
    EXPECT_EQ(e->bodyText("error"), std::optional<QString>("invite_invalid_or_expired"));

    CannedResponse relay = CannedResponse::json(200, "{}");
    relay.headers.append({QByteArray("x-relay-error"), QByteArray("true")});
    server.enqueue(relay);
    const auto r = failureOf(client.functions().invoke("business-ai"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->message(), "Relay Error invoking the Edge Function");
}

TEST(FunctionsRequests, newFormatKeyIsNeverSentAsBearer) {
    HttpRequest r = buildFunctionRequest("ksef-test", json::object{});
    authorize(r, Credentials{QStringLiteral("sb_publishable_x"), QString()}, Service::Functions);
    EXPECT_FALSE(r.header("Authorization").has_value());
    EXPECT_EQ(r.header("apikey"), QByteArray("sb_publishable_x"));
    authorize(r, Credentials{QStringLiteral("sb_publishable_x"), QStringLiteral("t")},
              Service::Functions);
    EXPECT_EQ(r.header("Authorization"), QByteArray("Bearer t"));
}

}  // namespace korvina::core::backend
