#include "app/core/backend/auth_client.h"

#include "app/platform/diagnostic_log.h"
#include "app/platform/safe_launch.h"

namespace korvina::core::backend {

namespace {

Session readSessionAnswer(const HttpResponse& response, std::int64_t now) {
    try {
        return sessionFromJson(base::parseJson(response.body), now);
    } catch (const base::JsonError&) {
        throw BackendError::invalidAnswer(Service::Auth, response.status,
                                          QStringLiteral("session"));
    }
}

}  // namespace

AuthClient::AuthClient(const HttpTransport& transport, QString apiKey, QObject* parent)
    : QObject(parent), m_transport(&transport), m_apiKey(std::move(apiKey)) {}

AuthClient::~AuthClient() = default;

std::int64_t AuthClient::nowSeconds() const {
    return m_transport->clock().now().toSecsSinceEpoch();
}

void AuthClient::setSession(Session session, AuthEvent event) {
    const bool newUser = !m_session || m_session->user.id != session.user.id;
    if (newUser || event == AuthEvent::SignedIn) ++m_generation;
    m_session = std::move(session);
    if (!m_ticker) {
        m_ticker = m_transport->clock().createTimer();
        m_ticker->setCallback([this] { onTick(); });
    }
    if (!m_ticker->isActive()) m_ticker->start(refreshTick, true);
    emit authStateChanged(AuthStateChange{event, m_session});
}

void AuthClient::clearSession() {
    ++m_generation;
    const bool had = m_session.has_value();
    m_session.reset();
    if (m_ticker) m_ticker->stop();
    if (had) emit authStateChanged(AuthStateChange{AuthEvent::SignedOut, std::nullopt});
}

void AuthClient::stop() {
    if (m_ticker) m_ticker->stop();
}

QCoro::Task<void> AuthClient::refreshQuietly(AuthClient* self) {
    auto refresh = self->refreshSession();
    co_await std::move(refresh);
}

void AuthClient::onTick() {
    if (!m_session || m_refreshRunning) return;
    if (m_session->expiresAt - nowSeconds() > refreshMargin.count()) return;
    launchDetached(refreshQuietly(this), QStringLiteral("Token refresh error: "));
}

QCoro::Task<Session> AuthClient::signInWithPassword(QString email, QString password) {
    // Calls are made in their own statements: GCC 12 may destroy temporaries of a co_await
    // expression twice (docs/coroutines.md).
    auto call = m_transport->sendExpectingSuccess(
        buildPasswordSignInRequest(m_apiKey, email, password), Service::Auth);
    const HttpResponse response = co_await std::move(call);
    Session session = readSessionAnswer(response, nowSeconds());
    setSession(session, AuthEvent::SignedIn);
    co_return session;
}

QCoro::Task<SignUpResult> AuthClient::signUp(QString email, QString password, json::object data) {
    auto call = m_transport->sendExpectingSuccess(
        buildSignUpRequest(m_apiKey, email, password, data), Service::Auth);
    const HttpResponse response = co_await std::move(call);
    SignUpResult result;
    json::value body;
    try {
        body = base::parseJson(response.body);
        if (answerHasSession(body)) {
            result.session = sessionFromJson(body, nowSeconds());
            result.user = result.session->user;
        } else {
            result.user = userFromJson(base::asObject(body, "user"));
        }
    } catch (const base::JsonError&) {
        throw BackendError::invalidAnswer(Service::Auth, response.status,
                                          QStringLiteral("sign-up"));
    }
    if (result.session) setSession(*result.session, AuthEvent::SignedIn);
    co_return result;
}

QCoro::Task<Session> AuthClient::refreshSession() {
    if (!m_session) throw BackendError::noSession(Service::Auth);
    const QString token = m_session->refreshToken;
    const std::uint64_t generation = m_generation;
    auto shared = m_refreshChain.enqueue<Session>(
        [this, token, generation] { return refreshWith(token, generation); });
    co_return co_await std::move(shared);
}

QCoro::Task<Session> AuthClient::refreshWith(QString refreshToken, std::uint64_t generation) {
    if (generation != m_generation || !m_session) throw BackendError::noSession(Service::Auth);
    // Another call already traded this token: its result is the answer.
    if (m_session->refreshToken != refreshToken) co_return *m_session;

    m_refreshRunning = true;
    std::optional<HttpResponse> response;
    std::exception_ptr failure;
    try {
        auto call = m_transport->send(buildRefreshRequest(m_apiKey, refreshToken), Service::Auth);
        response = co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    m_refreshRunning = false;
    if (generation != m_generation || !m_session) throw BackendError::noSession(Service::Auth);
    if (failure) std::rethrow_exception(failure);

    if (!response->isSuccess()) {
        BackendError error =
            errorFromAnswer(Service::Auth, response->status, response->headers, response->body);
        // Passing trouble keeps the session; a refusal ends it once the token is unusable.
        if (!isRetryableStatus(response->status) && m_session->expiresAt <= nowSeconds()) {
            clearSession();
        }
        throw error;
    }
    Session session = readSessionAnswer(*response, nowSeconds());
    setSession(session, AuthEvent::TokenRefreshed);
    co_return session;
}

QCoro::Task<void> AuthClient::signOut(SignOutScope scope) {
    if (!m_session) co_return;
    const QString token = m_session->accessToken;
    // Locally first: nothing may go on using the session while the call runs.
    if (scope != SignOutScope::Others) clearSession();
    try {
        auto call = m_transport->send(buildSignOutRequest(m_apiKey, token, scope), Service::Auth);
        const HttpResponse response = co_await std::move(call);
        if (!response.isSuccess() && response.status != 401 && response.status != 403 &&
            response.status != 404) {
            logDiagnostic(QStringLiteral("Sign-out error: HTTP %1").arg(response.status));
        }
    } catch (...) {
        logDiagnosticError(QStringLiteral("Sign-out error: "), std::current_exception());
    }
}

QCoro::Task<AuthUser> AuthClient::fetchUser() {
    if (!m_session) throw BackendError::noSession(Service::Auth);
    const std::uint64_t generation = m_generation;
    auto tokenCall = accessTokenForRequest();
    const QString token = co_await std::move(tokenCall);
    auto call = m_transport->send(buildGetUserRequest(m_apiKey, token), Service::Auth);
    const HttpResponse response = co_await std::move(call);
    if (!response.isSuccess()) {
        BackendError error =
            errorFromAnswer(Service::Auth, response.status, response.headers, response.body);
        if (generation == m_generation && error.code() == QStringLiteral("session_not_found"))
            clearSession();
        throw error;
    }
    try {
        co_return userFromJson(base::asObject(base::parseJson(response.body), "user"));
    } catch (const base::JsonError&) {
        throw BackendError::invalidAnswer(Service::Auth, response.status, QStringLiteral("user"));
    }
}

QCoro::Task<Session> AuthClient::recoverSession(QByteArray sessionJson) {
    Session stored = sessionFromJsonText(sessionJson, nowSeconds());
    if (stored.expiresAt - nowSeconds() > refreshMargin.count()) {
        setSession(stored, AuthEvent::SignedIn);
        co_return stored;
    }
    // Hold the stored session quietly while its token is traded.
    ++m_generation;
    m_session = stored;
    const std::uint64_t generation = m_generation;
    const QString token = stored.refreshToken;
    try {
        auto shared = m_refreshChain.enqueue<Session>(
            [this, token, generation] { return refreshWith(token, generation); });
        Session fresh = co_await std::move(shared);
        co_return fresh;
    } catch (const BackendError& e) {
        if (generation != m_generation) throw;
        if (isConnectionError(e) || isRetryableStatus(e.httpStatus())) {
            // Offline at start-up: stay signed in and refresh on a later tick.
            setSession(stored, AuthEvent::SignedIn);
            co_return stored;
        }
        m_session.reset();
        ++m_generation;
        throw;
    }
}

QCoro::Task<QString> AuthClient::accessTokenForRequest() {
    if (!m_session) co_return QString();
    if (m_session->expiresAt - nowSeconds() <= refreshMargin.count()) {
        try {
            auto refresh = refreshSession();
            co_await std::move(refresh);
        } catch (...) {
            // The request goes out with the old token; its own answer tells the caller.
        }
    }
    co_return m_session ? m_session->accessToken : QString();
}

}  // namespace korvina::core::backend
