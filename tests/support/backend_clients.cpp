#include "tests/support/backend_clients.h"

#include "app/base/json.h"
#include "app/core/backend/session.h"
#include "app/core/backend_link.h"
#include "app/platform/clock.h"
#include "tests/support/wait.h"

#include <QHostAddress>
#include <QTcpServer>

namespace korvina::test {

namespace backend = core::backend;

QUrl closedAddress() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
}

std::shared_ptr<backend::BackendClient> offlineClient(QNetworkAccessManager& network,
                                                      Clock& clock) {
    backend::BackendConfig config;
    config.baseUrl = closedAddress();
    config.apiKey = QStringLiteral("anon-key");
    config.requestTimeout = std::chrono::seconds(5);
    return std::make_shared<backend::BackendClient>(config, network, clock);
}

void signInWithToken(backend::BackendClient& client, const TestUser& user, const Clock& clock,
                     const QByteArray& token) {
    backend::Session session;
    session.accessToken = QString::fromLatin1(token.isEmpty() ? user.accessToken : token);
    session.refreshToken = QStringLiteral("unused");
    session.expiresAt = clock.now().toSecsSinceEpoch() + 3600;
    session.user.id = user.id;
    session.user.email = user.email;
    session.user.raw = json::object{{"id", base::toJsonString(user.id)},
                                    {"email", base::toJsonString(user.email)}};
    (void)test::waitFor(client.auth().recoverSession(backend::sessionToJsonText(session)));
}

std::shared_ptr<backend::BackendClient> signedInClient(const LocalBackend& backend,
                                                       const TestUser& user,
                                                       QNetworkAccessManager& network, Clock& clock,
                                                       const QUrl& url) {
    backend::BackendConfig config = backend.clientConfig();
    if (!url.isEmpty()) config.baseUrl = url;
    auto client = std::make_shared<backend::BackendClient>(config, network, clock);
    signInWithToken(*client, user, clock);
    return client;
}

std::unique_ptr<core::AppState> stateWithClient(
    const QString& dataFile, Clock& clock, const std::shared_ptr<backend::BackendClient>& client,
    const QString& companyId) {
    auto state = std::make_unique<core::AppState>(dataFile, clock, core::makeBackendLink(*client));
    state->setBackendClient(client);
    state->change([&companyId](core::AppData& d) { d.company.companyId = companyId; });
    return state;
}

}  // namespace korvina::test
