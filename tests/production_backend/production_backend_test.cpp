#include "app/base/uuid.h"
#include "app/core/app_state.h"
#include "app/core/backend/backend_client.h"
#include "app/core/member_role.h"
#include "app/core/snapshot_file_writer.h"
#include "app/core/sync_backend.h"
#include "app/core/workspace.h"
#include "app/core/workspace_sync.h"
#include "app/platform/app_error.h"
#include "app/platform/clock.h"
#include "app/production/production_centre.h"
#include "app/production/production_lines.h"
#include "app/production/production_records.h"
#include "app/production/record_editor.h"
#include "app/production/record_kinds.h"
#include "app/production/team_access.h"
#include "tests/support/backend_clients.h"
#include "tests/support/fake_platform.h"
#include "tests/support/local_backend.h"
#include "tests/support/wait.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvina::production {
namespace {

// One run of the program for one member, signed in with the member's own token.
struct Device {
    Device(const test::LocalBackend& backend, const test::TestUser& user, const QString& company,
           const QString& folder, const QString& role, bool editOrders, bool viewPrices) {
        clock.setNow(QDateTime::currentDateTimeUtc());
        client = test::signedInClient(backend, user, network, clock);
        state = test::stateWithClient(QDir(folder).filePath(user.id + QStringLiteral(".json")),
                                      clock, client, company);
        state->setSyncBackend(core::makeSyncBackend(*client));
        state->change([&](core::AppData& d) {
            d.member.memberRole = core::memberRoleFromText(role);
            d.member.memberDisplayName = QStringLiteral("Jan");
            d.member.canEditOrders = editOrders;
            d.member.canViewPrices = viewPrices;
        });
        sync();
    }
    ~Device() {
        // A save starts a sync of its own; it ends before the state goes.
        korvina::test::waitUntil([this] { return !ws().isSyncing(); });
        state->dataFile().flushBlocking();
        state->dispose();
    }
    core::ProductionWorkspace& ws() const { return state->productionWorkspace(); }
    void sync() const { korvina::test::waitFor(core::syncProductionWorkspace(ws())); }
    // The client's refusal of a new record; "" when stored.
    QString clientRefusal(const QString& kind, const json::object& data) const {
        try {
            korvina::test::waitFor(saveProductionRecord(ws(), kind, data, std::nullopt));
            return {};
        } catch (const AppError& e) {
            return e.userMessage();
        }
    }

    QNetworkAccessManager network;
    ManualClock clock;
    std::shared_ptr<core::backend::BackendClient> client;
    std::unique_ptr<core::AppState> state;
};

class ProductionBackendTest : public test::CompanyBackendTest {
protected:
    void SetUp() override {
        CompanyBackendTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(m_dir.isValid());
        // The owner's station and batch, which the checks below refer to.
        ASSERT_EQ(save(owner, kind::resource, json::object{{"name", "Linia 1"}}, lineId),
                  QString());
        ASSERT_EQ(save(owner, kind::batch, json::object{{"code", "P-1"}}, batchId), QString());
    }
    // A worker of the company with the given rights and production grant (none: no row).
    test::TestUser worker(bool editOrders, bool viewPrices, std::optional<bool> grantEdit) {
        const test::TestUser user = backend.createUser();
        backend.sql(
            QStringLiteral("insert into public.company_members (company_id, user_id, role, "
                           "can_edit_orders, can_view_prices) values ($1, $2, 'worker', "
                           "$3::boolean, $4::boolean)"),
            {company, user.id, editOrders ? "true" : "false", viewPrices ? "true" : "false"});
        if (grantEdit)
            backend.sql(QStringLiteral("insert into public.business_production_access (company_id, "
                                       "user_id, can_edit) values ($1, $2, $3::boolean)"),
                        {company, user.id, *grantEdit ? "true" : "false"});
        return user;
    }
    // The backend's refusal of one change sent with `user`'s token; "" when stored.
    QString save(const test::TestUser& user, const QString& kind, const json::object& data,
                 const QString& id = base::generateUuidV4()) {
        const json::object change{{"id", base::toJsonString(id)},
                                  {"kind", base::toJsonString(kind)},
                                  {"data", data},
                                  {"revision", 0},
                                  {"generation", 1},
                                  {"expected_revision", 0}};
        const json::object args{{"target_company", base::toJsonString(company)},
                                {"request_id", base::toJsonString(base::generateUuidV4())},
                                {"changes", json::array{change}}};
        const auto answer =
            backend.call("POST", QStringLiteral("rest/v1/rpc/save_business_production"),
                         user.accessToken, base::serializeJson(args));
        if (answer.status < 300) return {};
        const json::value body = answer.json();
        if (!body.is_object() || !body.as_object().contains("message"))
            return QString::fromUtf8(answer.body);
        return base::toQString(body.at("message").as_string());
    }
    QString folder() const { return m_dir.path(); }

    QTemporaryDir m_dir;
    const QString lineId = base::generateUuidV4();
    const QString batchId = base::generateUuidV4();
};

TEST_F(ProductionBackendTest, everyWriteRuleIsRefusedByTheProgramAndByTheBackend) {
    const json::object shift{
        {"day", "2026-03-03T06:00:00.000"}, {"name", "Ranna"}, {"author", "Jan"}};
    const json::object recipe{{"name", "R"},
                              {"version", "1"},
                              {"instructions", "180°C"},
                              {"approvedBy", "Jan"},
                              {"approvedAt", "2026-03-03T06:00:00.000"}};
    const json::object cost{
        {"batchId", base::toJsonString(batchId)}, {"plannedCost", 10}, {"actualCost", 12}};
    json::object longShift = shift;
    longShift["notes"] = json::string(30000, 'x');
    json::object station = productionRecordDefaults(kind::resource, {});
    station["name"] = "Piec";
    station["endpoint"] = "opc.tcp://admin:tajne@10.0.0.5:4840";
    json::object quality = productionRecordDefaults(kind::quality, {});
    quality["batchId"] = base::toJsonString(batchId);
    quality["inspector"] = "Jan";
    quality["checkedAt"] = "2026-03-03T06:00:00.000";
    quality["photoPath"] = base::toJsonString(base::generateUuidV4() + QStringLiteral("/") +
                                              base::generateUuidV4() + QStringLiteral(".png"));

    struct Case {
        const char* who;
        bool owner;
        bool editOrders, viewPrices;
        std::optional<bool> grantEdit;
        QString kind;
        json::object data;
        QString refusal;
    };
    const std::vector<Case> cases = {
        {"reader", false, true, true, false, kind::shift, shift, message::noEditAccess},
        {"no grant", false, true, true, std::nullopt, kind::shift, shift, message::noEditAccess},
        {"editor: recipe", false, true, true, true, kind::recipe, recipe, message::ownerOnly},
        {"editor without orders: cost", false, false, true, true, kind::cost, cost,
         message::needsOrderRight},
        {"editor without prices: cost", false, true, false, true, kind::cost, cost,
         message::noCostAccess},
        {"owner: too long", true, true, true, true, kind::shift, longShift, message::tooLong},
        {"owner: controller password", true, true, true, true, kind::resource, station,
         message::endpointWithCredentials},
        {"owner: photo of another shop", true, true, true, true, kind::quality, quality,
         message::badPhotoPath},
        {"editor: shift", false, false, false, true, kind::shift, shift, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        const test::TestUser user =
            c.owner ? owner : worker(c.editOrders, c.viewPrices, c.grantEdit);
        Device device(backend, user, company, folder(), c.owner ? "owner" : "worker", c.editOrders,
                      c.viewPrices);
        EXPECT_EQ(device.clientRefusal(c.kind, c.data), c.refusal);
        EXPECT_EQ(save(user, c.kind, c.data), c.refusal);
    }

    // A record keeps its kind, and another shop's id is not written through this shop.
    EXPECT_EQ(save(owner, kind::shift, shift, batchId), message::kindChanged);
    const test::TestUser otherOwner = backend.createUser();
    const QString otherCompany = backend.createCompany(otherOwner);
    const json::object change{{"id", base::toJsonString(batchId)},
                              {"kind", "batch"},
                              {"data", json::object{{"code", "cudzy"}}},
                              {"revision", 0},
                              {"generation", 1},
                              {"expected_revision", 1}};
    const json::object args{{"target_company", base::toJsonString(otherCompany)},
                            {"request_id", base::toJsonString(base::generateUuidV4())},
                            {"changes", json::array{change}}};
    const auto foreign =
        backend.call("POST", QStringLiteral("rest/v1/rpc/save_business_production"),
                     otherOwner.accessToken, base::serializeJson(args));
    EXPECT_GE(foreign.status, 400);
    EXPECT_EQ(
        backend.sql(QStringLiteral("select data->>'code' from public.business_production_records "
                                   "where id = $1"),
                    {batchId}),
        QStringLiteral("P-1"));
}

TEST_F(ProductionBackendTest, costRecordsReachOnlyMembersWhoMaySeePrices) {
    ASSERT_EQ(save(owner, kind::cost, json::object{{"batchId", base::toJsonString(batchId)}}),
              QString());
    const auto kinds = [](const core::ProductionWorkspace& ws) {
        QStringList list;
        for (const core::WorkspaceRecord& r : ws.data().records) list << r.kind();
        list.sort();
        return list;
    };
    const test::TestUser without = worker(true, false, true);
    Device plain(backend, without, company, folder(), "worker", true, false);
    EXPECT_EQ(kinds(plain.ws()), (QStringList{"batch", "resource"}));
    const auto rows = backend.call(
        "GET",
        QStringLiteral("rest/v1/business_production_records?select=kind&company_id=eq.") + company,
        without.accessToken);
    ASSERT_EQ(rows.status, 200);
    EXPECT_EQ(rows.json().as_array().size(), 2u);

    const test::TestUser with = worker(true, true, true);
    Device priced(backend, with, company, folder(), "worker", true, true);
    EXPECT_EQ(kinds(priced.ws()), (QStringList{"batch", "cost", "resource"}));
}

TEST_F(ProductionBackendTest, aSaveDuringThePhotoUploadWaitsAndKeepsThePhoto) {
    Device device(backend, owner, company, folder(), "owner", true, true);
    const QString file = QDir(folder()).filePath(QStringLiteral("Kontrola.PNG"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray::fromHex("89504e470d0a1a0a") + QByteArray(200000, 'x'));
    }
    korvina::test::FakeFileDialogs files;
    files.answers.push_back(file);
    RecordEditor editor(device.ws(), kind::quality, std::nullopt,
                        json::object{{"batchId", base::toJsonString(batchId)}}, &files);
    QCoro::Task<void> uploading = editor.uploadPhoto();
    ASSERT_TRUE(editor.isUploading());
    EXPECT_FALSE(editor.canSave());
    EXPECT_TRUE(korvina::test::waitFor(editor.save()))
        << editor.message().value_or("").toStdString();
    korvina::test::waitFor(std::move(uploading));

    const core::WorkspaceRecord* stored = device.ws().data().records.find(editor.recordId());
    ASSERT_NE(stored, nullptr);
    const QString path = productionRecordText(*stored, QStringLiteral("photoPath"));
    EXPECT_TRUE(path.startsWith(company + QLatin1Char('/'))) << path.toStdString();
    EXPECT_TRUE(path.endsWith(QLatin1String(".png"))) << path.toStdString();
    EXPECT_EQ(backend.sql(QStringLiteral("select metadata->>'mimetype' from storage.objects "
                                         "where bucket_id = 'production-quality' and name = $1"),
                          {path}),
              QStringLiteral("image/png"));
    device.sync();
    EXPECT_EQ(backend.sql(QStringLiteral("select data->>'photoPath' from "
                                         "public.business_production_records where id = $1"),
                          {editor.recordId()}),
              path);
}

TEST_F(ProductionBackendTest, photosStayInTheCallersCompanyFolder) {
    const test::TestUser otherOwner = backend.createUser();
    const QString otherCompany = backend.createCompany(otherOwner);
    const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a") + QByteArray(100, 'x');
    const auto upload = [&](const test::TestUser& user, const QString& path) {
        return backend.call("POST", QStringLiteral("storage/v1/object/production-quality/") + path,
                            user.accessToken, png, {{"content-type", "image/png"}});
    };
    const QString own =
        company + QLatin1Char('/') + base::generateUuidV4() + QStringLiteral(".png");
    EXPECT_LT(upload(owner, own).status, 300);
    EXPECT_GE(upload(owner, otherCompany + QLatin1Char('/') + base::generateUuidV4() +
                                QStringLiteral(".png"))
                  .status,
              400);
    EXPECT_GE(
        upload(owner, company + QLatin1Char('/') + base::generateUuidV4() + QStringLiteral(".PNG"))
            .status,
        400);
    EXPECT_GE(upload(owner, company + QStringLiteral("/a/b.png")).status, 400);
    const auto sign = backend.call(
        "POST", QStringLiteral("storage/v1/object/sign/production-quality/") + own,
        otherOwner.accessToken, R"({"expiresIn":60})", {{"content-type", "application/json"}});
    EXPECT_GE(sign.status, 400);
}

// One RPC with `token` (anon without one); the answer as it came.
test::HttpAnswer rpc(test::LocalBackend& backend, const QByteArray& token, const char* name,
                     const json::object& args) {
    return backend.call("POST", QStringLiteral("rest/v1/rpc/") + QString::fromLatin1(name), token,
                        base::serializeJson(args));
}
QString refusal(const test::HttpAnswer& answer) {
    if (answer.status < 300) return {};
    const json::value body = answer.json();
    if (body.is_object() && body.as_object().contains("message"))
        return base::toQString(body.at("message").as_string());
    return QString::fromUtf8(answer.body);
}
json::object reading(const char* eventId, const char* status = "running") {
    return json::object{{"event_id", eventId},
                        {"observed_at", "2026-03-03T14:05:00Z"},
                        {"status", status},
                        {"readings", json::object{{"counter", 120}}}};
}

TEST_F(ProductionBackendTest, onlyTheOwnerMakesAGatewayKeyAndOnlyTheNewestKeyWorks) {
    const test::TestUser editor = worker(true, true, true);
    const json::object forLine{{"target_line", base::toJsonString(lineId)}};
    EXPECT_EQ(refusal(rpc(backend, editor.accessToken, "create_business_line_key", forLine)),
              QStringLiteral("Tę operację wykonuje właściciel lakierni."));
    const test::TestUser stranger = backend.createUser();
    backend.createCompany(stranger);
    EXPECT_EQ(refusal(rpc(backend, stranger.accessToken, "create_business_line_key", forLine)),
              QStringLiteral("Nie znaleziono linii."));
    EXPECT_EQ(backend.sql(QStringLiteral("select count(*) from private.business_line_keys "
                                         "where company_id = $1::uuid"),
                          {company}),
              QStringLiteral("0"));

    const auto makeKey = [&] {
        const auto answer = rpc(backend, owner.accessToken, "create_business_line_key", forLine);
        EXPECT_LT(answer.status, 300) << answer.body.toStdString();
        const json::value body = answer.json();
        EXPECT_EQ(base::toQString(body.at("line_id").as_string()), lineId);
        return base::toQString(body.at("key").as_string());
    };
    const QString first = makeKey();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(first).hasMatch());
    // Kept only as a hash, bound to the line, for 90 days.
    EXPECT_EQ(
        backend.sql(
            QStringLiteral(
                "select count(*) from private.business_line_keys "
                "where key_hash = encode(sha256(convert_to($1, 'UTF8')), 'hex') "
                "and line_id = $2 and company_id = $3::uuid and "
                "expires_at between now() + interval '89 days' and now() + interval '91 days'"),
            {first, lineId, company}),
        QStringLiteral("1"));
    EXPECT_EQ(
        backend.sql(
            QStringLiteral("select count(*) from private.business_line_keys where key_hash = $1"),
            {first}),
        QStringLiteral("0"));

    const auto submit = [&](const QString& key, const char* eventId) {
        json::object args = reading(eventId);
        args["line_key"] = base::toJsonString(key);
        return refusal(rpc(backend, {}, "submit_business_line_reading", args));
    };
    EXPECT_EQ(submit(first, "g-1"), QString());
    EXPECT_EQ(
        backend.sql(QStringLiteral("select company_id::text || ' ' || line_id || ' ' || source "
                                   "from public.business_line_readings where event_id = 'g-1' and "
                                   "company_id = $1::uuid"),
                    {company}),
        company + QLatin1Char(' ') + lineId + QStringLiteral(" gateway"));

    const QString second = makeKey();
    EXPECT_NE(second, first);
    EXPECT_EQ(submit(first, "g-2"), QStringLiteral("Nieprawidłowy lub wygasły klucz bramki."));
    EXPECT_EQ(submit(second, "g-3"), QString());
    EXPECT_EQ(submit(QStringLiteral("zgadniety"), "g-4"),
              QStringLiteral("Nieprawidłowy lub wygasły klucz bramki."));
    backend.sql(
        QStringLiteral(
            "update private.business_line_keys set expires_at = now() - interval '1 second' "
            "where company_id = $1::uuid"),
        {company});
    EXPECT_EQ(submit(second, "g-5"), QStringLiteral("Nieprawidłowy lub wygasły klucz bramki."));
    EXPECT_EQ(backend.sql(
                  QStringLiteral("select string_agg(event_id, ',' order by event_id) "
                                 "from public.business_line_readings where company_id = $1::uuid"),
                  {company}),
              QStringLiteral("g-1,g-3"));
}

TEST_F(ProductionBackendTest, anImportedReadingIsCheckedOnTheServer) {
    const test::TestUser otherOwner = backend.createUser();
    const QString otherCompany = backend.createCompany(otherOwner);
    const QString otherLine = base::generateUuidV4();
    backend.sql(QStringLiteral(
                    "insert into public.business_production_records (id, company_id, kind, data) "
                    "values ($1, $2::uuid, 'resource', '{}')"),
                {otherLine, otherCompany});

    json::object noTime = reading("e-time");
    noTime["observed_at"] = nullptr;
    json::object words = reading("e-words");
    words["readings"] = json::object{{"counter", "dużo"}};
    json::object list = reading("e-list");
    list["readings"] = json::array{1, 2};
    json::object noEvent = reading("");
    struct Case {
        const char* name;
        QString line;
        json::object body;
        QString refusal;
    };
    const std::vector<Case> cases = {
        {"foreign line", otherLine, reading("e-foreign"), QStringLiteral("Nie znaleziono linii.")},
        {"unknown status", lineId, reading("e-status", "broken"),
         QStringLiteral("Nieprawidłowy stan linii.")},
        {"no status", lineId,
         [] {
             json::object o = reading("e-null");
             o["status"] = nullptr;
             return o;
         }(),
         QStringLiteral("Nieprawidłowy stan linii.")},
        {"no time", lineId, noTime, QStringLiteral("Nieprawidłowy czas odczytu.")},
        {"text reading", lineId, words, QStringLiteral("Odczyty muszą być małym obiektem liczb.")},
        {"list of readings", lineId, list,
         QStringLiteral("Odczyty muszą być małym obiektem liczb.")},
        {"no event id", lineId, noEvent,
         QStringLiteral("Odczyt musi mieć identyfikator zdarzenia.")},
        {"sound", lineId, reading("e-1", "fault"), {}},
        {"the same event again", lineId, reading("e-1", "running"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json::object args = c.body;
        args["target_line"] = base::toJsonString(c.line);
        EXPECT_EQ(refusal(rpc(backend, owner.accessToken, "import_business_line_event", args)),
                  c.refusal);
    }
    EXPECT_EQ(backend.sql(QStringLiteral(
                              "select string_agg(event_id || ':' || status || ':' || source, ',') "
                              "from public.business_line_readings where company_id = $1::uuid"),
                          {company}),
              QStringLiteral("e-1:fault:import"));
}

TEST_F(ProductionBackendTest, aProgressLinkShowsOnlyThePromisedFieldsUntilItEnds) {
    const QString order = backend.sql(
        QStringLiteral(
            "insert into public.orders (company_id, order_number, revenue_gross, internal_notes) "
            "values ($1::uuid, 'Z/7', 1234, 'tajne') returning id::text"),
        {company});
    backend.sql(
        QStringLiteral(
            "insert into public.order_items (company_id, order_id, name, quantity, ral_color) "
            "values ($1::uuid, $2::uuid, 'Brama', 3, '9005')"),
        {company, order});
    ASSERT_EQ(
        save(owner, kind::batch,
             json::object{
                 {"code", "P-2"}, {"orderId", base::toJsonString(order)}, {"status", "running"}}),
        QString());
    const json::object forOrder{{"target_order", base::toJsonString(order)}, {"valid_days", 30}};
    const json::object revokeOrder{{"target_order", base::toJsonString(order)}};
    const test::TestUser manager = backend.createUser();
    backend.sql(
        QStringLiteral(
            "insert into public.company_members (company_id, user_id, role, can_edit_orders, "
            "can_view_prices, can_manage_employees) values ($1, $2, 'manager', true, true, true)"),
        {company, manager.id});
    EXPECT_EQ(refusal(rpc(backend, manager.accessToken, "create_business_order_share", forOrder)),
              QStringLiteral("Tę operację wykonuje właściciel lakierni."));
    EXPECT_EQ(
        refusal(rpc(backend, manager.accessToken, "revoke_business_order_shares", revokeOrder)),
        QStringLiteral("Tę operację wykonuje właściciel lakierni."));

    const auto create = [&] {
        const auto answer =
            rpc(backend, owner.accessToken, "create_business_order_share", forOrder);
        EXPECT_LT(answer.status, 300) << answer.body.toStdString();
        return base::toQString(answer.json().as_string());
    };
    const auto read = [&](const QString& token) {
        return rpc(backend, {}, "read_business_order_share",
                   json::object{{"share_token", base::toJsonString(token)}});
    };
    const QString token = create();
    EXPECT_GE(token.size(), 32);
    EXPECT_EQ(
        backend.sql(QStringLiteral("select count(*) from private.business_order_shares where "
                                   "token_hash <> $1 and expires_at <= now() + interval '7 days' "
                                   "and company_id = $2::uuid"),
                    {token, company}),
        QStringLiteral("1"));
    const auto shown = read(token);
    ASSERT_LT(shown.status, 300) << shown.body.toStdString();
    EXPECT_EQ(shown.json(),
              json::parse(R"({"company_name":"Lakiernia testowa","order_number":"Z/7",)"
                          R"("status":"accepted","items":[{"name":"Brama",)"
                          R"("quantity":3,"ral_color":"9005"}],)"
                          R"("production_statuses":["running"]})"));

    backend.sql(
        QStringLiteral(
            "update private.business_order_shares set expires_at = now() - interval '1 second' "
            "where company_id = $1::uuid"),
        {company});
    const QString gone = QStringLiteral("Link wygasł lub został unieważniony.");
    EXPECT_EQ(refusal(read(token)), gone);

    const QString next = create();
    EXPECT_EQ(refusal(read(next)), QString());
    EXPECT_EQ(refusal(rpc(backend, owner.accessToken, "revoke_business_order_shares", revokeOrder)),
              QString());
    EXPECT_EQ(refusal(read(next)), gone);
    EXPECT_EQ(refusal(read(create())), QString());
}

TEST_F(ProductionBackendTest, onlyTheOwnerChangesTheAccessOfAnotherMember) {
    const test::TestUser member = worker(true, true, std::nullopt);
    const test::TestUser manager = worker(true, true, true);
    backend.sql(
        QStringLiteral(
            "update public.company_members set role = 'manager', can_manage_employees = true "
            "where user_id = $1::uuid"),
        {manager.id});
    const auto set = [&](const test::TestUser& caller, const QString& target, bool read,
                         bool edit) {
        return refusal(rpc(backend, caller.accessToken, "set_business_production_access",
                           json::object{{"target_company", base::toJsonString(company)},
                                        {"target_user", base::toJsonString(target)},
                                        {"allow_read", read},
                                        {"allow_edit", edit}}));
    };
    const auto level = [&] {
        return backend.sql(
            QStringLiteral(
                "select coalesce((select case when can_edit then 'edit' else 'read' end "
                "from public.business_production_access where user_id = $1::uuid), 'none')"),
            {member.id});
    };
    EXPECT_EQ(set(manager, member.id, true, true),
              QStringLiteral("Tę operację wykonuje właściciel lakierni."));
    EXPECT_EQ(set(owner, owner.id, false, false), QStringLiteral("Nie znaleziono pracownika."));
    EXPECT_EQ(set(owner, backend.createUser().id, true, false),
              QStringLiteral("Nie znaleziono pracownika."));
    EXPECT_EQ(level(), QStringLiteral("none"));
    EXPECT_EQ(set(owner, member.id, true, false), QString());
    EXPECT_EQ(level(), QStringLiteral("read"));
    EXPECT_EQ(set(owner, member.id, true, true), QString());
    EXPECT_EQ(level(), QStringLiteral("edit"));
    EXPECT_EQ(set(owner, member.id, false, false), QString());
    EXPECT_EQ(level(), QStringLiteral("none"));
}

TEST_F(ProductionBackendTest, aGatewayKeyIsShownEvenWhenTheCentreHasGone) {
    Device device(backend, owner, company, folder(), "owner", true, true);
    QStringList shown;
    QObject receiver;
    QObject::connect(&SecretDelivery::instance(), &SecretDelivery::secretReady, &receiver,
                     [&](const QString& title, const QString& text, bool withQr) {
                         EXPECT_EQ(title, message::keyTitle);
                         EXPECT_FALSE(withQr);
                         shown << text;
                     });
    auto* centre = new ProductionCentre(device.ws());
    QCoro::Task<void> asking = centre->requestGatewayKey(lineId);
    delete centre;
    korvina::test::waitFor(std::move(asking));
    ASSERT_EQ(shown.size(), 1);
    const json::object map = base::asObject(base::parseJson(shown.front().toUtf8()), "key");
    EXPECT_EQ(base::toQString(map.at("info").as_string()), message::keyInfo);
    EXPECT_FALSE(base::toQString(map.at("url").as_string()).isEmpty());
    json::object args = reading("g-1");
    args["line_key"] = map.at("key");
    EXPECT_EQ(refusal(rpc(backend, {}, "submit_business_line_reading", args)), QString());

    // With a change the sync could not send, no key is made.
    const QString keys = QStringLiteral(
        "select count(*) from private.business_line_keys where company_id = $1::uuid");
    const QString before = backend.sql(keys, {company});
    backend.sql(
        QStringLiteral("update public.business_production_records set revision = 5 where id = $1"),
        {lineId});
    json::object renamed = productionRecordDefaults(kind::resource, {});
    renamed["name"] = "Linia 1b";
    korvina::test::waitFor(saveProductionRecord(device.ws(), kind::resource, renamed, lineId));
    korvina::test::waitUntil([&] { return !device.ws().isSyncing(); });
    ASSERT_FALSE(device.ws().data().pending.isEmpty());
    ProductionCentre again(device.ws());
    QSignalSpy snacks(&again, &ProductionCentre::snack);
    korvina::test::waitFor(again.requestGatewayKey(lineId));
    ASSERT_EQ(snacks.size(), 1);
    EXPECT_EQ(snacks.front().front().toString(), message::syncFirstLine);
    EXPECT_EQ(backend.sql(keys, {company}), before);
    EXPECT_EQ(shown.size(), 1);
}

TEST_F(ProductionBackendTest, anImportedFileBecomesTheLinesArchivedReading) {
    Device device(backend, owner, company, folder(), "owner", true, true);
    ProductionCentre centre(device.ws());
    QSignalSpy snacks(&centre, &ProductionCentre::snack);
    korvina::test::waitFor(centre.importReading(
        lineId, R"({"event_id":"f-1","observed_at":"2026-03-03T14:05:00Z","status":"fault",)"
                R"("readings":{"counter":7},"extra":"pominięte"})"));
    ASSERT_EQ(snacks.size(), 1);
    EXPECT_EQ(snacks.front().front().toString(), message::readingImported);
    const json::object* latest = latestLineReading(device.ws().lineReadings(), lineId);
    ASSERT_NE(latest, nullptr);
    EXPECT_EQ(latest->at("source"), json::value("import"));
    EXPECT_EQ(latest->at("status"), json::value("fault"));
    korvina::test::waitFor(
        centre.importReading(lineId, R"({"event_id":"f-2","status":"zepsuta"})"));
    ASSERT_EQ(snacks.size(), 2);
    EXPECT_NE(snacks.back().front().toString(), message::readingImported);
}

TEST_F(ProductionBackendTest, accessChangesOfAMemberGoOneAtATimeAndAFailureShowsTheSavedLevel) {
    const test::TestUser member = worker(true, true, false);
    const test::TestUser leaving = worker(true, true, std::nullopt);
    Device device(backend, owner, company, folder(), "owner", true, true);
    QList<MemberAccess> rows = korvina::test::waitFor(loadProductionAccess(device.ws()));
    ASSERT_EQ(rows.size(), 2);  // the owner is never listed
    const auto indexOf = [&](const test::TestUser& u) {
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].userId == u.id) return i;
        return -1;
    };
    const int m = indexOf(member);
    const int l = indexOf(leaving);
    ASSERT_GE(m, 0);
    ASSERT_GE(l, 0);
    EXPECT_EQ(rows[m].saved, AccessLevel::Read);
    EXPECT_EQ(rows[l].saved, AccessLevel::None);

    TeamAccessEditor editor(device.ws(), rows);
    QStringList snacks;
    QObject::connect(&editor, &TeamAccessEditor::snack, [&](const QString& t) { snacks << t; });
    editor.choose(m, AccessLevel::Edit);
    editor.choose(m, AccessLevel::None);
    editor.choose(m, AccessLevel::Edit);
    EXPECT_TRUE(editor.isSending(m));
    korvina::test::waitUntil([&] { return !editor.isSending(m); });
    // The first change, then only the latest wish.
    EXPECT_EQ(snacks, (QStringList{message::accessSaved}));
    EXPECT_EQ(editor.rows()[m].saved, AccessLevel::Edit);
    EXPECT_EQ(
        backend.sql(QStringLiteral("select can_edit::text from public.business_production_access "
                                   "where user_id = $1::uuid"),
                    {member.id}),
        QStringLiteral("true"));

    backend.sql(QStringLiteral("delete from public.company_members where user_id = $1::uuid"),
                {leaving.id});
    editor.choose(l, AccessLevel::Read);
    korvina::test::waitUntil([&] { return !editor.isSending(l); });
    EXPECT_EQ(snacks.back(), message::accessNotSaved);
    EXPECT_EQ(editor.rows()[l].shown, AccessLevel::None);
}

TEST_F(ProductionBackendTest, theOwnersLinkCarriesTheTokenInTheFragment) {
    const QString order = backend.sql(
        QStringLiteral(
            "insert into public.orders (company_id, order_number) values ($1::uuid, 'Z/8') "
            "returning id::text"),
        {company});
    Device device(backend, owner, company, folder(), "owner", true, true);
    ProductionCentre centre(device.ws());
    centre.setPublicAddress(QStringLiteral("https://status.example.invalid"));
    QSignalSpy links(&centre, &ProductionCentre::shareLinkReady);
    korvina::test::waitFor(centre.createShareLink(order));
    ASSERT_EQ(links.size(), 1);
    const QString link = links.front().front().toString();
    const QString prefix = QStringLiteral("https://status.example.invalid/status-zlecenia/#");
    ASSERT_TRUE(link.startsWith(prefix)) << link.toStdString();
    const QString token = link.mid(prefix.size());
    EXPECT_EQ(refusal(rpc(backend, {}, "read_business_order_share",
                          json::object{{"share_token", base::toJsonString(token)}})),
              QString());
    QSignalSpy snacks(&centre, &ProductionCentre::snack);
    korvina::test::waitFor(centre.revokeShareLinks(order));
    EXPECT_EQ(snacks.front().front().toString(), message::linksRevoked);
    EXPECT_FALSE(refusal(rpc(backend, {}, "read_business_order_share",
                             json::object{{"share_token", base::toJsonString(token)}}))
                     .isEmpty());
}

}  // namespace
}  // namespace korvina::production
