// The partners' material on the dashboard: carousel paging and impressions, the listed
// partners and the links that may be opened.
#include "app/services/partner_content.h"
#include "app/core/app_state.h"
#include "app/platform/clock.h"
#include "app/services/partner_widgets.h"
#include "tests/support/fake_platform.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvina::services {
namespace {

core::SupplierAd ad(const char* id, const char* target = "") {
    core::SupplierAd a;
    a.id = QString::fromLatin1(id);
    a.supplierName = QStringLiteral("Farby Sp. z o.o.");
    a.headline = QStringLiteral("Nowe kolory");
    a.targetUrl = QString::fromLatin1(target);
    return a;
}

struct Recorded {
    QStringList events;
    PartnerAdsCarouselModel::Recorder recorder() {
        return [this](const QString& id, const QString& type) { events << id + ':' + type; };
    }
};

TEST(PartnerAdsCarousel, oneAdvertIsShownOnceAndNeverPages) {
    Recorded r;
    PartnerAdsCarouselModel model({ad("a")}, r.recorder());
    EXPECT_EQ(r.events, QStringList{QStringLiteral("a:impression")});
    EXPECT_FALSE(model.isTicking());
    int requested = 0;
    QObject::connect(&model, &PartnerAdsCarouselModel::pageRequested, [&] { ++requested; });
    model.tick();
    EXPECT_EQ(requested, 0);

    Recorded none;
    PartnerAdsCarouselModel empty({}, none.recorder());
    EXPECT_TRUE(none.events.isEmpty());
}

TEST(PartnerAdsCarousel, threeAdvertsPageRoundAndEveryShownPageCountsOnce) {
    Recorded r;
    PartnerAdsCarouselModel model({ad("a"), ad("b"), ad("c")}, r.recorder());
    EXPECT_TRUE(model.isTicking());
    QList<int> pages;
    QObject::connect(&model, &PartnerAdsCarouselModel::pageRequested, [&](int page) {
        pages << page;
        model.pageShown(page);
    });
    for (int i = 0; i < 4; ++i) model.tick();
    EXPECT_EQ(pages, (QList<int>{1, 2, 0, 1}));
    EXPECT_EQ(r.events, (QStringList{"a:impression", "b:impression", "c:impression", "a:impression",
                                     "b:impression"}));
}

TEST(PartnerAdsCarousel, theIndexStaysInsideAListThatShrinks) {
    Recorded r;
    PartnerAdsCarouselModel model({ad("a"), ad("b"), ad("c")}, r.recorder());
    model.pageShown(2);
    model.setAdverts({ad("a"), ad("b")});
    EXPECT_EQ(model.currentIndex(), 1);
    EXPECT_EQ(model.nextIndex(), 0);
    model.setAdverts({ad("a")});
    EXPECT_EQ(model.currentIndex(), 0);
    EXPECT_FALSE(model.isTicking());
    model.setAdverts({});
    EXPECT_EQ(model.currentIndex(), 0);
    EXPECT_EQ(model.nextIndex(), 0);
}

TEST(PartnerStripList, listsOnlyPartnersWithAnHttpsLogo) {
    auto partner = [](const char* name, const char* logo) {
        core::BusinessPartner p;
        p.name = QString::fromLatin1(name);
        p.logoUrl = QString::fromLatin1(logo);
        return p;
    };
    const core::RecordList<core::BusinessPartner> listed = listedPartners(
        {partner("A", "https://cdn.example/a.png"), partner("B", "http://cdn.example/b.png"),
         partner("C", ""), partner("D", "  https://cdn.example/d.png "),
         partner("E", "https://user:pass@cdn.example/e.png")});
    QStringList names;
    for (const auto& p : listed) names << p.name;
    EXPECT_EQ(names, (QStringList{"A", "D"}));
}

class PartnerScreens : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ManualClock clock{QDateTime(QDate(2026, 12, 31), QTime(10, 0))};
    core::AppState state{dir.filePath(QStringLiteral("data.json")), clock};
    test::FakeUrlLauncher launcher;
};

TEST_F(PartnerScreens, aPageWithoutAnHttpsLinkHasNoButtonAndACompactPageOnlyTheCard) {
    state.setPartnerContent(
        {ad("a", "https://farby.example/oferta"), ad("b"), ad("c", "http://farby.example/")}, {});
    PartnerAdsCarousel wide(state, &launcher, {});
    wide.resize(900, 250);
    wide.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(wide.pages().size(), 3);
    EXPECT_NE(wide.pages()[0]->button(), nullptr);
    EXPECT_TRUE(wide.pages()[0]->opensLink());
    EXPECT_EQ(wide.pages()[1]->button(), nullptr);
    EXPECT_FALSE(wide.pages()[1]->opensLink());
    EXPECT_EQ(wide.pages()[2]->button(), nullptr) << "an http link is not opened";

    PartnerAdsCarousel compact(state, &launcher, {});
    compact.resize(500, 220);
    compact.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(compact.isCompact());
    ASSERT_EQ(compact.pages().size(), 3);
    EXPECT_EQ(compact.pages()[0]->button(), nullptr);
    EXPECT_TRUE(compact.pages()[0]->opensLink());
}

TEST_F(PartnerScreens, signedOutAPressOpensTheLinkWithoutAnEventAndTheStripHidesWithoutLogos) {
    state.setPartnerContent({ad("a", "https://farby.example/oferta")}, {});
    PartnerAdsCarousel carousel(state, &launcher, {});
    carousel.resize(900, 250);
    carousel.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(carousel.pages().size(), 1);
    emit carousel.pages()[0]->openRequested();
    for (int i = 0; i < 5 && launcher.opened.isEmpty(); ++i) QCoreApplication::processEvents();
    ASSERT_EQ(launcher.opened.size(), 1);
    EXPECT_EQ(launcher.opened[0], QUrl(QStringLiteral("https://farby.example/oferta")));

    core::BusinessPartner noLogo;
    noLogo.name = QStringLiteral("Bez logo");
    noLogo.websiteUrl = QStringLiteral("https://firma.example");
    core::BusinessPartner site;
    site.name = QStringLiteral("Z logo");
    site.logoUrl = QStringLiteral("https://cdn.example/l.png");
    site.websiteUrl = QStringLiteral("http://firma.example");
    state.setPartnerContent({}, {noLogo});
    PartnerStrip strip(state, &launcher, {});
    EXPECT_TRUE(strip.isHidden());
    state.setPartnerContent({}, {noLogo, site});
    ASSERT_EQ(strip.tiles().size(), 1);
    EXPECT_FALSE(strip.isHidden());
    EXPECT_EQ(strip.tiles()[0]->accessibleName(), QStringLiteral("Z logo"));
    EXPECT_FALSE(strip.tiles()[0]->property("opensSite").toBool());
    launcher.opened.clear();
    strip.tiles()[0]->click();
    EXPECT_TRUE(launcher.opened.isEmpty()) << "an http web site is not opened";
}

}  // namespace
}  // namespace korvina::services
