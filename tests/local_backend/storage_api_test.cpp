#include "tests/local_backend/service_fixture.h"

#include "tests/support/wait.h"

using namespace std::chrono_literals;

namespace korvina::localbackend::test {

namespace {

using backend::Service;

class StorageApiTest : public LocalServiceTest {
protected:
    void SetUp() override {
        LocalServiceTest::SetUp();
        if (IsSkipped()) return;
        owner = backend.createUser();
        ownerToken = QString::fromUtf8(owner.accessToken);
        company = backend.createCompany(owner);
        ASSERT_FALSE(company.isEmpty());
    }

    // The access token of a new member of the company with the given right to edit orders.
    QString member(bool canEditOrders) {
        const auto user = backend.createUser();
        backend.sql(QStringLiteral("insert into public.company_members (company_id, user_id, "
                                   "role, can_edit_orders) values ($1::uuid, $2::uuid, 'worker', "
                                   "$3::boolean)"),
                    {company, user.id, canEditOrders ? "t" : "f"});
        return QString::fromUtf8(user.accessToken);
    }

    backend::HttpResponse upload(const QString& token, const QByteArray& objectPath,
                                 const QByteArray& bytes, bool upsert = false) {
        auto r = request("POST", "storage/v1/object/" + objectPath, nullptr, token);
        r.setHeader("Content-Type", "image/jpeg");
        r.setHeader("x-upsert", upsert ? "true" : "false");
        r.body = bytes;
        return send(std::move(r));
    }
    backend::HttpResponse get(const QByteArray& path, const QString& token = {}) {
        return send(request("GET", path, nullptr, token));
    }
    // A GET of a full address with no credentials at all.
    backend::HttpResponse fetch(const QString& url) {
        const QUrl full(url);
        backend::HttpRequest r;
        r.method = "GET";
        r.path = full.path(QUrl::FullyEncoded).mid(1).toUtf8();
        r.query = full.query(QUrl::FullyEncoded).toUtf8();
        return send(std::move(r));
    }
    QString sign(const QByteArray& objectPath, const QString& token, int expiresIn = 60) {
        const auto r = send(request("POST", "storage/v1/object/sign/" + objectPath,
                                    json::object{{"expiresIn", expiresIn}}, token));
        return r.status == 200 ? backend::signedUrlFromAnswer(url, r) : QString();
    }
    static QByteArray storageCode(const backend::HttpResponse& r) {
        return answerError(Service::Storage, r).code().toUtf8();
    }

    korvina::test::TestUser owner;
    QString ownerToken;
    QString company;
};

TEST_F(StorageApiTest, uploadDownloadSignAndRemoveThroughTheProgramsClient) {
    const QString path = company + QStringLiteral("/o1/zdjęcie 1.jpg");
    korvina::test::waitFor(client->auth().signInWithPassword(owner.email, owner.password));
    const backend::UploadOptions options{QStringLiteral("image/jpeg"), QStringLiteral("3600"),
                                         true};
    EXPECT_EQ(
        korvina::test::waitFor(client->storage().upload("order-photos", path, "JPEG-1", options)),
        "order-photos/" + path);
    // Upsert replaces the bytes.
    korvina::test::waitFor(client->storage().upload("order-photos", path, "JPEG-2", options));
    EXPECT_EQ(korvina::test::waitFor(client->storage().download("order-photos", path)), "JPEG-2");

    const QString url =
        korvina::test::waitFor(client->storage().createSignedUrl("order-photos", path, 3600s));
    const auto fetched = fetch(url);
    EXPECT_EQ(fetched.status, 200);
    EXPECT_EQ(fetched.body, "JPEG-2");
    EXPECT_EQ(fetched.header("Content-Type"), QByteArray("image/jpeg"));
    EXPECT_EQ(fetched.header("Cache-Control"), QByteArray("max-age=3600"));

    korvina::test::waitFor(client->storage().remove("order-photos", {path}));
    try {
        korvina::test::waitFor(client->storage().download("order-photos", path));
        ADD_FAILURE() << "the object is still there";
    } catch (const backend::BackendError& e) {
        EXPECT_EQ(e.code(), "NoSuchKey");
        EXPECT_EQ(e.details(), "404");
    }
    EXPECT_EQ(fetch(url).status, 400);
}

TEST_F(StorageApiTest, bucketPoliciesDecideWhoReadsAndWrites) {
    const QByteArray object = "order-photos/" + company.toUtf8() + "/o1/p.jpg";
    ASSERT_EQ(upload(ownerToken, object, "JPEG").status, 200);
    EXPECT_EQ(storageCode(upload(ownerToken, object, "JPEG")), "Duplicate");

    const QString outsider = QString::fromUtf8(backend.createUser().accessToken);
    struct Case {
        const char* name;
        QString token;
        bool reads;
        bool writes;
    };
    const Case cases[] = {
        {"owner", ownerToken, true, true},
        {"member who edits orders", member(true), true, true},
        {"member who does not", member(false), true, false},
        {"outsider", outsider, false, false},
        {"signed out", anonKey, false, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = get("storage/v1/object/" + object, c.token);
        EXPECT_EQ(read.status == 200, c.reads);
        if (!c.reads) {
            EXPECT_EQ(storageCode(read), "NoSuchKey");
        }
        EXPECT_EQ(sign(object, c.token).isEmpty(), !c.reads);

        const QByteArray mine =
            "order-photos/" + company.toUtf8() + "/o2/" + QByteArray::number(++n);
        const auto written = upload(c.token, mine, "JPEG");
        EXPECT_EQ(written.status == 200, c.writes);
        if (!c.writes) {
            EXPECT_EQ(storageCode(written), "AccessDenied");
            EXPECT_EQ(answerError(Service::Storage, written).details(), "403");
        }
        // Removing what one may not touch quietly removes nothing.
        auto removal =
            request("DELETE", "storage/v1/object/order-photos",
                    json::object{{"prefixes", {(company + "/o1/p.jpg").toStdString()}}}, c.token);
        if (!c.writes) {
            EXPECT_EQ(send(std::move(removal)).body, "[]");
        }
    }
    EXPECT_EQ(get("storage/v1/object/" + object, ownerToken).status, 200);

    // Support attachments live in the folder of their user only.
    const QByteArray attachment = "support-attachments/" + owner.id.toUtf8() + "/1.png";
    EXPECT_EQ(upload(ownerToken, attachment, "PNG").status, 200);
    EXPECT_EQ(storageCode(get("storage/v1/object/" + attachment, outsider)), "NoSuchKey");
    EXPECT_EQ(storageCode(upload(outsider, attachment + "x", "PNG")), "AccessDenied");
}

TEST_F(StorageApiTest, signedAddressesCheckTokenPathAndExpiry) {
    const QByteArray object = "company-assets/" + company.toUtf8() + "/logo.png";
    ASSERT_EQ(upload(ownerToken, object, "PNG").status, 200);
    const QString url = sign(object, ownerToken);
    ASSERT_FALSE(url.isEmpty());
    const QString base = url.left(url.indexOf('?'));
    const QString token = QUrl(url).query().mid(6);
    const auto urlClaim = [&](const QByteArray& path) {
        return json::string((path.mid(path.indexOf("company-assets"))).toStdString());
    };
    const QString expired =
        signToken({{"url", urlClaim(object)}, {"scope", "download"}, {"iat", 1000}, {"exp", 2000}});
    const QString otherPath =
        signToken({{"url", urlClaim(object + "x")}, {"scope", "download"}, {"exp", 4000000000}});
    struct Case {
        const char* name;
        QString address;
        int status;
        const char* code;
    };
    const Case cases[] = {
        {"valid", url, 200, ""},
        {"expired", base + "?token=" + expired, 400, "InvalidJWT"},
        {"another object's", base + "?token=" + otherPath, 400, "InvalidSignature"},
        {"tampered", base + "?token=" + token.chopped(2) + "AA", 400, "InvalidJWT"},
        {"an access token", base + "?token=" + ownerToken, 400, "InvalidSignature"},
        {"no token", base, 400, "InvalidRequest"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto answer = fetch(c.address);
        EXPECT_EQ(answer.status, c.status);
        if (*c.code) {
            EXPECT_EQ(storageCode(answer), c.code);
        }
    }
    EXPECT_EQ(fetch(url).body, "PNG");
    EXPECT_TRUE(sign(object + "-missing", ownerToken).isEmpty());
    EXPECT_EQ(storageCode(send(request("POST", "storage/v1/object/sign/" + object,
                                       json::object{{"expiresIn", 0}}, ownerToken))),
              "InvalidRequest");
}

// A form upload, as the hosted service's client sends a File or Blob, stores the file part with
// its own type and the form's cache time; a broken form is refused and stores nothing.
TEST_F(StorageApiTest, formUploadsStoreTheFilePartAndBrokenFormsNothing) {
    const QByteArray boundary = "----WebKitFormBoundaryQ1w2E3r4T5y6U7i8";
    const QByteArray type = "multipart/form-data; boundary=" + boundary;
    const QByteArray file =
        QByteArray("\x89PNG\r\n\x1a\n", 8) + "\r\n--" + QByteArray(1000, '\0') + "\r\n";
    const QByteArray cacheField = "--" + boundary +
                                  "\r\nContent-Disposition: form-data; name=\"cacheControl\""
                                  "\r\n\r\n3600\r\n";
    auto form = [&](const QByteArray& bytes, const QByteArray& end) {
        return cacheField + "--" + boundary +
               "\r\nContent-Disposition: form-data; name=\"\"; filename=\"logo.png\""
               "\r\nContent-Type: image/png\r\n\r\n" +
               bytes + end;
    };
    const QByteArray closing = "\r\n--" + boundary + "--\r\n";
    auto post = [&](const QByteArray& object, const QByteArray& contentType,
                    const QByteArray& body) {
        auto r = request("POST", "storage/v1/object/" + object, nullptr, ownerToken);
        r.setHeader("Content-Type", contentType);
        r.body = body;
        return send(std::move(r));
    };
    const QByteArray folder = "company-assets/" + company.toUtf8() + '/';

    const auto stored = post(folder + "logo.png", type, form(file, closing));
    ASSERT_EQ(stored.status, 200) << stored.body.toStdString();
    const auto read = get("storage/v1/object/" + folder + "logo.png", ownerToken);
    EXPECT_EQ(read.body.toHex().toStdString(), file.toHex().toStdString());
    EXPECT_EQ(read.header("Content-Type"), QByteArray("image/png"));
    EXPECT_EQ(read.header("Cache-Control"), QByteArray("max-age=3600"));

    struct Case {
        const char* what;
        QByteArray contentType;
        QByteArray body;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"no boundary", "multipart/form-data", form(file, closing),
         "Multipart: Boundary not found"},
        {"another boundary", "multipart/form-data; boundary=other", form(file, closing),
         "Multipart: Boundary not found"},
        {"cut off inside the file", type, form(file.left(10), {}), "Unexpected end of form"},
        {"no closing delimiter", type, form(file, "\r\n--" + boundary), "Unexpected end of form"},
        {"lines ended by LF only", type, QByteArray(form(file, closing)).replace("\r\n", "\n"),
         "Malformed part header"},
        {"no file part", type, cacheField + "--" + boundary + "--\r\n", "No content provided"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray object = folder + "broken-" + QByteArray::number(++n) + ".png";
        const auto refused = post(object, c.contentType, c.body);
        EXPECT_EQ(refused.status, 400);
        const auto error = answerError(Service::Storage, refused);
        EXPECT_EQ(error.code(), "InvalidRequest");
        EXPECT_EQ(error.details(), "400");
        EXPECT_EQ(error.message().toStdString(), c.message);
        EXPECT_EQ(storageCode(get("storage/v1/object/" + object, ownerToken)), "NoSuchKey");
    }
    EXPECT_EQ(backend.sql(QStringLiteral("select count(*) from storage.objects "
                                         "where bucket_id = 'company-assets' and name like $1"),
                          {company + QStringLiteral("/broken-%")}),
              "0");
}

TEST_F(StorageApiTest, relativeAndControlSegmentsAreRefusedBeforeTheDisk) {
    const QByteArray folder = "/storage/v1/object/order-photos/" + company.toUtf8();
    const QByteArray names[] = {"/../x.jpg",  "/a/%2e%2e/%2E%2E/x.jpg",
                                "/./x.jpg",   "/a%5Cx.jpg",
                                "/a%00x.jpg", "/a%0Ax.jpg"};
    for (const QByteArray& name : names) {
        SCOPED_TRACE(name.constData());
        for (const QByteArray method : {"POST", "PUT", "GET", "DELETE"}) {
            SCOPED_TRACE(method.constData());
            EXPECT_EQ(storageCode(sendVerbatim(method, folder + name, ownerToken, "X")),
                      "InvalidKey");
        }
        EXPECT_EQ(
            storageCode(sendVerbatim("POST", "/storage/v1/object/sign" + folder.mid(17) + name,
                                     ownerToken, R"({"expiresIn":60})")),
            "InvalidKey");
    }
    const auto removal = send(request("DELETE", "storage/v1/object/order-photos",
                                      json::object{{"prefixes", {"../x.jpg"}}}, ownerToken));
    EXPECT_EQ(storageCode(removal), "InvalidKey");
    EXPECT_EQ(
        backend.sql(QStringLiteral("select count(*) from storage.objects where owner = $1::uuid"),
                    {owner.id}),
        "0");
}

}  // namespace

}  // namespace korvina::localbackend::test
