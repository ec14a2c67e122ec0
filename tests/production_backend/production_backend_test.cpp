#include "app/base/uuid.h"
#include "app/core/app_state.h"
#include "app/core/backend/backend_client.h"
#include "app/core/snapshot_file_writer.h"
#include "app/core/sync_backend.h"
#include "app/core/workspace.h"
#include "app/core/workspace_sync.h"
#include "app/platform/app_error.h"
#include "app/platform/clock.h"
#include "app/production/production_records.h"
#include "app/production/record_editor.h"
#include "app/production/record_kinds.h"
#include "tests/support/backend_clients.h"
#include "tests/support/fake_platform.h"
#include "tests/support/local_backend.h"
#include "tests/support/wait.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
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
            d.member.memberRole = role;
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
        ASSERT_EQ(save(owner, kind::resource, json::object{{"name", "Linia 1"}}, lineId), QString());
        ASSERT_EQ(save(owner, kind::batch, json::object{{"code", "P-1"}}, batchId), QString());
    }
    // A worker of the company with the given rights and production grant (none: no row).
    test::TestUser worker(bool editOrders, bool viewPrices, std::optional<bool> grantEdit) {
        const test::TestUser user = backend.createUser();
        backend.sql(QStringLiteral("insert into public.company_members (company_id, user_id, role, "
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
        const json::object change{{"id", base::toJsonString(id)}, {"kind", base::toJsonString(kind)},
                                  {"data", data}, {"revision", 0}, {"generation", 1},
                                  {"expected_revision", 0}};
        const json::object args{{"target_company", base::toJsonString(company)},
                                {"request_id", base::toJsonString(base::generateUuidV4())},
                                {"changes", json::array{change}}};
        const auto answer = backend.call("POST", QStringLiteral("rest/v1/rpc/save_business_production"),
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
    const json::object shift{{"day", "2026-03-03T06:00:00.000"}, {"name", "Ranna"}, {"author", "Jan"}};
    const json::object recipe{{"name", "R"}, {"version", "1"}, {"instructions", "180°C"},
                              {"approvedBy", "Jan"}, {"approvedAt", "2026-03-03T06:00:00.000"}};
    const json::object cost{{"batchId", base::toJsonString(batchId)}, {"plannedCost", 10},
                            {"actualCost", 12}};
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
        const test::TestUser user = c.owner ? owner : worker(c.editOrders, c.viewPrices, c.grantEdit);
        Device device(backend, user, company, folder(), c.owner ? "owner" : "worker", c.editOrders,
                      c.viewPrices);
        EXPECT_EQ(device.clientRefusal(c.kind, c.data), c.refusal);
        EXPECT_EQ(save(user, c.kind, c.data), c.refusal);
    }

    // A record keeps its kind, and another shop's id is not written through this shop.
    EXPECT_EQ(save(owner, kind::shift, shift, batchId), message::kindChanged);
    const test::TestUser otherOwner = backend.createUser();
    const QString otherCompany = backend.createCompany(otherOwner);
    const json::object change{{"id", base::toJsonString(batchId)}, {"kind", "batch"},
                              {"data", json::object{{"code", "cudzy"}}}, {"revision", 0},
                              {"generation", 1}, {"expected_revision", 1}};
    const json::object args{{"target_company", base::toJsonString(otherCompany)},
                            {"request_id", base::toJsonString(base::generateUuidV4())},
                            {"changes", json::array{change}}};
    const auto foreign = backend.call("POST", QStringLiteral("rest/v1/rpc/save_business_production"),
                                      otherOwner.accessToken, base::serializeJson(args));
    EXPECT_GE(foreign.status, 400);
    EXPECT_EQ(backend.sql(QStringLiteral("select data->>'code' from public.business_production_records "
                                         "where id = $1"),
                          {batchId}),
              QStringLiteral("P-1"));
}

TEST_F(ProductionBackendTest, costRecordsReachOnlyMembersWhoMaySeePrices) {
    ASSERT_EQ(save(owner, kind::cost, json::object{{"batchId", base::toJsonString(batchId)}}), QString());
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
        "GET", QStringLiteral("rest/v1/business_production_records?select=kind&company_id=eq.") + company,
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
    EXPECT_TRUE(korvina::test::waitFor(editor.save())) << editor.message().value_or("").toStdString();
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
    const QString own = company + QLatin1Char('/') + base::generateUuidV4() + QStringLiteral(".png");
    EXPECT_LT(upload(owner, own).status, 300);
    EXPECT_GE(upload(owner, otherCompany + QLatin1Char('/') + base::generateUuidV4() +
                                QStringLiteral(".png")).status, 400);
    EXPECT_GE(upload(owner, company + QLatin1Char('/') + base::generateUuidV4() +
                                QStringLiteral(".PNG")).status, 400);
    EXPECT_GE(upload(owner, company + QStringLiteral("/a/b.png")).status, 400);
    const auto sign = backend.call("POST", QStringLiteral("storage/v1/object/sign/production-quality/") + own,
                                   otherOwner.accessToken, R"({"expiresIn":60})",
                                   {{"content-type", "application/json"}});
    EXPECT_GE(sign.status, 400);
}

}  // namespace
}  // namespace korvina::production
