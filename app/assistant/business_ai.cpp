/*
 * Carries the assistant's requests to the backend and turns failures into AiServiceError, whose
 * code also selects the message shown to the user. callBusinessAi() checks access, remembers who
 * is asking, sends the request and accepts the answer only if company, user and rights are still
 * the same. setCompanyAiEnabled() makes the same checks beforehand, then flips the company switch
 * through a database procedure. Both work on the AppState behind the relay, which has to outlive
 * the awaited call.
 */
#include "app/assistant/business_ai.h"

#include "app/base/uuid.h"
#include "app/core/app_state.h"
#include "app/core/backend/backend_client.h"
#include "app/core/backend/backend_error.h"
#include "app/core/permissions.h"

#include <QHash>

namespace korvina::assistant {

namespace backend = core::backend;

namespace {

// Fallback for a code without its own text, "temporarily_unavailable" among them.
const char* const kConnectionMessage =
    "Nie udało się połączyć z asystentem. Sprawdź internet i spróbuj ponownie.";

// Empty without a client or session, so signing out during a request makes the later comparison
// with the remembered id fail.
QString currentUserId(const core::AppState& state) {
    backend::BackendClient* client = state.backendClient();
    if (!client || !client->auth().currentSession()) return {};
    return client->auth().currentSession()->user.id;
}

// No selected company becomes an empty string, which both request functions refuse as
// "access_changed".
QString selectedCompany(const core::AppState& state) {
    return state.company().companyId.value_or(QString());
}

// The code a value of "error" stands for: text as it is, anything else as JSON.
QString codeText(const json::value& v) {
    // Serialising a string would keep its JSON quotes, and the quoted code would match no message.
    // A number such as 42 becomes "42".
    if (v.is_string()) return base::toQString(v.get_string());
    return QString::fromUtf8(base::serializeJson(v));
}

// The code an answer's "error" names, or none when it is absent or null.
std::optional<QString> namedError(const json::value& v) {
    // An array or plain text names no error here; what that means is left to the caller.
    if (!v.is_object()) return std::nullopt;
    const json::value* error = base::findValue(v.get_object(), "error");
    if (!error || error->is_null()) return std::nullopt;
    return codeText(*error);
}

}  // namespace

// Matches the code exactly, so "daily_limit" gives the usage limit text and an unknown code gives
// the connection message. The table is built on the first call and holds pointers to literals,
// which live as long as the program.
QString aiErrorMessage(const QString& code) {
    static const QHash<QString, const char*> kMessages{
        {QStringLiteral("not_configured"),
         "Usługa AI oczekuje na uruchomienie po stronie Korvina."},
        {QStringLiteral("provider_authentication"),
         "Usługa AI wymaga sprawdzenia konfiguracji przez zespół Korvina."},
        {QStringLiteral("provider_model_unavailable"),
         "Usługa AI wymaga sprawdzenia konfiguracji przez zespół Korvina."},
        {QStringLiteral("provider_quota_exceeded"),
         "Usługa AI osiągnęła limit rozliczeniowy dostawcy. Zgłoś to do wsparcia Korvina."},
        {QStringLiteral("provider_busy"),
         "Asystent jest chwilowo zajęty. Spróbuj ponownie za chwilę."},
        {QStringLiteral("company_ai_disabled"), "Właściciel musi włączyć asystenta dla lakierni."},
        {QStringLiteral("unauthorized"), "Zaloguj się ponownie, aby skorzystać z asystenta."},
        {QStringLiteral("manager_permission_required"),
         "Brak uprawnienia do statystyk i raportów kierownika."},
        {QStringLiteral("order_permission_required"), "Brak uprawnienia do dodawania zleceń."},
        {QStringLiteral("inventory_permission_required"), "Brak uprawnienia do magazynu farb."},
        {QStringLiteral("daily_limit"),
         "Osiągnięto limit użycia lub zbyt wiele prób w krótkim czasie. Spróbuj później."},
        {QStringLiteral("duplicate_request"),
         "Ta próba została już obsłużona. Sprawdź wynik przed ponowieniem."},
        {QStringLiteral("access_changed"), "Dostęp lub uprawnienia zmieniły się. Odśwież ekran."},
        {QStringLiteral("invalid_audio"),
         "Nagranie musi mieć format M4A i trwać do 60 sekund (maks. 3 MB)."},
        {QStringLiteral("invalid_duration"),
         "Nagranie musi mieć format M4A i trwać do 60 sekund (maks. 3 MB)."},
        {QStringLiteral("empty_transcription"),
         "Nie rozpoznano wypowiedzi. Spróbuj ponownie lub wpisz tekst."},
        {QStringLiteral("empty_recording"),
         "Mikrofon nie zapisał dźwięku. Spróbuj ponownie, pozostawiając aplikację otwartą, albo "
         "wpisz tekst."},
        {QStringLiteral("microphone_denied"),
         "Brak dostępu do mikrofonu. Możesz zezwolić na niego w ustawieniach urządzenia albo "
         "wpisać treść zlecenia."},
        {QStringLiteral("invalid_provider_output"),
         "Nie udało się przygotować pewnego szkicu. Uprość wypowiedź lub uzupełnij formularz "
         "ręcznie."},
        {QStringLiteral("provider_incomplete"),
         "Nie udało się przygotować pewnego szkicu. Uprość wypowiedź lub uzupełnij formularz "
         "ręcznie."},
    };
    return QString::fromUtf8(kMessages.value(code, kConnectionMessage));
}

// The base class is initialised before m_code, so it copies `code` and only then is the string
// moved away. Moving it earlier would leave the message lookup with an emptied code.
AiServiceError::AiServiceError(QString code)
    : AppError(aiErrorMessage(code), code), m_code(std::move(code)) {}

bool isAssistantAvailable(const core::AppState& state) {
    return core::assistantAvailable(state);
}

QString assistantAccessKey(const core::AppState& state) {
    return core::accessSignature(state);
}

// `action` and `payload` are taken by value because a coroutine may outlive its caller's
// temporaries. `relay` is only a reference and must stay valid.
QCoro::Task<json::object> callBusinessAi(BusinessAiRelay& relay, QString action,
                                         json::object payload) {
    core::AppState* state = &relay.state();
    if (!isAssistantAvailable(*state) || selectedCompany(*state).isEmpty())
        throw AiServiceError(QStringLiteral("access_changed"));
    // Remembered before the request is awaited, as the user can switch company, sign out or lose
    // rights while it runs.
    const QString company = selectedCompany(*state);
    const QString user = currentUserId(*state);
    const QString key = assistantAccessKey(*state);

    json::object body = std::move(payload);
    // Written after the payload is taken over, so these three keys replace any of the same name in
    // it.
    body["action"] = base::toJsonString(action);
    body["company_id"] = base::toJsonString(company);
    // A new id for each call: two calls with the same payload are still different requests.
    body["request_id"] = base::toJsonString(base::generateUuidV4());

    backend::BackendClient* client = state->backendClient();
    if (!client || !client->auth().hasSession())
        throw AiServiceError(QStringLiteral("unauthorized"));

    backend::FunctionResult result;
    try {
        auto call = client->functions().invokeWithin("business-ai", body, kBusinessAiTimeout);
        result = co_await std::move(call);
    } catch (const backend::BackendError& e) {
        // The backend did reply, so its body may give the reason: {"error": "daily_limit"} becomes
        // AiServiceError("daily_limit"). A reply without a named error falls through to the
        // general code.
        if (e.kind() == backend::ErrorKind::Answered) {
            if (auto code = namedError(e.body())) throw AiServiceError(*code);
        }
        throw AiServiceError(QStringLiteral("temporarily_unavailable"));
    } catch (...) {
        // Takes whatever is not a BackendError. An AiServiceError thrown in the handler above does
        // not land here, since handlers of one try block do not catch each other's exceptions.
        throw AiServiceError(QStringLiteral("temporarily_unavailable"));
    }
    // get_object() at the end needs an object, so any other kind of answer counts as a failure.
    if (!result.data.is_object()) throw AiServiceError(QStringLiteral("temporarily_unavailable"));

    // The answer belongs to the company, user and rights it was asked for.
    if (state->isDisposed() || !isAssistantAvailable(*state) ||
        selectedCompany(*state) != company || currentUserId(*state) != user ||
        assistantAccessKey(*state) != key) {
        // If the user moves from company A to company B while waiting, the answer for A is dropped
        // even though it arrived intact. isDisposed() is tested first, so the other checks are
        // skipped on a disposed state.
        throw AiServiceError(QStringLiteral("access_changed"));
    }
    // A call that succeeded can still carry an error in its body. It is looked at after the access
    // check, so a change of access wins over the named error.
    if (auto code = namedError(result.data)) throw AiServiceError(*code);
    co_return std::move(result.data.get_object());
}

// Returns nothing and does not read the new state back; a normal return means only that the call
// raised no error.
QCoro::Task<void> setCompanyAiEnabled(BusinessAiRelay& relay, bool enabled) {
    core::AppState* state = &relay.state();
    if (!isAssistantAvailable(*state) || selectedCompany(*state).isEmpty())
        throw AiServiceError(QStringLiteral("access_changed"));
    backend::BackendClient* client = state->backendClient();
    if (!client || !client->auth().hasSession())
        throw AiServiceError(QStringLiteral("unauthorized"));
    json::object args{{"target_company", base::toJsonString(selectedCompany(*state))},
                      {"enabled", enabled},
                      {"policy_version", nullptr}};
    // The policy version goes along only when switching on; with `enabled` false the key is still
    // sent, but as null.
    if (enabled) args["policy_version"] = kAiPolicyVersion;
    try {
        auto call = client->rpc("set_business_ai_enabled", std::move(args));
        (void)co_await std::move(call);
    } catch (const backend::BackendError& e) {
        // Only a refusal means the access changed; an unreachable backend says so.
        if (e.kind() == backend::ErrorKind::Answered && !backend::isRetryableStatus(e.httpStatus()))
            throw AiServiceError(QStringLiteral("access_changed"));
        // Reached when no answer came or when the answer had a retryable status.
        throw AiServiceError(QStringLiteral("temporarily_unavailable"));
    } catch (...) {
        // Other exceptions get the same code, so the caller has one error type to handle for a
        // failed call.
        throw AiServiceError(QStringLiteral("temporarily_unavailable"));
    }
}

}  // namespace korvina::assistant
