// business-ai: the stand-in of the AI assistant's function. It reaches no AI provider and holds
// no provider key: manager answers are built from the company's own data, order drafts are
// read from the text with a small set of rules, and every recording is transcribed with one
// fixed sentence. The rights are checked here against the caller's membership; nothing of a
// request's body or recording is written to any log.
#include "functions.h"
#include "pg.h"

#include <QByteArray>
#include <QDate>
#include <QMap>
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>

namespace korvina::localbackend {

namespace json = boost::json;

namespace {

// The two text limits are compared with QString::size(), which counts UTF-16 units and not bytes;
// the audio limit applies to the decoded bytes. 3,000,000 bytes take 4,000,000 characters of
// base64 in the request body.
constexpr std::size_t kMaxQuestionChars = 1000;
constexpr std::size_t kMaxOrderTextChars = 6000;
constexpr qsizetype kMaxAudioBytes = 3'000'000;
constexpr auto kTranscription =
    "Dla firmy Kowalski, 12 wsporników, łącznie 4 m², RAL 9005, termin 2026-02-20.";

HttpResponse failure(int status, const char* code) {
    return functionAnswer(status, json::object{{"error", code}});
}

HttpResponse failure(int status, const QString& code) {
    return functionAnswer(status, json::object{{"error", code.toStdString()}});
}

// A missing key and a value of another type both give none, while an empty string is a value.
// Callers that must tell "absent" from "wrong type" have to look at the body as well, as the check
// of `question` does.
std::optional<QString> textOf(const json::object& body, std::string_view key) {
    const json::value* v = body.if_contains(key);
    if (!v || !v->is_string()) return std::nullopt;
    return QString::fromUtf8(v->as_string().data(), static_cast<qsizetype>(v->as_string().size()));
}

// QUuid::fromString also reads the form in braces, which is 38 characters long; the length test
// leaves only the plain 36-character form. The nil UUID counts as null and is refused too.
bool isUuid(const QString& text) {
    return !QUuid::fromString(text).isNull() && text.size() == 36;
}

// A JSON answer of the database as a JSON value.
json::value parsed(const QByteArray& text) {
    // json::parse throws on malformed text, so this is only for text the database produced as
    // JSON; request bodies go through functionBody, which reports a bad body as none.
    return json::parse(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
}

// --- manager ---------------------------------------------------------------------------------

QString rowText(const json::object& row, std::string_view key) {
    // Strings come back without quotes and other values as their JSON text, so a count of 12 reads
    // "12" in a sentence. A column missing from the row becomes an empty string and does not
    // throw.
    const json::value* v = row.if_contains(key);
    if (!v) return {};
    if (v->is_string()) return QString::fromUtf8(v->as_string().c_str());
    return QString::fromStdString(json::serialize(*v));
}

// Each report has rows with its own columns, so the branch must match the report the rows were
// fetched for. The last return serves "stock", the one report left once businessAi has checked the
// name; a new report needs its own branch here and in summaryFor.
QString actionFor(const QString& report, const json::object& row) {
    if (report == QLatin1String("today"))
        return QStringLiteral("Przygotuj zlecenie %1 do wydania dziś.")
            .arg(rowText(row, "order_number"));
    if (report == QLatin1String("overdue"))
        return QStringLiteral("Ustal nowy termin albo dokończ zlecenie %1.")
            .arg(rowText(row, "order_number"));
    if (report == QLatin1String("colors"))
        return QStringLiteral("Zaplanuj wspólny wsad w kolorze %1 (%2 zleceń).")
            .arg(rowText(row, "ral_color"), rowText(row, "orders"));
    return QStringLiteral("Zamów farbę %1 %2: stan %3 kg przy minimum %4 kg.")
        .arg(rowText(row, "ral_color"), rowText(row, "name"), rowText(row, "quantity_kg"),
             rowText(row, "minimum_kg"));
}

QString summaryFor(const QString& report, std::int64_t total) {
    // Zero is answered first, for every report alike, so the sentences below can assume there is
    // something to act on.
    if (total == 0) return QStringLiteral("W tym raporcie nie ma teraz żadnych pozycji.");
    if (report == QLatin1String("today"))
        return QStringLiteral("Na dziś przypada zleceń: %1. Zacznij od pierwszych na liście.")
            .arg(total);
    if (report == QLatin1String("overdue"))
        return QStringLiteral("Zleceń po terminie: %1. Warto uprzedzić klientów o opóźnieniu.")
            .arg(total);
    if (report == QLatin1String("colors"))
        return QStringLiteral(
                   "Kolorów czekających na malowanie: %1. Łącz wsady tego samego koloru.")
            .arg(total);
    return QStringLiteral("Farb poniżej minimum: %1. Uzupełnij je przed kolejnymi zleceniami.")
        .arg(total);
}

// Wraps the facts unchanged and adds advice derived from them. Facts without "rows" or "total"
// make at() throw, so both keys are required of the database's answer, even for an empty report.
json::object managerAnswer(const json::object& facts, const QString& report) {
    json::array actions;
    const json::array& rows = facts.at("rows").as_array();
    // Only the first three rows become actions, so the order in which the database returns them
    // decides what is advised. Each action names its row's id as evidence.
    for (std::size_t i = 0; i < rows.size() && i < 3; ++i) {
        const json::object& row = rows[i].as_object();
        actions.push_back(json::object{
            {"text", actionFor(report, row).toStdString()},
            {"evidence_ids", json::array{json::string(rowText(row, "id").toStdString())}}});
    }
    // The total is read from its own field and not from the length of `rows`, so the summary can
    // speak of more entries than the list holds.
    const std::int64_t total = facts.at("total").to_number<std::int64_t>();
    return json::object{
        {"facts", facts},
        {"advice",
         json::object{{"summary", summaryFor(report, total).toStdString()}, {"actions", actions}}}};
}

// --- draft -----------------------------------------------------------------------------------

QRegularExpression rule(const QString& pattern) {
    // Unicode properties make \b and the letter classes know Polish letters; without them a word
    // boundary could fall inside a word, next to "ś" or "ł".
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption |
                                           QRegularExpression::UseUnicodePropertiesOption);
}

// The next day of the week `dayOfWeek` (1 = Monday) after `today`.
QDate nextWeekday(const QDate& today, int dayOfWeek) {
    // Adding 7 keeps the remainder from going negative. From a Wednesday (3) to Monday (1) it is
    // (1 - 3 + 7) % 7 = 5 days. The same weekday gives 0, which becomes 7, so the result is never
    // today.
    int ahead = (dayOfWeek - today.dayOfWeek() + 7) % 7;
    if (ahead == 0) ahead = 7;
    return today.addDays(ahead);
}

// Tries the most exact form first: an ISO date, then day.month.year, then relative words, then
// weekday names. A match that is no real date, such as 2026-02-30, does not end the search but
// falls through to the next form.
std::optional<QDate> dueDateIn(const QString& text, const QDate& today) {
    static const QRegularExpression iso = rule(QStringLiteral("\\b(\\d{4}-\\d{2}-\\d{2})\\b"));
    static const QRegularExpression dotted =
        rule(QStringLiteral("\\b(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})\\b"));
    if (const auto m = iso.match(text); m.hasMatch()) {
        const QDate d = QDate::fromString(m.captured(1), Qt::ISODate);
        if (d.isValid()) return d;
    }
    if (const auto m = dotted.match(text); m.hasMatch()) {
        const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
        if (d.isValid()) return d;
    }
    const QString lower = text.toLower();
    if (lower.contains(QStringLiteral("pojutrze"))) return today.addDays(2);
    if (lower.contains(QStringLiteral("jutro"))) return today.addDays(1);
    // Stems and not whole words, so inflected forms match as well: "środ" finds both "środa" and
    // "środę". The list starts with Monday because index + 1 must equal Qt's day number.
    static const char* const kDays[] = {"poniedział", "wtor",  "środ",    "czwart",
                                        "piąt",       "sobot", "niedziel"};
    // The order of the list decides, not the order in the text: with both Friday and Tuesday
    // named, Tuesday is taken.
    for (int i = 0; i < 7; ++i) {
        if (lower.contains(QString::fromUtf8(kDays[i]))) return nextWeekday(today, i + 1);
    }
    return std::nullopt;
}

// Reads an order draft from the dictated text with a few fixed rules.
json::object draftFrom(const QString& text, const QDate& today) {
    // Each rule runs over the whole text on its own, so the order of the phrases does not matter.
    // A required field that is not found is named in `missing`. The sentence in kTranscription
    // gives customer "Kowalski", quantity 12, item "wsporników", area 4, "RAL 9005" and
    // 2026-02-20, with nothing missing.
    json::object draft;
    json::array missing;
    static const QRegularExpression customer =
        rule(QStringLiteral("\\bdla\\s+(?:firmy\\s+|klienta\\s+)?([^,;.\\n]+)"));
    static const QRegularExpression area =
        rule(QStringLiteral("(\\d+(?:[.,]\\d+)?)\\s*(?:m²|m2|metr)"));
    static const QRegularExpression ral = rule(QStringLiteral("\\bRAL\\s*(\\d{4})\\b"));
    // The word needs at least three letters or hyphens, so "4 m²" is no item. An optional "szt."
    // or "sztuk" is skipped: "12 szt. wsporników" gives the item "wsporników". Seven digits at
    // most keep the count well within qint64.
    static const QRegularExpression pieces =
        rule(QStringLiteral("\\b(\\d{1,7})\\s+(?:szt\\.?\\s+|sztuk\\s+)?([\\p{L}-]{3,})"));
    // The dot stops at a line break and `$` without the multiline option stands for the end of the
    // text, so the note has to reach the end of what was dictated.
    static const QRegularExpression notes = rule(QStringLiteral("\\buwagi:\\s*(.+)$"));

    if (const auto m = customer.match(text); m.hasMatch())
        draft["customer_name"] = m.captured(1).trimmed().toStdString();
    else
        missing.emplace_back("customer_name");

    // Pieces: a number followed by a word that is not a unit of area or a colour.
    bool pieceFound = false;
    // All matches are walked, not just the first, because an area or a colour may be spoken before
    // the pieces: in "4 metry, 12 wsporników" the first match is skipped and the second one used.
    auto it = pieces.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        const QString word = m.captured(2).toLower();
        if (word.startsWith(QLatin1String("m2")) || word.startsWith(QLatin1String("metr")) ||
            word == QLatin1String("ral"))
            continue;
        const qint64 count = m.captured(1).toLongLong();
        // A count of zero is passed over and the search goes on with the next number.
        if (count < 1) continue;
        draft["quantity"] = count;
        draft["item_name"] = m.captured(2).toStdString();
        pieceFound = true;
        break;
    }
    // Quantity and item come from one match, so they are found or missing together.
    if (!pieceFound) {
        draft["quantity"] = nullptr;
        missing.emplace_back("item_name");
        missing.emplace_back("quantity");
    }
    if (const auto m = area.match(text); m.hasMatch()) {
        QString number = m.captured(1);
        number.replace(QLatin1Char(','), QLatin1Char('.'));
        draft["area_m2"] = number.toDouble();
    } else {
        draft["area_m2"] = nullptr;
        missing.emplace_back("area_m2");
    }
    if (const auto m = ral.match(text); m.hasMatch()) {
        draft["ral_color"] = (QStringLiteral("RAL ") + m.captured(1)).toStdString();
    } else {
        draft["ral_color"] = nullptr;
        missing.emplace_back("ral_color");
    }
    if (const auto due = dueDateIn(text, today)) {
        draft["due_date"] = due->toString(Qt::ISODate).toStdString();
    } else {
        draft["due_date"] = nullptr;
        missing.emplace_back("due_date");
    }
    // Notes are optional: when there are none, the key is left out and `missing` does not mention
    // it.
    if (const auto m = notes.match(text); m.hasMatch())
        draft["notes"] = m.captured(1).trimmed().toStdString();
    // Written even when empty, so a reader can test the array without checking that the key
    // exists.
    draft["missing"] = missing;
    return draft;
}

// --- transcribe ------------------------------------------------------------------------------

std::optional<HttpResponse> audioRefusal(const json::object& body, QByteArray* audio) {
    // Checks type, encoding, size and duration in that order, and fills `audio` only when all of
    // them pass; on a refusal the caller's buffer stays as it was.
    const auto mime = textOf(body, "mime");
    const auto encoded = textOf(body, "audio");
    if (!mime || *mime != QLatin1String("audio/mp4") || !encoded)
        return failure(400, "invalid_audio");
    // Strict decoding: by default Qt skips characters outside the alphabet and would return
    // altered bytes. Characters that do not fit Latin-1 turn into "?", which is not base64 either,
    // so they are refused as well.
    const auto decoded = QByteArray::fromBase64Encoding(encoded->toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty() || decoded.decoded.size() > kMaxAudioBytes)
        return failure(400, "invalid_audio");
    const json::value* seconds = body.if_contains("seconds");
    // Stays 0 when `seconds` is absent or not a number, and 0 fails the range check below, so no
    // separate branch is needed.
    double s = 0;
    if (seconds && seconds->is_int64())
        s = static_cast<double>(seconds->as_int64());
    else if (seconds && seconds->is_uint64())
        s = static_cast<double>(seconds->as_uint64());
    else if (seconds && seconds->is_double())
        s = seconds->as_double();
    // The negated range also catches NaN, and being tested first it keeps the cast to int within 1
    // to 60. The second half demands whole seconds: 12.0 passes, 12.5 becomes 12 and is refused.
    if (!(s >= 1 && s <= 60) || s != static_cast<double>(static_cast<int>(s)))
        return failure(400, "invalid_duration");
    *audio = decoded.decoded;
    return std::nullopt;
}

// True when every byte is zero. An empty buffer would count as silent too, but audioRefusal has
// already turned that away.
bool silent(const QByteArray& audio) {
    return std::all_of(audio.begin(), audio.end(), [](char c) { return c == 0; });
}

}  // namespace

// Works in a fixed order: method, caller, common fields, the action's own input, admission by the
// database, a failure to play back, and then the answer. Each step may assume what the earlier
// ones checked, so an action reaching the end has valid input and has been admitted.
HttpResponse businessAi(const FunctionCall& call) {
    if (call.request.method != "POST") return failure(405, "method_not_allowed");
    // An API key alone has no user id, so a call without a signed-in user stops here.
    if (!call.caller.isUser()) return failure(401, "unauthorized");
    const auto body = functionBody(call);
    if (!body) return failure(400, "invalid_request");
    const QString action = textOf(*body, "action").value_or(QString());
    const QString company = textOf(*body, "company_id").value_or(QString());
    const QString request = textOf(*body, "request_id").value_or(QString());
    static const QStringList kActions{QStringLiteral("status"), QStringLiteral("manager"),
                                      QStringLiteral("draft"), QStringLiteral("transcribe")};
    if (!kActions.contains(action) || !isUuid(company) || !isUuid(request))
        return failure(400, "invalid_request");

    // Queries run on the server's admin connection and not as the caller, so the user and company
    // ids are handed to the status and admission functions explicitly.
    PgConnection& db = *call.server.admin;
    const QByteArray user = call.caller.userId.toUtf8();
    // Returns before the admission step below, so asking for the status never passes through
    // business_ai_admit. A null answer means the caller gets no status for this company.
    if (action == QLatin1String("status")) {
        const auto status = db.exec("select private.business_ai_status($1::uuid, $2::uuid)",
                                    {user, company.toUtf8()});
        if (status.rows() == 0 || status.isNull(0, 0)) return failure(403, "unauthorized");
        return functionAnswer(200, parsed(status.value(0, 0)).as_object());
    }

    // The action's own input is checked before the call is counted.
    QString report;
    QString orderText;
    QByteArray audio;
    if (action == QLatin1String("manager")) {
        report = textOf(*body, "report").value_or(QString());
        static const QStringList kReports{QStringLiteral("today"), QStringLiteral("overdue"),
                                          QStringLiteral("colors"), QStringLiteral("stock")};
        const auto question = textOf(*body, "question");
        // `question` may be absent, but when present it must be a string within the limit. The
        // middle test is what separates a non-string from a missing one.
        if (!kReports.contains(report) || (body->contains("question") && !question) ||
            question.value_or(QString()).size() > static_cast<qsizetype>(kMaxQuestionChars))
            return failure(400, "invalid_request");
    } else if (action == QLatin1String("draft")) {
        orderText = textOf(*body, "text").value_or(QString()).trimmed();
        if (orderText.isEmpty() || orderText.size() > static_cast<qsizetype>(kMaxOrderTextChars))
            return failure(400, "invalid_request");
    } else if (auto refused = audioRefusal(*body, &audio)) {
        return *refused;
    }

    QString refusal;
    {
        // The transaction lives only in this block and is committed whether or not the call was
        // admitted, so anything the function records with a refusal is kept. A null result means
        // admitted; any text is the refusal's code.
        PgTransaction tx(db);
        const auto admitted =
            db.exec("select private.business_ai_admit($1::uuid, $2::uuid, $3, $4, $5::uuid)",
                    {user, company.toUtf8(), action.toUtf8(),
                     report.isEmpty() ? PgParam() : PgParam(report.toUtf8()), request.toUtf8()});
        tx.commit();
        if (!admitted.isNull(0, 0)) refusal = admitted.text(0, 0);
    }
    if (!refusal.isEmpty()) {
        static const QMap<QString, int> kStatuses{{QStringLiteral("unauthorized"), 403},
                                                  {QStringLiteral("not_configured"), 503},
                                                  {QStringLiteral("duplicate_request"), 409},
                                                  {QStringLiteral("daily_limit"), 429}};
        // A code without an entry in the map is answered with 403, so a new refusal in the
        // database is still a refusal here.
        return failure(kStatuses.value(refusal, 403), refusal);
    }

    // The provider's own failures arrive as an answer that names them.
    const auto played = db.exec("select private.business_ai_failure($1::uuid)", {company.toUtf8()});
    // These answers carry status 200 with the error in the body, unlike the refusals above. They
    // come after admission, so the call has already been through it.
    if (played.rows() > 0 && !played.isNull(0, 0)) {
        const QString code = played.text(0, 0);
        // "empty_transcription" makes sense for a recording only; the manager and draft actions
        // ignore it and answer as usual.
        if (code != QLatin1String("empty_transcription") || action == QLatin1String("transcribe"))
            return failure(200, code);
    }

    if (action == QLatin1String("manager")) {
        const auto facts = db.exec("select private.business_ai_facts($1::uuid, $2)",
                                   {company.toUtf8(), report.toUtf8()});
        return functionAnswer(200, managerAnswer(parsed(facts.value(0, 0)).as_object(), report));
    }
    if (action == QLatin1String("draft")) {
        // "Today" is the calendar day in Warsaw, taken from the database clock. At 23:30 UTC in
        // winter it is already the next day there, and "jutro" has to count from that day.
        const auto today = db.exec("select (now() at time zone 'Europe/Warsaw')::date::text");
        const QDate day = QDate::fromString(today.text(0, 0), Qt::ISODate);
        return functionAnswer(200, json::object{{"draft", draftFrom(orderText, day)}});
    }
    if (silent(audio)) return failure(200, "empty_transcription");
    return functionAnswer(200, json::object{{"text", kTranscription}});
}

}  // namespace korvina::localbackend
