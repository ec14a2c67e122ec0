#pragma once

#include "app/base/json.h"

#include <qcoro/qcorotask.h>

#include <memory>

namespace korvina::core {

class AppState;

namespace backend {
class BackendClient;
}

// What the state needs of the backend's auth client: whether a session is held, and the
// user's own sign-out. The backend client provides the real one.
class BackendLink {
public:
    virtual ~BackendLink() = default;
    [[nodiscard]] virtual bool hasSession() const = 0;
    // Signs out with the user-initiated reason.
    virtual QCoro::Task<void> signOut() = 0;
    // The signed-in user's `user_metadata` (empty without a session); the shell reads
    // `staff_account` from it.
    [[nodiscard]] virtual json::object sessionUserMetadata() const { return {}; }
    // The signed-in user's id, empty without a session.
    [[nodiscard]] virtual QString currentUserId() const { return {}; }
};

// The link over the program's backend client; the client must outlive it.
[[nodiscard]] std::shared_ptr<BackendLink> makeBackendLink(backend::BackendClient& client);

// Loads the signed-in company from the backend into the state. Never fails to its caller:
// it reports into the state (syncMessage, lastSyncedAt) and to the diagnostic log.
class CompanySync {
public:
    virtual ~CompanySync() = default;
    virtual QCoro::Task<void> syncCompanyFromBackend(AppState& state) = 0;
};

// The company's realtime change channel. Destroying the handle removes the channel from the
// backend client.
class CompanyChannel {
public:
    virtual ~CompanyChannel() = default;
};

// The subscription to the auth client's state events; destroying it cancels it.
class AuthSubscription {
public:
    virtual ~AuthSubscription() = default;
};

}  // namespace korvina::core
