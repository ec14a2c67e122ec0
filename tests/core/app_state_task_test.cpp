#include "app/core/app_state_task.h"

#include "app/base/serial_task.h"
#include "app/core/app_state.h"
#include "app/core/backend/backend_error.h"
#include "app/core/error_messages.h"
#include "app/platform/app_error.h"
#include "app/platform/clock.h"
#include "app/platform/diagnostic_log.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

#include <gtest/gtest.h>

namespace korvina::core {
namespace {

Failure failure(FailureKind kind, const char* message, json::value details = nullptr) {
    Failure f;
    f.kind = kind;
    f.message = QString::fromUtf8(message);
    f.details = std::move(details);
    f.text = QStringLiteral("boom");
    return f;
}

TEST(MessageTable, mapsEveryRowToItsPolishMessageAndLogLine) {
    struct Row {
        Failure input;
        const char* message;
        const char* log;  // nullptr: nothing is logged
    };
    const Row rows[] = {
        {failure(FailureKind::Auth, "Nieprawidłowy login lub hasło."),
         "Nieprawidłowy login lub hasło.", nullptr},
        {failure(FailureKind::Rest, "P0001: NOT_ENOUGH_PRIMER for order"),
         "Za mało farby podkładowej w magazynie.", nullptr},
        {failure(FailureKind::Rest, "stock: Not_Enough_Powder left"),
         "Za mało farby nawierzchniowej w magazynie.", nullptr},
        {failure(FailureKind::Rest, "order_powder_not_assigned"),
         "Zlecenie nie ma przypisanej farby nawierzchniowej.", nullptr},
        {failure(FailureKind::Rest, "primer_powder_not_assigned"),
         "Zlecenie wymaga podkładu, ale nie ma przypisanej farby podkładowej.", nullptr},
        {failure(FailureKind::Rest, "duplicate key value"), "duplicate key value", nullptr},
        {failure(FailureKind::EdgeFunction, "", json::object{{"error", "staff_account_exists"}}),
         "Ten kod został już aktywowany. Wybierz logowanie pracownika.", nullptr},
        {failure(FailureKind::EdgeFunction, "",
                 json::object{{"error", "invite_invalid_or_expired"}}),
         "Kod jest nieprawidłowy, wykorzystany albo wygasł.", nullptr},
        {failure(FailureKind::EdgeFunction, "", json::object{{"error", "pin_invalid"}}),
         "PIN powinien mieć dokładnie 6 cyfr.", nullptr},
        {failure(FailureKind::EdgeFunction, "", json::value("pin_invalid")),
         "Nie udało się połączyć z usługą kont pracowników.", nullptr},
        {failure(FailureKind::State, "Brak uprawnień do produkcji własnej."),
         "Brak uprawnień do produkcji własnej.", nullptr},
        {failure(FailureKind::Connection, ""),
         "Brak połączenia z serwerem. Sprawdź internet i spróbuj ponownie.",
         "SocketException: boom"},
        {failure(FailureKind::Tls, ""),
         "Nie udało się utworzyć bezpiecznego połączenia z serwerem.", "HandshakeException: boom"},
        {failure(FailureKind::Timeout, ""), "Serwer nie odpowiedział na czas. Spróbuj ponownie.",
         "TimeoutException: boom"},
        {failure(FailureKind::Other, ""), "Wystąpił błąd techniczny: boom", "boom"},
    };
    int index = 0;
    for (const Row& row : rows) {
        ++index;
        const FailureMessage out = messageForFailure(row.input);
        EXPECT_EQ(out.message, QString::fromUtf8(row.message)) << "row " << index;
        if (row.log)
            EXPECT_EQ(out.logLine, QString::fromUtf8(row.log)) << "row " << index;
        else
            EXPECT_FALSE(out.logLine) << "row " << index;
    }
    EXPECT_EQ(index, 15);
}

TEST(MessageTable, primerWinsWhenBothShortagesAreNamed) {
    EXPECT_EQ(messageForFailure(failure(FailureKind::Rest, "not_enough_powder; not_enough_primer"))
                  .message,
              QStringLiteral("Za mało farby podkładowej w magazynie."));
}

TEST(MessageTable, sortsTheProgramsOwnErrorApartFromTechnicalOnes) {
    const Failure own =
        describeFailure(std::make_exception_ptr(AppError(QStringLiteral("Podaj nazwę."))));
    EXPECT_EQ(own.kind, FailureKind::State);
    EXPECT_EQ(messageForFailure(own).message, QStringLiteral("Podaj nazwę."));
    const Failure other = describeFailure(std::make_exception_ptr(std::runtime_error("bad")));
    EXPECT_EQ(other.kind, FailureKind::Other);
    EXPECT_EQ(messageForFailure(other).message, QStringLiteral("Wystąpił błąd techniczny: bad"));
}

TEST(MessageTable, readsTheBackendClientsErrorsByKindAndService) {
    using backend::BackendError;
    using backend::ErrorKind;
    using backend::Service;
    const auto answered = [](Service service, const char* message, json::value body = nullptr) {
        BackendError::Answer a;
        a.httpStatus = 400;
        a.message = QString::fromUtf8(message);
        a.body = std::move(body);
        return BackendError::answered(service, std::move(a));
    };
    struct Case {
        BackendError error;
        const char* message;
    };
    const Case cases[] = {
        {answered(Service::Auth, "Invalid login credentials"), "Invalid login credentials"},
        {answered(Service::Rest, "NOT_ENOUGH_POWDER"),
         "Za mało farby nawierzchniowej w magazynie."},
        {answered(Service::Functions, "x", json::object{{"error", "pin_invalid"}}),
         "PIN powinien mieć dokładnie 6 cyfr."},
        {BackendError::transport(ErrorKind::ConnectionRefused, Service::Rest, "POST /rest/v1/rpc"),
         "Brak połączenia z serwerem. Sprawdź internet i spróbuj ponownie."},
        {BackendError::transport(ErrorKind::HostLookup, Service::Auth, "POST /auth/v1/token"),
         "Brak połączenia z serwerem. Sprawdź internet i spróbuj ponownie."},
        {BackendError::transport(ErrorKind::Tls, Service::Rest, "GET /rest/v1/orders"),
         "Nie udało się utworzyć bezpiecznego połączenia z serwerem."},
        {BackendError::transport(ErrorKind::Timeout, Service::Rest, "GET /rest/v1/orders"),
         "Serwer nie odpowiedział na czas. Spróbuj ponownie."},
        {BackendError::noSession(Service::Rest), "Brak aktywnej sesji. Zaloguj się ponownie."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(messageForFailure(describeFailure(std::make_exception_ptr(c.error))).message,
                  QString::fromUtf8(c.message))
            << c.error.what();
    }
}

// The auth service's refusals as it sends them, in both body shapes, reach the user in Polish;
// a code the table does not know keeps the service's text.
TEST(MessageTable, authRefusalsByCodeInPolish) {
    struct Case {
        int status;
        const char* code;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {400, "invalid_credentials", "Invalid login credentials",
         "Nieprawidłowe dane logowania. Sprawdź e-mail i hasło albo kod pracownika i PIN."},
        {429, "over_request_rate_limit", "Request rate limit reached",
         "Zbyt wiele prób. Odczekaj kilka minut i spróbuj ponownie."},
        {429, "over_email_send_rate_limit", "Email rate limit exceeded",
         "Wysłano zbyt wiele wiadomości e-mail. Odczekaj kilka minut i spróbuj ponownie."},
        {422, "user_already_exists", "User already registered",
         "Konto z tym adresem e-mail już istnieje. Zaloguj się."},
        {422, "email_exists", "A user with this email address has already been registered",
         "Konto z tym adresem e-mail już istnieje. Zaloguj się."},
        {422, "weak_password", "Password should be at least 6 characters.",
         "Hasło jest za słabe. Użyj co najmniej 8 znaków."},
        {400, "email_not_confirmed", "Email not confirmed",
         "Adres e-mail nie jest jeszcze potwierdzony. Potwierdź go w wiadomości e-mail, a "
         "następnie się zaloguj."},
        {400, "validation_failed", "missing email or phone",
         "Podaj prawidłowy adres e-mail i hasło."},
        {400, "refresh_token_not_found", "Invalid Refresh Token: Refresh Token Not Found",
         "Sesja wygasła. Zaloguj się ponownie."},
        {403, "session_not_found", "Session from session_id claim in JWT does not exist",
         "Sesja wygasła. Zaloguj się ponownie."},
        {400, "user_banned", "User is banned",
         "To konto jest zablokowane. Skontaktuj się z obsługą."},
        {422, "signup_disabled", "Signups not allowed for this instance",
         "Zakładanie nowych kont jest wyłączone."},
        {500, "unexpected_failure", "Unexpected failure", "Unexpected failure"},
    };
    for (const Case& c : cases) {
        const std::string code = c.code;
        const std::string text = c.text;
        const json::object current{{"code", code}, {"message", text}};
        const json::object legacy{{"code", c.status}, {"error_code", code}, {"msg", text}};
        for (const json::object& body : {current, legacy}) {
            const auto error =
                backend::errorFromAnswer(backend::Service::Auth, c.status, {},
                                         QByteArray::fromStdString(json::serialize(body)));
            EXPECT_EQ(messageForFailure(describeFailure(std::make_exception_ptr(error))).message,
                      QString::fromUtf8(c.message))
                << json::serialize(body);
        }
    }
}

class GuardedTaskTest : public test::TempDirTest {
protected:
    ManualClock m_clock;
    AppState m_state{path(QStringLiteral("data.json")), m_clock};
};

// Suspends until `gate` opens, then fails with `message` when one is given.
QCoro::Task<void> waitAtGate(base::detail::ChainLink* gate, std::optional<QString> message) {
    co_await base::detail::ChainLink::Awaiter{gate};
    if (message) throw AppError(*message);
}

TEST_F(GuardedTaskTest, overlappingTasksKeepTheStateBusyUntilBothEnd) {
    base::detail::ChainLink first;
    base::detail::ChainLink second;
    auto a = runAppStateTask(m_state, [&] { return waitAtGate(&first, std::nullopt); });
    auto b =
        runAppStateTask(m_state, [&] { return waitAtGate(&second, QStringLiteral("Za późno.")); });
    EXPECT_TRUE(m_state.isBusy());
    first.finish();
    EXPECT_EQ(test::waitFor(std::move(a)), std::nullopt);
    EXPECT_TRUE(m_state.isBusy());
    second.finish();
    EXPECT_EQ(test::waitFor(std::move(b)), QStringLiteral("Za późno."));
    EXPECT_FALSE(m_state.isBusy());
    EXPECT_EQ(m_state.lastError(), QStringLiteral("Za późno."));
}

TEST_F(GuardedTaskTest, aNoticeSetByTheActionStaysUntilTheNextTaskStarts) {
    auto ok = runAppStateTask(m_state, [this]() -> QCoro::Task<void> {
        m_state.setLastNotice(QStringLiteral("Kopia danych została przywrócona."));
        co_return;
    });
    EXPECT_EQ(test::waitFor(std::move(ok)), std::nullopt);
    EXPECT_EQ(m_state.lastNotice(), QStringLiteral("Kopia danych została przywrócona."));

    base::detail::ChainLink gate;
    auto next = runAppStateTask(m_state, [&] { return waitAtGate(&gate, std::nullopt); });
    EXPECT_FALSE(m_state.lastNotice());
    gate.finish();
    test::waitFor(std::move(next));
}

TEST_F(GuardedTaskTest, aTechnicalFailureIsLoggedAndShownAsTechnical) {
    static QStringList log;
    log.clear();
    const auto previous = setDiagnosticSink([](const QString& line) { log << line; });
    auto failing = runAppStateTask(m_state, []() -> QCoro::Task<void> {
        throw std::runtime_error("disk on fire");
        co_return;
    });
    EXPECT_EQ(test::waitFor(std::move(failing)),
              QStringLiteral("Wystąpił błąd techniczny: disk on fire"));
    setDiagnosticSink(previous);
    EXPECT_EQ(log, QStringList{QStringLiteral("disk on fire")});
    EXPECT_FALSE(m_state.isBusy());
}

}  // namespace
}  // namespace korvina::core
