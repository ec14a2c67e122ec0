#include "rest_sql.h"

#include <map>

namespace korvina::localbackend::rest {

QByteArray ident(const QString& name) {
    return quoteIdent(checkedName(name));
}

QByteArray quotedList(const QStringList& names, const QByteArray& prefix) {
    QList<QByteArray> out;
    for (const QString& n : names) out.append(prefix + ident(n));
    return out.join(", ");
}

QByteArray Binds::add(const QByteArray& value) {
    m_params.emplace_back(value);
    return "$" + QByteArray::number(qsizetype(m_params.size()));
}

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

namespace {

QByteArray conditionSql(Binds& binds, const QByteArray& alias, const Filter& f) {
    static const std::map<QString, QByteArray> comparisons = {
        {QStringLiteral("eq"), "="},      {QStringLiteral("neq"), "<>"},
        {QStringLiteral("gt"), ">"},      {QStringLiteral("gte"), ">="},
        {QStringLiteral("lt"), "<"},      {QStringLiteral("lte"), "<="},
        {QStringLiteral("like"), "like"}, {QStringLiteral("ilike"), "ilike"}};
    const QByteArray column = alias + '.' + ident(f.column);
    QByteArray sql;
    if (const auto it = comparisons.find(f.op); it != comparisons.end()) {
        QString value = f.values.value(0);
        // The service takes * for % in patterns, which a URL carries more easily.
        if (f.op.endsWith(QLatin1String("like"))) value.replace(QLatin1Char('*'), QLatin1Char('%'));
        sql = column + ' ' + it->second + ' ' + binds.add(value.toUtf8());
    } else if (f.op == QLatin1String("in")) {
        sql = column + " = any(" + binds.add(arrayLiteral(f.values)) + ')';
    } else if (f.op == QLatin1String("is")) {
        sql = column + " is " + f.values.value(0).toLatin1();
    } else {
        parseError(QStringLiteral("unknown operator \"%1\"").arg(f.op));
    }
    return f.negate ? "not (" + sql + ')' : sql;
}

}  // namespace

QByteArray filterSql(Binds& binds, const QByteArray& alias, const Filter& filter) {
    if (filter.kind == Filter::Kind::Condition) return conditionSql(binds, alias, filter);
    QList<QByteArray> parts;
    for (const auto& child : filter.children) parts.append(filterSql(binds, alias, child));
    const QByteArray joined =
        '(' + parts.join(filter.kind == Filter::Kind::And ? " and " : " or ") + ')';
    return filter.negate ? "not " + joined : joined;
}

QByteArray whereClause(Binds& binds, const std::vector<Filter>& filters, const QByteArray& alias) {
    QList<QByteArray> conditions;
    for (const auto& f : filters) conditions.append(filterSql(binds, alias, f));
    return conditions.isEmpty() ? QByteArray() : " where " + conditions.join(" and ");
}

QByteArray orderClause(const std::vector<OrderTerm>& terms, const QByteArray& alias) {
    if (terms.empty()) return {};
    static const std::map<QString, QByteArray> modifiers = {
        {QStringLiteral("asc"), " asc"},
        {QStringLiteral("desc"), " desc"},
        {QStringLiteral("nullsfirst"), " nulls first"},
        {QStringLiteral("nullslast"), " nulls last"}};
    QList<QByteArray> keys;
    for (const auto& term : terms) {
        QByteArray key = alias + '.' + ident(term.column);
        for (const QString& m : term.modifiers) key += modifiers.at(m);
        keys.append(key);
    }
    return " order by " + keys.join(", ");
}

QByteArray windowClause(const Window& w) {
    QByteArray out;
    if (w.limit) out += " limit " + QByteArray::number(*w.limit);
    if (w.offset) out += " offset " + QByteArray::number(w.offset);
    return out;
}

QByteArray rowsQuery(const QByteArray& rowsSql, const QByteArray& extraColumn) {
    return "select count(*)::text, coalesce(json_agg(_s), '[]')::text, (json_agg(_s) -> "
           "0)::text, " +
           extraColumn + "::text from (" + rowsSql + ") as _s";
}

QByteArray SelectBuilder::list(const Table& table, const QByteArray& alias,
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

QByteArray SelectBuilder::embed(const Table& parent, const QByteArray& parentAlias,
                                const SelectItem& item) {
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
                             child->sql() + " as " + alias + " where " + conditions.join(" and ");
    if (toOne) return "(select row_to_json(" + row + ") from (" + inner + ") as " + row + ")";
    return "(select coalesce(json_agg(" + row + "), '[]') from (" + inner + ") as " + row + ")";
}

}  // namespace korvina::localbackend::rest
