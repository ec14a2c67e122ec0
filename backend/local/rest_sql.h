#pragma once

#include "pg.h"
#include "rest_catalog.h"
#include "rest_request.h"

#include <QByteArray>
#include <QStringList>

#include <vector>

// The SQL of a REST request: every value a bind parameter, every name checked and quoted.
namespace korvina::localbackend::rest {

// A quoted identifier; anything but a plain name is refused.
QByteArray ident(const QString& name);
// The names quoted and joined by ", ", each after `prefix`.
QByteArray quotedList(const QStringList& names, const QByteArray& prefix = {});

// Collects bind values and hands out their placeholders.
class Binds {
public:
    QByteArray add(const QByteArray& value);
    [[nodiscard]] const PgParams& params() const { return m_params; }

private:
    PgParams m_params;
};

// The text of a PostgreSQL array literal holding the values, each quoted.
QByteArray arrayLiteral(const QStringList& values);

// The condition (or tree) on the columns of the relation the query names `alias`.
QByteArray filterSql(Binds& binds, const QByteArray& alias, const Filter& filter);
// " where ..." for the filters, or nothing.
QByteArray whereClause(Binds& binds, const std::vector<Filter>& filters, const QByteArray& alias);
// " order by ..." for the terms, or nothing.
QByteArray orderClause(const std::vector<OrderTerm>& terms, const QByteArray& alias);
QByteArray windowClause(const Window& w);

// Wraps the statement that yields rows into one returning their count, all of them as a JSON
// array, the first one, and `extraColumn`.
QByteArray rowsQuery(const QByteArray& rowsSql, const QByteArray& extraColumn = "null");

// The select list of select= items, with embeds as subqueries along the foreign keys.
class SelectBuilder {
public:
    explicit SelectBuilder(PgConnection& db) : m_db(db) {}

    // The select list of `items` over `table`, which the query names `alias`.
    QByteArray list(const Table& table, const QByteArray& alias,
                    const std::vector<SelectItem>& items);

private:
    QByteArray embed(const Table& parent, const QByteArray& parentAlias, const SelectItem& item);

    PgConnection& m_db;
    int m_counter = 0;
};

}  // namespace korvina::localbackend::rest
