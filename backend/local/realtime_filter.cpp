#include "realtime_filter.h"

#include "http.h"

#include <QHash>

#include <algorithm>

namespace korvina::localbackend::realtime {

namespace json = boost::json;

namespace {

QString text(const json::value* v) {
    return v && v->is_string() ? QString::fromUtf8(v->as_string().c_str()) : QString();
}

// The values of "in.(a,b,"c,d")": separated by commas outside double quotes.
QStringList splitList(const QString& list) {
    QStringList out;
    QString current;
    bool quoted = false;
    for (int i = 0; i < list.size(); ++i) {
        const QChar c = list[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (c == '\\' && quoted && i + 1 < list.size()) {
            current += list[++i];
        } else if (c == ',' && !quoted) {
            out.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    out.append(current);
    return out;
}

// The conditions of a filter: split at commas outside parentheses and quoted values, as the
// service splits them. A quote opens a value only after '.', '(' or ','.
QStringList splitConditions(const QString& filter) {
    QStringList out;
    QString current;
    int depth = 0;
    bool quoted = false;
    QChar previous;
    for (int i = 0; i < filter.size(); ++i) {
        const QChar c = filter[i];
        if (quoted) {
            current += c;
            if (c == '\\' && i + 1 < filter.size()) {
                current += filter[++i];
            } else if (c == '"') {
                quoted = false;
            }
        } else if (c == '"' && (previous == '.' || previous == '(' || previous == ',')) {
            quoted = true;
            current += c;
        } else if (c == '(') {
            ++depth;
            current += c;
        } else if (c == ')') {
            depth = std::max(0, depth - 1);
            current += c;
        } else if (c == ',' && depth == 0) {
            out.append(current);
            current.clear();
        } else {
            current += c;
        }
        previous = c;
    }
    out.append(current);
    return out;
}

}  // namespace

std::optional<ChangeParams> parseChangeParams(const json::object& params, QString& error) {
    ChangeParams out;
    out.event = text(params.if_contains("event")).toUpper();
    if (out.event != "*" && out.event != "INSERT" && out.event != "UPDATE" &&
        out.event != "DELETE") {
        error = QStringLiteral("invalid event: %1").arg(out.event);
        return std::nullopt;
    }
    out.schema = text(params.if_contains("schema"));
    if (out.schema.isEmpty()) out.schema = QStringLiteral("public");
    out.table = text(params.if_contains("table"));
    if (out.table == "*") out.table.clear();
    out.filter = text(params.if_contains("filter"));
    return out;
}

std::optional<ChangeFilter> parseChangeFilter(const QString& filter, QString& error) {
    // One condition only; the rest would otherwise be read as part of the first one's value and
    // the filter would never match.
    if (splitConditions(filter).size() > 1) {
        error = QStringLiteral("more than one condition: %1").arg(filter);
        return std::nullopt;
    }
    const auto eq = filter.indexOf('=');
    const auto dot = filter.indexOf('.', eq + 1);
    if (eq <= 0 || dot < 0) {
        error = QStringLiteral("invalid filter: %1").arg(filter);
        return std::nullopt;
    }
    ChangeFilter f;
    f.column = filter.left(eq);
    f.op = filter.mid(eq + 1, dot - eq - 1);
    const QString value = filter.mid(dot + 1);
    if (f.op == "in") {
        if (!value.startsWith('(') || !value.endsWith(')')) {
            error = QStringLiteral("invalid filter: %1").arg(filter);
            return std::nullopt;
        }
        f.values = splitList(value.mid(1, value.size() - 2));
    } else if (!comparisonOperator(f.op).isEmpty()) {
        f.values = {value};
    } else {
        error = QStringLiteral("invalid filter operator: %1").arg(f.op);
        return std::nullopt;
    }
    return f;
}

QByteArray comparisonOperator(const QString& op) {
    if (op == "eq") return "=";
    if (op == "neq") return "<>";
    if (op == "lt") return "<";
    if (op == "lte") return "<=";
    if (op == "gt") return ">";
    if (op == "gte") return ">=";
    return {};
}

std::int64_t subscriptionId(const json::object& params) {
    return qHash(localbackend::serialize(json::value(params)), 0) & 0x7fffffff;
}

}  // namespace korvina::localbackend::realtime
