#pragma once

#include "app/core/backend/backend_client.h"
#include "app/platform/clock.h"
#include "tests/support/local_backend.h"

#include <QNetworkAccessManager>

#include <memory>

namespace korvina::localbackend::test {

namespace backend = korvina::core::backend;
namespace json = boost::json;

// Tests of the auth, storage and function services: the program's own backend client against
// the running local backend, requests built by hand (through the client's transport) for what
// the client never sends, and tokens signed with the backend's secret.
class LocalServiceTest : public korvina::test::LocalBackendTest {
protected:
    void SetUp() override;

    // A fresh address nobody has used.
    [[nodiscard]] static QString uniqueEmail(const QString& prefix = QStringLiteral("user"));
    // A new client of the backend, signed out.
    [[nodiscard]] std::unique_ptr<backend::BackendClient> newClient();
    // Signs a new user up through the program's client; the client keeps the session.
    backend::Session signUp(backend::BackendClient& client, const QString& email,
                            const QString& password = QStringLiteral("haslo-123"));

    // A request with the anon key as `apikey`, `bearer` (or the key) as Bearer and the auth
    // service's version header; a JSON body unless it is null.
    [[nodiscard]] backend::HttpRequest request(const QByteArray& method, const QByteArray& path,
                                               const json::value& body = nullptr,
                                               const QString& bearer = {}) const;
    backend::HttpResponse send(backend::HttpRequest request);
    // Sends the request target exactly as given (Qt's URL handling would resolve "." and ".."
    // segments first); only the status and the body are read.
    backend::HttpResponse sendVerbatim(const QByteArray& method, const QByteArray& target,
                                       const QString& bearer, const QByteArray& body = {});
    // A token with these claims signed with the backend's secret.
    [[nodiscard]] QString signToken(const json::object& claims) const;

    QUrl url;
    QString anonKey;
    QString serviceKey;
    QNetworkAccessManager network;
    SystemClock clock;
    std::unique_ptr<backend::BackendClient> client;
};

// The error of an answer as the program's client reads it.
backend::BackendError answerError(backend::Service service, const backend::HttpResponse& response);

}  // namespace korvina::localbackend::test
