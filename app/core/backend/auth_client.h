#pragma once

#include "app/base/serial_task.h"
#include "app/core/backend/auth_requests.h"
#include "app/core/backend/http_transport.h"
#include "app/core/backend/session.h"
#include "app/platform/clock.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>

namespace korvina::core::backend {

// Events of the auth state stream, as the hosted service's clients name them.
enum class AuthEvent { SignedIn, SignedOut, TokenRefreshed, UserUpdated };

struct AuthStateChange {
    AuthEvent event = AuthEvent::SignedOut;
    std::optional<Session> session;  // the session after the event, none when signed out
};

struct SignUpResult {
    std::optional<Session> session;  // none when the address must be confirmed first
    std::optional<AuthUser> user;
};

// The auth part of the backend client: holds the current session, signs in, up and out,
// refreshes ahead of expiry on the injected clock and reports every change through
// authStateChanged. Failures are BackendError with service Auth.
class AuthClient : public QObject {
    Q_OBJECT
public:
    // How often the session's expiry is checked, and how close to it a refresh starts.
    static constexpr std::chrono::seconds refreshTick{30};
    static constexpr std::chrono::seconds refreshMargin{90};

    AuthClient(const HttpTransport& transport, QString apiKey, QObject* parent = nullptr);
    ~AuthClient() override;

    [[nodiscard]] const std::optional<Session>& currentSession() const { return m_session; }
    [[nodiscard]] bool hasSession() const { return m_session.has_value(); }
    [[nodiscard]] const QString& apiKey() const { return m_apiKey; }

    // Password sign-in; on success the session becomes current (SignedIn).
    [[nodiscard]] QCoro::Task<Session> signInWithPassword(QString email, QString password);
    // Sign-up; when the answer carries a session it becomes current (SignedIn).
    [[nodiscard]] QCoro::Task<SignUpResult> signUp(QString email, QString password,
                                                   json::object data = {});
    // Trades the refresh token for a new session (TokenRefreshed). Concurrent calls share one
    // exchange, since the service rotates refresh tokens. Throws NoSession when signed out.
    // A refusal by the service drops the session (SignedOut) once its access token has
    // expired; before that, and on connection errors, the session is kept.
    [[nodiscard]] QCoro::Task<Session> refreshSession();
    // Ends the session on the service and always locally (SignedOut), also when the service
    // cannot be reached: the user asked to sign out. Failures of the call are only logged.
    [[nodiscard]] QCoro::Task<void> signOut(SignOutScope scope = SignOutScope::Global);
    // The user of the current session, read from the service. An answer that the session no
    // longer exists drops it (SignedOut). Throws NoSession when signed out.
    [[nodiscard]] QCoro::Task<AuthUser> fetchUser();
    // Makes a stored session (sessionToJsonText) current (SignedIn), refreshing it first when
    // it is about to expire. When the refresh cannot reach the service the stored session is
    // kept and refreshed later. Throws JsonError for unreadable text and BackendError when the
    // service refuses the refresh; then nothing becomes current.
    [[nodiscard]] QCoro::Task<Session> recoverSession(QByteArray sessionJson);
    // The token for a data request: the session's access token, refreshed first when it
    // expires soon; empty when signed out. Never throws: a failed refresh leaves the token
    // as it was.
    [[nodiscard]] QCoro::Task<QString> accessTokenForRequest();

    // Stops the refresh timer (the client is being disposed).
    void stop();

signals:
    void authStateChanged(const korvina::core::backend::AuthStateChange& change);

private:
    QCoro::Task<Session> refreshWith(QString refreshToken, std::uint64_t generation);
    static QCoro::Task<void> refreshQuietly(AuthClient* self);
    void setSession(Session session, AuthEvent event);
    void clearSession();
    void onTick();
    [[nodiscard]] std::int64_t nowSeconds() const;

    const HttpTransport* m_transport;
    QString m_apiKey;
    std::optional<Session> m_session;
    std::uint64_t m_generation = 0;  // changes with every sign-in and sign-out
    std::unique_ptr<Timer> m_ticker;
    base::SerialChain m_refreshChain;
    bool m_refreshRunning = false;
};

}  // namespace korvina::core::backend
