#include "app/core/company_lookup.h"

#include "app/core/app_state.h"
#include "app/core/backend/backend_client.h"
#include "app/core/error_messages.h"
#include "app/core/tax_number.h"
#include "app/platform/app_error.h"

namespace korvina::core {

namespace {

const QString kInvalidReply = QStringLiteral("Serwer zwrócił nieprawidłową odpowiedź.");

QString textOf(const json::object& reply, std::string_view key) {
    return base::optionalString(reply, key).value_or(QString());
}

}  // namespace

CompanyLookupResult companyLookupResultFromJson(const json::object& reply) {
    CompanyLookupResult r;
    r.name = textOf(reply, "name");
    r.nip = textOf(reply, "nip");
    r.regon = textOf(reply, "regon");
    r.address = textOf(reply, "address");
    r.status = textOf(reply, "status");
    r.source = textOf(reply, "source");
    return r;
}

CompanyLookupResult readCompanyLookupReply(const json::value& reply) {
    const json::object* object = reply.if_object();
    if (!object) throw AppError(kInvalidReply, QStringLiteral("lookup-company: not an object"));
    if (const json::value* error = base::findValue(*object, "error")) {
        if (!error->is_string())
            throw AppError(kInvalidReply, QStringLiteral("lookup-company: error is not a text"));
        throw AppError(base::toQString(error->get_string()),
                       QStringLiteral("lookup-company refused"));
    }
    return companyLookupResultFromJson(*object);
}

QCoro::Task<CompanyLookupResult> lookupCompanyByNip(AppState& state, QString nip) {
    const QString digits = core::digitsOnly(nip);
    if (!core::isValidPolishNip(digits))
        throw AppError(QStringLiteral("Podaj prawidłowy, 10-cyfrowy numer NIP."),
                       QStringLiteral("lookup-company: invalid NIP"));
    core::backend::BackendClient* client = state.backendClient();
    if (!client || !client->auth().hasSession())
        throw AppError(QStringLiteral("Zaloguj się, aby pobrać dane firmy."),
                       QStringLiteral("lookup-company: signed out"));
    const json::value body = json::object{{"nip", base::toJsonString(digits)}};
    QCoro::Task<core::backend::FunctionResult> call =
        client->functions().invoke("lookup-company", body);
    const core::backend::FunctionResult answer = co_await std::move(call);
    co_return readCompanyLookupReply(answer.data);
}

CompanyLookup lookupCompanyByNipTearOff(AppState& state) {
    AppState* s = &state;
    return [s](QString nip) { return lookupCompanyByNip(*s, std::move(nip)); };
}

QString companyLookupFailureText(const std::exception_ptr& failure) {
    try {
        if (failure) std::rethrow_exception(failure);
    } catch (const core::backend::BackendError& e) {
        if (e.kind() == core::backend::ErrorKind::Answered &&
            e.service() == core::backend::Service::Functions) {
            const json::value& body = e.body();
            const json::value* error =
                body.is_object() ? body.get_object().if_contains("error") : nullptr;
            if (error && error->is_string() && !error->get_string().empty())
                return base::toQString(error->get_string());
            return QStringLiteral("Nie udało się pobrać danych firmy. Spróbuj ponownie.");
        }
    } catch (...) {
    }
    return core::failureMessageText(failure);
}

}  // namespace korvina::core
