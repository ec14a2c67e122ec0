#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <boost/json.hpp>

#include <cstdint>
#include <optional>

// What one postgres_changes entry of a channel join asks for, read without the database: the
// event, schema, table and the filter's condition. Whether the table and column exist and the
// values fit the column is the hub's to check.
namespace korvina::localbackend::realtime {

// "<column>=<op>.<value>"
struct ChangeFilter {
    QString column;
    QString op;          // eq, neq, lt, lte, gt, gte or in
    QStringList values;  // one value, or the list of in
};

struct ChangeParams {
    QString event;   // "*" or upper case
    QString schema;  // public when not given
    QString table;   // empty: every table of the schema
    QString filter;  // as sent; empty: every row
};

// The entry's event, schema and table; none, with the reason, for an event the service does
// not know.
std::optional<ChangeParams> parseChangeParams(const boost::json::object& params, QString& error);

// The filter's condition; none, with the reason, for one the hub cannot apply.
std::optional<ChangeFilter> parseChangeFilter(const QString& filter, QString& error);

// The SQL operator of a comparison (eq → "="); empty for in and unknown operators.
QByteArray comparisonOperator(const QString& op);

// The id the service gives a subscription: the same params, the same id.
std::int64_t subscriptionId(const boost::json::object& params);

}  // namespace korvina::localbackend::realtime
