#include "app/services/update_feed.h"
#include "app/services/update_checker.h"

#include "app/platform/app_error.h"
#include "app/platform/clock.h"
#include "tests/support/fake_platform.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_http_server.h"
#include "tests/support/wait.h"

#include <QFile>
#include <QNetworkAccessManager>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using korvina::core::backend::test::CannedResponse;
using korvina::core::backend::test::TestHttpServer;

namespace korvina::services {
namespace {

const UpdateDestinations kHosts{"download.korvina.test", "apps.apple.test", "123456"};

QString reasonOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const AppError& e) {
        return e.detail();
    }
    return QStringLiteral("no failure");
}

std::string feedWith(const std::string& entry, const std::string& key = "macos") {
    return R"({"schema":1,"releases":{")" + key + R"(":)" + entry + "}}";
}

std::string macEntry(const std::string& fields) {
    return R"({"published":true,"version":"1.12.0","build":42,"notes":["Szybciej"],)" + fields +
           "}";
}

const std::string kGoodUrl = R"("url":"https://download.korvina.test/Korvina-1.12.0.pkg")";

std::optional<UpdateRelease> parse(const std::string& feed, const QString& key = "macos") {
    return parseUpdateFeed(json::parse(feed).as_object(), key, kHosts);
}

TEST(UpdateFeed, ReadsThePublishedRelease) {
    const auto r = parse(feedWith(macEntry(kGoodUrl)));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->version, "1.12.0");
    EXPECT_EQ(r->build, 42);
    EXPECT_EQ(r->notes, QStringList{"Szybciej"});
    EXPECT_EQ(updateReminderKey(*r), "1.12.0+42");
    const std::string twelve = R"({"published":true,"version":"1.0.0","build":1,"notes":[)" +
                               std::string(R"("x",)") +
                               [] {
                                   std::string s;
                                   for (int i = 0; i < 10; ++i) s += R"("n",)";
                                   return s;
                               }() +
                               "\"" + std::string(500, 'a') + R"("],)" + kGoodUrl + "}";
    ASSERT_TRUE(parse(feedWith(twelve)));
    EXPECT_EQ(parse(feedWith(twelve))->notes.size(), 12);
}

TEST(UpdateFeed, NoReleaseWhenTheChannelIsNotPublished) {
    EXPECT_FALSE(parse(R"({"schema":1,"releases":{}})"));
    EXPECT_FALSE(parse(feedWith(R"({"published":false})")));
    EXPECT_FALSE(parse(feedWith(R"({"published":"true","version":"x"})")));
    EXPECT_FALSE(parse(feedWith(macEntry(kGoodUrl), "windows")));
    EXPECT_FALSE(
        isChannelPublished(json::parse(feedWith(R"({"published":"true"})")).as_object(), "macos"));
    EXPECT_EQ(
        reasonOf([] { (void)isChannelPublished(json::parse(feedWith("3")).as_object(), "macos"); }),
        "Invalid release");
}

TEST(UpdateFeed, RejectsHostileFeeds) {
    const struct {
        std::string feed;
        const char* reason;
    } cases[] = {
        {R"({"schema":2,"releases":{}})", "Invalid release feed"},
        {R"({"schema":1,"releases":[]})", "Invalid release feed"},
        {feedWith(R"({"published":true,"version":"1.2.3","build":0,"notes":[],)" + kGoodUrl + "}"),
         "Invalid release"},
        {feedWith(R"({"published":true,"version":"1.2.3","build":1.5,"notes":[],)" + kGoodUrl +
                  "}"),
         "Invalid release"},
        {feedWith(R"({"published":true,"version":"1.2.3","build":1,"notes":[")" +
                  std::string(501, 'a') + R"("],)" + kGoodUrl + "}"),
         "Invalid release"},
        {feedWith(R"({"published":true,"version":"1.2","build":1,"notes":[],)" + kGoodUrl + "}"),
         "Invalid release version"},
        {feedWith(R"({"published":true,"version":"1.2.3-beta","build":1,"notes":[],)" + kGoodUrl +
                  "}"),
         "Invalid release version"},
        {feedWith(R"({"published":true,"version":"１.2.3","build":1,"notes":[],)" + kGoodUrl + "}"),
         "Invalid release version"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reasonOf([&] { (void)parse(c.feed); }), c.reason) << c.feed;
    std::string notes;
    for (int i = 0; i < 13; ++i) notes += std::string(i ? "," : "") + "\"n\"";
    EXPECT_EQ(
        reasonOf([&] {
            (void)parse(feedWith(R"({"published":true,"version":"1.2.3","build":1,"notes":[)" +
                                 notes + "]," + kGoodUrl + "}"));
        }),
        "Invalid release");
}

TEST(UpdateFeed, InstallerLinksOnlyToTheExactHost) {
    const char* bad[] = {
        "https://download.korvina.test/Korvina-1.12.0.dmg",
        "http://download.korvina.test/Korvina-1.12.0.pkg",
        "https://evil.test/Korvina-1.12.0.pkg",
        "https://download.korvina.test.evil.test/Korvina-1.12.0.pkg",
        "https://user:pw@download.korvina.test/Korvina-1.12.0.pkg",
        "https://download.korvina.test:8443/Korvina-1.12.0.pkg",
        "https://download.korvina.test/Korvina-x/../../other/Korvina-1.pkg",
        "https://download.korvina.test/Korvina-x/%2e%2e/a.pkg",
        "https://download.korvina.test/Korvina-1.12.0.pkg#frag",
        "https://download.korvina.test/other/Korvina-1.pkg",
        "",
        "itms-beta://",
    };
    for (const char* url : bad)
        EXPECT_EQ(reasonOf([&] {
                      (void)parse(feedWith(macEntry(std::string(R"("url":")") + url + "\"")));
                  }),
                  "Invalid update destination")
            << url;
    EXPECT_EQ(reasonOf([&] { (void)parse(feedWith(macEntry(R"("url":5)"))); }),
              "Invalid update destination");
    EXPECT_TRUE(parse(
        feedWith(macEntry(R"("url":"https://DOWNLOAD.korvina.test/Korvina-2.exe")"), "windows"),
        "windows"));
    EXPECT_TRUE(parse(
        feedWith(macEntry(R"("url":"https://apps.apple.test/pl/app/korvina/id123456")"), "ios"),
        "ios"));
    EXPECT_TRUE(parse(feedWith(macEntry(R"("url":"itms-beta://")"), "testflight"), "testflight"));
    EXPECT_EQ(reasonOf([&] {
                  (void)parse(feedWith(macEntry(R"("url":"itms-beta://x")"), "testflight"),
                              "testflight");
              }),
              "Invalid update destination");
    EXPECT_EQ(reasonOf([&] { (void)parse(feedWith(macEntry(kGoodUrl), "linux"), "linux"); }),
              "Invalid update destination");
}

TEST(UpdateFeed, ComparesVersionsAsNumbers) {
    const struct {
        const char* release;
        int build;
        const char* installed;
        int installedBuild;
        bool newer;
    } cases[] = {{"1.10.0", 1, "1.9.9", 50, true},
                 {"1.12.0", 42, "1.12.0", 41, true},
                 {"1.12.0", 42, "1.12.0", 42, false},
                 {"1.2.3", 99, "1.3.0", 1, false},
                 {"2.0.0", 1, "10.0.0", 1, false}};
    for (const auto& c : cases)
        EXPECT_EQ(isReleaseNewer({c.release, c.build, {}, {}}, c.installed, c.installedBuild),
                  c.newer)
            << c.release;
}

TEST(UpdateFeed, ReminderFileRoundTripAndBrokenFiles) {
    const UpdateReminder r{"1.12.0+42", QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6), Qt::UTC)};
    EXPECT_EQ(writeUpdateReminder(r),
              R"({"release":"1.12.0+42","until":"2026-01-02T03:04:05.006Z"})");
    EXPECT_EQ(readUpdateReminder(writeUpdateReminder(r)), r);
    EXPECT_FALSE(readUpdateReminder("{"));
    EXPECT_FALSE(readUpdateReminder(R"({"release":1,"until":"2026-01-02T03:04:05.006Z"})"));
    EXPECT_FALSE(readUpdateReminder(R"({"release":"a","until":"soon"})"));
    EXPECT_FALSE(readUpdateReminder("\xff\xfe"));
}

class UpdateCheckerTest : public test::TempDirTest {
protected:
    std::unique_ptr<UpdateChecker> make() {
        UpdateCheckerSettings s;
        s.feedUrl = server.baseUrl().resolved(QUrl("/app-updates-v1.json"));
        s.destinations = kHosts;
        s.platformKey = "macos";
        dirs.root = root();
        return std::make_unique<UpdateChecker>(
            s, clock, network, [this] { return package; }, &dirs, &launcher);
    }
    void serve(const std::string& feed) {
        server.enqueue(CannedResponse::json(200, QByteArray::fromStdString(feed)));
    }

    struct Dirs final : StandardDirectories {
        QString documents() const override { return root; }
        QString applicationSupport() const override { return root + "/support"; }
        QString temporary() const override { return root; }
        QString root;
    } dirs;
    struct Launcher final : UrlLauncher {
        bool openUrl(const QUrl& url) override {
            opened << url;
            return answer;
        }
        QList<QUrl> opened;
        bool answer = true;
    } launcher;
    PackageInfo package{"Korvina", "korvina", "1.11.0", "40"};
    ManualClock clock{QDateTime(QDate(2026, 1, 15), QTime(9, 0))};
    QNetworkAccessManager network;
    TestHttpServer server;
};

TEST_F(UpdateCheckerTest, FindsARelease_RemindsLater_AndOpensOnlyTheLink) {
    auto c = make();
    serve(feedWith(macEntry(kGoodUrl)));
    test::waitFor(c->check());
    ASSERT_FALSE(c->checkFailed());
    ASSERT_TRUE(c->availableRelease());
    EXPECT_TRUE(c->isBannerVisible());
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].header("cache-control"), "no-cache");
    EXPECT_EQ(server.requests()[0].header("user-agent"), "Korvina-UpdateCheck/1");
    EXPECT_EQ(updateDialogContent(*c).title, "Nowa wersja 1.12.0");

    c->remindLater();
    EXPECT_FALSE(c->isBannerVisible());
    // After a restart the reminder file keeps the banner hidden until the day has passed.
    auto again = make();
    serve(feedWith(macEntry(kGoodUrl)));
    test::waitFor(again->check());
    EXPECT_FALSE(again->isBannerVisible());
    clock.advance(25h);
    EXPECT_TRUE(again->isBannerVisible());

    EXPECT_TRUE(again->openAvailableUpdate());
    ASSERT_EQ(launcher.opened.size(), 1);
    EXPECT_EQ(launcher.opened[0].toString(), "https://download.korvina.test/Korvina-1.12.0.pkg");
    launcher.answer = false;
    EXPECT_FALSE(again->openAvailableUpdate());
}

CannedResponse redirect() {
    CannedResponse r = CannedResponse::json(302, "");
    r.headers.append(qMakePair(QByteArray("Location"), QByteArray("https://elsewhere.test/feed")));
    return r;
}

TEST_F(UpdateCheckerTest, FailuresKeepTheEarlierReleaseAndTheGateHolds) {
    auto c = make();
    serve(feedWith(macEntry(kGoodUrl)));
    test::waitFor(c->check());
    ASSERT_TRUE(c->availableRelease());
    test::waitFor(c->check());  // within 6 hours: skipped
    EXPECT_EQ(server.requests().size(), 1);

    const QByteArray exactly(65536, ' ');
    const struct {
        CannedResponse response;
    } failures[] = {
        {CannedResponse::json(404, "{}")},
        {CannedResponse::json(200, "[]")},
        {CannedResponse::json(200, "{\"schema\":1,\"releases\":{\"macos\":\"\xff\"}}")},
        {CannedResponse::json(200, QByteArray(65537, ' '))},
        {CannedResponse::json(200, R"({"schema":2,"releases":{}})")},
        {redirect()},
    };
    for (const auto& f : failures) {
        server.enqueue(f.response);
        test::waitFor(c->check(true));
        EXPECT_TRUE(c->checkFailed());
        EXPECT_TRUE(c->availableRelease());
        EXPECT_TRUE(updateDialogContent(*c).showRetry);
    }
    // 65536 bytes is still read: spaces before the object are valid JSON.
    server.enqueue(CannedResponse::json(
        200, exactly.left(65536 - qsizetype(feedWith(macEntry(kGoodUrl)).size())) +
                 QByteArray::fromStdString(feedWith(macEntry(kGoodUrl)))));
    test::waitFor(c->check(true));
    EXPECT_FALSE(c->checkFailed());
}

TEST_F(UpdateCheckerTest, CurrentOrUnpublishedChannelSaySo) {
    package.version = "1.12.0";
    package.buildNumber = "42";
    auto c = make();
    serve(feedWith(macEntry(kGoodUrl)));
    test::waitFor(c->check());
    EXPECT_FALSE(c->availableRelease());
    EXPECT_TRUE(updateDialogContent(*c).lines.contains(
        "Korzystasz z aktualnej wersji dla tego kanału dystrybucji."));
    serve(feedWith(R"({"published":false})"));
    test::waitFor(c->check(true));
    EXPECT_TRUE(updateDialogContent(*c).lines.contains(
        "Nie ma jeszcze potwierdzonego wydania w tym kanale dystrybucji."));
    package.buildNumber = "x";
    auto broken = make();
    test::waitFor(broken->check());
    EXPECT_TRUE(broken->checkFailed());
    EXPECT_TRUE(server.requests().size() == 2);
}

// Automatic checks come 6 hours after the last one, not every other 6-hour tick.
TEST_F(UpdateCheckerTest, AutomaticChecksEverySixHoursFromTheLast) {
    auto c = make();
    for (int i = 0; i < 4; ++i) serve(feedWith(macEntry(kGoodUrl)));
    c->startSchedule();
    ASSERT_TRUE(server.waitForRequests(1));
    ASSERT_TRUE(test::waitUntil([&] { return !c->checking(); }));
    clock.advance(1h);
    test::waitFor(c->check(true));  // the user's check moves the next automatic one
    EXPECT_EQ(server.requests().size(), 2);
    clock.advance(5h + 30min);
    EXPECT_EQ(server.requests().size(), 2);
    clock.advance(30min);
    ASSERT_TRUE(server.waitForRequests(3));
    ASSERT_TRUE(test::waitUntil([&] { return !c->checking(); }));
    clock.advance(6h);
    ASSERT_TRUE(server.waitForRequests(4));
    ASSERT_TRUE(test::waitUntil([&] { return !c->checking(); }));
}

}  // namespace
}  // namespace korvina::services
