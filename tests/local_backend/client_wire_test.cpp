// The program's own request builders and answer readers against the local backend: what the
// client encodes, the server must read the same way.
#include "tests/support/local_backend.h"

#include "app/base/uuid.h"
#include "app/core/backend/backend_error.h"
#include "app/core/backend/rest_query.h"

namespace korvina::test {
namespace {

namespace json = boost::json;
using core::backend::BackendError;
using core::backend::Direction;
using core::backend::Nulls;
using core::backend::Query;

core::backend::HttpResponse send(LocalBackend& backend, const core::backend::HttpRequest& r,
                                 const QByteArray& token) {
    QList<std::pair<QByteArray, QByteArray>> headers;
    for (const auto& [name, value] : r.headers) headers.append({name, value});
    const QString path =
        QString::fromUtf8(r.path + (r.query.isEmpty() ? QByteArray() : '?' + r.query));
    const auto a = backend.call(r.method, path, token, r.body, headers);
    core::backend::HttpResponse res;
    res.status = a.status;
    for (auto it = a.headers.begin(); it != a.headers.end(); ++it) {
        res.headers.append({it.key(), it.value()});
    }
    res.body = a.body;
    return res;
}

class ClientWireTest : public LocalBackendTest {
protected:
    void SetUp() override {
        LocalBackendTest::SetUp();
        if (IsSkipped()) return;
        owner = backend.createUser();
        company = backend.createCompany(owner, QStringLiteral("Lakiernia Łódź"));
        ASSERT_FALSE(company.isEmpty());
    }

    core::backend::RestResult run(const Query& q) {
        return core::backend::readRestAnswer(q, send(backend, q.toRequest(), owner.accessToken));
    }

    TestUser owner;
    QString company;
};

TEST_F(ClientWireTest, MembershipReadWithItsCompanyComesBackAsOneObject) {
    auto q = Query::from("company_members");
    q.select("company_id, role, can_view_prices, display_name, companies(*)")
        .eq("user_id", owner.id)
        .limit(1)
        .maybeSingle();
    const auto result = run(q);
    ASSERT_TRUE(result.data.is_object()) << json::serialize(result.data);
    const auto& row = result.data.as_object();
    EXPECT_EQ(row.at("company_id"), json::value(company.toStdString()));
    EXPECT_EQ(row.at("role"), "owner");
    EXPECT_EQ(row.at("companies").as_object().at("name"), "Lakiernia Łódź");

    auto none = Query::from("company_members");
    none.select("company_id").eq("user_id", base::generateUuidV4()).maybeSingle();
    EXPECT_TRUE(run(none).data.is_null());
}

TEST_F(ClientWireTest, UpsertReplacesTheRowAndOrderedReadCountsIt) {
    const QString id = base::generateUuidV4();
    for (const char* name : {"Pistolet A", "Pistolet B"}) {
        auto up = Query::from("applicators");
        up.upsert(json::object{{"id", id.toStdString()},
                               {"company_id", company.toStdString()},
                               {"name", name},
                               {"model", "X 1"},
                               {"notes", "ręczny"}},
                  {QStringLiteral("id")});
        EXPECT_NO_THROW(run(up));
    }
    auto read = Query::from("applicators");
    read.select()
        .eq("company_id", company)
        .order("name", Direction::Descending, Nulls::Last)
        .count();
    const auto result = run(read);
    ASSERT_EQ(result.count, 1);
    const auto& row = result.data.as_array().at(0).as_object();
    EXPECT_EQ(row.at("name"), "Pistolet B");
    EXPECT_EQ(row.at("notes"), "ręczny");
    EXPECT_TRUE(row.at("manufacturer").is_null());

    auto removal = Query::from("applicators");
    removal.remove().eq("id", id);
    EXPECT_NO_THROW(run(removal));
    EXPECT_EQ(run(read).count, 0);
}

TEST_F(ClientWireTest, ProcedureErrorsReachTheClientWithCodeAndConstraint) {
    auto save = [&](const QString& id) {
        const json::object args{{"resource", "orders"},
                                {"record_data",
                                 {{"id", id.toStdString()},
                                  {"company_id", company.toStdString()},
                                  {"order_number", "ZL/7/2026"},
                                  {"status", "accepted"},
                                  {"received_at", "2026-03-01T08:00:00+01:00"}}}};
        return core::backend::readRpcAnswer(
            send(backend, core::backend::buildRpcRequest("save_company_record", args),
                 owner.accessToken));
    };
    EXPECT_TRUE(save(base::generateUuidV4()).is_object());
    try {
        save(base::generateUuidV4());
        ADD_FAILURE() << "a second order with the same number was saved";
    } catch (const BackendError& e) {
        EXPECT_EQ(e.httpStatus(), 409);
        EXPECT_EQ(e.code(), QStringLiteral("23505"));
        EXPECT_TRUE(e.message().contains(QStringLiteral("orders_company_id_order_number_key")))
            << e.message().toStdString();
    }
}

}  // namespace
}  // namespace korvina::test
