// lookup-company: the company's registered data for a Polish tax number (NIP), answered from
// the local registry table instead of the public registers. Refusals are 200 answers with an
// `error` text, which the program shows as it stands.
#include "functions.h"

namespace korvina::localbackend {

namespace json = boost::json;

namespace {

bool validNip(const QString& digits) {
    static constexpr int weights[] = {6, 5, 7, 2, 3, 4, 5, 6, 7};
    if (digits.size() != 10) return false;
    int sum = 0;
    for (int i = 0; i < 9; ++i) sum += weights[i] * digits[i].digitValue();
    return sum % 11 == digits[9].digitValue();
}

json::value textOrNull(const QString& text) {
    if (text.isEmpty()) return nullptr;
    return json::string(text.toStdString());
}

HttpResponse refusal(int status, const QString& message) {
    return functionAnswer(status, json::object{{"error", message.toStdString()}});
}

}  // namespace

HttpResponse lookupCompany(const FunctionCall& call) {
    if (!call.caller.isUser()) {
        return refusal(401, QStringLiteral("Zaloguj się, aby pobrać dane firmy."));
    }
    if (call.request.method != "POST") return refusal(405, QStringLiteral("Metoda niedozwolona."));
    const auto body = functionBody(call);
    const json::value* nip = body ? body->if_contains("nip") : nullptr;
    if (!nip || !nip->is_string()) {
        return refusal(400, QStringLiteral("Zapytanie nie zawiera numeru NIP."));
    }
    QString digits;
    for (const QChar c : QString::fromUtf8(nip->as_string().c_str())) {
        if (c >= '0' && c <= '9') digits += c;
    }
    if (!validNip(digits)) return refusal(200, QStringLiteral("Nieprawidłowy numer NIP."));
    const auto r = call.server.admin->exec(
        "select name, nip, regon, address, status from local_backend.company_registry "
        "where nip = $1",
        {digits.toUtf8()});
    if (r.rows() == 0) {
        return refusal(200, QStringLiteral("Nie znaleziono firmy o numerze NIP %1.").arg(digits));
    }
    return functionAnswer(200, json::object{{"name", textOrNull(r.text(0, 0))},
                                            {"nip", textOrNull(r.text(0, 1))},
                                            {"regon", textOrNull(r.text(0, 2))},
                                            {"address", textOrNull(r.text(0, 3))},
                                            {"status", textOrNull(r.text(0, 4))},
                                            {"source", "Lokalny rejestr firm"}});
}

}  // namespace korvina::localbackend
