// staff-account: one-time activation of an employee's invite code. The login identity and the
// password are derived exactly as the program derives them when the employee signs in with
// code and PIN.
#include "functions/staff_account.h"

#include "auth_api.h"
#include "functions.h"

#include <QRegularExpression>

namespace korvina::localbackend {

namespace json = boost::json;

namespace {

// Shared with the program's account rules.
constexpr auto kStaffDomain = "konta.korvina.invalid";
constexpr char kSeparator = '#';
// The versions of the legal texts the program shows at activation.
constexpr auto kTermsVersion = "1.3-2026-10-13";
constexpr auto kPrivacyVersion = "1.6-2026-10-19";

HttpResponse refusal(int status, const char* code) {
    return functionAnswer(status, json::object{{"error", code}});
}

QString textField(const json::object& body, std::string_view key) {
    const json::value* v = body.if_contains(key);
    return v && v->is_string() ? QString::fromUtf8(v->as_string().c_str()) : QString();
}

bool trueField(const json::object& body, std::string_view key) {
    const json::value* v = body.if_contains(key);
    return v && v->is_bool() && v->as_bool();
}

QString normalizedCode(const QString& text) {
    QString code;
    for (const QChar c : text.trimmed().toUpper()) {
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) code += c;
    }
    return code;
}

}  // namespace

QString staffPasswordPrefix() {
    const QByteArray fromEnvironment = qgetenv("KORVINA_STAFF_PASSWORD_PREFIX");
    if (!fromEnvironment.isEmpty()) return QString::fromUtf8(fromEnvironment);
    return QStringLiteral(KORVINA_STAFF_PASSWORD_PREFIX);
}

HttpResponse staffAccount(const FunctionCall& call) {
    if (call.request.method != "POST") return refusal(405, "method_not_allowed");
    const auto body = functionBody(call);
    if (!body) return refusal(400, "invalid_request");

    static const QRegularExpression codeShape(QStringLiteral("^[A-Z2-9]{10}$"));
    static const QRegularExpression pinShape(QStringLiteral("^[0-9]{6}$"));
    const QString code = normalizedCode(textField(*body, "invite_code"));
    const QString pin = textField(*body, "pin").trimmed();
    const QString name = textField(*body, "display_name").trimmed();
    if (!pinShape.match(pin).hasMatch()) return refusal(400, "pin_invalid");
    if (!codeShape.match(code).hasMatch()) return refusal(400, "invite_invalid_or_expired");
    if (name.size() < 2 || name.size() > 120) return refusal(400, "display_name_invalid");
    if (!trueField(*body, "accepted_terms") || !trueField(*body, "accepted_privacy"))
        return refusal(400, "terms_not_accepted");

    PgConnection& db = *call.server.admin;
    const QString email =
        QStringLiteral("staff-") + code.toLower() + QLatin1Char('@') + QLatin1String(kStaffDomain);
    try {
        PgTransaction tx(db);
        // The invite's row lock makes two activations of one code run one after the other.
        db.exec("select 1 from public.company_invites where code = $1 for update", {code.toUtf8()});
        if (db.exec("select 1 from auth.users where email = $1", {email.toUtf8()}).rows() > 0)
            return refusal(409, "staff_account_exists");

        NewAuthUser user;
        user.email = email;
        user.password = staffPasswordPrefix() + code + QLatin1Char(kSeparator) + pin;
        user.userMetadata =
            json::object{{"staff_account", true}, {"display_name", name.toStdString()}};
        const CreatedAuthUser created = createAuthUser(db, user);
        if (created.error) {
            if (created.error->code == "email_exists") return refusal(409, "staff_account_exists");
            return refusal(400, "invalid_request");
        }
        const auto activated =
            db.exec("select private.activate_staff_invite($1, $2::uuid, $3, $4, $5)",
                    {code.toUtf8(), created.userId.toUtf8(), name.toUtf8(),
                     QByteArray(kTermsVersion), QByteArray(kPrivacyVersion)});
        tx.commit();
        return functionAnswer(200, json::object{{"user_id", created.userId.toStdString()},
                                                {"company_id", activated.text(0, 0).toStdString()},
                                                {"email", email.toStdString()}});
    } catch (const PgError& e) {
        // The transaction is rolled back, so no account is left without a membership.
        if (e.detail == "invite_invalid_or_expired")
            return refusal(400, "invite_invalid_or_expired");
        throw;
    }
}

}  // namespace korvina::localbackend
