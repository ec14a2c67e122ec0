#include "app/core/backend/rest_query.h"

#include <gtest/gtest.h>

#include <functional>

namespace korvina::core::backend {

namespace {
const QString uid = QStringLiteral("0b6f8c1e-1111-4222-8333-444455556666");
}

TEST(RestQuery, membershipReadEncodesTheSelectListAndAsksForOneRow) {
    const Query q = Query::from("company_members")
                        .select(
                            "company_id, role, can_view_statistics, display_name, "
                            "companies(*)")
                        .eq("user_id", uid)
                        .limit(1)
                        .maybeSingle();
    const HttpRequest r = q.toRequest();
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.path, "rest/v1/company_members");
    EXPECT_EQ(r.query,
              "select=company_id%2Crole%2Ccan_view_statistics%2Cdisplay_name%2Ccompanies%28*%29"
              "&user_id=eq." +
                  uid.toUtf8() + "&limit=1");
    EXPECT_EQ(r.header("Accept-Profile"), QByteArray("public"));
    EXPECT_FALSE(r.header("Accept").has_value());  // maybe-single unwraps on our side
    EXPECT_FALSE(r.header("Content-Type").has_value());
    EXPECT_TRUE(r.body.isEmpty());
}

TEST(RestQuery, ordersAreDescendingNullsLastListsAndLikePatternsArePercentEncoded) {
    struct Case {
        Query query;
        QByteArray expected;
    };
    const std::vector<Case> cases = {
        {Query::from("applicators")
             .select()
             .eq("company_id", "c1")
             .order("name", Direction::Descending, Nulls::Last),
         "select=*&company_id=eq.c1&order=name.desc.nullslast"},
        {Query::from("supplier_advertisements")
             .select()
             .order("display_order", Direction::Descending, Nulls::Last)
             .order("created_at", Direction::Descending, Nulls::Last),
         "select=*&order=display_order.desc.nullslast%2Ccreated_at.desc.nullslast"},
        {Query::from("orders")
             .select("order_number")
             .eq("company_id", "c1")
             .like("order_number", QStringLiteral("ZL/2026/%")),
         "select=order_number&company_id=eq.c1&order_number=like.ZL%2F2026%2F%25"},
        {Query::from("business_production_records")
             .select()
             .eq("company_id", "c1")
             .gt("id", "rec 10")
             .order("id", Direction::Ascending)
             .limit(500),
         "select=*&company_id=eq.c1&id=gt.rec+10&order=id.asc&limit=500"},
        {Query::from("business_partners")
             .select("id, name")
             .eq("active", true)
             .order("name", Direction::Ascending, Nulls::First)
             .range(10, 19),
         "select=id%2Cname&active=eq.true&order=name.asc.nullsfirst&offset=10&limit=10"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.query.toRequest().query, c.expected);
}

TEST(RestQuery, everyFilterOperatorAndValueKind) {
    struct Case {
        std::function<void(Query&)> add;
        QByteArray expected;
    };
    const std::vector<Case> cases = {
        {[](Query& q) { q.eq("a", 5); }, "a=eq.5"},
        {[](Query& q) { q.neq("a", "x&y=z"); }, "a=neq.x%26y%3Dz"},
        {[](Query& q) { q.gt("a", 2.5); }, "a=gt.2.5"},
        {[](Query& q) { q.gte("a", std::int64_t{9007199254740993}); }, "a=gte.9007199254740993"},
        {[](Query& q) { q.lt("a", "ą"); }, "a=lt.%C4%85"},
        {[](Query& q) { q.lte("a", false); }, "a=lte.false"},
        {[](Query& q) { q.ilike("a", QStringLiteral("*kowal*")); }, "a=ilike.*kowal*"},
        {[](Query& q) {
             q.in("a", {1, 2, 3});
         },
         "a=in.%281%2C2%2C3%29"},
        {[](Query& q) {
             q.in("a", {"a,b", "c", "say \"hi\""});
         },
         "a=in.%28%22a%2Cb%22%2Cc%2C%22say+%5C%22hi%5C%22%22%29"},
        {[](Query& q) { q.is("a", IsValue::Null); }, "a=is.null"},
        {[](Query& q) { q.is("a", IsValue::True); }, "a=is.true"},
        {[](Query& q) { q.gte("qty", 1).lte("qty", 9); }, "qty=gte.1&qty=lte.9"},
        {[](Query& q) { q.eq("companies.name", "X"); }, "companies.name=eq.X"},
    };
    for (const auto& c : cases) {
        Query q = Query::from("t");
        c.add(q);
        EXPECT_EQ(q.toRequest().query, c.expected);
    }
}

TEST(RestQuery, namesOutsideTheProgramsConstantsAreRefused) {
    EXPECT_THROW((void)Query::from("orders?select=*"), std::invalid_argument);
    EXPECT_THROW((void)Query::from("Orders"), std::invalid_argument);
    EXPECT_THROW((void)Query::from("").select(), std::invalid_argument);
    EXPECT_THROW(Query::from("orders").eq("id=eq.1&x", 1), std::invalid_argument);
    EXPECT_THROW(Query::from("orders").order("name;drop", Direction::Descending),
                 std::invalid_argument);
    EXPECT_THROW(Query::from("orders").select("id&limit=1"), std::invalid_argument);
    EXPECT_THROW((void)buildRpcRequest("create order", {}), std::invalid_argument);
}

TEST(RestQuery, upsertMergesDuplicatesAndNamesTheColumns) {
    json::array rows;
    rows.emplace_back(json::object{{"id", "i1"}, {"name", "Rama"}});
    rows.emplace_back(json::object{{"id", "i2"}, {"quantity", 2}});
    const HttpRequest r = Query::from("order_items")
                              .upsert(json::value(rows), UpsertOptions{QStringLiteral("id"), false})
                              .toRequest();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "rest/v1/order_items");
    EXPECT_EQ(r.query, "columns=%22id%22%2C%22name%22%2C%22quantity%22&on_conflict=id");
    EXPECT_EQ(r.header("Prefer"), QByteArray("resolution=merge-duplicates"));
    EXPECT_EQ(r.header("Content-Profile"), QByteArray("public"));
    EXPECT_EQ(r.header("Content-Type"), QByteArray("application/json"));
    EXPECT_EQ(r.body, R"([{"id":"i1","name":"Rama"},{"id":"i2","quantity":2}])");

    const HttpRequest one =
        Query::from("legal_acceptances").upsert(json::object{{"user_id", "u"}}).toRequest();
    EXPECT_EQ(one.query, "");
    EXPECT_EQ(one.body, R"({"user_id":"u"})");
}

TEST(RestQuery, writesAskingForTheirRowsBack) {
    const HttpRequest insert = Query::from("companies")
                                   .insert(json::object{{"name", "Lakiernia"}})
                                   .select()
                                   .single()
                                   .toRequest();
    EXPECT_EQ(insert.query, "select=*");
    EXPECT_EQ(insert.header("Prefer"), QByteArray("return=representation"));
    EXPECT_EQ(insert.header("Accept"), QByteArray("application/vnd.pgrst.object+json"));

    const HttpRequest update = Query::from("orders")
                                   .update(json::object{{"status", "painted"}})
                                   .eq("id", "o1")
                                   .count()
                                   .toRequest();
    EXPECT_EQ(update.method, "PATCH");
    EXPECT_EQ(update.query, "id=eq.o1");
    EXPECT_EQ(update.header("Prefer"), QByteArray("count=exact"));
    EXPECT_EQ(update.body, R"({"status":"painted"})");

    const HttpRequest remove = Query::from("applicators").remove().eq("id", "a1").toRequest();
    EXPECT_EQ(remove.method, "DELETE");
    EXPECT_EQ(remove.query, "id=eq.a1");
    EXPECT_TRUE(remove.body.isEmpty());
    EXPECT_FALSE(remove.header("Prefer").has_value());
}

TEST(RestQuery, rpcSendsNamedArgumentsAsOneObject) {
    json::object args;
    args["target_company_id"] = "c1";
    args["resource"] = "orders";
    const HttpRequest r = buildRpcRequest("read_company_records", args);
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "rest/v1/rpc/read_company_records");
    EXPECT_EQ(r.body, R"({"target_company_id":"c1","resource":"orders"})");
    EXPECT_EQ(buildRpcRequest("business_line_latest", {}).body, "{}");

    HttpResponse empty;
    empty.status = 204;
    EXPECT_TRUE(readRpcAnswer(empty).is_null());
    HttpResponse scalar;
    scalar.status = 200;
    scalar.body = "3";
    EXPECT_EQ(readRpcAnswer(scalar), json::value(3));
}

TEST(RestAnswer, maybeSingleUnwrapsAndCountComesFromContentRange) {
    const Query q = Query::from("legal_acceptances").select().eq("user_id", "u").maybeSingle();
    HttpResponse none;
    none.status = 200;
    none.body = "[]";
    EXPECT_TRUE(readRestAnswer(q, none).data.is_null());

    HttpResponse one = none;
    one.body = R"([{"terms_version":"1.3"}])";
    EXPECT_TRUE(readRestAnswer(q, one).data.is_object());

    HttpResponse two = none;
    two.body = "[{},{}]";
    try {
        (void)readRestAnswer(q, two);
        FAIL() << "expected an error";
    } catch (const BackendError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Answered);
        EXPECT_EQ(e.code(), "PGRST116");
        EXPECT_EQ(e.httpStatus(), 406);
    }

    const Query counted = Query::from("orders").select("id").count();
    HttpResponse page = none;
    page.status = 206;
    page.body = "[]";
    page.headers = {{"Content-Range", "0-24/573"}};
    EXPECT_EQ(readRestAnswer(counted, page).count, std::optional<std::int64_t>(573));
    page.headers = {{"Content-Range", "*/*"}};
    EXPECT_FALSE(readRestAnswer(counted, page).count.has_value());
}

TEST(RestAnswer, errorBodyBecomesTheErrorType) {
    HttpResponse r;
    r.status = 409;
    r.body = R"({"code":"23505","details":"Key (company_id, order_number)=(c, ZL/2026/1) exists.",)"
             R"("hint":null,"message":"duplicate key value violates unique constraint )"
             R"(\"orders_company_id_order_number_key\""})";
    try {
        (void)readRestAnswer(Query::from("orders").select(), r);
        FAIL() << "expected an error";
    } catch (const BackendError& e) {
        EXPECT_EQ(e.service(), Service::Rest);
        EXPECT_EQ(e.kind(), ErrorKind::Answered);
        EXPECT_EQ(e.httpStatus(), 409);
        EXPECT_EQ(e.code(), "23505");
        EXPECT_TRUE(e.message().contains("orders_company_id_order_number_key"));
        EXPECT_TRUE(e.details().startsWith("Key (company_id"));
        EXPECT_TRUE(e.hint().isEmpty());
        EXPECT_FALSE(isConnectionError(e));
    }
}

}  // namespace korvina::core::backend
