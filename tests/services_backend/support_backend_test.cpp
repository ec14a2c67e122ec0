// Help requests with a photo, their answers, and the advertisement events on the local backend.
#include "app/core/app_state.h"
#include "app/core/backend/backend_client.h"
#include "app/platform/clock.h"
#include "app/services/partner_content.h"
#include "app/services/support_dialog.h"
#include "app/services/support_models.h"
#include "app/services/support_requests.h"
#include "tests/support/backend_clients.h"
#include "tests/support/fake_platform.h"
#include "tests/support/local_backend.h"
#include "tests/support/wait.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvina::services {
namespace {

namespace backend = core::backend;

const char kJpegBytes[] = "\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01zdjecie";
const QByteArray kJpeg(kJpegBytes, sizeof kJpegBytes - 1);

class SupportBackendTest : public test::CompanyBackendTest {
protected:
    void SetUp() override {
        CompanyBackendTest::SetUp();
        if (IsSkipped()) return;
        client = test::signedInClient(backend, owner, network, clock);
        state = test::stateWithClient(dir.filePath(QStringLiteral("data.json")), clock, client,
                                      company);
    }
    void TearDown() override {
        if (state) state->dispose();
    }
    int rows(const QString& sql) { return backend.sql(sql, {owner.id}).toInt(); }

    QTemporaryDir dir;
    ManualClock clock{QDateTime(QDate(2026, 12, 31), QTime(10, 0), Qt::UTC)};
    QNetworkAccessManager network;
    std::shared_ptr<backend::BackendClient> client;
    std::unique_ptr<core::AppState> state;
};

TEST_F(SupportBackendTest, aRequestWithAPhotoStoresItUnderTheUserAndListsTheAnswers) {
    const std::optional<QString> failure = test::waitFor(sendSupportRequestTask(
        *state, QStringLiteral("  Piec nie grzeje.  "), QStringLiteral(" Piec "),
        SupportRequestKind::Problem, PickedPhoto{kJpeg, QStringLiteral("jpg")}));
    ASSERT_FALSE(failure) << failure->toStdString();
    EXPECT_EQ(state->lastNotice(), QStringLiteral("Wiadomość została wysłana do pomocy Korvina."));

    const QString path = owner.id + QStringLiteral("/%1.jpg").arg(clock.now().toMSecsSinceEpoch());
    EXPECT_EQ(backend.sql("select attachment_path || '|' || subject || '|' || message || '|' || "
                          "request_type || '|' || contact_email || '|' || company_id "
                          "from support_requests where user_id = $1",
                          {owner.id}),
              path + "|Piec|Piec nie grzeje.|problem|" + owner.email + '|' + company);
    EXPECT_EQ(backend.sql("select metadata->>'mimetype' from storage.objects where bucket_id = "
                          "'support-attachments' and name = $1",
                          {path}),
              QStringLiteral("image/jpeg"));
    EXPECT_EQ(test::waitFor(client->storage().download("support-attachments", path)), kJpeg);

    backend.sql(
        "insert into support_replies (request_id, message, is_admin) select id, "
        "'Proszę sprawdzić bezpiecznik.', true from support_requests where user_id = $1",
        {owner.id});
    backend.sql(
        "insert into support_replies (request_id, message, is_admin, created_at) select "
        "id, 'Dziękuję', false, now() + interval '1 minute' from support_requests where "
        "user_id = $1",
        {owner.id});
    const QList<SupportRequestEntry> mine = test::waitFor(loadSupportRequests(*state));
    ASSERT_EQ(mine.size(), 1);
    EXPECT_EQ(mine[0].subject, QStringLiteral("Piec"));
    EXPECT_EQ(mine[0].status, QStringLiteral("open"));
    ASSERT_EQ(mine[0].replies.size(), 2);
    int fromTeam = 0;
    for (const SupportReply& r : mine[0].replies) fromTeam += r.isAdmin ? 1 : 0;
    EXPECT_EQ(fromTeam, 1);

    // Another user sees neither the request nor its answers.
    const test::TestUser other = backend.createUser();
    auto otherClient = test::signedInClient(backend, other, network, clock);
    backend::Query q = backend::Query::from("support_replies");
    q.select("id");
    EXPECT_TRUE(test::waitFor(otherClient->fetch(q)).as_array().empty());
}

TEST_F(SupportBackendTest, aSecondPressWhileSendingSendsNothingMore) {
    SupportRequestDialog dialog(
        new SupportRequestForm(*state, {}, QStringLiteral("Pytanie"), QStringLiteral("Jak?")));
    dialog.show();
    dialog.sendButton()->click();
    EXPECT_FALSE(dialog.sendButton()->isEnabled()) << "the button waits for the answer";
    dialog.sendButton()->click();
    ASSERT_TRUE(test::waitUntil([&] { return dialog.result() == QDialog::Accepted; }));
    EXPECT_EQ(rows(QStringLiteral("select count(*) from support_requests where user_id = $1")), 1);
}

TEST_F(SupportBackendTest, adEventsAreCountedForTheSignedInUserAndOnlyOfTheTwoKinds) {
    const QString ad = backend.sql(
        "insert into supplier_advertisements (supplier_name, headline) values ('Farby', 'Nowe') "
        "returning id");
    test::waitFor(recordSupplierAdEvent(*state, ad, QStringLiteral("impression")));
    test::waitFor(recordSupplierAdEvent(*state, ad, QStringLiteral("click")));
    EXPECT_EQ(backend.sql("select string_agg(event_type, ',' order by event_type) from "
                          "supplier_ad_events where user_id = $1",
                          {owner.id}),
              QStringLiteral("click,impression"));
    // Another kind is refused by the backend; the program only logs it.
    test::waitFor(recordSupplierAdEvent(*state, ad, QStringLiteral("view")));
    EXPECT_THROW((void)test::waitFor(client->rest().rpc(
                     "record_supplier_ad_event",
                     json::object{{"ad_id", base::toJsonString(ad)}, {"event_type", "view"}})),
                 std::exception);
    EXPECT_EQ(rows(QStringLiteral("select count(*) from supplier_ad_events where user_id = $1")),
              2);
    // The user comes from the token: a user id in the arguments is not a parameter.
    EXPECT_THROW((void)test::waitFor(client->rest().rpc(
                     "record_supplier_ad_event",
                     json::object{{"ad_id", base::toJsonString(ad)},
                                  {"event_type", "click"},
                                  {"user_id", base::toJsonString(QStringLiteral(
                                                  "00000000-0000-0000-0000-000000000001"))}})),
                 std::exception);

    test::FakeUrlLauncher launcher;
    core::SupplierAd advert;
    advert.id = ad;
    advert.targetUrl = QStringLiteral("https://farby.example/oferta");
    test::waitFor(openSupplierAd(*state, launcher, advert));
    ASSERT_EQ(launcher.opened.size(), 1);
    EXPECT_EQ(rows(QStringLiteral("select count(*) from supplier_ad_events where user_id = $1")),
              3);
    advert.targetUrl = QStringLiteral("javascript:alert(1)");
    test::waitFor(openSupplierAd(*state, launcher, advert));
    EXPECT_EQ(launcher.opened.size(), 1);
    EXPECT_EQ(rows(QStringLiteral("select count(*) from supplier_ad_events where user_id = $1")), 3)
        << "a link that is not opened records no click";
}

}  // namespace
}  // namespace korvina::services
