#include "rest_api.h"

#include "caller.h"
#include "rest_catalog.h"
#include "rest_errors.h"
#include "rest_request.h"
#include "rest_sql.h"

#include <set>

namespace korvina::localbackend {

namespace json = boost::json;
using namespace rest;

namespace {

HttpResponse errorResponse(const RestError& e) {
    return rest::errorResponse(e.status, e.code, e.message.toUtf8(), e.details.toUtf8(),
                               e.hint.toUtf8());
}

// What the rows query gave: the number of rows, all of them as an array, the first one.
struct Rows {
    long long count = 0;
    QByteArray array;
    QByteArray first;
};

Rows readRows(const PgResult& r) {
    return {r.value(0, 0).toLongLong(), r.value(0, 1), r.value(0, 2)};
}

HttpResponse rowsResponse(int status, const Rows& rows, bool single, bool withBody) {
    if (single && rows.count != 1) {
        notSingular(rows.count);
    }
    HttpResponse res;
    res.status = status;
    if (withBody) {
        res.body = single ? rows.first : rows.array;
        res.headers.emplace_back("Content-Type",
                                 single ? "application/vnd.pgrst.object+json; charset=utf-8"
                                        : "application/json; charset=utf-8");
    }
    return res;
}

HttpResponse readTable(PgConnection& db, const HttpRequest& request, const Table& table) {
    Binds binds;
    SelectBuilder select(db);
    const Preferences prefer = preferencesOf(request);
    const QByteArray list =
        select.list(table, "_t0", parseSelect(request.queryValue(QStringLiteral("select"))));
    const QByteArray where = whereClause(binds, parseFilters(request), "_t0");
    const Window window = windowOf(request);
    const QByteArray order =
        orderClause(parseOrder(request.queryValue(QStringLiteral("order"))), "_t0");
    const QByteArray from = " from " + table.sql() + " as _t0";
    const QByteArray total =
        prefer.count ? "(select count(*) from " + table.sql() + " as _t0" + where + ')' : "null";
    const auto r =
        db.exec(rowsQuery("select " + list + from + where + order + windowClause(window), total),
                binds.params());
    const Rows rows = readRows(r);
    const std::optional<long long> count =
        r.isNull(0, 3) ? std::nullopt : std::optional(r.value(0, 3).toLongLong());
    if (count && window.offset > 0 && window.offset >= *count) {
        refuse(416, "PGRST103", QStringLiteral("Requested range not satisfiable"),
               QStringLiteral("An offset of %1 was requested, but there are only %2 rows.")
                   .arg(window.offset)
                   .arg(*count));
    }
    const bool partial = count && rows.count < *count;
    HttpResponse res =
        rowsResponse(partial ? 206 : 200, rows, wantsSingle(request), request.method != "HEAD");
    const QByteArray totalText = count ? QByteArray::number(*count) : QByteArray("*");
    res.withHeader("Content-Range", rows.count == 0
                                        ? "*/" + totalText
                                        : QByteArray::number(window.offset) + '-' +
                                              QByteArray::number(window.offset + rows.count - 1) +
                                              '/' + totalText);
    return res;
}

// Runs a write; with rows asked back it answers them through the select list.
HttpResponse runWrite(PgConnection& db, const HttpRequest& request, const Table& table,
                      const QByteArray& statement, Binds& binds, int rowsStatus,
                      int minimalStatus) {
    const Preferences prefer = preferencesOf(request);
    const bool single = wantsSingle(request);
    if (!prefer.representation) {
        // Without RETURNING the written rows need not be readable by the caller.
        const auto r = db.exec(statement, binds.params());
        const long long affected = r.affected();
        if (single && affected != 1) {
            notSingular(affected);
        }
        HttpResponse res;
        res.status = minimalStatus;
        res.withHeader("Content-Range",
                       "*/" + (prefer.count ? QByteArray::number(affected) : QByteArray("*")));
        return res;
    }
    SelectBuilder select(db);
    const QByteArray list =
        select.list(table, "_t0", parseSelect(request.queryValue(QStringLiteral("select"))));
    const auto r = db.exec("with _w as (" + statement + " returning _t0.*) " +
                               rowsQuery("select " + list + " from _w as _t0"),
                           binds.params());
    const Rows rows = readRows(r);
    HttpResponse res = rowsResponse(rowsStatus, rows, single, true);
    res.withHeader("Content-Range",
                   "*/" + (prefer.count ? QByteArray::number(rows.count) : QByteArray("*")));
    return res;
}

HttpResponse insertRows(PgConnection& db, const HttpRequest& request, const Table& table) {
    const json::value body = requestBody(request);
    json::array rows;
    QByteArray rowsJson;
    if (body.is_object()) {
        rows.push_back(body);
        rowsJson = '[' + request.body + ']';
    } else if (body.is_array()) {
        rows = body.as_array();
        rowsJson = request.body;
    }
    if (!body.is_object() && !body.is_array()) {
        refuse(400, "PGRST102", QStringLiteral("Expected a JSON object or an array of objects"));
    }
    for (const auto& row : rows) {
        if (!row.is_object()) {
            refuse(400, "PGRST102", QStringLiteral("All object keys must match"));
        }
    }
    const Preferences prefer = preferencesOf(request);
    if (rows.empty()) {
        if (wantsSingle(request)) {
            notSingular(0);
        }
        HttpResponse res = prefer.representation ? HttpResponse::json(201, "[]") : HttpResponse();
        res.status = 201;
        return res.withHeader("Content-Range", "*/*");
    }
    const QStringList columns = writtenColumns(request, rows);
    Binds binds;
    QByteArray statement = "insert into " + table.sql() + " as _t0 ";
    if (columns.isEmpty()) {
        if (rows.size() != 1) {
            refuse(400, "PGRST102", QStringLiteral("Rows without columns cannot be inserted"));
        }
        statement += "default values";
    } else {
        const QByteArray names = quotedList(columns);
        statement += '(' + names + ") select " + names +
                     " from json_populate_recordset(null::" + table.sql() + ", " +
                     binds.add(rowsJson) + "::json)";
    }
    if (prefer.mergeDuplicates || prefer.ignoreDuplicates) {
        QStringList target;
        if (request.hasQuery(QStringLiteral("on_conflict"))) {
            for (const QString& c :
                 request.queryValue(QStringLiteral("on_conflict")).split(QLatin1Char(','))) {
                target.append(c.trimmed());
            }
        } else {
            target = primaryKey(db, table);
        }
        if (target.isEmpty()) {
            parseError(QStringLiteral("an upsert needs on_conflict or a primary key"));
        }
        statement += " on conflict (" + quotedList(target) + ") do ";
        if (prefer.ignoreDuplicates || columns.isEmpty()) {
            statement += "nothing";
        } else {
            QList<QByteArray> sets;
            for (const QString& c : columns) sets.append(ident(c) + " = excluded." + ident(c));
            statement += "update set " + sets.join(", ");
        }
    }
    return runWrite(db, request, table, statement, binds, 201, 201);
}

HttpResponse updateRows(PgConnection& db, const HttpRequest& request, const Table& table) {
    const json::value body = requestBody(request);
    if (!body.is_object()) refuse(400, "PGRST102", QStringLiteral("Expected a JSON object"));
    QStringList columns;
    for (const auto& kv : body.as_object()) {
        columns.append(QString::fromUtf8(kv.key().data(), qsizetype(kv.key().size())));
    }
    Binds binds;
    QList<QByteArray> sets;
    for (const QString& c : columns) sets.append(ident(c) + " = _j." + ident(c));
    if (sets.isEmpty()) {
        // Nothing to change: as if no row matched.
        HttpResponse res;
        const bool rows = preferencesOf(request).representation;
        res.status = rows ? 200 : 204;
        if (rows) res = HttpResponse::json(200, "[]");
        return res;
    }
    const QByteArray bodyParam = binds.add(request.body);
    const QByteArray statement = "update " + table.sql() + " as _t0 set " + sets.join(", ") +
                                 " from json_populate_record(null::" + table.sql() + ", " +
                                 bodyParam + "::json) as _j" +
                                 whereClause(binds, parseFilters(request), "_t0");
    return runWrite(db, request, table, statement, binds, 200, 204);
}

HttpResponse deleteRows(PgConnection& db, const HttpRequest& request, const Table& table) {
    Binds binds;
    const QByteArray statement =
        "delete from " + table.sql() + " as _t0" + whereClause(binds, parseFilters(request), "_t0");
    return runWrite(db, request, table, statement, binds, 200, 204);
}

bool takesWholeBody(const Function& f) {
    return f.inputs.size() == 1 && f.inputs.front().name.isEmpty() &&
           (f.inputs.front().type == "json" || f.inputs.front().type == "jsonb");
}

// Whether the named arguments fit the function: each is one of its inputs, and every input
// without a default is given.
bool accepts(const Function& f, const std::set<QString>& given) {
    std::set<QString> names;
    for (const auto& a : f.inputs) names.insert(a.name);
    for (const auto& g : given) {
        if (!names.count(g)) return false;
    }
    const auto required = qsizetype(f.inputs.size()) - f.defaults;
    for (qsizetype i = 0; i < required; ++i) {
        if (!given.count(f.inputs[size_t(i)].name)) return false;
    }
    return true;
}

HttpResponse callFunction(PgConnection& db, const HttpRequest& request, const QString& name) {
    // Named arguments: the JSON body, or the query string of a read-only call.
    QByteArray argsJson = request.body;
    json::object args;
    if (request.method == "GET" || request.method == "HEAD") {
        for (const auto& [k, v] : request.query) {
            if (!isReservedKey(k)) args[k.toStdString()] = v.toStdString();
        }
        argsJson = localbackend::serialize(args);
    } else if (request.body.trimmed().isEmpty()) {
        argsJson = "{}";
    } else {
        const json::value body = requestBody(request);
        if (!body.is_object()) {
            refuse(400, "PGRST102", QStringLiteral("Expected a JSON object of named arguments"));
        }
        args = body.as_object();
    }
    std::set<QString> given;
    for (const auto& kv : args) {
        given.insert(QString::fromUtf8(kv.key().data(), qsizetype(kv.key().size())));
    }

    const auto candidates = isIdentifier(name) ? findFunctions(db, name) : std::vector<Function>{};
    const Function* chosen = nullptr;
    for (const auto& f : candidates) {
        if (accepts(f, given) || takesWholeBody(f)) {
            chosen = &f;
            break;
        }
    }
    if (!chosen) {
        QStringList names(given.begin(), given.end());
        refuse(404, "PGRST202",
               QStringLiteral("Could not find the function public.%1(%2) in the schema cache")
                   .arg(name, names.join(QStringLiteral(", "))),
               QStringLiteral("Searched for the function public.%1 with parameters %2 or with a "
                              "single unnamed json/jsonb parameter, but no matches were found in "
                              "the schema cache.")
                   .arg(name, names.join(QStringLiteral(", "))));
    }

    Binds binds;
    QByteArray from;
    QByteArray call = "\"public\"." + ident(name) + '(';
    if (takesWholeBody(*chosen) && !accepts(*chosen, given)) {
        call += binds.add(argsJson) + "::" + chosen->inputs.front().type;
    } else if (!given.empty()) {
        QList<QByteArray> passed;
        QList<QByteArray> record;
        for (const auto& a : chosen->inputs) {
            if (!given.count(a.name)) continue;
            passed.append(ident(a.name) + " := _a." + ident(a.name));
            record.append(ident(a.name) + ' ' + a.type);
        }
        call += passed.join(", ");
        from = "json_to_record(" + binds.add(argsJson) + "::json) as _a(" + record.join(", ") + ')';
    }
    call += ')';

    if (chosen->returnsVoid) {
        db.exec("select " + call + (from.isEmpty() ? QByteArray() : " from " + from),
                binds.params());
        HttpResponse res;
        res.status = 204;
        return res;
    }
    HttpResponse res;
    if (chosen->returnsSet) {
        const QByteArray source =
            from.isEmpty() ? call + " as _r" : from + " cross join lateral " + call + " as _r";
        const auto r = db.exec(
            "select count(*)::text, coalesce(json_agg(_r), '[]')::text, "
            "(json_agg(_r) -> 0)::text from " +
                source,
            binds.params());
        const Rows rows = readRows(r);
        res = rowsResponse(200, rows, wantsSingle(request), request.method != "HEAD");
    } else {
        const auto r = db.exec("select to_json(" + call + ")::text" +
                                   (from.isEmpty() ? QByteArray() : " from " + from),
                               binds.params());
        res.status = 200;
        res.body = r.isNull(0, 0) ? QByteArray("null") : r.value(0, 0);
        res.headers.emplace_back("Content-Type", "application/json; charset=utf-8");
        if (request.method == "HEAD") res.body.clear();
    }
    return res;
}

HttpResponse callerRefusal(CallerFailure failure) {
    switch (failure) {
        case CallerFailure::ExpiredToken:
            return rest::errorResponse(401, "PGRST303", "JWT expired", {}, {});
        case CallerFailure::BadToken:
            return rest::errorResponse(401, "PGRST301", "No suitable key or wrong key type", {},
                                       {});
        case CallerFailure::NoApiKey:
        case CallerFailure::BadApiKey:
            break;
    }
    return HttpResponse::json(401, R"({"message":"Invalid API key"})");
}

}  // namespace

HttpResponse RestApi::handle(const HttpRequest& request, const QString& path) {
    const long long now = ServerContext::now();
    if (auto refusal = apiKeyRefusal(m_ctx.signer, request, now)) return *refusal;
    const CallerResult result = callerFromRequest(m_ctx.signer, request, now);
    if (!result.caller) return callerRefusal(result.failure);
    const Caller& caller = *result.caller;

    const bool reading = request.method == "GET" || request.method == "HEAD";
    const QByteArray profile = request.header(reading ? "accept-profile" : "content-profile");
    if (!profile.isEmpty() && profile != "public") {
        return errorResponse(406, "PGRST106", "The schema must be one of the following: public", {},
                             {});
    }

    HttpResponse res;
    try {
        PgConnection& db = *m_ctx.api;
        PgTransaction tx(db, reading);
        actAsCaller(db, caller, request);
        if (path.startsWith(QLatin1String("/rpc/"))) {
            if (!reading && request.method != "POST") {
                refuse(405, "PGRST101", QStringLiteral("Only GET, HEAD and POST call functions"));
            }
            res = callFunction(db, request, path.mid(5));
        } else {
            const QString name = path.mid(1);
            if (name.isEmpty() || name.contains(QLatin1Char('/'))) {
                return HttpResponse::json(404, R"({"message":"Not found"})");
            }
            const Table table = requireTable(db, name);
            if (reading) {
                res = readTable(db, request, table);
            } else if (request.method == "POST") {
                res = insertRows(db, request, table);
            } else if (request.method == "PATCH") {
                res = updateRows(db, request, table);
            } else if (request.method == "DELETE") {
                res = deleteRows(db, request, table);
            } else {
                refuse(405, "PGRST101", QStringLiteral("Unsupported method"));
            }
        }
        tx.commit();
    } catch (const RestError& e) {
        res = errorResponse(e);
    } catch (const PgError& e) {
        res = databaseErrorResponse(e, caller.role == QLatin1String("anon"));
    }
    res.withHeader("Content-Profile", "public");
    return res;
}

}  // namespace korvina::localbackend
