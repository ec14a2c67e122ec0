#include "rest_catalog.h"

#include "http.h"
#include "rest_request.h"

namespace korvina::localbackend::rest {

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

}  // namespace korvina::localbackend::rest
