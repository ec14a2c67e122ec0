#include "app/core/error_messages.h"

#include "app/core/backend/backend_error.h"
#include "app/platform/app_error.h"
#include "app/platform/diagnostic_log.h"

namespace korvina::core {

namespace {

std::optional<QString> edgeFunctionMessage(const json::value& details) {
    if (!details.is_object()) return std::nullopt;
    const json::value* error = details.get_object().if_contains("error");
    if (!error) return std::nullopt;
    const QString code = error->is_string() ? base::toQString(error->get_string())
                                            : QString::fromStdString(json::serialize(*error));
    if (code == QLatin1String("staff_account_exists"))
        return QStringLiteral("Ten kod został już aktywowany. Wybierz logowanie pracownika.");
    if (code == QLatin1String("invite_invalid_or_expired"))
        return QStringLiteral("Kod jest nieprawidłowy, wykorzystany albo wygasł.");
    if (code == QLatin1String("pin_invalid"))
        return QStringLiteral("PIN powinien mieć dokładnie 6 cyfr.");
    return std::nullopt;
}

// The auth service's refusals by error code; its own texts are English. Codes not listed
// keep the service's text.
struct AuthRefusal {
    const char* code;
    const char* message;
};
constexpr AuthRefusal kAuthRefusals[] = {
    {"invalid_credentials",
     "Nieprawidłowe dane logowania. Sprawdź e-mail i hasło albo kod pracownika i PIN."},
    {"over_request_rate_limit", "Zbyt wiele prób. Odczekaj kilka minut i spróbuj ponownie."},
    {"over_email_send_rate_limit",
     "Wysłano zbyt wiele wiadomości e-mail. Odczekaj kilka minut i spróbuj ponownie."},
    {"user_already_exists", "Konto z tym adresem e-mail już istnieje. Zaloguj się."},
    {"email_exists", "Konto z tym adresem e-mail już istnieje. Zaloguj się."},
    {"weak_password", "Hasło jest za słabe. Użyj co najmniej 8 znaków."},
    {"email_not_confirmed",
     "Adres e-mail nie jest jeszcze potwierdzony. Potwierdź go w wiadomości e-mail, a następnie "
     "się zaloguj."},
    {"email_address_invalid", "Podaj prawidłowy adres e-mail."},
    {"validation_failed", "Podaj prawidłowy adres e-mail i hasło."},
    {"refresh_token_not_found", "Sesja wygasła. Zaloguj się ponownie."},
    {"refresh_token_already_used", "Sesja wygasła. Zaloguj się ponownie."},
    {"session_not_found", "Sesja wygasła. Zaloguj się ponownie."},
    {"session_expired", "Sesja wygasła. Zaloguj się ponownie."},
    {"user_banned", "To konto jest zablokowane. Skontaktuj się z obsługą."},
    {"signup_disabled", "Zakładanie nowych kont jest wyłączone."},
};

QString authMessage(const Failure& failure) {
    for (const AuthRefusal& row : kAuthRefusals)
        if (failure.code == QLatin1String(row.code)) return QString::fromUtf8(row.message);
    return failure.message;
}

}  // namespace

Failure describeBackendError(const backend::BackendError& e) {
    using backend::ErrorKind;
    using backend::Service;
    Failure f;
    f.message = e.message();
    f.code = e.code();
    f.httpStatus = e.httpStatus();
    f.details = e.body();
    f.text = QString::fromUtf8(e.what());
    switch (e.kind()) {
        case ErrorKind::ConnectionRefused:
        case ErrorKind::ConnectionReset:
        case ErrorKind::HostLookup:
        case ErrorKind::Network:
            f.kind = FailureKind::Connection;
            break;
        case ErrorKind::Tls:
            f.kind = FailureKind::Tls;
            break;
        case ErrorKind::Timeout:
            f.kind = FailureKind::Timeout;
            break;
        case ErrorKind::NoSession:
            // Its message asks the user to sign in again, like the auth client's own errors.
            f.kind = FailureKind::Auth;
            break;
        case ErrorKind::Answered:
            switch (e.service()) {
                case Service::Auth:
                    f.kind = FailureKind::Auth;
                    break;
                case Service::Rest:
                    f.kind = FailureKind::Rest;
                    break;
                case Service::Functions:
                    f.kind = FailureKind::EdgeFunction;
                    break;
                case Service::Storage:
                case Service::Realtime:
                    f.kind = FailureKind::Other;
                    break;
            }
            break;
        case ErrorKind::InvalidAnswer:
            f.kind = FailureKind::Other;
            break;
    }
    return f;
}

FailureMessage messageForFailure(const Failure& failure) {
    switch (failure.kind) {
        case FailureKind::Auth:
            return {authMessage(failure), std::nullopt};
        case FailureKind::Rest: {
            const QString lower = failure.message.toLower();
            if (lower.contains(QLatin1String("not_enough_primer")))
                return {QStringLiteral("Za mało farby podkładowej w magazynie."), std::nullopt};
            if (lower.contains(QLatin1String("not_enough_powder")))
                return {QStringLiteral("Za mało farby nawierzchniowej w magazynie."), std::nullopt};
            if (lower.contains(QLatin1String("order_powder_not_assigned")))
                return {QStringLiteral("Zlecenie nie ma przypisanej farby nawierzchniowej."),
                        std::nullopt};
            if (lower.contains(QLatin1String("primer_powder_not_assigned")))
                return {QStringLiteral(
                            "Zlecenie wymaga podkładu, ale nie ma przypisanej farby podkładowej."),
                        std::nullopt};
            return {failure.message, std::nullopt};
        }
        case FailureKind::EdgeFunction:
            if (auto message = edgeFunctionMessage(failure.details))
                return {*message, std::nullopt};
            return {QStringLiteral("Nie udało się połączyć z usługą kont pracowników."),
                    std::nullopt};
        case FailureKind::State:
            return {failure.message, std::nullopt};
        case FailureKind::Connection:
            return {
                QStringLiteral("Brak połączenia z serwerem. Sprawdź internet i spróbuj ponownie."),
                QStringLiteral("SocketException: ") + failure.text};
        case FailureKind::Tls:
            return {QStringLiteral("Nie udało się utworzyć bezpiecznego połączenia z serwerem."),
                    QStringLiteral("HandshakeException: ") + failure.text};
        case FailureKind::Timeout:
            return {QStringLiteral("Serwer nie odpowiedział na czas. Spróbuj ponownie."),
                    QStringLiteral("TimeoutException: ") + failure.text};
        case FailureKind::Other:
            break;
    }
    return {QStringLiteral("Wystąpił błąd techniczny: ") + failure.text, failure.text};
}

Failure describeFailure(const std::exception_ptr& error) {
    Failure failure;
    try {
        if (error) std::rethrow_exception(error);
        failure.text = QStringLiteral("unknown error");
    } catch (const backend::BackendError& e) {
        failure = describeBackendError(e);
    } catch (const AppError& e) {
        failure.kind = FailureKind::State;
        failure.message = e.userMessage();
        failure.text = e.userMessage();
    } catch (const std::exception& e) {
        failure.text = QString::fromUtf8(e.what());
    } catch (...) {
        failure.text = QStringLiteral("unknown error");
    }
    return failure;
}

QString failureMessageText(const std::exception_ptr& error) {
    const FailureMessage mapped = messageForFailure(describeFailure(error));
    if (mapped.logLine) logDiagnostic(*mapped.logLine);
    return mapped.message;
}

}  // namespace korvina::core
