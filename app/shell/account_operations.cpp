#include "app/shell/account_operations.h"

#include "app/base/build_settings.h"
#include "app/core/app_state.h"
#include "app/core/app_state_task.h"
#include "app/core/backend/backend_client.h"
#include "app/core/data_file.h"
#include "app/core/sync.h"
#include "app/platform/app_error.h"
#include "app/shell/account_rules.h"
#include "app/shell/legal_documents.h"
#include "app/shell/root_view_model.h"

namespace korvina::shell {

namespace {

using json::object;
namespace be = core::backend;

const QString kCodeShapeMessage = QStringLiteral("Kod pracownika powinien mieć 10 znaków.");
const QString kPinShapeMessage = QStringLiteral("PIN powinien mieć dokładnie 6 cyfr.");
const QString kAcceptBothMessage = QStringLiteral("Zaakceptuj regulamin i politykę prywatności.");

QCoro::Task<void> save(core::AppState* state) {
    QCoro::Task<void> saving = core::saveAppStateToDataFile(*state);
    co_await std::move(saving);
}

QString nowIso(const core::AppState& state) {
    return base::formatIsoDateTime(state.clock().now());
}

}  // namespace

core::backend::BackendClient& requireBackendClient(core::AppState& state) {
    auto* client = state.backendClient();
    if (!client)
        throw AppError(QStringLiteral("Brak połączenia z serwerem. Sprawdź internet i spróbuj "
                                      "ponownie."),
                       QStringLiteral("no backend client"));
    return *client;
}

QString requireSignedInUserId(core::AppState& state) {
    const auto& session = requireBackendClient(state).auth().currentSession();
    if (!session || session->user.id.isEmpty())
        throw AppError(QStringLiteral("Zaloguj się, aby kontynuować."),
                       QStringLiteral("no session"));
    return session->user.id;
}

bool pendingConsentsBelongTo(const core::LoginPreferences& login, const QString& signedInEmail,
                             bool staffAccount) {
    if (staffAccount || !login.pendingTermsAcceptance || !login.pendingPrivacyAcceptance)
        return false;
    const QString email = signedInEmail.trimmed().toLower();
    return !email.isEmpty() && login.pendingAcceptanceEmail.trimmed().toLower() == email;
}

AccountOperations::AccountOperations(core::AppState& state)
    : AccountOperations(state, Options{base::buildSettings().staffPasswordPrefix, {}}) {}

AccountOperations::AccountOperations(core::AppState& state, Options options)
    : m_state(state), m_options(std::move(options)) {}

QCoro::Task<void> AccountOperations::passwordSignIn(core::AppState* state, Options options,
                                                    QString email, QString password, bool remember,
                                                    bool staff) {
    // Saved before the attempt, so a failed sign-in still brings the form back filled in. A
    // staff identity is never saved: the next start would offer it in the owner's form.
    state->change([&](core::AppData& d) {
        d.login.rememberLogin = remember;
        d.login.savedLoginEmail = remember && !staff ? email.trimmed() : QString();
    });
    co_await save(state);

    auto& auth = requireBackendClient(*state).auth();
    QCoro::Task<be::Session> signingIn = auth.signInWithPassword(email.trimmed(), password);
    const be::Session session = co_await std::move(signingIn);

    const bool staffAccount = staff || isStaffAccountMetadata(session.user.userMetadata);
    if (pendingConsentsBelongTo(state->data().login, session.user.email, staffAccount)) {
        co_await recordLegalAcceptance(*state, state->data().login.pendingProductUpdates);
        state->change([](core::AppData& d) {
            d.login.pendingTermsAcceptance = false;
            d.login.pendingPrivacyAcceptance = false;
            d.login.pendingProductUpdates = false;
            d.login.pendingAcceptanceEmail.clear();
        });
        co_await save(state);
    }
    co_await state->syncCompany();
    if (!remember && options.forgetStoredSession) {
        QCoro::Task<void> forgetting = options.forgetStoredSession();
        co_await std::move(forgetting);
    }
}

QCoro::Task<std::optional<QString>> AccountOperations::signInAccount(QString email,
                                                                     QString password,
                                                                     bool remember) {
    core::AppState* state = &m_state;
    Options options = m_options;
    return core::runAppStateTask(m_state, [=]() {
        return passwordSignIn(state, options, email, password, remember, false);
    });
}

QCoro::Task<std::optional<QString>> AccountOperations::signInStaffWithPin(QString code, QString pin,
                                                                          bool remember) {
    // These two checks come before any guarded task: no busy flag, an earlier notice stays.
    const QString normalized = normalizeEmployeeCode(code);
    std::optional<QString> refusal;
    if (!isValidEmployeeCode(normalized))
        refusal = kCodeShapeMessage;
    else if (!isValidStaffPin(pin))
        refusal = kPinShapeMessage;
    if (refusal) {
        m_state.setLastError(refusal);
        co_return refusal;
    }
    core::AppState* state = &m_state;
    Options options = m_options;
    const QString email = staffAccountEmail(normalized);
    const QString password =
        buildStaffAccountPassword(normalized, pin, m_options.staffPasswordPrefix);
    QCoro::Task<std::optional<QString>> task = core::runAppStateTask(
        m_state, [=]() { return passwordSignIn(state, options, email, password, remember, true); });
    co_return co_await std::move(task);
}

QCoro::Task<void> AccountOperations::activate(core::AppState* state, Options options,
                                              bool acceptPrivacy, bool acceptTerms, QString code,
                                              QString fullName, QString pin) {
    const QString normalized = normalizeEmployeeCode(code);
    if (!isValidEmployeeCode(normalized)) throw AppError(kCodeShapeMessage);
    const QString name = fullName.trimmed();
    if (name.size() < 2) throw AppError(QStringLiteral("Podaj imię i nazwisko pracownika."));
    if (!isValidStaffPin(pin)) throw AppError(kPinShapeMessage);
    if (!acceptPrivacy || !acceptTerms) throw AppError(kAcceptBothMessage);

    auto& client = requireBackendClient(*state);
    const object body{{"invite_code", base::toJsonString(normalized)},
                      {"display_name", base::toJsonString(name)},
                      {"pin", base::toJsonString(pin.trimmed())},
                      {"accepted_terms", true},
                      {"accepted_privacy", true}};
    QCoro::Task<be::FunctionResult> calling = client.functions().invoke("staff-account", body);
    co_await std::move(calling);

    state->change([](core::AppData& d) {
        d.login.rememberLogin = true;
        d.login.savedLoginEmail.clear();
    });
    co_await save(state);

    const QString email = staffAccountEmail(normalized);
    const QString password =
        buildStaffAccountPassword(normalized, pin, options.staffPasswordPrefix);
    QCoro::Task<be::Session> signingIn = client.auth().signInWithPassword(email, password);
    co_await std::move(signingIn);
    co_await state->syncCompany();
}

QCoro::Task<std::optional<QString>> AccountOperations::activateStaffAccount(
    bool acceptPrivacy, bool acceptTerms, QString code, QString fullName, QString pin) {
    core::AppState* state = &m_state;
    Options options = m_options;
    return core::runAppStateTask(m_state, [=]() {
        return activate(state, options, acceptPrivacy, acceptTerms, code, fullName, pin);
    });
}

QCoro::Task<void> AccountOperations::signUp(core::AppState* state, QString email, QString password,
                                            bool acceptPrivacy, bool acceptTerms,
                                            bool productUpdates) {
    if (!acceptPrivacy || !acceptTerms) throw AppError(kAcceptBothMessage);
    auto& auth = requireBackendClient(*state).auth();
    const QString address = email.trimmed();
    QCoro::Task<be::SignUpResult> signingUp = auth.signUp(address, password);
    const be::SignUpResult result = co_await std::move(signingUp);
    if (!result.session) {
        // The address is confirmed first; the consents wait for this account's first sign-in.
        state->change([&](core::AppData& d) {
            d.login.pendingTermsAcceptance = true;
            d.login.pendingPrivacyAcceptance = true;
            d.login.pendingProductUpdates = productUpdates;
            d.login.pendingAcceptanceEmail = address.toLower();
        });
        co_await save(state);
        state->setLastNotice(QStringLiteral(
            "Konto utworzone. Potwierdź adres w wiadomości e-mail, a następnie się zaloguj."));
        co_return;
    }
    co_await recordLegalAcceptance(*state, productUpdates);
    co_await save(state);
    co_await state->syncCompany();
}

QCoro::Task<std::optional<QString>> AccountOperations::signUpOwner(QString email, QString password,
                                                                   bool acceptPrivacy,
                                                                   bool acceptTerms,
                                                                   bool productUpdates) {
    core::AppState* state = &m_state;
    return core::runAppStateTask(m_state, [=]() {
        return signUp(state, email, password, acceptPrivacy, acceptTerms, productUpdates);
    });
}

QCoro::Task<void> AccountOperations::insertCompany(core::AppState* state, QString name) {
    const QString userId = requireSignedInUserId(*state);
    const QString trimmed = name.trimmed();
    if (trimmed.size() < 2)
        throw AppError(QStringLiteral("Nazwa lakierni powinna mieć co najmniej 2 znaki."));
    auto& client = requireBackendClient(*state);
    // A shop the account already belongs to is taken up instead (the sync after the sign-in
    // failed, or the answer to an earlier insert was lost): the program works in one shop per
    // account, and a second one would hide the first.
    QCoro::Task<json::value> reading = client.fetch(core::membershipQuery(userId));
    const json::value membership = co_await std::move(reading);
    QString id;
    std::optional<QString> createdName;
    if (membership.is_object()) {
        const auto& member = membership.get_object();
        id = base::requireString(member, "company_id");
        if (const auto* company = base::findValue(member, "companies");
            company && company->is_object())
            createdName = base::optionalString(company->get_object(), "name");
    } else {
        // The backend makes the signed-in user the owner and its first member, whatever is
        // sent.
        auto query = be::Query::from("companies")
                         .insert(object{{"name", base::toJsonString(trimmed)},
                                        {"owner_user_id", base::toJsonString(userId)}})
                         .select("id, name")
                         .single();
        QCoro::Task<json::value> inserting = client.fetch(query);
        const json::value row = co_await std::move(inserting);
        const auto& created = base::asObject(row, "companies");
        id = base::requireString(created, "id");
        createdName = base::optionalString(created, "name");
    }
    state->change([&](core::AppData& d) {
        d.company.companyId = id;
        d.company.companyName = createdName;
    });
    co_await state->syncCompany();
}

QCoro::Task<std::optional<QString>> AccountOperations::createCompany(QString name) {
    core::AppState* state = &m_state;
    return core::runAppStateTask(m_state, [=]() { return insertCompany(state, name); });
}

QCoro::Task<void> recordLegalAcceptance(core::AppState& state, bool productUpdates) {
    const QString userId = requireSignedInUserId(state);
    const QString now = nowIso(state);
    const QString terms = termsOfUse().version;
    const QString privacy = privacyPolicy().version;
    auto query = be::Query::from("legal_acceptances")
                     .upsert(object{{"user_id", base::toJsonString(userId)},
                                    {"terms_version", base::toJsonString(terms)},
                                    {"privacy_version", base::toJsonString(privacy)},
                                    {"accepted_terms_at", base::toJsonString(now)},
                                    {"accepted_privacy_at", base::toJsonString(now)},
                                    {"optional_product_updates", productUpdates},
                                    {"updated_at", base::toJsonString(now)}},
                             be::UpsertOptions{QStringLiteral("user_id"), false});
    core::AppState* s = &state;
    QCoro::Task<be::RestResult> writing = requireBackendClient(*s).execute(query);
    co_await std::move(writing);
    s->change([&](core::AppData& d) {
        d.login.legalAcceptedTermsVersion = terms;
        d.login.legalAcceptedPrivacyVersion = privacy;
        d.login.productUpdatesConsent = productUpdates;
    });
}

namespace {
QCoro::Task<void> acceptCurrent(core::AppState* state) {
    co_await recordLegalAcceptance(*state, state->data().login.productUpdatesConsent);
    co_await save(state);
}
}  // namespace

QCoro::Task<std::optional<QString>> acceptCurrentLegalDocuments(core::AppState& state) {
    core::AppState* s = &state;
    return core::runAppStateTask(state, [s]() { return acceptCurrent(s); });
}

}  // namespace korvina::shell
