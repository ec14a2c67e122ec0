// How the local backend reads a REST request (select lists, filters, order, window and
// preferences) and the SQL it makes of them, without a database.
#include "rest_request.h"
#include "rest_sql.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace korvina::localbackend::rest {
namespace {

// A request with the query as the hosted service's client encodes it.
HttpRequest requestWith(const QString& query,
                        std::vector<std::pair<QByteArray, QByteArray>> headers = {}) {
    HttpRequest r;
    r.method = "GET";
    QByteArray encoded;
    for (const QString& pair : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const auto eq = pair.indexOf(QLatin1Char('='));
        if (!encoded.isEmpty()) encoded += '&';
        encoded += QUrl::toPercentEncoding(pair.left(eq)) + '=' +
                   QUrl::toPercentEncoding(pair.mid(eq + 1));
    }
    r.query = parseQuery(encoded);
    r.headers = std::move(headers);
    return r;
}

// The refusal `run` throws, as "status code: message (details)"; empty when it throws none.
template <typename Run>
QString refusalOf(Run run) {
    try {
        run();
    } catch (const RestError& e) {
        return QStringLiteral("%1 %2: %3 (%4)")
            .arg(e.status)
            .arg(QString::fromLatin1(e.code), e.message, e.details);
    }
    return {};
}

QString describe(const std::vector<SelectItem>& items) {
    QStringList out;
    for (const auto& i : items) {
        if (i.star) {
            out.append(QStringLiteral("*"));
            continue;
        }
        QString text = i.alias == i.name ? i.name : i.alias + QLatin1Char('=') + i.name;
        if (!i.hint.isEmpty()) text += QLatin1Char('!') + i.hint;
        if (i.embed) text += QLatin1Char('{') + describe(i.children) + QLatin1Char('}');
        out.append(text);
    }
    return out.join(QStringLiteral(", "));
}

// The SQL of the request's filters with its bind values after a '|'.
QString whereOf(const HttpRequest& r) {
    Binds binds;
    QString out = QString::fromUtf8(whereClause(binds, parseFilters(r), "t"));
    for (const auto& p : binds.params()) out += QStringLiteral(" | ") + QString::fromUtf8(*p);
    return out;
}

TEST(RestRequestTest, selectListsNameColumnsAliasesAndEmbeds) {
    struct Case {
        const char* select;
        const char* items;    // as describe() writes them
        const char* refusal;  // part of the refusal instead
    };
    const std::vector<Case> cases = {
        {"", "*", nullptr},
        {"*", "*", nullptr},
        {"id,product_name", "id, product_name", nullptr},
        {"name:product_name,*", "name=product_name, *", nullptr},
        {"id,companies(*)", "id, companies{*}", nullptr},
        {"company:companies!members_company_fkey(id,name)",
         "company=companies!members_company_fkey{id, name}", nullptr},
        {"id,orders(id,order_items(*))", "id, orders{id, order_items{*}}", nullptr},
        {"id;drop table x", nullptr, "400 PGRST100: \"id;drop table x\" is not a valid name"},
        {"name:x y", nullptr, "is not a valid name"},
        {"id::text", nullptr, "casts, JSON paths and spreads are not supported"},
        {"data->>key", nullptr, "casts, JSON paths and spreads are not supported"},
        {"...companies(name)", nullptr, "casts, JSON paths and spreads are not supported"},
        {"companies!inner(*)", nullptr, "join modifiers of embeds are not supported"},
        {"companies(id", nullptr, "unbalanced parentheses"},
        {"companies(id)x", nullptr, "bad embed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.select);
        std::vector<SelectItem> items;
        const QString refusal =
            refusalOf([&] { items = parseSelect(QString::fromUtf8(c.select)); });
        if (c.refusal) {
            EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.refusal))) << refusal.toStdString();
        } else {
            EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
            EXPECT_EQ(describe(items).toStdString(), c.items);
        }
    }
}

TEST(RestRequestTest, filtersBecomeBoundConditionsInQueryOrder) {
    struct Case {
        const char* query;
        const char* sql;  // where clause | binds
    };
    const std::vector<Case> cases = {
        {"select=id&order=id&limit=5&offset=1&on_conflict=id&columns=id&apikey=k", ""},
        {"qty=gte.1&qty=lte.9", " where t.\"qty\" >= $1 and t.\"qty\" <= $2 | 1 | 9"},
        {"id=eq.a b", " where t.\"id\" = $1 | a b"},
        {"status=neq.done", " where t.\"status\" <> $1 | done"},
        {"n=gt.1&n=lt.3", " where t.\"n\" > $1 and t.\"n\" < $2 | 1 | 3"},
        // Values keep their dots; only the first dot ends the operator.
        {"ral=eq.RAL 9005.1", " where t.\"ral\" = $1 | RAL 9005.1"},
        {"name=like.*Alfa*", " where t.\"name\" like $1 | %Alfa%"},
        {"name=ilike.be%", " where t.\"name\" ilike $1 | be%"},
        {"name=in.(\"Gamma, mat\",delta)",
         " where t.\"name\" = any($1) | {\"Gamma, mat\",\"delta\"}"},
        {"name=in.()", " where t.\"name\" = any($1) | {}"},
        {"name=in.(\"a\\\"b\",c\\d)", " where t.\"name\" = any($1) | {\"a\\\"b\",\"c\\\\d\"}"},
        {"finish=is.null", " where t.\"finish\" is null"},
        {"is_primer=is.TRUE", " where t.\"is_primer\" is true"},
        {"finish=not.is.null", " where not (t.\"finish\" is null)"},
        {"id=not.in.(1,2)", " where not (t.\"id\" = any($1)) | {\"1\",\"2\"}"},
        // Inside logic trees a quoted value is unquoted; top-level values stay as sent.
        {"or=(name.eq.\"a,b\",qty.gt.2)", " where (t.\"name\" = $1 or t.\"qty\" > $2) | a,b | 2"},
        {"name=eq.\"a,b\"", " where t.\"name\" = $1 | \"a,b\""},
        {"or=(a.lt.18,and(b.gt.2,c.not.is.null))",
         " where (t.\"a\" < $1 or (t.\"b\" > $2 and not (t.\"c\" is null))) | 18 | 2"},
        {"not.and=(a.eq.1,b.eq.2)", " where not (t.\"a\" = $1 and t.\"b\" = $2) | 1 | 2"},
        {"and=(a.eq.1,not.or(b.eq.2,c.eq.3))",
         " where (t.\"a\" = $1 and not (t.\"b\" = $2 or t.\"c\" = $3)) | 1 | 2 | 3"},
        {"id=eq.1&or=(a.in.(x,\"y,z\"))",
         " where t.\"id\" = $1 and (t.\"a\" = any($2)) | 1 | {\"x\",\"y,z\"}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        QString sql;
        const QString refusal =
            refusalOf([&] { sql = whereOf(requestWith(QString::fromUtf8(c.query))); });
        EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
        EXPECT_EQ(sql.toStdString(), c.sql);
    }
}

TEST(RestRequestTest, filtersTheServiceCannotReadAreRefusedAsParseErrors) {
    struct Case {
        const char* query;
        const char* refusal;
    };
    const std::vector<Case> cases = {
        {"id=near.1", "400 PGRST100: unknown operator \"near\""},
        {"id=eq", "400 PGRST100: failed to parse filter (eq)"},
        {"id=not.eq", "failed to parse filter (not.eq)"},
        {"id=in.1,2", "failed to parse filter (in.1,2)"},
        {"id=is.maybe", "failed to parse filter (is.maybe)"},
        {"id;x=eq.1", "\"id;x\" is not a valid name"},
        {"companies.name=eq.x", "filters on embedded resources are not supported (companies.name)"},
        {"or=a.eq.1", "failed to parse logic tree (a.eq.1)"},
        {"or=(a)", "failed to parse logic tree ((a))"},
        {"or=(a.eq.1", "failed to parse logic tree"},
        {"or=(a.eq.\"x)", "unbalanced parentheses or quotes"},
        {"and=(a.bad.1)", "unknown operator \"bad\""},
        {"and=(1a.eq.1)", "\"1a\" is not a valid name"},
        // The first bad filter is the one reported.
        {"a=eq.1&b=bad.1&c;=eq.1", "unknown operator \"bad\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const QString refusal =
            refusalOf([&] { parseFilters(requestWith(QString::fromUtf8(c.query))); });
        EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.refusal))) << refusal.toStdString();
    }
}

TEST(RestRequestTest, orderTermsKeepTheirModifiersInTheGivenOrder) {
    struct Case {
        const char* order;
        const char* sql;      // the order clause
        const char* refusal;  // or part of the refusal
    };
    const std::vector<Case> cases = {
        {"", "", nullptr},
        {"id", " order by t.\"id\"", nullptr},
        {"created_at.desc.nullslast,id.asc",
         " order by t.\"created_at\" desc nulls last, t.\"id\" asc", nullptr},
        {"a.nullsfirst", " order by t.\"a\" nulls first", nullptr},
        {"a.up", nullptr, "400 PGRST100: failed to parse order (a.up)"},
        {"a,", nullptr, "\"\" is not a valid name"},
        {"a;b.desc", nullptr, "\"a;b\" is not a valid name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        QString sql;
        const QString refusal = refusalOf([&] {
            sql = QString::fromUtf8(orderClause(parseOrder(QString::fromUtf8(c.order)), "t"));
        });
        if (c.refusal) {
            EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.refusal))) << refusal.toStdString();
        } else {
            EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
            EXPECT_EQ(sql.toStdString(), c.sql);
        }
    }
}

TEST(RestRequestTest, windowComesFromLimitAndOffsetOrTheRangeHeader) {
    struct Case {
        const char* query;
        const char* range;  // Range header, or none
        const char* sql;    // the window clause
        const char* refusal;
    };
    const std::vector<Case> cases = {
        {"", nullptr, "", nullptr},
        {"limit=10", nullptr, " limit 10", nullptr},
        {"offset=20&limit=10", nullptr, " limit 10 offset 20", nullptr},
        {"offset=5", nullptr, " offset 5", nullptr},
        {"limit=0", nullptr, " limit 0", nullptr},
        // limit and offset win over the header.
        {"limit=3", "0-9", " limit 3", nullptr},
        {"", "0-9", " limit 10", nullptr},
        {"", "10-", " offset 10", nullptr},
        {"", "10-19", " limit 10 offset 10", nullptr},
        {"", "items=0-9", "", nullptr},
        {"", "9-5", nullptr, "416 PGRST103: Requested range not satisfiable"},
        {"limit=-1", nullptr, nullptr, "400 PGRST100: \"limit\" must be a non-negative number"},
        {"offset=x", nullptr, nullptr, "\"offset\" must be a non-negative number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.query) + " / " + (c.range ? c.range : "-"));
        std::vector<std::pair<QByteArray, QByteArray>> headers;
        if (c.range) headers.emplace_back("range", c.range);
        QString sql;
        const QString refusal = refusalOf([&] {
            sql = QString::fromUtf8(
                windowClause(windowOf(requestWith(QString::fromUtf8(c.query), headers))));
        });
        if (c.refusal) {
            EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.refusal))) << refusal.toStdString();
        } else {
            EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
            EXPECT_EQ(sql.toStdString(), c.sql);
        }
    }
}

TEST(RestRequestTest, preferencesAndSingularAnswersComeFromTheHeaders) {
    struct Case {
        const char* prefer;
        bool representation, count, ignore, merge;
    };
    const std::vector<Case> cases = {
        {"", false, false, false, false},
        {"return=representation", true, false, false, false},
        {"count=exact, return=representation", true, true, false, false},
        {"count=planned", false, true, false, false},
        {"resolution=merge-duplicates,return=minimal", false, false, false, true},
        {"resolution=ignore-duplicates", false, false, true, false},
        {"return=representation2", false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefer);
        const Preferences p = preferencesOf(requestWith({}, {{"prefer", c.prefer}}));
        EXPECT_EQ(p.representation, c.representation);
        EXPECT_EQ(p.count, c.count);
        EXPECT_EQ(p.ignoreDuplicates, c.ignore);
        EXPECT_EQ(p.mergeDuplicates, c.merge);
    }
    EXPECT_TRUE(wantsSingle(requestWith({}, {{"accept", "application/vnd.pgrst.object+json"}})));
    EXPECT_FALSE(wantsSingle(requestWith({}, {{"accept", "application/json"}})));
}

TEST(RestRequestTest, writtenColumnsComeFromColumnsOrTheKeysOfEveryRow) {
    const auto rows = boost::json::parse(R"([{"a":1,"b":2},{"c":3,"a":4}])").as_array();
    EXPECT_EQ(writtenColumns(requestWith({}), rows), QStringList({"a", "b", "c"}));
    EXPECT_EQ(writtenColumns(requestWith(QStringLiteral("columns=\"b\",\"a\"")), rows),
              QStringList({"b", "a"}));
    EXPECT_TRUE(refusalOf([&] {
                    writtenColumns(requestWith(QStringLiteral("columns=a,b;c")), rows);
                }).contains(QStringLiteral("\"b;c\" is not a valid name")));

    HttpRequest broken;
    broken.body = "{nope";
    EXPECT_TRUE(refusalOf([&] { requestBody(broken); }).startsWith(QStringLiteral("400 PGRST102")));
    broken.body = R"({"a":[1,2]})";
    EXPECT_TRUE(requestBody(broken).is_object());
}

TEST(RestRequestTest, topLevelSplitsAndUnquotingKeepQuotedText) {
    EXPECT_EQ(splitTopLevel(QStringLiteral("a,b(c,d),\"e,f\",g")),
              QStringList({"a", "b(c,d)", "\"e,f\"", "g"}));
    EXPECT_EQ(splitTopLevel(QStringLiteral("\"a\\\",b\",c")), QStringList({"\"a\\\",b\"", "c"}));
    EXPECT_EQ(splitTopLevel(QString()), QStringList({QString()}));
    EXPECT_TRUE(refusalOf([] {
                    splitTopLevel(QStringLiteral("a)("));
                }).contains(QStringLiteral("unbalanced parentheses")));
    EXPECT_EQ(unquote(QStringLiteral("\"a b\"")), QStringLiteral("a b"));
    EXPECT_EQ(unquote(QStringLiteral("\"a\\\"b\"")), QStringLiteral("a\"b"));
    EXPECT_EQ(unquote(QStringLiteral("\"a")), QStringLiteral("\"a"));
    EXPECT_EQ(unquote(QStringLiteral("plain")), QStringLiteral("plain"));
}

}  // namespace
}  // namespace korvina::localbackend::rest
