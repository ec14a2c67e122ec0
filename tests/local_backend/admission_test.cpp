// What the local backend decides from a request's head before it reads the body, and how it
// follows the requests of one connection, without a socket or a database.
#include "admission.h"
#include "caller.h"

#include <gtest/gtest.h>

namespace korvina::localbackend::admission {
namespace {

const JwtSigner kSigner("a-signing-secret-for-the-admission-tests");
const QByteArray kKey = makeApiKey(kSigner, QStringLiteral("anon"));

Check realCheck() {
    return [](const HttpRequest& head, const DeclaredBody& body) {
        return refusalBeforeBody(kSigner, head, body, 1767225600);
    };
}

// A request head as a client writes it, ended by the empty line.
QByteArray head(const QByteArray& method, const QByteArray& target,
                const QList<QByteArray>& headers) {
    QByteArray out = method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    for (const auto& h : headers) out += h + "\r\n";
    return out + "\r\n";
}

TEST(AdmissionTest, headsReadAsTheServerReadsRequests) {
    DeclaredBody body;
    auto r = parseHead(
        "post /rest/v1/orders%20x?select=id%2Cname&apikey=k HTTP/1.1\r\n"
        "Content-Length: 12\r\nPrefer:  return=representation \r\nX-Empty:",
        body);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->method, "POST");
    EXPECT_EQ(r->path.toStdString(), "/rest/v1/orders x");
    EXPECT_EQ(r->queryValue(QStringLiteral("select")).toStdString(), "id,name");
    EXPECT_EQ(r->queryValue(QStringLiteral("apikey")).toStdString(), "k");
    EXPECT_EQ(r->header("prefer"), "return=representation");
    EXPECT_EQ(body.length, 12);
    EXPECT_FALSE(body.chunked);
    EXPECT_TRUE(body.present());

    r = parseHead("PUT /x HTTP/1.1\nTransfer-Encoding: gzip, Chunked\nContent-Length: 5", body);
    ASSERT_TRUE(r);
    EXPECT_TRUE(body.chunked);
    EXPECT_FALSE(body.length);

    r = parseHead("GET / HTTP/1.1", body);
    ASSERT_TRUE(r);
    EXPECT_FALSE(body.present());

    for (const QByteArray bad :
         {QByteArray("GET /"), QByteArray("GET / FTP/1"), QByteArray("GET / HTTP/1.1\r\nno colon"),
          QByteArray("POST / HTTP/1.1\r\nContent-Length: lots")}) {
        EXPECT_FALSE(parseHead(bad, body)) << bad.toStdString();
    }
}

TEST(AdmissionTest, bodiesNeedTheServicesKeyAndFitTheirLimit) {
    struct Case {
        const char* what;
        QByteArray method;
        QByteArray target;
        QList<QByteArray> headers;
        int status;           // 0: let through
        const char* message;  // part of the refusal's body
    };
    const QByteArray key = "apikey: " + kKey;
    const QByteArray huge = "Content-Length: 1073741824";
    const QByteArray overJson = "Content-Length: " + QByteArray::number(kMaxRequestBodyBytes + 1);
    const QByteArray atJson = "Content-Length: " + QByteArray::number(kMaxRequestBodyBytes);
    const QByteArray overUpload = "Content-Length: " + QByteArray::number(kMaxUploadBodyBytes + 1);
    const QByteArray atUpload = "Content-Length: " + QByteArray::number(kMaxUploadBodyBytes);
    const std::vector<Case> cases = {
        {"REST without a key", "POST", "/rest/v1/orders", {huge}, 401, "No API key found"},
        {"REST with a key that is not ours",
         "POST",
         "/rest/v1/orders",
         {huge, "apikey: nope"},
         401,
         "Invalid API key"},
        {"REST with the key in the query",
         "POST",
         "/rest/v1/orders?apikey=" + kKey,
         {atJson},
         0,
         nullptr},
        {"REST over the limit",
         "POST",
         "/rest/v1/rpc/save",
         {key, overJson},
         413,
         "Request size limit exceeded"},
        {"REST at the limit", "PATCH", "/rest/v1/orders", {key, atJson}, 0, nullptr},
        {"REST chunked without a key",
         "POST",
         "/rest/v1/orders",
         {"Transfer-Encoding: chunked"},
         401,
         "No API key found"},
        {"REST chunked with a key",
         "POST",
         "/rest/v1/orders",
         {key, "Transfer-Encoding: chunked"},
         0,
         nullptr},
        {"auth without a key",
         "POST",
         "/auth/v1/token?grant_type=password",
         {huge},
         401,
         "No API key found"},
        {"storage upload over the limit",
         "POST",
         "/storage/v1/object/b/a.png",
         {key, overUpload},
         413,
         "EntityTooLarge"},
        {"storage upload at the limit",
         "PUT",
         "/storage/v1/object/b/a.png",
         {key, atUpload},
         0,
         nullptr},
        {"storage signing takes JSON",
         "POST",
         "/storage/v1/object/sign/b/a.png",
         {key, atUpload},
         413,
         "Request size limit exceeded"},
        {"storage upload without a key",
         "POST",
         "/storage/v1/object/b/a.png",
         {huge},
         401,
         "No API key found"},
        {"public download with a body",
         "GET",
         "/storage/v1/object/public/b/a.png",
         {"Content-Length: 5"},
         0,
         nullptr},
        {"function without credentials",
         "POST",
         "/functions/v1/lookup-company",
         {huge},
         401,
         "Missing authorization header"},
        {"function with a bearer only",
         "POST",
         "/functions/v1/lookup-company",
         {"Authorization: Bearer x", atJson},
         0,
         nullptr},
        {"function over the limit",
         "POST",
         "/functions/v1/lookup-company",
         {key, overJson},
         413,
         "Request size limit exceeded"},
        // Without a body the service answers as it always did.
        {"REST read without a key", "GET", "/rest/v1/orders", {}, 0, nullptr},
        {"REST write with an empty body",
         "POST",
         "/rest/v1/orders",
         {"Content-Length: 0"},
         0,
         nullptr},
        {"a preflight", "OPTIONS", "/rest/v1/orders", {"Content-Length: 5"}, 0, nullptr},
        {"an unknown path over the limit",
         "POST",
         "/elsewhere",
         {overJson},
         413,
         "Request size limit exceeded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DeclaredBody body;
        const auto request = parseHead(head(c.method, c.target, c.headers).chopped(4), body);
        ASSERT_TRUE(request);
        const auto refusal = refusalBeforeBody(kSigner, *request, body, 1767225600);
        EXPECT_EQ(refusal ? refusal->status : 0, c.status);
        if (refusal && c.message) {
            EXPECT_TRUE(refusal->body.contains(c.message)) << refusal->body.toStdString();
        }
    }
}

TEST(AdmissionTest, everyRequestOfAConnectionIsCheckedAtItsHead) {
    using V = RequestStream::Verdict;
    const QByteArray key = "apikey: " + kKey;
    const QByteArray bodyLikeAHead = head("POST", "/rest/v1/orders", {});
    struct Case {
        const char* what;
        std::vector<QByteArray> feeds;
        std::vector<V> verdicts;
        int status = 0;  // of the refusal
        bool firstHeadPassed = true;
    };
    const std::vector<Case> cases = {
        {"a read, then a body without a key on the same connection",
         {head("GET", "/health", {}),
          head("POST", "/rest/v1/orders", {"Content-Length: 1073741824"})},
         {V::Continue, V::Refuse},
         401},
        {"bodies that look like heads are skipped by their length",
         {head("POST", "/rest/v1/orders",
               {key, "Content-Length: " + QByteArray::number(bodyLikeAHead.size())}) +
              bodyLikeAHead,
          head("GET", "/rest/v1/orders", {})},
         {V::Continue, V::Continue}},
        {"a chunked body under the limit, then the next request",
         {head("POST", "/rest/v1/orders", {key, "Transfer-Encoding: chunked"}) +
              "5;ext=1\r\nhello\r\n0\r\nX-Trailer: 1\r\n\r\n",
          head("POST", "/rest/v1/orders", {"Content-Length: 3"})},
         {V::Continue, V::Refuse},
         401},
        {"a chunked body over the limit",
         {head("POST", "/rest/v1/orders", {key, "Transfer-Encoding: chunked"}),
          QByteArray::number(kMaxRequestBodyBytes, 16) + "\r\n" +
              QByteArray(kMaxRequestBodyBytes, 'x') + "\r\n",
          "1\r\n"},
         {V::Continue, V::Continue, V::Refuse},
         413},
        {"a websocket upgrade ends the following",
         {head("GET", "/realtime/v1/websocket?apikey=" + kKey,
               {"Upgrade: websocket", "Connection: Upgrade"}) +
          "\x81\x05hello"},
         {V::PassThrough}},
        {"lines ended by LF alone",
         {"POST /rest/v1/orders HTTP/1.1\nContent-Length: 9\n\n"},
         {V::Refuse},
         401,
         false},
        {"empty lines before a request", {"\r\n\r\n" + head("GET", "/health", {})}, {V::Continue}},
        {"a head that never ends",
         {head("GET", "/health", {}).chopped(2), QByteArray(70000, 'a')},
         {V::Continue, V::Refuse},
         431,
         false},
        {"no request line the server reads", {"HELLO\r\n\r\n"}, {V::PassThrough}, 0, false},
        {"no head yet", {"POST /rest/v1/orders HTTP/1.1\r\n"}, {V::Continue}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RequestStream stream(realCheck());
        ASSERT_EQ(c.feeds.size(), c.verdicts.size());
        for (std::size_t i = 0; i < c.feeds.size(); ++i) {
            EXPECT_EQ(stream.feed(c.feeds[i]), c.verdicts[i]) << "feed " << i;
        }
        if (c.status) EXPECT_EQ(stream.refusal().status, c.status);
        EXPECT_EQ(stream.firstHeadPassed(), c.firstHeadPassed);
    }
}

TEST(AdmissionTest, aHeadSplitIntoSingleBytesIsCheckedAtItsLastByte) {
    const QByteArray bytes = head("POST", "/rest/v1/orders", {"Content-Length: 1073741824"});
    RequestStream stream(realCheck());
    for (qsizetype i = 0; i + 1 < bytes.size(); ++i) {
        ASSERT_EQ(stream.feed(bytes.mid(i, 1)), RequestStream::Verdict::Continue) << i;
    }
    EXPECT_EQ(stream.feed(bytes.right(1)), RequestStream::Verdict::Refuse);
    EXPECT_EQ(stream.refusal().status, 401);
}

}  // namespace
}  // namespace korvina::localbackend::admission
