// How the realtime hub reads the postgres_changes entries of a channel join, without a
// database.
#include "realtime_filter.h"

#include <gtest/gtest.h>

namespace korvina::localbackend::realtime {
namespace {

namespace json = boost::json;

TEST(RealtimeFilterTest, entriesNameEventSchemaAndTable) {
    struct Case {
        const char* params;
        const char* read;   // event schema table "filter"
        const char* error;  // or the refusal
    };
    const std::vector<Case> cases = {
        {R"({"event":"*","schema":"public","table":"orders"})", "* public orders \"\"", nullptr},
        {R"({"event":"insert","table":"orders"})", "INSERT public orders \"\"", nullptr},
        {R"({"event":"Delete","schema":"public","table":"*","filter":"id=eq.1"})",
         "DELETE public  \"id=eq.1\"", nullptr},
        {R"({"event":"UPDATE","schema":"private"})", "UPDATE private  \"\"", nullptr},
        {R"({"event":"TRUNCATE","table":"orders"})", nullptr, "invalid event: TRUNCATE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.params);
        QString error;
        const auto read = parseChangeParams(json::parse(c.params).as_object(), error);
        if (c.error) {
            EXPECT_FALSE(read);
            EXPECT_EQ(error.toStdString(), c.error);
        } else {
            ASSERT_TRUE(read) << error.toStdString();
            EXPECT_EQ(QStringLiteral("%1 %2 %3 \"%4\"")
                          .arg(read->event, read->schema, read->table, read->filter)
                          .toStdString(),
                      c.read);
        }
    }
}

// The hub applies one condition; more are refused rather than read as one value.
TEST(RealtimeFilterTest, filtersAreOneComparisonOrAnInList) {
    struct Case {
        const char* filter;
        const char* read;   // column op [values]
        const char* error;  // or the refusal
    };
    const std::vector<Case> cases = {
        {"company_id=eq.5b0c", "company_id eq [5b0c]", nullptr},
        {"qty=gte.2.5", "qty gte [2.5]", nullptr},
        {"status=neq.done", "status neq [done]", nullptr},
        {"n=lt.0", "n lt [0]", nullptr},
        {"n=lte.0", "n lte [0]", nullptr},
        {"n=gt.0", "n gt [0]", nullptr},
        {"name=eq.a=b.c", "name eq [a=b.c]", nullptr},
        {"id=in.(1,2,3)", "id in [1|2|3]", nullptr},
        {"name=in.(\"a,b\",c)", "name in [a,b|c]", nullptr},
        {"name=in.(\"a\\\"b\")", "name in [a\"b]", nullptr},
        {"name=in.()", "name in []", nullptr},
        {"name=eq.\"a,b\"", "name eq [\"a,b\"]", nullptr},
        {"id=in.(1,2),name=eq.x", nullptr, "more than one condition: id=in.(1,2),name=eq.x"},
        {"company_id=eq.1,name=eq.2", nullptr,
         "more than one condition: company_id=eq.1,name=eq.2"},
        {"name=eq.a,b", nullptr, "more than one condition: name=eq.a,b"},
        {"name=eq.x\"a,b\"", nullptr, "more than one condition: name=eq.x\"a,b\""},
        {"id=in.1,2", nullptr, "more than one condition: id=in.1,2"},
        {"id=in.1", nullptr, "invalid filter: id=in.1"},
        {"id=like.a*", nullptr, "invalid filter operator: like"},
        {"id=not.eq.1", nullptr, "invalid filter operator: not"},
        {"id=eq", nullptr, "invalid filter: id=eq"},
        {"=eq.1", nullptr, "invalid filter: =eq.1"},
        {"undefined", nullptr, "invalid filter: undefined"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        QString error;
        const auto read = parseChangeFilter(QString::fromUtf8(c.filter), error);
        if (c.error) {
            EXPECT_FALSE(read);
            EXPECT_EQ(error.toStdString(), c.error);
        } else {
            ASSERT_TRUE(read) << error.toStdString();
            EXPECT_EQ(QStringLiteral("%1 %2 [%3]")
                          .arg(read->column, read->op, read->values.join(QLatin1Char('|')))
                          .toStdString(),
                      c.read);
        }
    }
}

TEST(RealtimeFilterTest, comparisonsHaveTheirSqlOperators) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"eq", "="}, {"neq", "<>"}, {"lt", "<"}, {"lte", "<="},
        {"gt", ">"}, {"gte", ">="}, {"in", ""},  {"like", ""}};
    for (const auto& [op, sql] : cases) {
        EXPECT_EQ(comparisonOperator(QString::fromLatin1(op)), QByteArray(sql)) << op;
    }
}

TEST(RealtimeFilterTest, subscriptionIdsFollowTheParams) {
    const auto a = json::parse(R"({"event":"*","schema":"public","table":"orders"})").as_object();
    const auto b = json::parse(R"({"event":"*","schema":"public","table":"items"})").as_object();
    EXPECT_EQ(subscriptionId(a), subscriptionId(json::object(a)));
    EXPECT_NE(subscriptionId(a), subscriptionId(b));
    EXPECT_GE(subscriptionId(a), 0);
    EXPECT_LE(subscriptionId(a), 0x7fffffff);
}

}  // namespace
}  // namespace korvina::localbackend::realtime
