#pragma once

#include "app/base/build_settings.h"
#include "app/core/startup.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace korvina {
class SecureStorage;
}

namespace korvina::core {

// "korvina_supabase_session_v1" for the legacy project, else that and "_" + the project
// reference (the same rule as the data file's name).
[[nodiscard]] QString sessionStorageKey(const QString& projectRef, const QString& legacyProjectRef);

// Only for the legacy project: "session.json" in the data file's folder.
[[nodiscard]] std::optional<QString> legacySessionFilePath(const QString& dataFilePath,
                                                           const QString& projectRef,
                                                           const QString& legacyProjectRef);

// True only when the stored session's access token was issued by this backend: a three-part
// token whose `iss` has the backend's host and the path "/auth/v1" (trailing "/" ignored).
// Never throws.
[[nodiscard]] bool sessionIssuerMatches(const QString& storedText, const QString& backendUrl);

// Where the login session of this build is kept.
struct SessionLocation {
    QString storageKey;
    std::optional<QString> legacyFilePath;
    QString backendUrl;
};
[[nodiscard]] SessionLocation sessionLocation(const QString& dataFilePath,
                                              const base::BuildSettings& settings);

// What the auth client made of a stored session.
enum class SessionRecovery {
    Recovered,     // it is the current session now
    KeptForLater,  // the backend could not be reached; the client keeps it and retries
    Refused,       // the backend refused it, or its content cannot be read
};
using RecoverSession = std::function<QCoro::Task<SessionRecovery>(QByteArray sessionJson)>;

// Restores the stored login session at start-up. Never fails (problems go to the log).
// A legacy "session.json" is moved into the secure storage first. The stored session is
// deleted only when it was issued by another backend or cannot be read, or when the backend
// refused it (then a legacy file is deleted too); on connection trouble, or when the storage
// itself fails, it stays for the next start. False when the storage itself failed.
QCoro::Task<bool> restoreStoredSession(SecureStorage& storage, SessionLocation location,
                                       RecoverSession recover);

// What an auth event leaves in the storage: the session's JSON when there is a session and
// the user chose to stay signed in; otherwise nothing. Never fails (problems go to the log);
// false when the storage could not do it.
QCoro::Task<bool> storeSessionAfterAuthEvent(SecureStorage& storage, QString storageKey,
                                             std::optional<QByteArray> sessionJson,
                                             bool rememberLogin);

// What the auth client makes of a stored session: Recovered when it became current (also when
// the client keeps it for a later refresh because the backend cannot be reached), KeptForLater
// when the recovery failed for lack of connection, Refused when the backend refused it or the
// text cannot be read.
QCoro::Task<SessionRecovery> recoverWithAuthClient(backend::AuthClient* auth,
                                                   QByteArray sessionJson);

// The start-up hooks of the login session of this build, over the platform's secure storage
// and the backend client's auth; both must outlive the returned functions. The session's place
// follows the state's data file (sessionLocation).
[[nodiscard]] std::function<QCoro::Task<void>(AppState&)> loginSessionRestorer(
    SecureStorage& storage, base::BuildSettings settings, backend::AuthClient& auth);
// Keeps the session of every auth event (storeSessionAfterAuthEvent with the state's
// rememberLogin). When the system has no working keyring, "Zapamiętaj mnie" cannot keep the
// session: the state's notice says so, once per run.
inline const QString kRememberLoginUnavailable = QStringLiteral(
    "Nie można zapamiętać logowania: system nie udostępnia pęku kluczy (keyring). Przy "
    "następnym uruchomieniu zaloguj się ponownie.");
[[nodiscard]] AuthEventHandler loginSessionKeeper(SecureStorage& storage,
                                                  base::BuildSettings settings);

}  // namespace korvina::core
