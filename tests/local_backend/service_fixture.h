#pragma once

#include "app/core/backend/backend_client.h"
#include "app/platform/clock.h"
#include "http.h"
#include "pg.h"

#include <QNetworkAccessManager>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace korvina::localbackend::test {

namespace backend = korvina::core::backend;
namespace json = boost::json;

// What scripts/backend wrote about the running local backend.
struct LocalBackendInfo {
    QUrl url;
    QString anonKey;
    QString serviceKey;
    QByteArray jwtSecret;
    QByteArray dbConnInfo;
};

// A test against the running local backend; skipped when it is not running. Gives the
// program's backend client, raw requests and an owner connection to the database for setting
// up rows and ageing them.
class LocalServiceTest : public ::testing::Test {
protected:
    void SetUp() override;

    // A fresh address nobody has used.
    [[nodiscard]] static QString uniqueEmail(const QString& prefix = QStringLiteral("user"));
    // A new client of the backend, signed out.
    [[nodiscard]] std::unique_ptr<backend::BackendClient> newClient();
    // Signs a new user up through the program's client; the client keeps the session.
    backend::Session signUp(backend::BackendClient& client, const QString& email,
                            const QString& password = QStringLiteral("haslo-123"));

    // A request to the backend with the key as `apikey`, `bearer` (or the key) as Bearer and
    // the auth service's version header; a JSON body unless it is null.
    [[nodiscard]] backend::HttpRequest request(const QByteArray& method, const QByteArray& path,
                                               const json::value& body = nullptr,
                                               const QString& bearer = {}) const;
    backend::HttpResponse send(backend::HttpRequest request);
    // Sends the request target exactly as given (Qt's URL handling would resolve "." and ".."
    // segments first); only the status and the body are read.
    backend::HttpResponse sendVerbatim(const QByteArray& method, const QByteArray& target,
                                       const QString& bearer, const QByteArray& body = {});
    // A token signed with the backend's secret.
    [[nodiscard]] QString signToken(const json::object& claims) const;
    PgConnection& db() { return *m_db; }

    LocalBackendInfo info;
    QNetworkAccessManager network;
    SystemClock clock;
    std::unique_ptr<backend::BackendClient> client;

private:
    std::unique_ptr<PgConnection> m_db;
};

// The error of an answer as the program's client reads it.
backend::BackendError answerError(backend::Service service, const backend::HttpResponse& response);

}  // namespace korvina::localbackend::test
