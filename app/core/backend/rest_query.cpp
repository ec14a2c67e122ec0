#include "app/core/backend/rest_query.h"

#include <set>
#include <stdexcept>
#include <string>

namespace korvina::core::backend {

namespace {

// A column, optionally prefixed by embedded resources ("companies.name").
void requireColumn(std::string_view column) {
    std::size_t start = 0;
    for (;;) {
        const auto dot = column.find('.', start);
        requireIdentifier(column.substr(start, dot == std::string_view::npos ? dot : dot - start),
                          "column");
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
}

// Drops whitespace outside double quotes, as the service's client does, and keeps the list to
// the characters a select list of constants can hold.
QString cleanSelect(std::string_view columns) {
    QString out;
    bool quoted = false;
    for (const char c : columns) {
        if (c == '"') quoted = !quoted;
        if (!quoted && (c == ' ' || c == '\t' || c == '\n' || c == '\r')) continue;
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                             (c >= '0' && c <= '9') || c == '_' || c == '*' || c == '(' ||
                             c == ')' || c == ',' || c == ':' || c == '!' || c == '.' || c == '-' ||
                             c == '>' || c == '"' || (quoted && c == ' ');
        if (!allowed) {
            throw std::invalid_argument("select list holds an unexpected character: " +
                                        std::string(columns));
        }
        out.append(QLatin1Char(c));
    }
    return out;
}

QString quoteListValue(const QString& v) {
    static const QString special = QStringLiteral(",()\"\\ ");
    bool needs = v.isEmpty();
    for (const QChar c : v) {
        if (special.contains(c)) needs = true;
    }
    if (!needs) return v;
    QString escaped = v;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

const char* countText(CountMode m) {
    switch (m) {
        case CountMode::Exact:
            return "count=exact";
        case CountMode::Planned:
            return "count=planned";
        case CountMode::Estimated:
            return "count=estimated";
        case CountMode::None:
            break;
    }
    return nullptr;
}

}  // namespace

Query Query::from(std::string_view table) {
    requireIdentifier(table, "table");
    return Query(QString::fromUtf8(table.data(), static_cast<qsizetype>(table.size())));
}

Query& Query::select(std::string_view columns) {
    m_params.set(QStringLiteral("select"), cleanSelect(columns));
    if (m_method != Method::Select) m_returnRows = true;
    return *this;
}

Query& Query::insert(json::value rows, bool missingAsDefault) {
    m_method = Method::Insert;
    m_missingAsDefault = missingAsDefault;
    if (rows.is_array()) {
        // The union of keys, in the order first seen, so every row fills the same columns.
        QStringList names;
        std::set<std::string> seen;
        for (const auto& row : rows.get_array()) {
            if (!row.is_object()) continue;
            for (const auto& kv : row.get_object()) {
                const std::string key(kv.key());
                if (seen.insert(key).second) {
                    requireIdentifier(key, "column");
                    names.append(QLatin1Char('"') + QString::fromStdString(key) + QLatin1Char('"'));
                }
            }
        }
        m_params.set(QStringLiteral("columns"), names.join(QLatin1Char(',')));
    }
    m_body = std::move(rows);
    return *this;
}

Query& Query::upsert(json::value rows, UpsertOptions options) {
    insert(std::move(rows));
    m_method = Method::Upsert;
    m_ignoreDuplicates = options.ignoreDuplicates;
    if (!options.onConflict.isEmpty()) {
        for (const QString& c : options.onConflict.split(QLatin1Char(','))) {
            requireIdentifier(c.trimmed().toStdString(), "conflict column");
        }
        QString cleaned = options.onConflict;
        cleaned.remove(QLatin1Char(' '));
        m_params.set(QStringLiteral("on_conflict"), cleaned);
    }
    return *this;
}

Query& Query::update(json::object changes) {
    m_method = Method::Update;
    m_body = std::move(changes);
    return *this;
}

Query& Query::remove() {
    m_method = Method::Delete;
    m_body = nullptr;
    return *this;
}

Query& Query::filter(std::string_view column, const char* op, const QString& value) {
    requireColumn(column);
    m_params.append(QString::fromUtf8(column.data(), static_cast<qsizetype>(column.size())),
                    QString::fromLatin1(op) + QLatin1Char('.') + value);
    return *this;
}

Query& Query::eq(std::string_view c, const FilterValue& v) {
    return filter(c, "eq", v.text());
}
Query& Query::neq(std::string_view c, const FilterValue& v) {
    return filter(c, "neq", v.text());
}
Query& Query::gt(std::string_view c, const FilterValue& v) {
    return filter(c, "gt", v.text());
}
Query& Query::gte(std::string_view c, const FilterValue& v) {
    return filter(c, "gte", v.text());
}
Query& Query::lt(std::string_view c, const FilterValue& v) {
    return filter(c, "lt", v.text());
}
Query& Query::lte(std::string_view c, const FilterValue& v) {
    return filter(c, "lte", v.text());
}
Query& Query::like(std::string_view c, const QString& p) {
    return filter(c, "like", p);
}
Query& Query::ilike(std::string_view c, const QString& p) {
    return filter(c, "ilike", p);
}

Query& Query::in(std::string_view column, const QList<FilterValue>& values) {
    QStringList parts;
    for (const auto& v : values) parts.append(quoteListValue(v.text()));
    return filter(column, "in", QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')'));
}

Query& Query::is(std::string_view column, IsValue value) {
    switch (value) {
        case IsValue::Null:
            return filter(column, "is", QStringLiteral("null"));
        case IsValue::True:
            return filter(column, "is", QStringLiteral("true"));
        case IsValue::False:
            return filter(column, "is", QStringLiteral("false"));
        case IsValue::Unknown:
            return filter(column, "is", QStringLiteral("unknown"));
    }
    return *this;
}

Query& Query::order(std::string_view column, Direction direction, Nulls nulls) {
    requireColumn(column);
    QString key = QString::fromUtf8(column.data(), static_cast<qsizetype>(column.size()));
    key += direction == Direction::Ascending ? QStringLiteral(".asc") : QStringLiteral(".desc");
    if (nulls == Nulls::First) key += QStringLiteral(".nullsfirst");
    if (nulls == Nulls::Last) key += QStringLiteral(".nullslast");
    const auto existing = m_params.value(QStringLiteral("order"));
    m_params.set(QStringLiteral("order"), existing ? *existing + QLatin1Char(',') + key : key);
    return *this;
}

Query& Query::limit(std::int64_t count) {
    m_params.set(QStringLiteral("limit"), QString::number(count));
    return *this;
}

Query& Query::range(std::int64_t from, std::int64_t to) {
    m_params.set(QStringLiteral("offset"), QString::number(from));
    m_params.set(QStringLiteral("limit"), QString::number(to - from + 1));
    return *this;
}

Query& Query::single() {
    m_returning = Returning::Single;
    return *this;
}

Query& Query::maybeSingle() {
    m_returning = Returning::MaybeSingle;
    return *this;
}

Query& Query::count(CountMode mode) {
    m_count = mode;
    return *this;
}

HttpRequest Query::toRequest(const QString& schema) const {
    HttpRequest r;
    r.path = "rest/v1/" + m_table.toUtf8();
    r.query = m_params.encoded();
    QStringList prefer;
    switch (m_method) {
        case Method::Select:
            r.method = "GET";
            break;
        case Method::Insert:
            r.method = "POST";
            break;
        case Method::Upsert:
            r.method = "POST";
            prefer.append(m_ignoreDuplicates ? QStringLiteral("resolution=ignore-duplicates")
                                             : QStringLiteral("resolution=merge-duplicates"));
            break;
        case Method::Update:
            r.method = "PATCH";
            break;
        case Method::Delete:
            r.method = "DELETE";
            break;
    }
    if (const char* c = countText(m_count)) prefer.append(QString::fromLatin1(c));
    if (m_missingAsDefault) prefer.append(QStringLiteral("missing=default"));
    if (m_returnRows) prefer.append(QStringLiteral("return=representation"));

    if (m_method == Method::Select) {
        r.setHeader("Accept-Profile", schema.toUtf8());
    } else {
        r.setHeader("Content-Profile", schema.toUtf8());
        r.setHeader("Content-Type", "application/json");
    }
    if (m_returning == Returning::Single)
        r.setHeader("Accept", "application/vnd.pgrst.object+json");
    if (!prefer.isEmpty()) r.setHeader("Prefer", prefer.join(QStringLiteral(", ")).toUtf8());
    r.setHeader("X-Client-Info", "korvina-cpp/0.1");
    if (m_method == Method::Insert || m_method == Method::Upsert || m_method == Method::Update) {
        r.body = base::serializeJson(m_body);
    }
    return r;
}

namespace {

std::optional<std::int64_t> countFromContentRange(const HttpResponse& response) {
    const auto header = response.header("Content-Range");
    if (!header) return std::nullopt;
    const auto slash = header->lastIndexOf('/');
    if (slash < 0) return std::nullopt;
    bool ok = false;
    const qint64 total = header->mid(slash + 1).trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return total;
}

}  // namespace

RestResult readRestAnswer(const Query& query, const HttpResponse& response) {
    if (!response.isSuccess()) {
        throw errorFromAnswer(Service::Rest, response.status, response.headers, response.body);
    }
    RestResult result;
    result.status = response.status;
    if (!response.body.trimmed().isEmpty()) {
        try {
            result.data = base::parseJson(response.body);
        } catch (const base::JsonError&) {
            throw BackendError::invalidAnswer(Service::Rest, response.status,
                                              QStringLiteral("rows of ") + query.table());
        }
    }
    if (query.returning() == Returning::MaybeSingle && result.data.is_array()) {
        auto& rows = result.data.get_array();
        if (rows.size() > 1) {
            BackendError::Answer a;
            a.httpStatus = 406;
            a.code = QStringLiteral("PGRST116");
            a.message = QStringLiteral("Cannot coerce the result to a single JSON object");
            a.details = QStringLiteral("The result contains %1 rows").arg(rows.size());
            throw BackendError::answered(Service::Rest, std::move(a));
        }
        json::value one = rows.empty() ? json::value(nullptr) : rows.front();
        result.data = std::move(one);
    }
    if (query.countMode() != CountMode::None) result.count = countFromContentRange(response);
    return result;
}

HttpRequest buildRpcRequest(std::string_view name, const json::object& args,
                            const QString& schema) {
    requireIdentifier(name, "procedure");
    HttpRequest r;
    r.method = "POST";
    r.path = "rest/v1/rpc/" + QByteArray(name.data(), static_cast<qsizetype>(name.size()));
    r.setHeader("Content-Profile", schema.toUtf8());
    r.setHeader("Content-Type", "application/json");
    r.setHeader("X-Client-Info", "korvina-cpp/0.1");
    r.body = base::serializeJson(args);
    return r;
}

json::value readRpcAnswer(const HttpResponse& response) {
    if (!response.isSuccess()) {
        throw errorFromAnswer(Service::Rest, response.status, response.headers, response.body);
    }
    if (response.body.trimmed().isEmpty()) return nullptr;
    try {
        return base::parseJson(response.body);
    } catch (const base::JsonError&) {
        throw BackendError::invalidAnswer(Service::Rest, response.status,
                                          QStringLiteral("procedure result"));
    }
}

}  // namespace korvina::core::backend
