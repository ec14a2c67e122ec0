#pragma once

// The program's own backend client as the integration tests set it up: signed in on the local
// backend without an auth call, or pointed at an address where nothing listens.

#include "app/core/app_state.h"
#include "app/core/backend/backend_client.h"
#include "tests/support/local_backend.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;

namespace korvina {
class Clock;
}

namespace korvina::test {

// An address on this machine where nothing listens: calls there fail as a lost connection does.
[[nodiscard]] QUrl closedAddress();

// A client whose backend cannot be reached (see closedAddress), with a short request timeout.
[[nodiscard]] std::shared_ptr<core::backend::BackendClient> offlineClient(
    QNetworkAccessManager& network, Clock& clock);

// Hands `client` the session of `user` as a stored one (token signed like the auth service's,
// valid for an hour from the clock's now), as after a sign-in. `token` replaces the user's
// own access token when given.
void signInWithToken(core::backend::BackendClient& client, const TestUser& user, const Clock& clock,
                     const QByteArray& token = {});

// A client of the local backend (or of `url`, when given) signed in as `user`.
[[nodiscard]] std::shared_ptr<core::backend::BackendClient> signedInClient(
    const LocalBackend& backend, const TestUser& user, QNetworkAccessManager& network, Clock& clock,
    const QUrl& url = {});

// A state with its data file at `dataFile` that writes through `client`, as a member of
// `companyId`.
[[nodiscard]] std::unique_ptr<core::AppState> stateWithClient(
    const QString& dataFile, Clock& clock,
    const std::shared_ptr<core::backend::BackendClient>& client, const QString& companyId);

}  // namespace korvina::test
