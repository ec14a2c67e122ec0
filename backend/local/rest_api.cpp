#include "rest_api.h"

#include "caller.h"

#include <QRegularExpression>
#include <QStringList>

#include <set>

namespace korvina::localbackend {

namespace json = boost::json;

namespace {

// A refusal in the service's error shape; thrown out of the request's transaction.
struct RestError {
    int status;
    QByteArray code;
    QString message;
    QString details;
    QString hint;
};

[[noreturn]] void refuse(int status, QByteArray code, QString message, QString details = {},
                         QString hint = {}) {
    throw RestError{status, std::move(code), std::move(message), std::move(details),
                    std::move(hint)};
}

[[noreturn]] void parseError(const QString& message, const QString& details = {}) {
    refuse(400, "PGRST100", message, details);
}

// A singular answer (Accept: application/vnd.pgrst.object+json) needs exactly one row.
[[noreturn]] void notSingular(long long rows) {
    refuse(406, "PGRST116", QStringLiteral("Cannot coerce the result to a single JSON object"),
           QStringLiteral("The result contains %1 rows").arg(rows));
}

json::value textOrNull(const QByteArray& utf8) {
    if (utf8.isEmpty()) return nullptr;
    return json::string(utf8.constData(), utf8.size());
}

HttpResponse errorResponse(int status, const QByteArray& code, const QByteArray& message,
                           const QByteArray& details, const QByteArray& hint) {
    json::object body;
    body["code"] = json::string(code.constData(), code.size());
    body["details"] = textOrNull(details);
    body["hint"] = textOrNull(hint);
    body["message"] = json::string(message.constData(), message.size());
    auto res = HttpResponse::json(status, localbackend::serialize(body));
    if (status == 401) res.withHeader("WWW-Authenticate", "Bearer");
    return res;
}

HttpResponse errorResponse(const RestError& e) {
    return errorResponse(e.status, e.code, e.message.toUtf8(), e.details.toUtf8(), e.hint.toUtf8());
}

// The HTTP status the hosted service gives a database error.
int statusForSqlState(const QByteArray& state, bool anonymous) {
    if (state == "42501") return anonymous ? 401 : 403;
    if (state == "23505" || state == "23503") return 409;
    if (state == "25006") return 405;
    if (state == "42883" || state == "42P01") return 404;
    if (state == "42P17" || state == "53400") return 500;
    if (state == "P0001" || state == "22023") return 400;
    if (state == "57P01") return 503;
    if (state.startsWith("PT")) {
        bool ok = false;
        const int status = state.mid(2).toInt(&ok);
        if (ok && status >= 100 && status <= 599) return status;
    }
    const QByteArray cls = state.left(2);
    if (cls == "08" || cls == "53") return 503;
    if (cls == "0L" || cls == "0P" || cls == "28") return 403;
    static const std::set<QByteArray> serverClasses = {
        "09", "25", "2D", "38", "39", "3B", "40", "54", "55", "57", "58", "F0", "HV", "P0", "XX"};
    if (serverClasses.count(cls)) return 500;
    return 400;
}

bool isIdentifier(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    return pattern.match(name).hasMatch();
}

// A quoted identifier; anything but a plain name is refused before it reaches SQL.
QByteArray ident(const QString& name) {
    if (!isIdentifier(name)) parseError(QStringLiteral("\"%1\" is not a valid name").arg(name));
    return quoteIdent(name);
}

// Collects bind values and hands out their placeholders.
class Binds {
public:
    QByteArray add(const QByteArray& value) {
        m_params.emplace_back(value);
        return "$" + QByteArray::number(qsizetype(m_params.size()));
    }
    [[nodiscard]] const PgParams& params() const { return m_params; }

private:
    PgParams m_params;
};

// Splits at `sep` outside parentheses and double quotes.
QStringList splitTopLevel(const QString& text, QChar sep = QLatin1Char(',')) {
    QStringList parts;
    QString current;
    int depth = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            current += c;
            if (c == QLatin1Char('\\') && i + 1 < text.size()) {
                current += text[++i];
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            }
            continue;
        }
        if (c == QLatin1Char('"')) quoted = true;
        if (c == QLatin1Char('(')) ++depth;
        if (c == QLatin1Char(')')) --depth;
        if (depth < 0) parseError(QStringLiteral("unbalanced parentheses"), text);
        if (c == sep && depth == 0) {
            parts.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (depth != 0 || quoted) parseError(QStringLiteral("unbalanced parentheses or quotes"), text);
    parts.append(current);
    return parts;
}

// "a b" → a b; "a\"b" → a"b; anything else as it is.
QString unquote(const QString& text) {
    if (text.size() < 2 || !text.startsWith(QLatin1Char('"')) || !text.endsWith(QLatin1Char('"'))) {
        return text;
    }
    QString out;
    for (qsizetype i = 1; i + 1 < text.size(); ++i) {
        if (text[i] == QLatin1Char('\\') && i + 2 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

// The text of a PostgreSQL array literal holding the values, each quoted.
QByteArray arrayLiteral(const QStringList& values) {
    QByteArray out = "{";
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i) out += ',';
        QByteArray v = values[i].toUtf8();
        v.replace("\\", "\\\\").replace("\"", "\\\"");
        out += '"' + v + '"';
    }
    return out + '}';
}

// ---------------------------------------------------------------------------------------------
// The catalog: tables, keys and foreign keys of the public schema.

struct Table {
    QString name;
    QByteArray oid;
    [[nodiscard]] QByteArray sql() const { return "\"public\"." + quoteIdent(name); }
};

std::optional<Table> findTable(PgConnection& db, const QString& name) {
    if (!isIdentifier(name)) return std::nullopt;
    const auto r = db.exec(
        "select c.oid::text from pg_catalog.pg_class c "
        "join pg_catalog.pg_namespace n on n.oid = c.relnamespace "
        "where n.nspname = 'public' and c.relname = $1 and c.relkind in ('r', 'v', 'm', 'p', 'f')",
        {name.toUtf8()});
    if (r.rows() != 1) return std::nullopt;
    return Table{name, r.value(0, 0)};
}

Table requireTable(PgConnection& db, const QString& name) {
    auto table = findTable(db, name);
    if (!table) {
        refuse(
            404, "PGRST205",
            QStringLiteral("Could not find the table 'public.%1' in the schema cache").arg(name));
    }
    return *table;
}

QStringList primaryKey(PgConnection& db, const Table& table) {
    const auto r = db.exec(
        "select a.attname from pg_catalog.pg_index i "
        "join pg_catalog.pg_attribute a on a.attrelid = i.indrelid and a.attnum = any(i.indkey) "
        "where i.indrelid = $1::oid and i.indisprimary "
        "order by array_position(i.indkey::int2[], a.attnum)",
        {table.oid});
    QStringList out;
    for (int i = 0; i < r.rows(); ++i) out.append(r.text(i, 0));
    return out;
}

struct ForeignKey {
    QString name;
    QByteArray fromOid;  // the table holding the key
    QByteArray toOid;    // the table it references
    QStringList fromColumns;
    QStringList toColumns;
};

std::vector<ForeignKey> foreignKeysBetween(PgConnection& db, const Table& a, const Table& b) {
    const auto r = db.exec(
        "select con.conname, con.conrelid::text, con.confrelid::text, "
        "  (select json_agg(att.attname order by k.i) from unnest(con.conkey) with ordinality "
        "     k(n, i) join pg_catalog.pg_attribute att on att.attrelid = con.conrelid "
        "     and att.attnum = k.n)::text, "
        "  (select json_agg(att.attname order by k.i) from unnest(con.confkey) with ordinality "
        "     k(n, i) join pg_catalog.pg_attribute att on att.attrelid = con.confrelid "
        "     and att.attnum = k.n)::text "
        "from pg_catalog.pg_constraint con where con.contype = 'f' "
        "and ((con.conrelid = $1::oid and con.confrelid = $2::oid) "
        "  or (con.conrelid = $2::oid and con.confrelid = $1::oid)) order by con.conname",
        {a.oid, b.oid});
    auto names = [](const QByteArray& text) {
        QStringList out;
        const auto parsed = parseJsonBody(text);
        if (parsed && parsed->is_array()) {
            for (const auto& v : parsed->as_array()) {
                if (v.is_string()) out.append(QString::fromUtf8(v.as_string().c_str()));
            }
        }
        return out;
    };
    std::vector<ForeignKey> out;
    for (int i = 0; i < r.rows(); ++i) {
        out.push_back({r.text(i, 0), r.value(i, 1), r.value(i, 2), names(r.value(i, 3)),
                       names(r.value(i, 4))});
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// select=: columns, aliases and embedded resources.

struct SelectItem {
    bool star = false;
    bool embed = false;
    QString name;   // column or embedded table
    QString alias;  // the key in the answer
    QString hint;   // foreign key name after '!'
    std::vector<SelectItem> children;
};

std::vector<SelectItem> parseSelect(const QString& text) {
    std::vector<SelectItem> items;
    if (text.isEmpty()) {
        items.push_back({true, false, {}, {}, {}, {}});
        return items;
    }
    for (const QString& raw : splitTopLevel(text)) {
        SelectItem item;
        QString part = raw;
        if (part == QLatin1String("*")) {
            item.star = true;
            items.push_back(item);
            continue;
        }
        if (part.contains(QLatin1String("::")) || part.contains(QLatin1String("->")) ||
            part.startsWith(QLatin1String("..."))) {
            parseError(QStringLiteral("casts, JSON paths and spreads are not supported"), part);
        }
        const auto paren = part.indexOf(QLatin1Char('('));
        QString head = paren < 0 ? part : part.left(paren);
        if (const auto colon = head.indexOf(QLatin1Char(':')); colon >= 0) {
            item.alias = head.left(colon);
            head = head.mid(colon + 1);
        }
        if (paren >= 0) {
            if (!part.endsWith(QLatin1Char(')'))) parseError(QStringLiteral("bad embed"), part);
            item.embed = true;
            if (const auto bang = head.indexOf(QLatin1Char('!')); bang >= 0) {
                item.hint = head.mid(bang + 1);
                head = head.left(bang);
                if (item.hint == QLatin1String("inner") || item.hint == QLatin1String("left")) {
                    parseError(QStringLiteral("join modifiers of embeds are not supported"), part);
                }
            }
            item.children = parseSelect(part.mid(paren + 1, part.size() - paren - 2));
        }
        item.name = head;
        if (item.alias.isEmpty()) item.alias = item.name;
        ident(item.name);
        ident(item.alias);
        items.push_back(item);
    }
    return items;
}

class SelectBuilder {
public:
    explicit SelectBuilder(PgConnection& db) : m_db(db) {}

    // The select list of `items` over `table`, which the query names `alias`.
    QByteArray list(const Table& table, const QByteArray& alias,
                    const std::vector<SelectItem>& items) {
        QList<QByteArray> parts;
        for (const auto& item : items) {
            if (item.star) {
                parts.append(alias + ".*");
            } else if (!item.embed) {
                parts.append(alias + '.' + ident(item.name) + " as " + ident(item.alias));
            } else {
                parts.append(embed(table, alias, item) + " as " + ident(item.alias));
            }
        }
        return parts.join(", ");
    }

private:
    QByteArray embed(const Table& parent, const QByteArray& parentAlias, const SelectItem& item) {
        const auto child = findTable(m_db, item.name);
        std::vector<ForeignKey> keys;
        if (child) keys = foreignKeysBetween(m_db, parent, *child);
        if (!item.hint.isEmpty()) {
            std::erase_if(keys, [&](const ForeignKey& k) { return k.name != item.hint; });
        }
        if (keys.empty()) {
            refuse(400, "PGRST200",
                   QStringLiteral("Could not find a relationship between '%1' and '%2' in the "
                                  "schema cache")
                       .arg(parent.name, item.name));
        }
        if (keys.size() > 1) {
            refuse(300, "PGRST201",
                   QStringLiteral("Could not embed because more than one relationship was found "
                                  "for '%1' and '%2'")
                       .arg(parent.name, item.name),
                   {}, QStringLiteral("Name the foreign key with '!' to choose one"));
        }
        const ForeignKey& key = keys.front();
        const int n = ++m_counter;
        const QByteArray alias = "_t" + QByteArray::number(n);
        const QByteArray row = "_e" + QByteArray::number(n);
        // The parent holds the key: at most one row, an object. Otherwise a list.
        const bool toOne = key.fromOid == parent.oid;
        QList<QByteArray> conditions;
        for (qsizetype i = 0; i < key.fromColumns.size(); ++i) {
            const QByteArray from = quoteIdent(key.fromColumns[i]);
            const QByteArray to = quoteIdent(key.toColumns[i]);
            conditions.append(toOne ? alias + '.' + to + " = " + parentAlias + '.' + from
                                    : alias + '.' + from + " = " + parentAlias + '.' + to);
        }
        const QByteArray inner = "select " + list(*child, alias, item.children) + " from " +
                                 child->sql() + " as " + alias + " where " +
                                 conditions.join(" and ");
        if (toOne) return "(select row_to_json(" + row + ") from (" + inner + ") as " + row + ")";
        return "(select coalesce(json_agg(" + row + "), '[]') from (" + inner + ") as " + row + ")";
    }

    PgConnection& m_db;
    int m_counter = 0;
};

// ---------------------------------------------------------------------------------------------
// Filters, logic trees and order.

QByteArray condition(Binds& binds, const QByteArray& column, const QString& expression,
                     bool quotedValues) {
    QString rest = expression;
    bool negate = false;
    if (rest.startsWith(QLatin1String("not."))) {
        negate = true;
        rest = rest.mid(4);
    }
    const auto dot = rest.indexOf(QLatin1Char('.'));
    if (dot < 0) parseError(QStringLiteral("failed to parse filter (%1)").arg(expression));
    const QString op = rest.left(dot);
    QString value = rest.mid(dot + 1);
    if (quotedValues && op != QLatin1String("in")) value = unquote(value);

    static const std::map<QString, QByteArray> comparisons = {
        {QStringLiteral("eq"), "="},      {QStringLiteral("neq"), "<>"},
        {QStringLiteral("gt"), ">"},      {QStringLiteral("gte"), ">="},
        {QStringLiteral("lt"), "<"},      {QStringLiteral("lte"), "<="},
        {QStringLiteral("like"), "like"}, {QStringLiteral("ilike"), "ilike"}};
    QByteArray sql;
    if (const auto it = comparisons.find(op); it != comparisons.end()) {
        if (op.endsWith(QLatin1String("like"))) value.replace(QLatin1Char('*'), QLatin1Char('%'));
        sql = column + ' ' + it->second + ' ' + binds.add(value.toUtf8());
    } else if (op == QLatin1String("in")) {
        if (!value.startsWith(QLatin1Char('(')) || !value.endsWith(QLatin1Char(')'))) {
            parseError(QStringLiteral("failed to parse filter (%1)").arg(expression));
        }
        QStringList items;
        const QString inside = value.mid(1, value.size() - 2);
        if (!inside.isEmpty()) {
            for (const QString& item : splitTopLevel(inside)) items.append(unquote(item));
        }
        sql = column + " = any(" + binds.add(arrayLiteral(items)) + ')';
    } else if (op == QLatin1String("is")) {
        static const std::map<QString, QByteArray> states = {
            {QStringLiteral("null"), "null"},
            {QStringLiteral("true"), "true"},
            {QStringLiteral("false"), "false"},
            {QStringLiteral("unknown"), "unknown"}};
        const auto it = states.find(value.toLower());
        if (it == states.end())
            parseError(QStringLiteral("failed to parse filter (%1)").arg(expression));
        sql = column + " is " + it->second;
    } else {
        parseError(QStringLiteral("unknown operator \"%1\"").arg(op));
    }
    return negate ? "not (" + sql + ')' : sql;
}

QByteArray logicTree(Binds& binds, const QByteArray& alias, const QString& op, bool negate,
                     const QString& value) {
    if (!value.startsWith(QLatin1Char('(')) || !value.endsWith(QLatin1Char(')'))) {
        parseError(QStringLiteral("failed to parse logic tree (%1)").arg(value));
    }
    QList<QByteArray> parts;
    for (QString part : splitTopLevel(value.mid(1, value.size() - 2))) {
        bool negated = false;
        if (part.startsWith(QLatin1String("not.and(")) ||
            part.startsWith(QLatin1String("not.or("))) {
            negated = true;
            part = part.mid(4);
        }
        if (part.startsWith(QLatin1String("and("))) {
            parts.append(logicTree(binds, alias, QStringLiteral("and"), negated, part.mid(3)));
        } else if (part.startsWith(QLatin1String("or("))) {
            parts.append(logicTree(binds, alias, QStringLiteral("or"), negated, part.mid(2)));
        } else {
            const auto dot = part.indexOf(QLatin1Char('.'));
            if (dot < 0) parseError(QStringLiteral("failed to parse logic tree (%1)").arg(value));
            parts.append(
                condition(binds, alias + '.' + ident(part.left(dot)), part.mid(dot + 1), true));
        }
    }
    const QByteArray joined = '(' + parts.join(op == QLatin1String("and") ? " and " : " or ") + ')';
    return negate ? "not " + joined : joined;
}

bool isReservedKey(const QString& key) {
    static const std::set<QString> reserved = {
        QStringLiteral("select"), QStringLiteral("order"),       QStringLiteral("limit"),
        QStringLiteral("offset"), QStringLiteral("on_conflict"), QStringLiteral("columns"),
        QStringLiteral("apikey")};
    return reserved.count(key) > 0;
}

// " where ..." for the request's filters, or nothing.
QByteArray whereClause(Binds& binds, const HttpRequest& request, const QByteArray& alias) {
    QList<QByteArray> conditions;
    for (const auto& [key, value] : request.query) {
        if (isReservedKey(key)) continue;
        if (key == QLatin1String("or") || key == QLatin1String("and")) {
            conditions.append(logicTree(binds, alias, key, false, value));
        } else if (key == QLatin1String("not.or") || key == QLatin1String("not.and")) {
            conditions.append(logicTree(binds, alias, key.mid(4), true, value));
        } else if (key.contains(QLatin1Char('.'))) {
            parseError(QStringLiteral("filters on embedded resources are not supported"), key);
        } else {
            conditions.append(condition(binds, alias + '.' + ident(key), value, false));
        }
    }
    return conditions.isEmpty() ? QByteArray() : " where " + conditions.join(" and ");
}

QByteArray orderClause(const HttpRequest& request, const QByteArray& alias) {
    const QString order = request.queryValue(QStringLiteral("order"));
    if (order.isEmpty()) return {};
    QList<QByteArray> keys;
    for (const QString& term : order.split(QLatin1Char(','))) {
        const QStringList parts = term.split(QLatin1Char('.'));
        QByteArray key = alias + '.' + ident(parts.front());
        for (qsizetype i = 1; i < parts.size(); ++i) {
            if (parts[i] == QLatin1String("asc")) {
                key += " asc";
            } else if (parts[i] == QLatin1String("desc")) {
                key += " desc";
            } else if (parts[i] == QLatin1String("nullsfirst")) {
                key += " nulls first";
            } else if (parts[i] == QLatin1String("nullslast")) {
                key += " nulls last";
            } else {
                parseError(QStringLiteral("failed to parse order (%1)").arg(order));
            }
        }
        keys.append(key);
    }
    return " order by " + keys.join(", ");
}

std::optional<long long> nonNegative(const HttpRequest& request, const QString& key) {
    if (!request.hasQuery(key)) return std::nullopt;
    bool ok = false;
    const long long v = request.queryValue(key).toLongLong(&ok);
    if (!ok || v < 0) parseError(QStringLiteral("\"%1\" must be a non-negative number").arg(key));
    return v;
}

struct Window {
    long long offset = 0;
    std::optional<long long> limit;
};

// limit/offset, or a Range header ("0-9", "10-") when they are absent.
Window windowOf(const HttpRequest& request) {
    Window w;
    const auto limit = nonNegative(request, QStringLiteral("limit"));
    const auto offset = nonNegative(request, QStringLiteral("offset"));
    if (limit || offset) {
        w.limit = limit;
        w.offset = offset.value_or(0);
        return w;
    }
    const QByteArray range = request.header("range").trimmed();
    if (range.isEmpty()) return w;
    static const QRegularExpression pattern(QStringLiteral("^(\\d+)-(\\d*)$"));
    const auto m = pattern.match(QString::fromLatin1(range));
    if (!m.hasMatch()) return w;
    w.offset = m.captured(1).toLongLong();
    if (!m.captured(2).isEmpty()) {
        const long long last = m.captured(2).toLongLong();
        if (last < w.offset) {
            refuse(416, "PGRST103", QStringLiteral("Requested range not satisfiable"));
        }
        w.limit = last - w.offset + 1;
    }
    return w;
}

QByteArray windowClause(const Window& w) {
    QByteArray out;
    if (w.limit) out += " limit " + QByteArray::number(*w.limit);
    if (w.offset) out += " offset " + QByteArray::number(w.offset);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Preferences and answers.

struct Preferences {
    bool representation = false;
    bool count = false;
    bool ignoreDuplicates = false;
    bool mergeDuplicates = false;
};

Preferences preferencesOf(const HttpRequest& request) {
    Preferences p;
    for (const QByteArray& raw : request.header("prefer").split(',')) {
        const QByteArray pref = raw.trimmed();
        if (pref == "return=representation") p.representation = true;
        if (pref.startsWith("count=")) p.count = true;
        if (pref == "resolution=ignore-duplicates") p.ignoreDuplicates = true;
        if (pref == "resolution=merge-duplicates") p.mergeDuplicates = true;
    }
    return p;
}

bool wantsSingle(const HttpRequest& request) {
    return request.header("accept").contains("application/vnd.pgrst.object+json");
}

// What the rows query gave: the number of rows, all of them as an array, the first one.
struct Rows {
    long long count = 0;
    QByteArray array;
    QByteArray first;
};

// Wraps the statement that yields rows into one returning their count and JSON.
QByteArray rowsQuery(const QByteArray& rowsSql, const QByteArray& extraColumn = "null") {
    return "select count(*)::text, coalesce(json_agg(_s), '[]')::text, (json_agg(_s) -> "
           "0)::text, " +
           extraColumn + "::text from (" + rowsSql + ") as _s";
}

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

// ---------------------------------------------------------------------------------------------
// Tables.

HttpResponse readTable(PgConnection& db, const HttpRequest& request, const Table& table) {
    Binds binds;
    SelectBuilder select(db);
    const Preferences prefer = preferencesOf(request);
    const QByteArray list =
        select.list(table, "_t0", parseSelect(request.queryValue(QStringLiteral("select"))));
    const QByteArray where = whereClause(binds, request, "_t0");
    const Window window = windowOf(request);
    const QByteArray from = " from " + table.sql() + " as _t0";
    const QByteArray total =
        prefer.count ? "(select count(*) from " + table.sql() + " as _t0" + where + ')' : "null";
    const auto r = db.exec(rowsQuery("select " + list + from + where + orderClause(request, "_t0") +
                                         windowClause(window),
                                     total),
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

std::optional<json::value> requestBody(const HttpRequest& request) {
    auto body = parseJsonBody(request.body);
    if (!body) refuse(400, "PGRST102", QStringLiteral("Empty or invalid json"));
    return body;
}

// The columns a write names: `columns=` when sent, else the keys of the rows in order.
QStringList writtenColumns(const HttpRequest& request, const json::array& rows) {
    QStringList out;
    if (request.hasQuery(QStringLiteral("columns"))) {
        for (const QString& c :
             request.queryValue(QStringLiteral("columns")).split(QLatin1Char(','))) {
            out.append(unquote(c.trimmed()));
        }
    } else {
        std::set<QString> seen;
        for (const auto& row : rows) {
            for (const auto& kv : row.as_object()) {
                const QString key = QString::fromUtf8(kv.key().data(), qsizetype(kv.key().size()));
                if (seen.insert(key).second) out.append(key);
            }
        }
    }
    for (const QString& c : out) ident(c);
    return out;
}

QByteArray quotedList(const QStringList& names, const QByteArray& prefix = {}) {
    QList<QByteArray> out;
    for (const QString& n : names) out.append(prefix + ident(n));
    return out.join(", ");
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
    const json::value body = *requestBody(request);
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
    const json::value body = *requestBody(request);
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
                                 bodyParam + "::json) as _j" + whereClause(binds, request, "_t0");
    return runWrite(db, request, table, statement, binds, 200, 204);
}

HttpResponse deleteRows(PgConnection& db, const HttpRequest& request, const Table& table) {
    Binds binds;
    const QByteArray statement =
        "delete from " + table.sql() + " as _t0" + whereClause(binds, request, "_t0");
    return runWrite(db, request, table, statement, binds, 200, 204);
}

// ---------------------------------------------------------------------------------------------
// Stored procedures.

struct Argument {
    QString name;
    QByteArray type;  // as the catalog formats it
};

struct Function {
    std::vector<Argument> inputs;
    int defaults = 0;
    bool returnsSet = false;
    bool returnsVoid = false;
};

std::vector<Function> findFunctions(PgConnection& db, const QString& name) {
    const auto r = db.exec(
        "select p.proretset, p.prorettype = 'pg_catalog.void'::pg_catalog.regtype, "
        "  p.pronargdefaults, coalesce((select json_agg(json_build_object("
        "    'name', coalesce(a.name, ''), 'type', pg_catalog.format_type(a.type, null), "
        "    'mode', a.mode) order by a.ord) "
        "  from unnest(coalesce(p.proallargtypes, p.proargtypes::oid[]), "
        "              coalesce(p.proargmodes::text[], array_fill('i'::text, "
        "array[p.pronargs::int])), "
        "              coalesce(p.proargnames, array_fill(''::text, array[p.pronargs::int]))) "
        "       with ordinality as a(type, mode, name, ord)), '[]')::text "
        "from pg_catalog.pg_proc p join pg_catalog.pg_namespace n on n.oid = p.pronamespace "
        "where n.nspname = 'public' and p.proname = $1 and p.prokind = 'f'",
        {name.toUtf8()});
    std::vector<Function> out;
    for (int i = 0; i < r.rows(); ++i) {
        Function f;
        f.returnsSet = r.value(i, 0) == "t";
        f.returnsVoid = r.value(i, 1) == "t";
        f.defaults = r.value(i, 2).toInt();
        const auto args = parseJsonBody(r.value(i, 3));
        if (args && args->is_array()) {
            for (const auto& a : args->as_array()) {
                const auto& o = a.as_object();
                const QString mode = QString::fromUtf8(o.at("mode").as_string().c_str());
                if (mode != QLatin1String("i") && mode != QLatin1String("b") &&
                    mode != QLatin1String("v")) {
                    continue;
                }
                f.inputs.push_back({QString::fromUtf8(o.at("name").as_string().c_str()),
                                    QByteArray(o.at("type").as_string().c_str())});
            }
        }
        out.push_back(std::move(f));
    }
    return out;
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
        const json::value body = *requestBody(request);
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
            return errorResponse(401, "PGRST303", "JWT expired", {}, {});
        case CallerFailure::BadToken:
            return errorResponse(401, "PGRST301", "No suitable key or wrong key type", {}, {});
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
        res = errorResponse(statusForSqlState(e.sqlstate, caller.role == QLatin1String("anon")),
                            e.sqlstate, e.message, e.detail, e.hint);
    }
    res.withHeader("Content-Profile", "public");
    return res;
}

}  // namespace korvina::localbackend
