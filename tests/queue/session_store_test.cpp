/*
 * Tests how a stored sign-in session is located, checked against the backend's address, restored
 * at start-up and kept in step with later auth events. A restore takes the session text from
 * secure storage, or moves it there from an older file, compares the token's issuer with the
 * backend, and then hands the JSON to a recovery callback whose outcome decides whether the stored
 * copy stays. The first tests call the helpers directly, the fixture tests script the callback and
 * record what it receives, and the last ones put the real auth client behind it. Asynchronous
 * steps are run to their end with waitFor before anything is checked.
 */
#include "app/core/session_store.h"

#include "app/core/app_state.h"
#include "app/core/backend/backend_client.h"
#include "app/core/snapshot_file_writer.h"
#include "app/platform/clock.h"
#include "tests/support/backend_clients.h"
#include "tests/support/backend_test_util.h"
#include "tests/support/fake_platform.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_http_server.h"
#include "tests/support/wait.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvina::core {
namespace {

const QString kBackend = QStringLiteral("https://abcd1234.supabase.co");
const QString kKey = QStringLiteral("korvina_supabase_session_v1_abcd1234");

// Token segments use the URL-safe base64 alphabet without padding, so the trailing equals signs
// are left out.
QByteArray b64url(const QByteArray& raw) {
    return raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// Builds a three-part token whose payload names the given issuer. The last part is the same
// constant for every issuer, so no expected match here rests on a valid signature. The issuer is
// pasted into the JSON unescaped and must hold no quotes or backslashes.
QString tokenWithIssuer(const QString& iss) {
    return QString::fromLatin1(b64url(R"({"alg":"HS256"})") + '.' +
                               b64url(R"({"sub":"u1","iss":")" + iss.toUtf8() + R"("})") + ".c2ln");
}

// The smallest session text these tests accept as restorable: two tokens, with no expiry and no
// user.
QString storedSession(const QString& token) {
    return QStringLiteral(R"({"access_token":"%1","refresh_token":"r1"})").arg(token);
}

TEST(SessionStore, keyAndLegacyFileFollowTheProjectReference) {
    // When both references are equal the key has no suffix; otherwise, as with abcd1234 against
    // old, the project reference is appended after an underscore.
    EXPECT_EQ(sessionStorageKey(QStringLiteral("old"), QStringLiteral("old")),
              QStringLiteral("korvina_supabase_session_v1"));
    EXPECT_EQ(sessionStorageKey(QStringLiteral("abcd1234"), QStringLiteral("old")), kKey);
    EXPECT_EQ(legacySessionFilePath(QStringLiteral("/d/korvina_data_v2.json"),
                                    QStringLiteral("old"), QStringLiteral("old")),
              QStringLiteral("/d/session.json"));
    // A project other than the legacy one has no older file to take over, so the optional path is
    // empty.
    EXPECT_FALSE(legacySessionFilePath(QStringLiteral("/d/korvina_data_v2_x.json"),
                                       QStringLiteral("x"), QStringLiteral("old")));
}

TEST(SessionStore, issuerMatchesOnlyThisBackendsAuthPath) {
    // Host and path decide the match: trailing slashes are ignored, and http with port 8080 still
    // passes for an https backend. The path must be /auth/v1, so /auth/v2 or a bare host fails.
    // Tokens with two or four parts, a payload that is no base64 or no JSON object, a missing
    // access token and broken or empty text all give false instead of an error.
    const struct {
        QString stored;
        bool matches;
    } cases[] = {
        {storedSession(tokenWithIssuer(kBackend + "/auth/v1")), true},
        {storedSession(tokenWithIssuer(kBackend + "/auth/v1/")), true},
        {storedSession(tokenWithIssuer(kBackend + "/auth/v1//")), true},
        {storedSession(tokenWithIssuer("http://abcd1234.supabase.co:8080/auth/v1")), true},
        {storedSession(tokenWithIssuer("https://other.supabase.co/auth/v1")), false},
        {storedSession(tokenWithIssuer(kBackend + "/auth/v2")), false},
        {storedSession(tokenWithIssuer(kBackend)), false},
        {storedSession(tokenWithIssuer("not a url")), false},
        {storedSession(QStringLiteral("aaa.bbb")), false},
        {storedSession(tokenWithIssuer(kBackend + "/auth/v1") + ".more"), false},
        {storedSession(QStringLiteral("a.!!!.c")), false},
        {storedSession(QString::fromLatin1("a." + b64url("[1,2]") + ".c")), false},
        {QStringLiteral(R"({"refresh_token":"r1"})"), false},
        {QStringLiteral("[]"), false},
        {QStringLiteral("{not json"), false},
        {QString(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sessionIssuerMatches(c.stored, kBackend), c.matches) << c.stored.toStdString();
}

class SessionRestore : public test::TempDirTest {
protected:
    // The older file is named in the location only on request; without it the restore has secure
    // storage as its single source.
    SessionLocation location(bool legacy = false) const {
        return {kKey, legacy ? std::optional<QString>(path("session.json")) : std::nullopt,
                kBackend};
    }
    // Makes a recovery callback that notes the JSON it got and returns a fixed outcome. The
    // captures live in the closure, not in the coroutine frame, so the callable must exist until
    // the task ends; passing it inside the waitFor expression ensures that.
    RecoverSession answering(SessionRecovery outcome) {
        return [this, outcome](QByteArray json) -> QCoro::Task<SessionRecovery> {
            recovered << QString::fromUtf8(json);
            co_return outcome;
        };
    }
    // Opening for writing truncates, so a second call replaces the text. The file is closed when f
    // goes out of scope, before a restore reads it. A failed ASSERT leaves only this helper, not
    // the calling test.
    void writeLegacyFile(const QString& text) const {
        QFile f(path("session.json"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }

    // Tests fill or read values directly and set failWith to make the storage fail.
    test::FakeSecureStorage storage;
    // One entry for each recovery call, in call order, so its size tells whether recovery was
    // reached at all.
    QStringList recovered;
    // Its issuer belongs to kBackend, so it passes the issuer check and what happens next depends
    // on the callback.
    const QString good = storedSession(tokenWithIssuer(kBackend + "/auth/v1"));
};

TEST_F(SessionRestore, legacyFileMovesIntoSecureStorageOnce) {
    writeLegacyFile(good);
    test::waitFor(
        restoreStoredSession(storage, location(true), answering(SessionRecovery::Recovered)));
    EXPECT_EQ(storage.values.value(kKey), good);
    EXPECT_FALSE(QFile::exists(path("session.json")));
    EXPECT_EQ(recovered, QStringList{good});

    // The next start reads the moved session; a legacy file that turns up again moves nothing.
    const QString older = storedSession(tokenWithIssuer(kBackend + "/auth/v1/"));
    // The extra slash in the issuer still matches the backend but makes the text differ from good,
    // so the checks below can tell which of the two sessions was used.
    writeLegacyFile(older);
    test::waitFor(
        restoreStoredSession(storage, location(true), answering(SessionRecovery::Recovered)));
    EXPECT_EQ(storage.values.value(kKey), good);
    EXPECT_EQ(recovered, (QStringList{good, good}));
}

TEST_F(SessionRestore, keepsOrDropsTheSessionByWhatHappened) {
    // Valid in form but issued by another host: it is dropped before recovery, hence 0 calls even
    // though the callback would answer Recovered.
    const QString foreign = storedSession(tokenWithIssuer("https://x.supabase.co/auth/v1"));
    const struct {
        QString stored;
        SessionRecovery outcome;
        bool kept;
        int recoveries;
    } cases[] = {
        {good, SessionRecovery::Recovered, true, 1},
        {good, SessionRecovery::KeptForLater, true, 1},
        {good, SessionRecovery::Refused, false, 1},
        {foreign, SessionRecovery::Recovered, false, 0},
        {QStringLiteral("garbage"), SessionRecovery::Recovered, false, 0},
    };
    for (const auto& c : cases) {
        // Storage and the record of calls are shared by all cases, so both are reset; otherwise
        // the count of one case would run into the next.
        storage.values = {{kKey, c.stored}};
        recovered.clear();
        test::waitFor(restoreStoredSession(storage, location(), answering(c.outcome)));
        EXPECT_EQ(storage.values.contains(kKey), c.kept) << c.stored.toStdString();
        EXPECT_EQ(recovered.size(), c.recoveries);
    }
}

// The session sits in both places here. If a refusal cleared only secure storage, the next start
// would find the file and move the refused session back in.
TEST_F(SessionRestore, aRefusalAlsoRemovesALegacyFileLeftBehind) {
    storage.values = {{kKey, good}};
    writeLegacyFile(good);
    test::waitFor(
        restoreStoredSession(storage, location(true), answering(SessionRecovery::Refused)));
    EXPECT_TRUE(storage.values.isEmpty());
    EXPECT_FALSE(QFile::exists(path("session.json")));
}

// With storage failing, the file is the only copy left, so it must not be deleted, and recovery is
// not attempted.
TEST_F(SessionRestore, aFailingStorageLosesNothing) {
    writeLegacyFile(good);
    storage.failWith = QStringLiteral("Pęk kluczy jest zablokowany.");
    test::waitFor(
        restoreStoredSession(storage, location(true), answering(SessionRecovery::Recovered)));
    EXPECT_TRUE(QFile::exists(path("session.json")));
    EXPECT_TRUE(recovered.isEmpty());
}

// The steps build on each other: with the flag false nothing is written, with true the session is
// stored, and an event without a session then removes it although the flag is still true.
TEST_F(SessionRestore, authEventsWriteOnlyWhenTheUserStaysSignedIn) {
    test::waitFor(storeSessionAfterAuthEvent(storage, kKey, good.toUtf8(), false));
    EXPECT_TRUE(storage.values.isEmpty());
    test::waitFor(storeSessionAfterAuthEvent(storage, kKey, good.toUtf8(), true));
    EXPECT_EQ(storage.values.value(kKey), good);
    test::waitFor(storeSessionAfterAuthEvent(storage, kKey, std::nullopt, true));
    EXPECT_TRUE(storage.values.isEmpty());
}

TEST_F(SessionRestore, theKeeperFollowsTheStatesRememberLogin) {
    ManualClock clock;
    AppState state(path("korvina_data_v2_abcd1234.json"), clock);
    // The data file name and the backend host both carry abcd1234, the reference at the end of
    // kKey, which is the key the checks look under.
    const AuthEventHandler keeper =
        loginSessionKeeper(storage, base::BuildSettings{kBackend, "key", "old", "prefix"});
    backend::AuthStateChange signedIn{backend::AuthEvent::SignedIn, backend::Session{}};
    signedIn.session->accessToken = QStringLiteral("a1");
    signedIn.session->refreshToken = QStringLiteral("r1");
    signedIn.session->user.id = QStringLiteral("u1");

    // rememberLogin has not been touched yet, so this also shows that a new state keeps the login
    // by default.
    test::waitFor(keeper(state, signedIn));
    EXPECT_TRUE(storage.values.value(kKey).contains(QStringLiteral(R"("access_token":"a1")")));
    state.change([](AppData& d) { d.login.rememberLogin = false; });
    // The same event now removes what it stored before: switching the option off takes effect at
    // the next auth event.
    test::waitFor(keeper(state, signedIn));
    EXPECT_FALSE(storage.values.contains(kKey));
}

// Without a working keyring "Zapamiętaj mnie" cannot keep the session: the user is told so in
// Polish once, not at every token refresh, and not at all when nothing was to be kept.
TEST_F(SessionRestore, aMissingKeyringIsToldOnceWhenTheUserWantedToStaySignedIn) {
    ManualClock clock;
    AppState state(path("korvina_data_v2_abcd1234.json"), clock);
    state.change([](AppData& d) { d.login.rememberLogin = true; });
    const AuthEventHandler keeper =
        loginSessionKeeper(storage, base::BuildSettings{kBackend, "key", "old", "prefix"});
    backend::AuthStateChange signedIn{backend::AuthEvent::SignedIn, backend::Session{}};
    signedIn.session->accessToken = QStringLiteral("a1");
    signedIn.session->refreshToken = QStringLiteral("r1");
    signedIn.session->user.id = QStringLiteral("u1");
    storage.failWith = QStringLiteral("Brak usługi pęku kluczy.");

    test::waitFor(keeper(state, backend::AuthStateChange{}));  // signed out: nothing to keep
    EXPECT_EQ(state.lastNotice(), std::nullopt);
    test::waitFor(keeper(state, signedIn));
    EXPECT_EQ(state.lastNotice(), kRememberLoginUnavailable);
    // Clearing the notice lets the next call prove that the keeper itself remembers having told
    // the user; a check for a notice still on display would not be enough.
    state.setLastNotice(std::nullopt);
    test::waitFor(keeper(state, signedIn));
    EXPECT_EQ(state.lastNotice(), std::nullopt);
}

// The real auth client with the backend out of reach: an expired stored session is kept (and
// held by the client for a later refresh); one the client cannot read is dropped.
TEST(SessionWithClient, anOfflineStartKeepsTheSession) {
    QNetworkAccessManager network;
    ManualClock clock;
    const QUrl url = test::closedAddress();
    const QString token = tokenWithIssuer(url.toString() + "/auth/v1");
    // The expiry lies 60 seconds before the time of the clock the client also uses, so the session
    // counts as expired and needs a refresh, which cannot succeed at a closed address.
    const QString expired =
        QStringLiteral(R"({"access_token":"%1","refresh_token":"r1","expires_in":3600,)"
                       R"("expires_at":%2,"user":{"id":"u1"}})")
            .arg(token)
            .arg(clock.now().toSecsSinceEpoch() - 60);
    const QString noRefreshToken = QStringLiteral(R"({"access_token":"%1"})").arg(token);
    const struct {
        QString stored;
        bool kept;
    } cases[] = {{expired, true}, {noRefreshToken, false}};
    for (const auto& c : cases) {
        // A new client for each case starts without a session, so hasSession below reflects this
        // restore alone.
        backend::BackendClient client(
            backend::BackendConfig{url, "anon-key", std::chrono::seconds(5)}, network, clock);
        test::FakeSecureStorage storage;
        storage.values = {{kKey, c.stored}};
        RecoverSession recover = [&client](QByteArray json) {
            return recoverWithAuthClient(&client.auth(), std::move(json));
        };
        // Token and location are built from the same url, so the issuer check passes and the
        // client's verdict decides.
        test::waitFor(restoreStoredSession(storage, {kKey, std::nullopt, url.toString()}, recover));
        EXPECT_EQ(storage.values.contains(kKey), c.kept) << c.stored.toStdString();
        EXPECT_EQ(client.auth().hasSession(), c.kept);
    }
}

// A start with "Zapamiętaj mnie" on and no keyring to read: the sign-in screen says why the user
// signs in again; with the option off nothing is said.
TEST(SessionWithClient, aStartWithoutAKeyringTellsWhyTheSignInWasNotKept) {
    QNetworkAccessManager network;
    ManualClock clock;
    const QUrl url = test::closedAddress();
    backend::BackendClient client(backend::BackendConfig{url, "anon-key", std::chrono::seconds(5)},
                                  network, clock);
    test::FakeSecureStorage storage;
    storage.failWith = QStringLiteral("Brak usługi pęku kluczy.");
    const auto restorer = loginSessionRestorer(
        storage, base::BuildSettings{url.toString(), "anon-key", "old", "prefix"}, client.auth());
    // Both runs share one restorer and the failing storage, and each gets its own directory and
    // state, so the option is the only difference. The false run goes first and must not leave a
    // notice.
    for (const bool remember : {false, true}) {
        QTemporaryDir dir;
        AppState state(dir.filePath("korvina_data_v2_127.json"), clock);
        state.change([&](AppData& d) { d.login.rememberLogin = remember; });
        test::waitFor(restorer(state));
        EXPECT_EQ(state.lastNotice(),
                  remember ? std::optional(kRememberLoginUnavailable) : std::nullopt)
            << remember;
    }
}

// The restore at start-up over a scripted auth service (the local backend has no auth service):
// a refreshed session is written back, since its refresh token replaced the stored one; a
// refusal removes the stored session.
TEST(SessionWithClient, theRestoreKeepsTheRefreshedSessionAndDropsARefusedOne) {
    QNetworkAccessManager network;
    ManualClock clock;
    const std::int64_t now = clock.now().toSecsSinceEpoch();
    // An empty storedRefreshToken means that the session must be gone after the restore.
    const struct {
        backend::test::CannedResponse answer;
        std::optional<QString> storedRefreshToken;
    } cases[] = {
        {backend::test::CannedResponse::json(
             200, backend::test::sessionAnswer("access-2", "refresh-2", now)),
         QStringLiteral("refresh-2")},
        {backend::test::CannedResponse::json(
             400, R"({"error":"invalid_grant","error_description":"Invalid Refresh Token"})"),
         std::nullopt},
    };
    for (const auto& c : cases) {
        backend::test::TestHttpServer server;
        server.enqueue(c.answer);
        const QString url = server.baseUrl().toString();
        const base::BuildSettings settings{url, "anon-key", "old", "prefix"};
        backend::BackendClient client(
            backend::BackendConfig{server.baseUrl(), "anon-key", std::chrono::seconds(5)}, network,
            clock);
        QTemporaryDir dir;
        AppState state(dir.filePath("korvina_data_v2_127.json"), clock);
        // The key comes from the same data path and settings the restorer works with, so the
        // session is placed where it will look.
        const QString key = sessionLocation(state.dataFile().path(), settings).storageKey;
        test::FakeSecureStorage storage;
        // The issuer must name this server, or the session would be dropped before any request.
        // Starting from refresh-1 makes the written-back refresh-2 recognisable.
        storage.values = {{key, QString::fromUtf8(backend::test::sessionAnswer(
                                    tokenWithIssuer(url + "/auth/v1"), "refresh-1", now, -10))}};

        // The restorer is a temporary that lives to the end of the full expression, which includes
        // the whole wait.
        test::waitFor(loginSessionRestorer(storage, settings, client.auth())(state));

        if (c.storedRefreshToken) {
            // ASSERT stops here when the key is missing, instead of going on to parse an empty
            // text.
            ASSERT_TRUE(storage.values.contains(key));
            const auto stored = base::parseJson(storage.values.value(key).toUtf8()).as_object();
            EXPECT_EQ(base::toQString(stored.at("refresh_token").as_string()),
                      *c.storedRefreshToken);
        } else {
            EXPECT_FALSE(storage.values.contains(key));
        }
    }
}

}  // namespace
}  // namespace korvina::core
