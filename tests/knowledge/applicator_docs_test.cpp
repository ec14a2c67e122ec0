// The applicator documentation: the shipped document, the reader's rules, the search and the
// screen's state.
#include "app/knowledge/applicator_docs.h"
#include "app/knowledge/applicator_docs_model.h"

#include "app/platform/app_error.h"
#include "tests/knowledge/knowledge_fixture.h"
#include "tests/support/fake_platform.h"
#include "tests/support/wait.h"

#include <gtest/gtest.h>

namespace korvina::knowledge {
namespace {

json::object shipped() {
    return test_support::shippedDocument(kApplicatorDocsAsset);
}

json::object& firstModel(json::object& doc) {
    return doc["documents"].as_array()[0].as_object();
}

json::object& firstEntry(json::object& doc) {
    return firstModel(doc)["entries"].as_array()[0].as_object();
}

// The user message of the failure, or "type error" for a key of the wrong type.
QString failureOf(const json::value& doc) {
    try {
        (void)parseApplicatorDocsLibrary(doc);
    } catch (const AppError& e) {
        return e.userMessage();
    } catch (const base::JsonError&) {
        return QStringLiteral("type error");
    }
    return QStringLiteral("loaded");
}

TEST(ApplicatorDocsLibrary, theShippedDocumentLoadsWithTwelveChaptersAndCompleteCards) {
    const ApplicatorDocsLibrary library = test::waitFor(loadApplicatorDocsLibrary());
    EXPECT_EQ(library.chapters.size(), 12);
    for (const QString& id : shortcutChapterIds())
        EXPECT_FALSE(library.chapterTitle(id).isEmpty()) << id.toStdString();
    ASSERT_FALSE(library.models.isEmpty());
    for (const ApplicatorModelDoc& model : library.models) {
        EXPECT_FALSE(findPdfManual(model.id)) << "a PDF model would never be shown";
        EXPECT_TRUE(catalogueEntryByKey(model.id)) << model.id.toStdString();
        EXPECT_FALSE(filterApplicatorDocEntries(model, std::nullopt, {}, true).isEmpty());
        for (const ApplicatorDocEntry& e : model.entries) {
            EXPECT_FALSE(e.body.isEmpty()) << e.id.toStdString();
            EXPECT_FALSE(e.references.isEmpty()) << e.id.toStdString();
            for (const auto& r : e.references)
                EXPECT_NO_THROW((void)applicatorDocSourceUrl(*findDocSource(model, r), r.page));
        }
        // The safety chapter carries its warnings.
        for (const auto& e : filterApplicatorDocEntries(model, QStringLiteral("safety"), {}, false))
            EXPECT_FALSE(e.warnings.isEmpty()) << e.id.toStdString();
    }
}

TEST(ApplicatorDocsLibrary, malformedDocumentsGiveTheirMessage) {
    struct Case {
        const char* name;
        std::function<void(json::object&)> breakIt;
        const char* expected;
    };
    const Case cases[] = {
        {"version 2", [](json::object& d) { d["schemaVersion"] = 2; },
         "Nieobsługiwana wersja dokumentacji."},
        {"version as text", [](json::object& d) { d["schemaVersion"] = "1"; },
         "Nieobsługiwana wersja dokumentacji."},
        {"no version", [](json::object& d) { d.erase("schemaVersion"); },
         "Nieobsługiwana wersja dokumentacji."},
        {"version 1.0", [](json::object& d) { d["schemaVersion"] = 1.0; }, "loaded"},
        {"no documents", [](json::object& d) { d["documents"] = json::array(); }, "loaded"},
        {"chapters not a list", [](json::object& d) { d["chapters"] = json::object(); },
         "type error"},
        {"chapter title a number",
         [](json::object& d) { d["chapters"].as_array()[0].as_object()["title"] = 3; },
         "type error"},
        {"entries missing", [](json::object& d) { firstModel(d).erase("entries"); }, "type error"},
        {"source not an object",
         [](json::object& d) { firstModel(d)["sources"].as_array().push_back(7); }, "type error"},
        {"card of an unknown chapter",
         [](json::object& d) { firstEntry(d)["chapter"] = "nowhere"; },
         "Niespójna dokumentacja modelu."},
        {"unknown warning",
         [](json::object& d) { firstEntry(d)["warnings"].as_array().push_back("none"); },
         "Niespójna dokumentacja modelu."},
        {"unknown source",
         [](json::object& d) {
             firstEntry(d)["references"].as_array()[0].as_object()["source"] = "x";
         },
         "Niespójna dokumentacja modelu."},
        {"page as text",
         [](json::object& d) {
             firstEntry(d)["references"].as_array()[0].as_object()["page"] = "7";
         },
         "type error"},
        {"shortcut chapter missing",
         [](json::object& d) {
             json::array kept;
             for (auto& c : d["chapters"].as_array())
                 if (c.as_object()["id"] != "errors") kept.push_back(c);
             d["chapters"] = kept;
             for (auto& m : d["documents"].as_array())
                 for (auto& e : m.as_object()["entries"].as_array())
                     if (e.as_object()["chapter"] == "errors") e.as_object()["chapter"] = "safety";
         },
         "Niespójna dokumentacja modelu."},
    };
    for (const Case& c : cases) {
        json::object doc = shipped();
        c.breakIt(doc);
        EXPECT_EQ(failureOf(doc), QString::fromUtf8(c.expected)) << c.name;
    }
    EXPECT_EQ(failureOf(json::array()), "type error");
}

TEST(ApplicatorDocsLibrary, aRepeatedChapterKeepsItsPlaceAndTakesTheLaterTitle) {
    json::object doc = shipped();
    auto& chapters = doc["chapters"].as_array();
    chapters.push_back(
        json::object{{"id", chapters[0].as_object()["id"]}, {"title", "Nowy tytuł"}});
    const ApplicatorDocsLibrary library = parseApplicatorDocsLibrary(doc);
    EXPECT_EQ(library.chapters.size(), 12);
    EXPECT_EQ(library.chapters.front().second, "Nowy tytuł");
}

TEST(ApplicatorDocsSearch, foldsPolishLettersAndExpandsCodeRanges) {
    EXPECT_EQ(foldPolishForSearch("  Żółć   µm\tŁĄKA "), "zolc um laka");
    EXPECT_EQ(foldPolishForSearch("H13–H15, blokada"), "h13–h15, blokada");

    ApplicatorModelDoc model;
    auto entry = [&](const char* id, const char* text) {
        ApplicatorDocEntry e;
        e.id = id;
        e.chapter = "errors";
        e.title = QString::fromUtf8(text);
        model.entries << e;
    };
    entry("a", "Kody H13–H15");
    entry("b", "Zakres e01-e12");
    entry("c", "h9-h12 oraz h15-h13");
    entry("d", "a1-b3 i a0-a99");
    entry("e", "Fluidyzacja i Żółć");
    auto ids = [&](const char* query) {
        QStringList found;
        for (const auto& e : filterApplicatorDocEntries(model, std::nullopt, query, false))
            found << e.id;
        return found.join(',');
    };
    EXPECT_EQ(ids("h14"), "a");
    EXPECT_EQ(ids("e07"), "b");
    EXPECT_EQ(ids("e7"), "");
    EXPECT_EQ(ids("h10"), "c");
    EXPECT_EQ(ids("h14 h13"), "a");
    EXPECT_EQ(ids("a3"), "d");
    EXPECT_EQ(ids("a98"), "d");
    EXPECT_EQ(ids("b2"), "");
    EXPECT_EQ(ids("fluidyzacja zolc"), "e");
    EXPECT_EQ(ids("zolc kody"), "");
    EXPECT_EQ(ids("   "), "a,b,c,d,e");
}

TEST(ApplicatorDocsSearch, filtersByChapterAndQuickHelp) {
    ApplicatorModelDoc model;
    for (auto [id, chapter, quick] :
         {std::tuple{"a", "safety", true}, {"b", "safety", false}, {"c", "errors", true}}) {
        ApplicatorDocEntry e;
        e.id = id;
        e.chapter = chapter;
        e.title = id;
        e.quick = quick;
        model.entries << e;
    }
    EXPECT_EQ(filterApplicatorDocEntries(model, QStringLiteral("safety"), {}, false).size(), 2);
    EXPECT_EQ(filterApplicatorDocEntries(model, QStringLiteral("safety"), {}, true).size(), 1);
    EXPECT_EQ(filterApplicatorDocEntries(model, std::nullopt, {}, true).size(), 2);
}

TEST(ApplicatorDocsSources, onlyHttpsOpensAndOnlyPdfSourcesGetAPage) {
    ApplicatorDocSource pdf{{},        "s", "t",   "BA-1",
                            "05/2017", "",  "pdf", "https://example.com/m.pdf"};
    EXPECT_EQ(applicatorDocSourceUrl(pdf, 12).toString(), "https://example.com/m.pdf#page=12");
    EXPECT_EQ(applicatorDocSourceUrl(pdf, std::nullopt).toString(), "https://example.com/m.pdf");
    ApplicatorDocSource web = pdf;
    web.kind = "web";
    EXPECT_EQ(applicatorDocSourceUrl(web, 12).toString(), "https://example.com/m.pdf");
    for (const char* bad : {"http://example.com/m.pdf", "mailto:a@b.pl", "nie adres"}) {
        ApplicatorDocSource s = pdf;
        s.url = bad;
        EXPECT_THROW((void)applicatorDocSourceUrl(s, 1), AppError) << bad;
    }
    EXPECT_EQ(referenceLabel(pdf, {"s", 7, 7}), "BA-1 • 05/2017 • PDF s. 7");
    EXPECT_EQ(referenceLabel(pdf, {"s", 7, 9}), "BA-1 • 05/2017 • PDF s. 7–9");
    EXPECT_EQ(referenceLabel(web, {"s", 7, 9}), "BA-1 • 05/2017");

    test::FakeUrlLauncher launcher;
    launcher.accept = false;
    const SourceOpening failed = openApplicatorDocSource(launcher, pdf, 7);
    EXPECT_EQ(failed.outcome, SourceOpening::Outcome::NotOpened);
    EXPECT_TRUE(failed.url.toString().endsWith("#page=7"));
    ApplicatorDocSource http = pdf;
    http.url = "http://example.com";
    EXPECT_EQ(openApplicatorDocSource(launcher, http, 1).outcome, SourceOpening::Outcome::Refused);
    EXPECT_EQ(launcher.opened.size(), 1);
}

QCoro::Task<ApplicatorDocsLibrary> brokenLoader() {
    throw AppError(QStringLiteral("x"));
    co_return ApplicatorDocsLibrary{};
}

TEST(ApplicatorDocsScreenState, opensOnTheRightBodyForEachModel) {
    ApplicatorDocsModel sprint2h(QStringLiteral("wagner-sprint-2-h"));
    ASSERT_TRUE(
        test::waitUntil([&] { return sprint2h.body() != ApplicatorDocsModel::Body::Loading; }));
    EXPECT_EQ(sprint2h.body(), ApplicatorDocsModel::Body::Manual);
    EXPECT_EQ(sprint2h.manual()->edition, "08/2024");
    EXPECT_EQ(sprint2h.title(), "Wagner Sprint 2 H");
    EXPECT_TRUE(sprint2h.showsAllModelsButton());

    ApplicatorDocsModel nordson(QStringLiteral("nordson-encore-lt"));
    ASSERT_TRUE(test::waitUntil([&] { return nordson.library() != nullptr; }));
    EXPECT_EQ(nordson.body(), ApplicatorDocsModel::Body::NoDocumentation);
    nordson.selectApplicatorModel(std::nullopt);
    EXPECT_EQ(nordson.body(), ApplicatorDocsModel::Body::ModelList);
    EXPECT_FALSE(nordson.showsAllModelsButton());
    EXPECT_EQ(nordson.title(), "Dokumentacja aplikatorów");

    ApplicatorDocsModel broken(QStringLiteral("wagner-sprint-xe"), brokenLoader);
    ASSERT_TRUE(
        test::waitUntil([&] { return broken.body() != ApplicatorDocsModel::Body::Loading; }));
    EXPECT_EQ(broken.body(), ApplicatorDocsModel::Body::Failed);
}

TEST(ApplicatorDocsScreenState, theModelListCountsCardsAndChaptersFromTheDocument) {
    ApplicatorDocsModel docs(std::nullopt);
    ASSERT_TRUE(test::waitUntil([&] { return docs.library() != nullptr; }));
    const QList<DocsModelCard> cards = docs.modelCards();
    ASSERT_GE(cards.size(), 4);
    EXPECT_EQ(cards[0].key, "wagner-sprint-xe");
    EXPECT_TRUE(cards[0].manual);
    EXPECT_FALSE(cards[3].manual);
    const ApplicatorModelDoc* model = docs.library()->uniqueModel(cards[3].key);
    ASSERT_TRUE(model);
    EXPECT_EQ(cards[3].detailLine,
              cardCountText(model->entries.size()) + " • 12 rozdziałów • po polsku");

    // One chapter more in the document: the card says so.
    json::object doc = shipped();
    doc["chapters"].as_array().push_back(json::object{{"id", "extra"}, {"title", "Dodatki"}});
    ApplicatorDocsModel thirteen(std::nullopt, [doc]() -> QCoro::Task<ApplicatorDocsLibrary> {
        co_return parseApplicatorDocsLibrary(doc);
    });
    ASSERT_TRUE(test::waitUntil([&] { return thirteen.library() != nullptr; }));
    EXPECT_TRUE(thirteen.modelCards()[3].detailLine.contains(" • 13 rozdziałów • "));
    EXPECT_TRUE(thirteen.closingText().startsWith("Obecność 13 rozdziałów"));
    EXPECT_EQ(chapterCountText(1), "1 rozdział");
    EXPECT_EQ(chapterCountText(3), "3 rozdziały");
    EXPECT_EQ(cardCountText(22), "22 karty");
    EXPECT_EQ(cardCountText(12), "12 kart");
}

TEST(ApplicatorDocsScreenState, transitionsFollowQuickHelpChaptersSearchAndSources) {
    ApplicatorDocsModel docs(QStringLiteral("gema-optiflex-pro-b"));
    ASSERT_TRUE(test::waitUntil([&] { return docs.library() != nullptr; }));
    ASSERT_EQ(docs.body(), ApplicatorDocsModel::Body::Documentation);
    const qsizetype quick = docs.visibleEntries().size();
    EXPECT_EQ(docs.cardsHeading(), "Skrócona pomoc operatora • " + cardCountText(quick));

    docs.typeSearchText("u");
    EXPECT_FALSE(docs.quickHelp());
    EXPECT_TRUE(docs.cardsHeading().startsWith("Dokumentacja szczegółowa • "));
    docs.clearSearch();
    EXPECT_FALSE(docs.quickHelp());
    EXPECT_EQ(docs.visibleEntries().size(), docs.currentModel()->entries.size());

    docs.typeSearchText("uziemienie");
    docs.selectDocsChapter(QStringLiteral("safety"));
    EXPECT_TRUE(docs.searchText().isEmpty());
    EXPECT_TRUE(docs.cardsHeading().startsWith(docs.library()->chapterTitle("safety") + " • "));

    docs.showSourcesView();
    EXPECT_TRUE(docs.showSources());
    EXPECT_FALSE(docs.chapterActive("safety"));
    EXPECT_FALSE(docs.detailedActive());
    EXPECT_EQ(docs.selectedChapterId(), "safety");

    docs.setProfileConfirmed(true);
    docs.selectApplicatorModel(QStringLiteral("sames-inocart-vt"));
    EXPECT_FALSE(docs.profileConfirmed());
    EXPECT_TRUE(docs.quickHelpActive());
}

TEST(ApplicatorDocsScreenState, layoutBreakpoints) {
    EXPECT_EQ(gridColumns(960, 960, 640, 16).columns, 3);
    EXPECT_EQ(gridColumns(960, 960, 640, 16).cardWidth, (960 - 32) / 3);
    EXPECT_EQ(gridColumns(959, 960, 640, 16).columns, 2);
    EXPECT_EQ(gridColumns(959, 960, 640, 16).cardWidth, (959 - 16) / 2);
    EXPECT_EQ(gridColumns(639, 960, 640, 16).columns, 1);
    EXPECT_TRUE(ApplicatorDocsModel::twoPanes(1000, 1.0));
    EXPECT_FALSE(ApplicatorDocsModel::twoPanes(1400, 1.6));
    EXPECT_FALSE(ApplicatorDocsModel::twoPanes(999, 1.0));
}

}  // namespace
}  // namespace korvina::knowledge
