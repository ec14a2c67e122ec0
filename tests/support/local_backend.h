#pragma once

// The local backend that the test run started (CTest fixture `local_backend`, see
// scripts/backend), for integration tests of tests marked BACKEND:
//
//   class MyTest : public korvina::test::LocalBackendTest {};
//   TEST_F(MyTest, ...) {
//       const auto owner = backend.createUser();              // account + signed access token
//       const QString company = backend.createCompany(owner); // owner becomes its member
//       auto answer = backend.call("GET", "rest/v1/orders?select=*", owner.accessToken);
//       EXPECT_EQ(answer.status, 200);
//       backend.sql("update orders set ... where id = $1", {id});  // as the database owner
//   }
//
// For the program's own client: backend.clientConfig() gives the address and anon key.

#include "app/core/backend/backend_config.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <boost/json.hpp>

#include <gtest/gtest.h>

#include <optional>

namespace korvina::test {

// What scripts/backend wrote about the running backend.
struct LocalBackendInfo {
    QString url;       // http://127.0.0.1:<port>
    QString httpsUrl;  // https://127.0.0.1:<port>, the same services behind TLS
    QString caFile;    // the certificate of that listener, made when the backend started
    QByteArray anonKey;
    QByteArray serviceKey;
    QByteArray jwtSecret;
    QString dbHost;  // a socket folder
    int dbPort = 0;
    QString dbName;
    QString dbUser;
};

// None when no backend was started for this run (or its description cannot be read).
std::optional<LocalBackendInfo> readLocalBackendInfo(QString* error = nullptr);
// Whether the run started a backend at all (its description exists).
bool localBackendInfoPresent();

// A confirmed account of the local backend.
struct TestUser {
    QString id;
    QString email;
    QString password;
    // An access token for the account, signed with the backend's secret like the auth
    // service's own (role authenticated, valid for an hour); no auth call needed.
    QByteArray accessToken;
};

struct HttpAnswer {
    int status = 0;                        // 0: no answer (connection failed)
    QMap<QByteArray, QByteArray> headers;  // names lower case
    QByteArray body;
    [[nodiscard]] boost::json::value json() const;  // null when the body is not JSON
    [[nodiscard]] QByteArray header(const QByteArray& lowerName) const {
        return headers.value(lowerName);
    }
};

class LocalBackend {
public:
    LocalBackend();
    ~LocalBackend();
    LocalBackend(const LocalBackend&) = delete;
    LocalBackend& operator=(const LocalBackend&) = delete;

    [[nodiscard]] bool available() const { return m_info.has_value(); }
    [[nodiscard]] QString error() const { return m_error; }
    [[nodiscard]] const LocalBackendInfo& info() const { return *m_info; }
    // Address and anon key for the program's backend client.
    [[nodiscard]] core::backend::BackendConfig clientConfig() const;
    // The https address, its certificate trusted by this process from now on; empty (and the
    // test failed) when the backend has no https listener.
    [[nodiscard]] QUrl trustedHttpsUrl() const;

    // One statement as the database owner (no row-level security), with $1.. bound as text;
    // the first column of the first row as text (empty without rows). Fails the test on error.
    QString sql(const QString& statement, const QStringList& params = {});

    // A new confirmed account with a random address and password.
    TestUser createUser();
    // An access token for the user id, as the auth service signs them.
    // (Each token gets a session of its own, which the auth service looks for.)
    [[nodiscard]] QByteArray accessTokenFor(const QString& userId, const QString& email);
    // Signs in over the auth service (password grant); the session JSON, or null.
    boost::json::value signIn(const TestUser& user);
    // A company created through REST by `owner` (who becomes its owner member); its id.
    QString createCompany(const TestUser& owner,
                          const QString& name = QStringLiteral("Lakiernia testowa"));

    // One HTTP call to the backend: `path` relative to its address ("rest/v1/orders?x=eq.1").
    // apikey is the anon key; Authorization is Bearer `token`, or the anon key without one.
    HttpAnswer call(const QByteArray& method, const QString& path, const QByteArray& token = {},
                    const QByteArray& body = {},
                    const QList<std::pair<QByteArray, QByteArray>>& headers = {});

private:
    // The error first: the info's reader fills it while the info is being made.
    QString m_error;
    std::optional<LocalBackendInfo> m_info;
};

// Tests of this fixture skip when the run has no local backend.
class LocalBackendTest : public ::testing::Test {
protected:
    void SetUp() override;
    LocalBackend backend;
};

// A fresh company of a fresh owner for every test.
class CompanyBackendTest : public LocalBackendTest {
protected:
    void SetUp() override {
        LocalBackendTest::SetUp();
        if (IsSkipped()) return;
        owner = backend.createUser();
        company = backend.createCompany(owner);
        ASSERT_FALSE(company.isEmpty());
    }
    TestUser owner;
    QString company;
};

}  // namespace korvina::test
