#include "tests/support/local_backend.h"

#include "app/base/uuid.h"

#include <QUrl>

namespace korvina::test {
namespace {

namespace json = boost::json;

// key=value pairs, each value percent-encoded as the hosted service's client sends them.
QString query(const std::vector<std::pair<QString, QString>>& pairs) {
    QStringList parts;
    for (const auto& [k, v] : pairs) {
        parts.append(k + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(v)));
    }
    return parts.join(QLatin1Char('&'));
}

QByteArray body(const json::value& v) {
    return QByteArray::fromStdString(json::serialize(v));
}

QStringList texts(const json::value& rows, std::string_view key) {
    QStringList out;
    if (!rows.is_array()) return {QStringLiteral("<not an array>")};
    for (const auto& row : rows.as_array()) {
        const auto& v = row.as_object().at(key);
        out.append(v.is_string() ? QString::fromUtf8(v.as_string().c_str())
                                 : QString::fromStdString(json::serialize(v)));
    }
    return out;
}

QString code(const HttpAnswer& a) {
    const auto parsed = a.json();
    if (!parsed.is_object() || !parsed.as_object().contains("code")) return {};
    const auto& c = parsed.as_object().at("code");
    return c.is_string() ? QString::fromUtf8(c.as_string().c_str()) : QString();
}

const QList<std::pair<QByteArray, QByteArray>> kRows = {{"Prefer", "return=representation"}};
const QList<std::pair<QByteArray, QByteArray>> kOne = {
    {"Accept", "application/vnd.pgrst.object+json"}};

class RestApiTest : public CompanyBackendTest {
protected:
    void SetUp() override {
        CompanyBackendTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
    }

    // Four powders that the filter cases tell apart; in name order (the database's collation
    // sorts capitals first).
    void addPowders() {
        const json::array rows{{{"product_name", "Alfa"},
                                {"ral_color", "RAL 9005"},
                                {"quantity_kg", 10},
                                {"is_primer", false},
                                {"finish", "mat"}},
                               {{"product_name", "Beta"},
                                {"ral_color", "RAL 9010"},
                                {"quantity_kg", 2.5},
                                {"is_primer", true},
                                {"finish", nullptr}},
                               {{"product_name", "Gamma, special"},
                                {"ral_color", "RAL 3020"},
                                {"quantity_kg", 0},
                                {"is_primer", false},
                                {"finish", "połysk"}},
                               {{"product_name", "delta"},
                                {"ral_color", "RAL 9005"},
                                {"quantity_kg", 7},
                                {"is_primer", false},
                                {"finish", "mat"}}};
        json::array withCompany;
        for (auto row : rows) {
            row.as_object()["company_id"] = company.toStdString();
            withCompany.push_back(row);
        }
        const auto a = backend.call("POST", QStringLiteral("rest/v1/powders"), owner.accessToken,
                                    body(withCompany));
        ASSERT_EQ(a.status, 201) << a.body.toStdString();
        EXPECT_TRUE(a.body.isEmpty());
    }

    HttpAnswer powders(const QString& extra,
                       const QList<std::pair<QByteArray, QByteArray>>& h = {}) {
        return backend.call("GET",
                            QStringLiteral("rest/v1/powders?") +
                                query({{"select", "product_name"},
                                       {"company_id", "eq." + company},
                                       {"order", "product_name.asc"}}) +
                                (extra.isEmpty() ? QString() : QLatin1Char('&') + extra),
                            owner.accessToken, {}, h);
    }
};

TEST_F(RestApiTest, FiltersSelectTheRowsTheyName) {
    addPowders();
    struct Case {
        std::vector<std::pair<QString, QString>> filters;
        QStringList names;
    };
    const std::vector<Case> cases = {
        {{{"ral_color", "eq.RAL 9005"}}, {"Alfa", "delta"}},
        {{{"ral_color", "neq.RAL 9005"}}, {"Beta", "Gamma, special"}},
        {{{"quantity_kg", "gt.2.5"}}, {"Alfa", "delta"}},
        {{{"quantity_kg", "gte.2.5"}}, {"Alfa", "Beta", "delta"}},
        {{{"quantity_kg", "lt.2.5"}}, {"Gamma, special"}},
        {{{"quantity_kg", "lte.2.5"}}, {"Beta", "Gamma, special"}},
        {{{"quantity_kg", "gte.1"}, {"quantity_kg", "lte.8"}}, {"Beta", "delta"}},
        {{{"product_name", "like.*ta"}}, {"Beta", "delta"}},
        {{{"product_name", "like.D%"}}, {}},
        {{{"product_name", "ilike.D*"}}, {"delta"}},
        {{{"product_name", "in.(Alfa,\"Gamma, special\")"}}, {"Alfa", "Gamma, special"}},
        {{{"quantity_kg", "not.in.(10,7)"}}, {"Beta", "Gamma, special"}},
        {{{"finish", "is.null"}}, {"Beta"}},
        {{{"finish", "not.is.null"}}, {"Alfa", "Gamma, special", "delta"}},
        {{{"is_primer", "is.true"}}, {"Beta"}},
        {{{"finish", "eq.połysk"}}, {"Gamma, special"}},
        {{{"or", "(quantity_kg.gt.8,finish.is.null)"}}, {"Alfa", "Beta"}},
        {{{"or",
           "(product_name.eq.\"Gamma, special\",and(ral_color.eq.RAL 9005,quantity_kg.lt.8))"}},
         {"Gamma, special", "delta"}},
        {{{"not.or", "(quantity_kg.gt.8,finish.is.null)"}}, {"Gamma, special", "delta"}},
        {{{"product_name", "eq.x' or '1'='1"}}, {}},
    };
    for (const auto& c : cases) {
        const QString q = query(c.filters);
        const auto a = powders(q);
        ASSERT_EQ(a.status, 200) << q.toStdString() << ": " << a.body.toStdString();
        EXPECT_EQ(texts(a.json(), "product_name"), c.names) << q.toStdString();
    }
}

TEST_F(RestApiTest, OrderWindowAndCountFollowTheRequest) {
    addPowders();
    const QString base =
        QStringLiteral("rest/v1/powders?") +
        query({{"select", "product_name,quantity_kg"}, {"company_id", "eq." + company}});
    struct Case {
        QString extra;
        QList<std::pair<QByteArray, QByteArray>> headers;
        int status;
        QStringList names;
        QByteArray contentRange;
    };
    const QList<std::pair<QByteArray, QByteArray>> count = {{"Prefer", "count=exact"}};
    const std::vector<Case> cases = {
        {query({{"order", "quantity_kg.desc"}, {"limit", "2"}, {"offset", "1"}}),
         count,
         206,
         {"delta", "Beta"},
         "1-2/4"},
        {query({{"order", "finish.asc.nullsfirst,product_name.desc"}}),
         {},
         200,
         {"Beta", "delta", "Alfa", "Gamma, special"},
         "0-3/*"},
        {query({{"order", "finish.desc.nullslast,product_name.asc"}}),
         {},
         200,
         {"Gamma, special", "Alfa", "delta", "Beta"},
         "0-3/*"},
        {query({{"order", "product_name.asc"}}),
         {{"Range", "1-2"}, {"Prefer", "count=exact"}},
         206,
         {"Beta", "Gamma, special"},
         "1-2/4"},
        {query({{"product_name", "eq.nikt"}}), count, 200, {}, "*/0"},
    };
    for (const auto& c : cases) {
        const auto a = backend.call("GET", base + QLatin1Char('&') + c.extra, owner.accessToken, {},
                                    c.headers);
        EXPECT_EQ(a.status, c.status) << c.extra.toStdString() << ": " << a.body.toStdString();
        EXPECT_EQ(texts(a.json(), "product_name"), c.names) << c.extra.toStdString();
        EXPECT_EQ(a.header("content-range"), c.contentRange) << c.extra.toStdString();
    }
    const auto head = backend.call("HEAD", base, owner.accessToken, {}, count);
    EXPECT_EQ(head.status, 200);
    EXPECT_TRUE(head.body.isEmpty());
    EXPECT_EQ(head.header("content-range"), "0-3/4");
}

TEST_F(RestApiTest, EmbedsFollowForeignKeysBothWays) {
    const auto members = backend.call("GET",
                                      QStringLiteral("rest/v1/company_members?") +
                                          query({{"select", "role,company_id,shop:companies(name)"},
                                                 {"user_id", "eq." + owner.id},
                                                 {"limit", "1"}}),
                                      owner.accessToken);
    ASSERT_EQ(members.status, 200) << members.body.toStdString();
    const auto memberRows = members.json();
    const auto& member = memberRows.as_array().at(0).as_object();
    EXPECT_EQ(member.at("role"), "owner");
    EXPECT_EQ(member.at("shop").as_object().at("name"), "Lakiernia testowa");

    const auto companies = backend.call(
        "GET",
        QStringLiteral("rest/v1/companies?") +
            query({{"select", "name,company_members(role,user_id)"}, {"id", "eq." + company}}),
        owner.accessToken);
    ASSERT_EQ(companies.status, 200) << companies.body.toStdString();
    const auto companyRows = companies.json();
    const auto& list = companyRows.as_array().at(0).as_object().at("company_members");
    ASSERT_TRUE(list.is_array());
    EXPECT_EQ(texts(list, "user_id"), QStringList{owner.id});
}

TEST_F(RestApiTest, WritesUpsertsAndSingularAnswers) {
    const QString id = base::generateUuidV4();
    const json::object row{{"id", id.toStdString()},
                           {"company_id", company.toStdString()},
                           {"name", "Klient"},
                           {"phone", "500"}};
    auto a = backend.call(
        "POST", QStringLiteral("rest/v1/customers?select=id,name"), owner.accessToken, body(row),
        {{"Prefer", "return=representation"}, {"Accept", "application/vnd.pgrst.object+json"}});
    ASSERT_EQ(a.status, 201) << a.body.toStdString();
    EXPECT_EQ(a.json(), (json::value(json::object{{"id", id.toStdString()}, {"name", "Klient"}})));

    // An empty list writes nothing and is no error.
    a = backend.call("POST", QStringLiteral("rest/v1/customers"), owner.accessToken, "[]", kRows);
    EXPECT_EQ(a.status, 201);
    EXPECT_EQ(a.body, "[]");

    // Merge replaces the named columns and keeps the others; ignore keeps the stored row.
    json::object changed = row;
    changed["name"] = "Klient nowy";
    changed.erase("phone");
    a = backend.call("POST", QStringLiteral("rest/v1/customers?on_conflict=id&select=name,phone"),
                     owner.accessToken, body(json::array{changed}),
                     {{"Prefer", "resolution=merge-duplicates, return=representation"}});
    ASSERT_TRUE(a.status == 200 || a.status == 201) << a.body.toStdString();
    EXPECT_EQ(texts(a.json(), "name"), QStringList{"Klient nowy"});
    EXPECT_EQ(texts(a.json(), "phone"), QStringList{"500"});
    changed["name"] = "Inna nazwa";
    a = backend.call("POST", QStringLiteral("rest/v1/customers"), owner.accessToken, body(changed),
                     {{"Prefer", "resolution=ignore-duplicates"}});
    EXPECT_EQ(a.status, 201) << a.body.toStdString();

    const QString byId = QStringLiteral("rest/v1/customers?id=eq.") + id;
    a = backend.call("GET", byId + QStringLiteral("&select=name"), owner.accessToken, {}, kOne);
    EXPECT_EQ(a.body, R"({"name":"Klient nowy"})");
    EXPECT_TRUE(a.header("content-type").startsWith("application/vnd.pgrst.object+json"));

    a = backend.call("PATCH", byId, owner.accessToken, body(json::object{{"notes", "VIP"}}));
    EXPECT_EQ(a.status, 204) << a.body.toStdString();
    a = backend.call("PATCH", byId + QStringLiteral("&select=notes"), owner.accessToken,
                     body(json::object{{"phone", "600"}}), kRows);
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(texts(a.json(), "notes"), QStringList{"VIP"});

    // A singular write that matches no row fails and changes nothing.
    a = backend.call("PATCH",
                     QStringLiteral("rest/v1/customers?company_id=eq.") + company +
                         QStringLiteral("&name=eq.nikt"),
                     owner.accessToken, body(json::object{{"notes", "x"}}), kOne);
    EXPECT_EQ(a.status, 406);
    EXPECT_EQ(code(a), "PGRST116");
    a = backend.call("POST", QStringLiteral("rest/v1/customers"), owner.accessToken,
                     body(json::object{{"company_id", company.toStdString()}, {"name", "Drugi"}}));
    ASSERT_EQ(a.status, 201) << a.body.toStdString();
    a = backend.call("DELETE", QStringLiteral("rest/v1/customers?company_id=eq.") + company,
                     owner.accessToken, {}, kOne);
    EXPECT_EQ(a.status, 406);
    EXPECT_EQ(backend.sql(QStringLiteral("select count(*) from customers where company_id = $1"),
                          {company}),
              "2");

    a = backend.call("DELETE", byId + QStringLiteral("&select=id"), owner.accessToken, {}, kRows);
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(texts(a.json(), "id"), QStringList{id});
    a = backend.call("GET", byId, owner.accessToken);
    EXPECT_EQ(a.body, "[]");
}

TEST_F(RestApiTest, ProceduresTakeNamedArgumentsAndApplyAnOperationOnce) {
    const QString powder = base::generateUuidV4();
    const auto saved =
        backend.call("POST", QStringLiteral("rest/v1/rpc/save_company_record"), owner.accessToken,
                     body(json::object{{"resource", "powders"},
                                       {"record_data",
                                        {{"id", powder.toStdString()},
                                         {"company_id", company.toStdString()},
                                         {"product_name", "Czarny"},
                                         {"ral_color", "RAL 9005"},
                                         {"quantity_kg", 5}}}}));
    ASSERT_EQ(saved.status, 200) << saved.body.toStdString();

    // movement_note has a default and is left out.
    const json::object adjust{{"operation_id", base::generateUuidV4().toStdString()},
                              {"target_company_id", company.toStdString()},
                              {"target_powder_id", powder.toStdString()},
                              {"delta_kg", 2.5},
                              {"movement_kind", "delivery"}};
    const auto first = backend.call("POST", QStringLiteral("rest/v1/rpc/adjust_powder_stock_once"),
                                    owner.accessToken, body(adjust));
    ASSERT_EQ(first.status, 200) << first.body.toStdString();
    EXPECT_EQ(first.json().as_object().at("quantity_kg").to_number<double>(), 7.5);
    const auto again = backend.call("POST", QStringLiteral("rest/v1/rpc/adjust_powder_stock_once"),
                                    owner.accessToken, body(adjust));
    EXPECT_EQ(again.json(), first.json());
    EXPECT_EQ(backend.sql(QStringLiteral("select quantity_kg::text from powders where id = $1"),
                          {powder}),
              "7.5");
}

TEST_F(RestApiTest, ErrorsHaveTheServicesShapeAndStatus) {
    const TestUser other = backend.createUser();
    const QString otherCompany = backend.createCompany(other);
    const QString powder = base::generateUuidV4();
    ASSERT_EQ(backend
                  .call("POST", QStringLiteral("rest/v1/powders"), owner.accessToken,
                        body(json::object{{"id", powder.toStdString()},
                                          {"company_id", company.toStdString()},
                                          {"product_name", "P"},
                                          {"ral_color", "RAL 1000"},
                                          {"quantity_kg", 1}}))
                  .status,
              201);
    auto order = [&](const QString& id) {
        return body(json::object{{"resource", "orders"},
                                 {"record_data",
                                  {{"id", id.toStdString()},
                                   {"company_id", company.toStdString()},
                                   {"order_number", "ZL/1"},
                                   {"status", "accepted"},
                                   {"received_at", "2026-01-02T10:00:00Z"}}}});
    };
    ASSERT_EQ(backend
                  .call("POST", QStringLiteral("rest/v1/rpc/save_company_record"),
                        owner.accessToken, order(base::generateUuidV4()))
                  .status,
              200);

    struct Case {
        const char* what;
        QByteArray method;
        QString path;
        QByteArray token;  // empty: the anon key
        QByteArray body;
        QList<std::pair<QByteArray, QByteArray>> headers;
        int status;
        QString code;
        QString messagePart;
    };
    const QByteArray user = owner.accessToken;
    const std::vector<Case> cases = {
        {"unknown table",
         "GET",
         "rest/v1/nothing_here",
         user,
         {},
         {},
         404,
         "PGRST205",
         "nothing_here"},
        {"bad value", "GET", "rest/v1/powders?id=eq.x", user, {}, {}, 400, "22P02", "uuid"},
        {"unknown column",
         "GET",
         "rest/v1/powders?select=colour",
         user,
         {},
         {},
         400,
         "42703",
         "colour"},
        {"unknown operator",
         "GET",
         "rest/v1/powders?id=near.1",
         user,
         {},
         {},
         400,
         "PGRST100",
         "near"},
        {"name that is not a name",
         "GET",
         "rest/v1/powders?select=" +
             QString::fromLatin1(QUrl::toPercentEncoding("id;drop table powders")),
         user,
         {},
         {},
         400,
         "PGRST100",
         "valid name"},
        {"bad body", "POST", "rest/v1/powders", user, "{nope", {}, 400, "PGRST102", ""},
        {"duplicate order number",
         "POST",
         "rest/v1/rpc/save_company_record",
         user,
         order(base::generateUuidV4()),
         {},
         409,
         "23505",
         "orders_company_id_order_number_key"},
        {"row for another company",
         "POST",
         "rest/v1/powders",
         user,
         body(json::object{{"company_id", otherCompany.toStdString()},
                           {"product_name", "P"},
                           {"ral_color", "RAL 1000"}}),
         {},
         403,
         "42501",
         "row-level security"},
        {"anonymous write",
         "POST",
         "rest/v1/powders",
         {},
         body(json::object{{"company_id", company.toStdString()},
                           {"product_name", "P"},
                           {"ral_color", "RAL 1000"}}),
         {},
         401,
         "42501",
         ""},
        {"raised by a procedure",
         "POST",
         "rest/v1/rpc/adjust_powder_stock_once",
         user,
         body(json::object{{"operation_id", base::generateUuidV4().toStdString()},
                           {"target_company_id", company.toStdString()},
                           {"target_powder_id", powder.toStdString()},
                           {"delta_kg", -5},
                           {"movement_kind", "correction"}}),
         {},
         400,
         "P0001",
         "not_enough_powder"},
        {"unknown procedure",
         "POST",
         "rest/v1/rpc/no_such_thing",
         user,
         "{}",
         {},
         404,
         "PGRST202",
         "no_such_thing"},
        {"unknown argument",
         "POST",
         "rest/v1/rpc/business_production_access",
         user,
         R"({"company":"x"})",
         {},
         404,
         "PGRST202",
         "business_production_access"},
        {"other schema",
         "GET",
         "rest/v1/powders",
         user,
         {},
         {{"Accept-Profile", "auth"}},
         406,
         "PGRST106",
         ""},
        {"forged token",
         "GET",
         "rest/v1/powders",
         user.left(user.size() - 4) + "AAAA",
         {},
         {},
         401,
         "PGRST301",
         ""},
    };
    for (const auto& c : cases) {
        const auto a = backend.call(c.method, c.path, c.token, c.body, c.headers);
        EXPECT_EQ(a.status, c.status) << c.what << ": " << a.body.toStdString();
        EXPECT_EQ(code(a), c.code) << c.what;
        const auto parsed = a.json();
        ASSERT_TRUE(parsed.is_object()) << c.what;
        for (const char* key : {"code", "message", "details", "hint"}) {
            EXPECT_TRUE(parsed.as_object().contains(key)) << c.what << " lacks " << key;
        }
        EXPECT_TRUE(QString::fromUtf8(a.body).contains(c.messagePart))
            << c.what << ": " << a.body.toStdString();
    }
    EXPECT_EQ(backend.sql(QStringLiteral("select count(*) from powders where company_id = $1"),
                          {otherCompany}),
              "0");
}

TEST_F(RestApiTest, MembersReachOnlyTheirOwnCompanysRows) {
    addPowders();
    const TestUser other = backend.createUser();
    const QString otherCompany = backend.createCompany(other);
    const QString mine = QStringLiteral("rest/v1/powders?company_id=eq.") + company;

    EXPECT_EQ(backend.call("GET", mine, other.accessToken).body, "[]");
    EXPECT_EQ(
        backend.call("GET", QStringLiteral("rest/v1/powders?select=id"), other.accessToken).body,
        "[]");
    auto a = backend.call("PATCH", mine, other.accessToken,
                          body(json::object{{"quantity_kg", 999}}), kRows);
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.body, "[]");
    a = backend.call("DELETE", mine, other.accessToken);
    EXPECT_EQ(a.status, 204);
    // Not even a column of their own row may move it into another company.
    a = backend.call("PATCH", mine, owner.accessToken,
                     body(json::object{{"company_id", otherCompany.toStdString()}}));
    EXPECT_EQ(a.status, 403) << a.body.toStdString();
    EXPECT_EQ(backend.sql(QStringLiteral("select count(*) || '/' || max(quantity_kg) from powders "
                                         "where company_id = $1"),
                          {company}),
              "4/10");
    const auto own =
        backend.call("GET", QStringLiteral("rest/v1/companies?select=id"), other.accessToken);
    EXPECT_EQ(texts(own.json(), "id"), QStringList{otherCompany});
}

}  // namespace
}  // namespace korvina::test
