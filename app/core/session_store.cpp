#include "app/core/session_store.h"

#include "app/base/build_settings.h"
#include "app/base/json.h"
#include "app/core/app_state.h"
#include "app/core/backend/auth_client.h"
#include "app/core/backend/backend_error.h"
#include "app/core/backend/session.h"
#include "app/core/data_file.h"
#include "app/core/snapshot_file_writer.h"
#include "app/platform/diagnostic_log.h"
#include "app/platform/secure_storage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

namespace korvina::core {

namespace {

const QString kSessionKeyBase = QStringLiteral("korvina_supabase_session_v1");

std::optional<QString> issuerOf(const QString& storedText) {
    const json::value root = base::parseJson(storedText.toUtf8());
    if (!root.is_object()) return std::nullopt;
    const auto token = base::optionalString(root.get_object(), "access_token");
    if (!token) return std::nullopt;
    const std::optional<json::object> claims = backend::jwtClaims(*token);
    if (!claims) return std::nullopt;
    return base::optionalString(*claims, "iss");
}

QCoro::Task<void> forgetStoredSession(SecureStorage& storage, const SessionLocation& location,
                                      bool alsoLegacyFile) {
    try {
        QCoro::Task<void> removal = storage.remove(location.storageKey);
        co_await std::move(removal);
    } catch (...) {
        logDiagnosticError(QStringLiteral("Session storage error: "), std::current_exception());
    }
    if (alsoLegacyFile && location.legacyFilePath && QFileInfo::exists(*location.legacyFilePath))
        QFile::remove(*location.legacyFilePath);
}

// Moves a legacy session file into the secure storage; the file goes only once the storage
// holds its text.
QCoro::Task<std::optional<QString>> migrateLegacyFile(SecureStorage& storage,
                                                      const SessionLocation& location) {
    if (!location.legacyFilePath || !QFileInfo::exists(*location.legacyFilePath))
        co_return std::nullopt;
    QFile file(*location.legacyFilePath);
    if (!file.open(QIODevice::ReadOnly)) {
        logDiagnostic(QStringLiteral("Session storage error: legacy session file unreadable"));
        co_return std::nullopt;
    }
    const QString text = QString::fromUtf8(file.readAll());
    file.close();
    QCoro::Task<void> write = storage.write(location.storageKey, text);
    co_await std::move(write);
    QFile::remove(*location.legacyFilePath);
    co_return text;
}

// Only an answer of the auth service refusing the session, or a text that is no session, may
// cost the user the stored sign-in; anything else (no network, passing server trouble) keeps it.
bool isExplicitRefusal(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const backend::BackendError& e) {
        return e.kind() == backend::ErrorKind::Answered &&
               !backend::isRetryableStatus(e.httpStatus());
    } catch (const base::JsonError&) {
        return true;
    } catch (...) {
        return false;
    }
}

// Said once a run: every later auth event (token refreshes) would fail the same way.
void tellRememberLoginUnavailable(AppState& state) {
    static constexpr char kTold[] = "rememberLoginUnavailableTold";
    if (state.property(kTold).toBool()) return;
    state.setProperty(kTold, true);
    state.setLastNotice(kRememberLoginUnavailable);
}

// After the restore the client's session is written back: a refresh during the recovery
// replaced the refresh token, and the stored one is no longer valid.
QCoro::Task<void> restoreIntoClient(SecureStorage* storage, SessionLocation location,
                                    backend::AuthClient* auth, bool rememberLogin,
                                    QPointer<AppState> state) {
    RecoverSession recover = [auth](QByteArray json) {
        return recoverWithAuthClient(auth, std::move(json));
    };
    const QString key = location.storageKey;
    QCoro::Task<bool> restore = restoreStoredSession(*storage, std::move(location), recover);
    const bool storageAnswered = co_await std::move(restore);
    // "Zapamiętaj mnie" was on but the system keeps no keyring: the sign-in screen says why
    // the user signs in again.
    if (!storageAnswered && rememberLogin && state) tellRememberLoginUnavailable(*state);
    if (!auth->hasSession()) co_return;
    QCoro::Task<bool> store = storeSessionAfterAuthEvent(
        *storage, key, backend::sessionToJsonText(*auth->currentSession()), rememberLogin);
    co_await std::move(store);
}

QCoro::Task<void> keepSession(SecureStorage* storage, QString storageKey, bool rememberLogin,
                              backend::AuthStateChange change, QPointer<AppState> state) {
    std::optional<QByteArray> json;
    if (change.session) json = backend::sessionToJsonText(*change.session);
    const bool keeps = json && rememberLogin;
    QCoro::Task<bool> store =
        storeSessionAfterAuthEvent(*storage, std::move(storageKey), std::move(json), rememberLogin);
    const bool stored = co_await std::move(store);
    if (keeps && !stored && state) tellRememberLoginUnavailable(*state);
}

}  // namespace

QString sessionStorageKey(const QString& projectRef, const QString& legacyProjectRef) {
    return projectRef == legacyProjectRef ? kSessionKeyBase
                                          : kSessionKeyBase + QStringLiteral("_") + projectRef;
}

std::optional<QString> legacySessionFilePath(const QString& dataFilePath, const QString& projectRef,
                                             const QString& legacyProjectRef) {
    if (projectRef != legacyProjectRef) return std::nullopt;
    return QFileInfo(dataFilePath).dir().filePath(QStringLiteral("session.json"));
}

bool sessionIssuerMatches(const QString& storedText, const QString& backendUrl) {
    try {
        const auto iss = issuerOf(storedText);
        if (!iss) return false;
        const QUrl issuer(*iss, QUrl::StrictMode);
        const QUrl backend(backendUrl, QUrl::StrictMode);
        if (!issuer.isValid() || !backend.isValid() || issuer.host().isEmpty()) return false;
        QString path = issuer.path();
        while (path.endsWith(QLatin1Char('/'))) path.chop(1);
        return issuer.host() == backend.host() && path == QLatin1String("/auth/v1");
    } catch (...) {
        return false;
    }
}

SessionLocation sessionLocation(const QString& dataFilePath, const base::BuildSettings& settings) {
    const QString ref = projectReference(settings.backendUrl);
    return {sessionStorageKey(ref, settings.legacyProjectRef),
            legacySessionFilePath(dataFilePath, ref, settings.legacyProjectRef),
            settings.backendUrl};
}

QCoro::Task<bool> restoreStoredSession(SecureStorage& storage, SessionLocation location,
                                       RecoverSession recover) {
    std::optional<QString> stored;
    try {
        QCoro::Task<std::optional<QString>> read = storage.read(location.storageKey);
        stored = co_await std::move(read);
        if (!stored) {
            QCoro::Task<std::optional<QString>> migrated = migrateLegacyFile(storage, location);
            stored = co_await std::move(migrated);
        }
    } catch (...) {
        // The storage itself failed: that says nothing about the session, so keep it.
        logDiagnosticError(QStringLiteral("Session storage error: "), std::current_exception());
        co_return false;
    }
    if (!stored) co_return true;

    if (!sessionIssuerMatches(*stored, location.backendUrl)) {
        logDiagnostic(QStringLiteral("Stored session dropped: another backend or unreadable"));
        QCoro::Task<void> forget = forgetStoredSession(storage, location, false);
        co_await std::move(forget);
        co_return true;
    }

    SessionRecovery outcome = SessionRecovery::KeptForLater;
    try {
        QCoro::Task<SessionRecovery> recovery = recover(stored->toUtf8());
        outcome = co_await std::move(recovery);
    } catch (...) {
        logDiagnosticError(QStringLiteral("Session restore error: "), std::current_exception());
        outcome = SessionRecovery::KeptForLater;
    }
    if (outcome == SessionRecovery::Refused) {
        logDiagnostic(QStringLiteral("Stored session dropped: refused by the backend"));
        QCoro::Task<void> forget = forgetStoredSession(storage, location, true);
        co_await std::move(forget);
    } else if (outcome == SessionRecovery::KeptForLater) {
        logDiagnostic(QStringLiteral("Stored session kept: backend not reachable"));
    }
    co_return true;
}

QCoro::Task<bool> storeSessionAfterAuthEvent(SecureStorage& storage, QString storageKey,
                                             std::optional<QByteArray> sessionJson,
                                             bool rememberLogin) {
    try {
        if (sessionJson && rememberLogin) {
            QCoro::Task<void> write = storage.write(storageKey, QString::fromUtf8(*sessionJson));
            co_await std::move(write);
        } else {
            QCoro::Task<void> removal = storage.remove(storageKey);
            co_await std::move(removal);
        }
    } catch (...) {
        logDiagnosticError(QStringLiteral("Session storage error: "), std::current_exception());
        co_return false;
    }
    co_return true;
}

QCoro::Task<SessionRecovery> recoverWithAuthClient(backend::AuthClient* auth,
                                                   QByteArray sessionJson) {
    std::exception_ptr failure;
    try {
        QCoro::Task<backend::Session> recovery = auth->recoverSession(std::move(sessionJson));
        co_await std::move(recovery);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return SessionRecovery::Recovered;
    logDiagnosticError(QStringLiteral("Session restore error: "), failure);
    co_return isExplicitRefusal(failure) ? SessionRecovery::Refused : SessionRecovery::KeptForLater;
}

std::function<QCoro::Task<void>(AppState&)> loginSessionRestorer(SecureStorage& storage,
                                                                 base::BuildSettings settings,
                                                                 backend::AuthClient& auth) {
    SecureStorage* s = &storage;
    backend::AuthClient* a = &auth;
    return [s, settings, a](AppState& state) {
        return restoreIntoClient(s, sessionLocation(state.dataFile().path(), settings), a,
                                 state.data().login.rememberLogin, QPointer<AppState>(&state));
    };
}

AuthEventHandler loginSessionKeeper(SecureStorage& storage, base::BuildSettings settings) {
    SecureStorage* s = &storage;
    return [s, settings](AppState& state, const backend::AuthStateChange& change) {
        return keepSession(s, sessionLocation(state.dataFile().path(), settings).storageKey,
                           state.data().login.rememberLogin, change, QPointer<AppState>(&state));
    };
}

}  // namespace korvina::core
