#pragma once

#include "app/base/json.h"
#include "app/core/backend/http_request.h"

#include <QList>
#include <QString>

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

namespace korvina::core::backend {

enum class Direction { Ascending, Descending };
enum class Nulls { Default, First, Last };
enum class CountMode { None, Exact, Planned, Estimated };
enum class IsValue { Null, True, False, Unknown };
// What the answer's data is: all rows (an array), exactly one row (an object; anything else is
// the service's 406 PGRST116), or at most one row (an object or null).
enum class Returning { Many, Single, MaybeSingle };

// A filter value, written as its text: numbers as digits, booleans as true/false.
class FilterValue {
public:
    FilterValue(const QString& text) : m_text(text) {}  // NOLINT: implicit on purpose
    FilterValue(const char* text) : m_text(QString::fromUtf8(text)) {}
    template <std::integral T>
    requires(!std::same_as<T, bool>) FilterValue(T v) : m_text(QString::number(v)) {}
    FilterValue(double v) : m_text(QString::number(v, 'g', 17)) {}
    FilterValue(bool v) : m_text(v ? QStringLiteral("true") : QStringLiteral("false")) {}
    [[nodiscard]] const QString& text() const { return m_text; }

private:
    QString m_text;
};

struct UpsertOptions {
    QString onConflict;             // comma-separated unique columns; empty for the primary key
    bool ignoreDuplicates = false;  // false: merge duplicates (update the existing row)
};

// One REST request to a table, built like the hosted service's own query builder:
//   Query::from("company_members").select("company_id, role, companies(*)")
//       .eq("user_id", uid).limit(1).maybeSingle()
// Table and column names must be plain identifiers (std::invalid_argument otherwise); every
// value is percent-encoded in the query string. Calls append parameters in call order.
class Query {
public:
    [[nodiscard]] static Query from(std::string_view table);

    // For a read: the columns and embeds ("*", "id, name, companies(*)"); whitespace outside
    // double quotes is dropped. After insert/upsert/update/remove: ask for the written rows
    // back with these columns (Prefer: return=representation).
    Query& select(std::string_view columns = "*");

    // POST of one object or an array of objects. For arrays the union of keys is sent as
    // `columns`; `missingAsDefault` lets absent keys take their column defaults.
    Query& insert(json::value rows, bool missingAsDefault = false);
    // POST with Prefer: resolution=merge-duplicates (or ignore-duplicates) and on_conflict.
    Query& upsert(json::value rows, UpsertOptions options = {});
    // PATCH of the rows the filters select.
    Query& update(json::object changes);
    // DELETE of the rows the filters select.
    Query& remove();

    Query& eq(std::string_view column, const FilterValue& value);
    Query& neq(std::string_view column, const FilterValue& value);
    Query& gt(std::string_view column, const FilterValue& value);
    Query& gte(std::string_view column, const FilterValue& value);
    Query& lt(std::string_view column, const FilterValue& value);
    Query& lte(std::string_view column, const FilterValue& value);
    // Patterns are sent verbatim ("%" and "*" are wildcards).
    Query& like(std::string_view column, const QString& pattern);
    Query& ilike(std::string_view column, const QString& pattern);
    // in.(a,b): values holding , ( ) " \ or blanks are double-quoted with " and \ escaped.
    Query& in(std::string_view column, const QList<FilterValue>& values);
    Query& is(std::string_view column, IsValue value);

    // Appends one key to the `order` parameter: order=a.desc.nullslast,b.asc
    Query& order(std::string_view column, Direction direction = Direction::Ascending,
                 Nulls nulls = Nulls::Default);
    Query& limit(std::int64_t count);
    // Rows from..to, both inclusive and counted from 0 (offset and limit).
    Query& range(std::int64_t from, std::int64_t to);
    Query& single();
    Query& maybeSingle();
    Query& count(CountMode mode = CountMode::Exact);

    // The request without credentials (see authorize()).
    [[nodiscard]] HttpRequest toRequest(const QString& schema = QStringLiteral("public")) const;

    [[nodiscard]] const QString& table() const { return m_table; }
    [[nodiscard]] Returning returning() const { return m_returning; }
    [[nodiscard]] CountMode countMode() const { return m_count; }

private:
    enum class Method { Select, Insert, Upsert, Update, Delete };
    explicit Query(QString table) : m_table(std::move(table)) {}
    Query& filter(std::string_view column, const char* op, const QString& value);

    QString m_table;
    Method m_method = Method::Select;
    QueryString m_params;
    json::value m_body;
    bool m_returnRows = false;
    bool m_missingAsDefault = false;
    bool m_ignoreDuplicates = false;
    Returning m_returning = Returning::Many;
    CountMode m_count = CountMode::None;
};

// What a REST call answered.
struct RestResult {
    json::value data;                   // rows, one row, or null (no body)
    std::optional<std::int64_t> count;  // the total when a count was asked for and given
    int status = 0;
};

// Reads an answer to `query`: error statuses become BackendError (service Rest); a body that
// is not JSON is InvalidAnswer; at-most-one queries unwrap the array (more than one row is
// the service's own 406 PGRST116 error); the count comes from Content-Range.
[[nodiscard]] RestResult readRestAnswer(const Query& query, const HttpResponse& response);

// POST rest/v1/rpc/<name> with the named arguments as a JSON object ({} for none).
[[nodiscard]] HttpRequest buildRpcRequest(std::string_view name, const json::object& args,
                                          const QString& schema = QStringLiteral("public"));
// The procedure's result: the JSON body, or null for an empty one (void procedures answer 204).
[[nodiscard]] json::value readRpcAnswer(const HttpResponse& response);

}  // namespace korvina::core::backend
