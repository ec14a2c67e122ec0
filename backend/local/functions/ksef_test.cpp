// ksef-test: the stand-in of the KSeF TEST function. It plays the test environment itself and
// deterministically: a document the official FA(3) schema accepts is accepted 10 s after
// sending (on the company's clock) with a KSeF number and a UPO receipt valid against the
// official UPO schema; one it does not accept is rejected with code 430 and the schema's
// message. Only the company's owner is served.
//
// Test hooks, for the service key only, under /test/companies/<id>/:
//   PUT clock {"now": ISO time} | {"advanceSeconds": n} | {"real": true}
//   PUT invoices/<id>/prepared-xml   the FA(3) XML this document is sent as (raw body)
//   PATCH <document path> {"state", "code", "refreshError", "ksefNumber", "upoAvailable"}
//   PUT next-answer {"route", "status", "headers": {...}, "body", "padTo"}: the next request
//       to that route (path after the company root) gets this answer instead
#include "functions.h"
#include "functions/ksef_store.h"

#include <QCryptographicHash>
#include <QUrl>

namespace korvina::localbackend {

namespace json = boost::json;
using namespace ksef;

namespace {

constexpr std::size_t kMaxIdsPerQuery = 100;
constexpr std::size_t kHistoryPage = 10;
const QString kPrefix = QStringLiteral("/functions/v1/ksef-test");

HttpResponse refusal(int status, const char* error, const QString& detail = {}) {
    json::object body{{"error", error}};
    if (!detail.isEmpty()) body["detail"] = detail.toStdString();
    return functionAnswer(status, body);
}

// The segments after the function's name, each decoded on its own.
QStringList segments(const HttpRequest& request) {
    QString rest = request.encodedPath;
    if (rest.startsWith(kPrefix)) rest = rest.mid(kPrefix.size());
    QStringList out;
    for (const QString& part : rest.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        out.append(QUrl::fromPercentEncoding(part.toUtf8()));
    return out;
}

QString text(const json::object& o, const char* key) {
    const json::value* v = o.if_contains(key);
    return v && v->is_string() ? QString::fromStdString(std::string(v->as_string())).trimmed()
                               : QString();
}

json::object settingsOf(const Company& c) {
    json::object out{{"configured", c.configured}, {"isDemo", c.isDemo}, {"revision", c.revision}};
    if (c.configured) out["nip"] = c.nip.toStdString();
    return out;
}

bool isOwner(const FunctionCall& call, const QString& companyId) {
    if (!call.caller.isUser()) return false;
    const auto owner = call.server.admin->exec(
        "select 1 from public.companies where id::text = $1 and owner_user_id::text = $2",
        {companyId.toUtf8(), call.caller.userId.toUtf8()});
    return owner.rows() > 0;
}

QByteArray tokenDigest(const QString& token) {
    return QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex();
}

HttpResponse xmlAnswer(const QByteArray& body) {
    HttpResponse r;
    r.status = 200;
    r.body = body;
    r.headers.emplace_back("Content-Type", "application/xml; charset=utf-8");
    return r;
}

// The document a path names: "invoices/<id>" or a demonstration key.
Document* documentAt(Company& c, const QStringList& route, bool create) {
    QString key;
    QString id;
    if (route.size() == 2 && route[0] == "invoices") {
        key = QStringLiteral("invoices/") + route[1];
        id = route[1];
    } else if (route.size() == 1 && isDemoKey(route[0])) {
        key = route[0];
        id = demoDocumentId(key);
    } else {
        return nullptr;
    }
    auto found = c.documents.find(key);
    if (found == c.documents.end()) {
        if (!create) return nullptr;
        found = c.documents.emplace(key, Document{}).first;
        found->second.key = key;
        found->second.id = id;
    }
    return &found->second;
}

Document* documentById(Company& c, const QString& id) {
    for (auto& [key, document] : c.documents) {
        if (document.id == id && (key.startsWith("invoices/") || c.isDemo)) return &document;
    }
    return nullptr;
}

HttpResponse saveSettings(Company& c, const json::object& body) {
    if (c.configured) return refusal(409, "already_configured", "Połączenie jest już zapisane.");
    const QString nip = text(body, "nip");
    const QString token = text(body, "token");
    if (!isValidNip(nip)) return refusal(400, "invalid_nip", "Nieprawidłowy NIP testowy.");
    if (token.isEmpty()) return refusal(400, "invalid_token", "Podaj token KSeF TEST.");
    c.configured = true;
    c.isDemo = false;
    c.nip = nip;
    c.tokenDigest = tokenDigest(token);
    c.revision = 1;
    return functionAnswer(200, settingsOf(c));
}

HttpResponse createDemo(Company& c) {
    if (c.configured) return refusal(409, "already_configured", "Połączenie jest już zapisane.");
    c.configured = true;
    c.isDemo = true;
    c.nip = QString::fromLatin1(kDemoNip);
    c.tokenDigest = tokenDigest(QStringLiteral("demo"));
    c.revision = 1;
    for (const char* key : {"demo-invoice", "demo-partial", "demo-correction"})
        (void)documentAt(c, {QString::fromLatin1(key)}, true);
    return functionAnswer(200, settingsOf(c));
}

HttpResponse rotate(Company& c, const json::object& body, bool demo) {
    if (!c.configured || c.isDemo != demo)
        return refusal(409, "wrong_connection", "Ta wymiana nie dotyczy zapisanego połączenia.");
    const json::value* confirmed = body.if_contains("confirmed");
    const json::value* revision = body.if_contains("revision");
    if (!confirmed || !confirmed->is_bool() || !confirmed->as_bool())
        return refusal(400, "not_confirmed", "Potwierdź wymianę poświadczeń.");
    if (!revision || !revision->is_number() || revision->to_number<double>() != double(c.revision))
        return refusal(409, "stale_revision", "Połączenie zmieniło się. Odśwież status.");
    if (text(body, "nip") != c.nip)
        return refusal(400, "other_nip", "NIP nie zgadza się z połączeniem.");
    const QString token = text(body, "token");
    if (token.isEmpty()) return refusal(400, "invalid_token", "Podaj token KSeF TEST.");
    c.tokenDigest = tokenDigest(token);
    ++c.revision;
    c.record(QStringLiteral("credential_rotated"), QStringLiteral("Właściciel"), c.now(),
             json::value(), QString());
    return functionAnswer(200, json::object{{"revision", c.revision}});
}

HttpResponse history(Company& c, const HttpRequest& request) {
    const QString invoiceId = request.queryValue(QStringLiteral("invoiceId"));
    const bool filtered = request.hasQuery(QStringLiteral("invoiceId"));
    std::optional<qint64> before;
    if (request.hasQuery(QStringLiteral("before"))) {
        const QString cursor = request.queryValue(QStringLiteral("before"));
        for (const Event& e : c.events) {
            if (e.cursor() == cursor) before = e.seq;
        }
        if (!before) return refusal(400, "invalid_cursor", "Nieprawidłowy kursor historii.");
    }
    json::array events;
    json::value next = nullptr;
    for (auto it = c.events.rbegin(); it != c.events.rend(); ++it) {
        if (before && it->seq >= *before) continue;
        if (filtered && it->invoiceId != invoiceId) continue;
        if (events.size() == kHistoryPage) {
            next = json::value(events.back().as_object().at("cursor"));
            break;
        }
        json::object e{{"event", it->event.toStdString()},
                       {"actor_label", it->actor.toStdString()},
                       {"created_at", isoTime(it->at).toStdString()},
                       {"cursor", it->cursor().toStdString()}};
        if (!it->statusCode.is_null()) e["status_code"] = it->statusCode;
        events.emplace_back(std::move(e));
    }
    for (auto& e : events) e.as_object().erase("cursor");
    return functionAnswer(200, json::object{{"events", std::move(events)}, {"nextCursor", next}});
}

HttpResponse statuses(Company& c, const FunctionCall& call) {
    const auto body = functionBody(call);
    const json::value* ids = body ? body->if_contains("invoiceIds") : nullptr;
    if (!ids || !ids->is_array() || ids->as_array().size() > kMaxIdsPerQuery)
        return refusal(400, "invalid_invoice_ids");
    json::array documents;
    for (const json::value& id : ids->as_array()) {
        if (!id.is_string()) return refusal(400, "invalid_invoice_ids");
        const QString key =
            QStringLiteral("invoices/") + QString::fromStdString(std::string(id.as_string()));
        const auto found = c.documents.find(key);
        if (found == c.documents.end()) continue;
        c.advance(found->second);
        json::object status = found->second.status();
        status["invoiceId"] = id;
        documents.emplace_back(std::move(status));
    }
    return functionAnswer(
        200, json::object{{"environment", "TEST"}, {"documents", std::move(documents)}});
}

// The shop's purchase invoices in the period, two to a page, newest first.
HttpResponse purchases(Company& c, const FunctionCall& call) {
    const auto body = functionBody(call);
    const QString action = body ? text(*body, "action") : QString();
    if (!c.configured) return refusal(409, "not_configured", "Najpierw podłącz uprawnienia TEST.");
    const QList<PurchaseInvoice> held = purchaseInvoices(c.nip, c.now());
    if (action == "query") {
        const QDateTime from = QDateTime::fromString(text(*body, "from"), Qt::ISODateWithMs);
        const QDateTime to = QDateTime::fromString(text(*body, "to"), Qt::ISODateWithMs);
        const json::value* pageValue = body->if_contains("page");
        if (!from.isValid() || !to.isValid() || !pageValue || !pageValue->is_int64() ||
            pageValue->as_int64() < 0)
            return refusal(400, "invalid_query", "Nieprawidłowy okres lub strona.");
        QList<PurchaseInvoice> inPeriod;
        for (const PurchaseInvoice& p : held)
            if (p.issuedAt >= from && p.issuedAt <= to) inPeriod.append(p);
        constexpr qsizetype pageSize = 2;
        const qsizetype first = pageValue->as_int64() * pageSize;
        json::array rows;
        for (qsizetype i = first; i < std::min(first + pageSize, inPeriod.size()); ++i) {
            const PurchaseInvoice& p = inPeriod[i];
            rows.push_back(json::object{{"invoiceNumber", p.invoiceNumber.toStdString()},
                                        {"grossAmount", "123.00"},
                                        {"currency", "PLN"},
                                        {"seller", "Hurtownia Proszków TEST Sp. z o.o."},
                                        {"ksefNumber", p.ksefNumber.toStdString()}});
        }
        return functionAnswer(200, json::object{{"environment", "TEST"},
                                                {"invoices", std::move(rows)},
                                                {"hasMore", first + pageSize < inPeriod.size()}});
    }
    if (action == "download") {
        const QString number = text(*body, "ksefNumber");
        for (const PurchaseInvoice& p : held)
            if (p.ksefNumber == number) return xmlAnswer(p.xml);
        return refusal(404, "not_found", "Brak faktury zakupowej.");
    }
    return refusal(400, "invalid_action");
}

HttpResponse sendDocument(Company& c, Document& d, const FunctionCall& call) {
    const auto body = functionBody(call);
    const json::value* confirmed = body ? body->if_contains("demo_confirmed") : nullptr;
    if (!confirmed || !confirmed->is_bool() || !confirmed->as_bool())
        return refusal(400, "not_confirmed", "Potwierdź dane demonstracyjne.");
    if (!c.configured) return refusal(409, "not_configured", "Najpierw podłącz uprawnienia TEST.");
    c.advance(d);
    if (d.state != "not_sent")
        return refusal(409, "already_sent", "Dokument został już wysłany. Odśwież status.");
    if (isDemoKey(d.key)) d.preparedXml = demoInvoiceXml(d.key, c.nip, c.now());
    if (d.preparedXml.isEmpty())
        return refusal(409, "no_document", "Brak pliku FA(3) tego dokumentu.");
    c.send(d);
    return functionAnswer(200, d.status());
}

HttpResponse companyRoute(Company& c, const QStringList& route, const FunctionCall& call) {
    const QByteArray& method = call.request.method;
    const QString joined = route.join(QLatin1Char('/'));
    if (joined == "settings") {
        if (method == "GET") return functionAnswer(200, settingsOf(c));
        if (method == "PUT") return saveSettings(c, functionBody(call).value_or(json::object()));
    }
    if (joined == "settings/demo" && method == "POST") return createDemo(c);
    if (joined == "settings/rotate" && method == "PUT")
        return rotate(c, functionBody(call).value_or(json::object()), false);
    if (joined == "settings/demo-rotate" && method == "POST")
        return rotate(c, functionBody(call).value_or(json::object()), true);
    if (joined == "history" && method == "GET") return history(c, call.request);
    if (joined == "statuses" && method == "POST") return statuses(c, call);
    if (joined == "purchases" && method == "POST") return purchases(c, call);
    if (route.size() == 3 && route[0] == "invoices" && method == "GET") {
        Document* d = documentById(c, route[1]);
        if (d) c.advance(*d);
        if (route[2] == "upo") {
            if (!d || d->upo.isEmpty()) return refusal(404, "no_upo", "UPO niedostępne.");
            return xmlAnswer(d->upo);
        }
        if (route[2] == "xml") {
            if (!d || d->sentXml.isEmpty()) return refusal(404, "no_xml", "XML niedostępny.");
            return xmlAnswer(d->sentXml);
        }
    }
    const bool demoRoute = route.size() == 1 && isDemoKey(route[0]);
    if (demoRoute && !c.isDemo) return refusal(404, "not_found");
    if (Document* d = documentAt(c, route, method == "POST")) {
        if (method == "GET") {
            c.advance(*d);
            return functionAnswer(200, d->status());
        }
        if (method == "POST") return sendDocument(c, *d, call);
    } else if ((route.size() == 2 && route[0] == "invoices") && method == "GET") {
        return functionAnswer(200, Document{}.status());
    }
    return refusal(404, "not_found");
}

HttpResponse testHook(Company& c, const QStringList& route, const FunctionCall& call) {
    const QByteArray& method = call.request.method;
    const json::object body = functionBody(call).value_or(json::object());
    const QString joined = route.join(QLatin1Char('/'));
    if (joined == "clock" && method == "PUT") {
        if (const json::value* now = body.if_contains("now"); now && now->is_string()) {
            c.heldNow = QDateTime::fromString(QString::fromStdString(std::string(now->as_string())),
                                              Qt::ISODateWithMs);
        } else if (const json::value* by = body.if_contains("advanceSeconds");
                   by && by->is_number()) {
            c.heldNow = c.now().addSecs(by->to_number<qint64>());
        } else {
            c.heldNow.reset();
        }
        return functionAnswer(200, json::object{{"now", isoTime(c.now()).toStdString()}});
    }
    if (route.size() == 3 && route[0] == "invoices" && route[2] == "prepared-xml" &&
        method == "PUT") {
        Document* d = documentAt(c, route.mid(0, 2), true);
        d->preparedXml = call.request.body;
        return functionAnswer(200, json::object{{"ok", true}});
    }
    if (joined == "next-answer" && method == "PUT") {
        CannedAnswer answer;
        answer.status = body.contains("status") ? body.at("status").to_number<int>() : 200;
        if (const json::value* headers = body.if_contains("headers");
            headers && headers->is_object()) {
            for (const auto& [name, value] : headers->as_object()) {
                answer.headers.emplace_back(QByteArray(name.data(), qsizetype(name.size())),
                                            QByteArray(value.as_string().c_str()));
            }
        }
        answer.body = text(body, "body").toUtf8();
        if (const json::value* v = body.if_contains("body"); v && v->is_string())
            answer.body = QByteArray(v->as_string().c_str(), qsizetype(v->as_string().size()));
        if (const json::value* pad = body.if_contains("padTo"); pad && pad->is_number()) {
            const qsizetype size = pad->to_number<qsizetype>();
            if (answer.body.size() < size)
                answer.body.append(QByteArray(size - answer.body.size(), ' '));
        }
        c.nextAnswers[text(body, "route")] = std::move(answer);
        return functionAnswer(200, json::object{{"ok", true}});
    }
    if (method == "PATCH") {
        if (route.size() == 1 && isDemoKey(route[0]) && !c.isDemo) return refusal(404, "not_found");
        Document* d = documentAt(c, route, true);
        if (!d) return refusal(404, "not_found");
        if (const json::value* v = body.if_contains("state"); v && v->is_string())
            d->state = QString::fromStdString(std::string(v->as_string()));
        if (const json::value* v = body.if_contains("code"); v && v->is_number())
            d->code = v->to_number<int>();
        if (const json::value* v = body.if_contains("refreshError"); v && v->is_bool())
            d->refreshError = v->as_bool();
        if (const json::value* v = body.if_contains("upoAvailable"); v && v->is_bool())
            d->upoAvailable = v->as_bool();
        if (const json::value* v = body.if_contains("ksefNumber"); v && v->is_string())
            d->ksefNumber = QString::fromStdString(std::string(v->as_string()));
        d->held = true;
        d->updatedAt = c.now();
        return functionAnswer(200, d->status());
    }
    return refusal(404, "not_found");
}

}  // namespace

HttpResponse ksefTest(const FunctionCall& call) {
    QStringList parts = segments(call.request);
    const bool hook = !parts.isEmpty() && parts[0] == "test";
    if (hook) parts.removeFirst();
    if (parts.size() < 3 || parts[0] != QLatin1String("companies"))
        return refusal(404, "not_found");
    const QString companyId = parts[1];
    const QStringList route = parts.mid(2);
    if (hook) {
        if (call.caller.role != QLatin1String("service_role")) return refusal(403, "forbidden");
        return testHook(company(companyId), route, call);
    }
    if (!call.caller.isUser()) return refusal(401, "not_signed_in");
    if (!isOwner(call, companyId)) return refusal(403, "forbidden");
    Company& c = company(companyId);
    if (auto canned = c.nextAnswers.find(route.join(QLatin1Char('/')));
        canned != c.nextAnswers.end()) {
        HttpResponse r;
        r.status = canned->second.status;
        r.headers = canned->second.headers;
        r.body = canned->second.body;
        c.nextAnswers.erase(canned);
        return r;
    }
    return companyRoute(c, route, call);
}

}  // namespace korvina::localbackend
