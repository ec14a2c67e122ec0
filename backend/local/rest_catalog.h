#pragma once

#include "pg.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// What the REST interface reads from the catalog of the public schema: tables, their keys and
// foreign keys, and the stored procedures with their inputs.
namespace korvina::localbackend::rest {

struct Table {
    QString name;
    QByteArray oid;
    [[nodiscard]] QByteArray sql() const { return "\"public\"." + quoteIdent(name); }
};

std::optional<Table> findTable(PgConnection& db, const QString& name);
// The table, or the service's refusal (404 PGRST205).
Table requireTable(PgConnection& db, const QString& name);
// The primary key columns in key order.
QStringList primaryKey(PgConnection& db, const Table& table);

struct ForeignKey {
    QString name;
    QByteArray fromOid;  // the table holding the key
    QByteArray toOid;    // the table it references
    QStringList fromColumns;
    QStringList toColumns;
};

// The foreign keys from either table to the other, by name.
std::vector<ForeignKey> foreignKeysBetween(PgConnection& db, const Table& a, const Table& b);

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

// Every function of that name in the public schema.
std::vector<Function> findFunctions(PgConnection& db, const QString& name);

}  // namespace korvina::localbackend::rest
