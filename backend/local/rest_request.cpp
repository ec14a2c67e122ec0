#include "rest_request.h"

#include <QRegularExpression>

#include <map>
#include <set>

namespace korvina::localbackend::rest {

namespace json = boost::json;

void refuse(int status, QByteArray code, QString message, QString details, QString hint) {
    throw RestError{status, std::move(code), std::move(message), std::move(details),
                    std::move(hint)};
}

void parseError(const QString& message, const QString& details) {
    refuse(400, "PGRST100", message, details);
}

void notSingular(long long rows) {
    refuse(406, "PGRST116", QStringLiteral("Cannot coerce the result to a single JSON object"),
           QStringLiteral("The result contains %1 rows").arg(rows));
}

bool isIdentifier(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    return pattern.match(name).hasMatch();
}

const QString& checkedName(const QString& name) {
    if (!isIdentifier(name)) parseError(QStringLiteral("\"%1\" is not a valid name").arg(name));
    return name;
}

QStringList splitTopLevel(const QString& text, QChar sep) {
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
        checkedName(item.name);
        checkedName(item.alias);
        items.push_back(item);
    }
    return items;
}

namespace {

// "[not.]op.value" of one column; values inside logic trees may be double-quoted.
Filter condition(const QString& column, const QString& expression, bool quotedValues) {
    Filter f;
    f.column = checkedName(column);
    QString rest = expression;
    if (rest.startsWith(QLatin1String("not."))) {
        f.negate = true;
        rest = rest.mid(4);
    }
    const auto dot = rest.indexOf(QLatin1Char('.'));
    if (dot < 0) parseError(QStringLiteral("failed to parse filter (%1)").arg(expression));
    f.op = rest.left(dot);
    QString value = rest.mid(dot + 1);
    if (quotedValues && f.op != QLatin1String("in")) value = unquote(value);

    static const std::set<QString> comparisons = {QStringLiteral("eq"),   QStringLiteral("neq"),
                                                  QStringLiteral("gt"),   QStringLiteral("gte"),
                                                  QStringLiteral("lt"),   QStringLiteral("lte"),
                                                  QStringLiteral("like"), QStringLiteral("ilike")};
    if (comparisons.count(f.op)) {
        f.values = {value};
    } else if (f.op == QLatin1String("in")) {
        if (!value.startsWith(QLatin1Char('(')) || !value.endsWith(QLatin1Char(')'))) {
            parseError(QStringLiteral("failed to parse filter (%1)").arg(expression));
        }
        const QString inside = value.mid(1, value.size() - 2);
        if (!inside.isEmpty()) {
            for (const QString& item : splitTopLevel(inside)) f.values.append(unquote(item));
        }
    } else if (f.op == QLatin1String("is")) {
        static const std::set<QString> states = {QStringLiteral("null"), QStringLiteral("true"),
                                                 QStringLiteral("false"),
                                                 QStringLiteral("unknown")};
        if (!states.count(value.toLower())) {
            parseError(QStringLiteral("failed to parse filter (%1)").arg(expression));
        }
        f.values = {value.toLower()};
    } else {
        parseError(QStringLiteral("unknown operator \"%1\"").arg(f.op));
    }
    return f;
}

// "(a.eq.1,or(b.gt.2,c.lt.5))" under and/or.
Filter logicTree(Filter::Kind kind, bool negate, const QString& value) {
    if (!value.startsWith(QLatin1Char('(')) || !value.endsWith(QLatin1Char(')'))) {
        parseError(QStringLiteral("failed to parse logic tree (%1)").arg(value));
    }
    Filter tree;
    tree.kind = kind;
    tree.negate = negate;
    for (QString part : splitTopLevel(value.mid(1, value.size() - 2))) {
        bool negated = false;
        if (part.startsWith(QLatin1String("not.and(")) ||
            part.startsWith(QLatin1String("not.or("))) {
            negated = true;
            part = part.mid(4);
        }
        if (part.startsWith(QLatin1String("and("))) {
            tree.children.push_back(logicTree(Filter::Kind::And, negated, part.mid(3)));
        } else if (part.startsWith(QLatin1String("or("))) {
            tree.children.push_back(logicTree(Filter::Kind::Or, negated, part.mid(2)));
        } else {
            const auto dot = part.indexOf(QLatin1Char('.'));
            if (dot < 0) parseError(QStringLiteral("failed to parse logic tree (%1)").arg(value));
            tree.children.push_back(condition(part.left(dot), part.mid(dot + 1), true));
        }
    }
    return tree;
}

std::optional<long long> nonNegative(const HttpRequest& request, const QString& key) {
    if (!request.hasQuery(key)) return std::nullopt;
    bool ok = false;
    const long long v = request.queryValue(key).toLongLong(&ok);
    if (!ok || v < 0) parseError(QStringLiteral("\"%1\" must be a non-negative number").arg(key));
    return v;
}

}  // namespace

bool isReservedKey(const QString& key) {
    static const std::set<QString> reserved = {
        QStringLiteral("select"), QStringLiteral("order"),       QStringLiteral("limit"),
        QStringLiteral("offset"), QStringLiteral("on_conflict"), QStringLiteral("columns"),
        QStringLiteral("apikey")};
    return reserved.count(key) > 0;
}

std::vector<Filter> parseFilters(const HttpRequest& request) {
    std::vector<Filter> out;
    for (const auto& [key, value] : request.query) {
        if (isReservedKey(key)) continue;
        if (key == QLatin1String("or") || key == QLatin1String("and")) {
            out.push_back(logicTree(
                key == QLatin1String("and") ? Filter::Kind::And : Filter::Kind::Or, false, value));
        } else if (key == QLatin1String("not.or") || key == QLatin1String("not.and")) {
            out.push_back(
                logicTree(key == QLatin1String("not.and") ? Filter::Kind::And : Filter::Kind::Or,
                          true, value));
        } else if (key.contains(QLatin1Char('.'))) {
            parseError(QStringLiteral("filters on embedded resources are not supported"), key);
        } else {
            out.push_back(condition(key, value, false));
        }
    }
    return out;
}

std::vector<OrderTerm> parseOrder(const QString& order) {
    std::vector<OrderTerm> out;
    if (order.isEmpty()) return out;
    for (const QString& term : order.split(QLatin1Char(','))) {
        const QStringList parts = term.split(QLatin1Char('.'));
        OrderTerm t;
        t.column = checkedName(parts.front());
        for (qsizetype i = 1; i < parts.size(); ++i) {
            if (parts[i] != QLatin1String("asc") && parts[i] != QLatin1String("desc") &&
                parts[i] != QLatin1String("nullsfirst") && parts[i] != QLatin1String("nullslast")) {
                parseError(QStringLiteral("failed to parse order (%1)").arg(order));
            }
            t.modifiers.append(parts[i]);
        }
        out.push_back(std::move(t));
    }
    return out;
}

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

json::value requestBody(const HttpRequest& request) {
    auto body = parseJsonBody(request.body);
    if (!body) refuse(400, "PGRST102", QStringLiteral("Empty or invalid json"));
    return std::move(*body);
}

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
    for (const QString& c : out) checkedName(c);
    return out;
}

}  // namespace korvina::localbackend::rest
