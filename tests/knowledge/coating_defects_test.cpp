// The coating-defects guide: the shipped document, the reader's rules, the search and filters,
// and the way between the list and the cards.
#include "app/knowledge/coating_defects.h"
#include "app/knowledge/coating_defects_model.h"

#include "app/platform/app_error.h"
#include "tests/knowledge/knowledge_fixture.h"
#include "tests/support/wait.h"

#include <gtest/gtest.h>

namespace korvina::knowledge {
namespace {

json::object shipped() {
    return test_support::shippedDocument(kCoatingDefectsAsset);
}

json::object& entry(json::object& doc, int i = 0) {
    return doc["entries"].as_array()[i].as_object();
}

QString failureOf(const json::value& doc) {
    try {
        (void)parseCoatingDefectsLibrary(doc);
    } catch (const AppError& e) {
        return e.userMessage();
    } catch (const base::JsonError&) {
        return QStringLiteral("type error");
    }
    return QStringLiteral("loaded");
}

TEST(CoatingDefectsLibrary, theShippedDocumentLoadsWithAnIllustrationForEveryEntry) {
    const CoatingDefectsLibrary library = test::waitFor(loadCoatingDefectsLibrary());
    EXPECT_GE(library.entries.size(), 12);
    for (const CoatingDefectEntry& e : library.entries) {
        const auto asset = coatingDefectIllustrationAsset(e.id);
        ASSERT_TRUE(asset) << e.id.toStdString();
        EXPECT_NO_THROW((void)readAsset(*asset)) << e.id.toStdString();
        EXPECT_FALSE(e.causes.isEmpty() || e.actions.isEmpty() || e.prevention.isEmpty())
            << e.id.toStdString();
        EXPECT_FALSE(e.stages.isEmpty() || e.substrates.isEmpty()) << e.id.toStdString();
    }
}

TEST(CoatingDefectsLibrary, malformedDocumentsGiveTheirMessage) {
    struct Case {
        const char* name;
        std::function<void(json::object&)> breakIt;
        const char* expected;
    };
    const Case cases[] = {
        {"version 2", [](json::object& d) { d["schemaVersion"] = 2; },
         "Nieobsługiwany katalog błędów."},
        {"no version", [](json::object& d) { d.erase("schemaVersion"); },
         "Nieobsługiwany katalog błędów."},
        {"no entries", [](json::object& d) { d["entries"] = json::array(); },
         "Nieobsługiwany katalog błędów."},
        {"repeated id", [](json::object& d) { entry(d, 1)["id"] = entry(d, 0)["id"]; },
         "Powielone identyfikatory kart."},
        {"no warnings", [](json::object& d) { entry(d)["warnings"] = json::array(); },
         "Niekompletne powiązania lub ostrzeżenia karty."},
        {"no checks", [](json::object& d) { entry(d)["checks"] = json::array(); },
         "Niekompletne powiązania lub ostrzeżenia karty."},
        {"no references", [](json::object& d) { entry(d)["references"] = json::array(); },
         "Niekompletne powiązania lub ostrzeżenia karty."},
        {"unknown category", [](json::object& d) { entry(d)["category"] = "Inna"; },
         "Niekompletne powiązania lub ostrzeżenia karty."},
        {"unknown related", [](json::object& d) { entry(d)["related"] = json::array{"brak"}; },
         "Niekompletne powiązania lub ostrzeżenia karty."},
        {"unknown figure",
         [](json::object& d) { entry(d)["photoFigures"] = json::array{"Rys. 99"}; },
         "Niekompletne powiązania lub ostrzeżenia karty."},
        {"unknown source",
         [](json::object& d) { entry(d)["references"].as_array()[0].as_object()["source"] = "x"; },
         "Niekompletne powiązania lub ostrzeżenia karty."},
        {"own id related",
         [](json::object& d) { entry(d)["related"] = json::array{entry(d)["id"]}; }, "loaded"},
        {"page null",
         [](json::object& d) {
             entry(d)["references"].as_array()[0].as_object()["page"] = nullptr;
         },
         "loaded"},
        {"page as text",
         [](json::object& d) { entry(d)["references"].as_array()[0].as_object()["page"] = "3"; },
         "type error"},
        {"http source",
         [](json::object& d) {
             d["sources"].as_array()[0].as_object()["url"] = "http://example.com";
         },
         "Nieprawidłowy odnośnik źródłowy."},
        {"source without host",
         [](json::object& d) { d["sources"].as_array()[0].as_object()["url"] = "https:///x"; },
         "Nieprawidłowy odnośnik źródłowy."},
        {"no escalation", [](json::object& d) { entry(d).erase("escalation"); }, "type error"},
        {"no diagram", [](json::object& d) { entry(d).erase("diagram"); }, "type error"},
        {"entry not verified", [](json::object& d) { entry(d).erase("verified"); }, "type error"},
        {"figure page a real",
         [](json::object& d) { d["figurePages"].as_object()["Rys. 1"] = 1.5; }, "type error"},
        {"entry not an object", [](json::object& d) { d["entries"].as_array().push_back(3); },
         "type error"},
        {"stages with a number", [](json::object& d) { entry(d)["stages"] = json::array{1}; },
         "type error"},
    };
    for (const Case& c : cases) {
        json::object doc = shipped();
        c.breakIt(doc);
        EXPECT_EQ(failureOf(doc), QString::fromUtf8(c.expected)) << c.name;
    }
}

TEST(CoatingDefectsLibrary, aRepeatedSourceReplacesTheEarlierOne) {
    json::object doc = shipped();
    json::object copy = doc["sources"].as_array()[0].as_object();
    copy["title"] = "Późniejszy";
    doc["sources"].as_array().push_back(copy);
    const CoatingDefectsLibrary library = parseCoatingDefectsLibrary(doc);
    EXPECT_EQ(library.sources.value(base::toQString(copy["id"].as_string())).title, "Późniejszy");
}

TEST(CoatingDefectsSearch, normalisesTextsAndQueries) {
    EXPECT_EQ(normalizeSearchKey("  Żółć  "), "zolc");
    EXPECT_EQ(normalizeSearchKey("a--b__c"), "a b c");
    EXPECT_EQ(normalizeSearchKey(""), "");
    EXPECT_EQ(normalizeSearchKey("Farba ODCHODZI – płatami!"), "farba odchodzi platami");
    EXPECT_EQ(normalizeSearchKey("café über"), "caf ber");
}

CoatingDefectEntry sample(const char* id, const char* summary, const char* category,
                          QStringList substrates, QStringList stages) {
    CoatingDefectEntry e;
    e.id = id;
    e.title = id;
    e.summary = QString::fromUtf8(summary);
    e.category = category;
    e.substrates = substrates;
    e.stages = stages;
    return e;
}

TEST(CoatingDefectsSearch, termsInAnyOrderAndFiltersMustAllHold) {
    const CoatingDefectEntry flaking =
        sample("a", "Farba odchodzi płatami", "Przyczepność", {"Stal"}, {"Po utwardzeniu"});
    const CoatingDefectEntry yellow =
        sample("b", "Żółć na bieli", "Utwardzanie", {"Aluminium"}, {"Utwardzanie"});
    struct Case {
        const char* query;
        const char* category;
        const char* substrate;
        const char* stage;
        bool a;
        bool b;
    };
    const Case cases[] = {
        {"", "", "", "", true, true},
        {"farb odch", "", "", "", true, false},
        {"odchodzi farba", "", "", "", true, false},
        {"Farba   odchodzi!", "", "", "", true, false},
        {"zolc", "", "", "", false, true},
        {"żółć bieli", "", "", "", false, true},
        {"farba zolc", "", "", "", false, false},
        {"?!…", "", "", "", true, true},
        {"", "Utwardzanie", "", "", false, true},
        {"", "", "Stal", "", true, false},
        {"", "", "", "Po utwardzeniu", true, false},
        {"farba", "", "Aluminium", "", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(coatingDefectMatches(flaking, c.query, c.category, c.substrate, c.stage), c.a)
            << c.query;
        EXPECT_EQ(coatingDefectMatches(yellow, c.query, c.category, c.substrate, c.stage), c.b)
            << c.query;
    }
}

TEST(CoatingDefectsSearch, unsafeIdsNameNoIllustration) {
    EXPECT_TRUE(coatingDefectIllustrationAsset("skorka-pomaranczowa"));
    for (const char* bad : {"../library", "a/b", "Kratery", "a b", "", "a--b", "-a"})
        EXPECT_FALSE(coatingDefectIllustrationAsset(bad)) << bad;
}

CoatingDefectsLibrary threeLinked() {
    CoatingDefectsLibrary library;
    library.categories = {"Wygląd"};
    for (auto [id, next, substrate] :
         {std::tuple{"a", "b", "Stal"}, {"b", "c", "Śruby"}, {"c", "a", "Aluminium"}}) {
        CoatingDefectEntry e = sample(id, "opis", "Wygląd", {substrate}, {"Nakładanie"});
        e.related = {next};
        e.checks = {"sprawdź"};
        library.entries << e;
    }
    return library;
}

TEST(CoatingDefectsGuide, filtersAndCountsOverTheLibrary) {
    CoatingDefectsModel guide(
        true, []() -> QCoro::Task<CoatingDefectsLibrary> { co_return threeLinked(); });
    guide.ensureLoaded();
    ASSERT_TRUE(test::waitUntil([&] { return guide.library() != nullptr; }));
    EXPECT_EQ(guide.resultCountLine(), "3 z 3 problemów");
    EXPECT_EQ(guide.headerCountLine(),
              "3 opracowania po polsku • teksty i ilustracje próbek offline");
    EXPECT_EQ(guide.substrateOptions(), (QStringList{"Aluminium", "Stal", "Śruby"}));
    guide.setSubstrateFilter("Stal");
    guide.setSearchText("nic takiego");
    EXPECT_TRUE(guide.matchingEntries().isEmpty());
    EXPECT_EQ(guide.resultCountLine(), "0 z 3 problemów");
    guide.clearCoatingDefectFilters();
    EXPECT_EQ(guide.matchingEntries().size(), 3);
    EXPECT_TRUE(guide.searchText().isEmpty() && guide.substrateFilter().isEmpty());
}

TEST(CoatingDefectsGuide, relatedCardsStackAndTheResultsButtonReturnsToTheList) {
    CoatingDefectsModel guide(
        true, []() -> QCoro::Task<CoatingDefectsLibrary> { co_return threeLinked(); });
    guide.ensureLoaded();
    ASSERT_TRUE(test::waitUntil([&] { return guide.library() != nullptr; }));
    guide.setSearchText("opis");
    guide.openCoatingDefect("a", 240);
    guide.openCoatingDefect("b", 0);
    guide.openCoatingDefect("c", 0);
    EXPECT_EQ(guide.defectHistory(), (QStringList{"a", "b"}));
    EXPECT_EQ(guide.leaveCoatingDefect(false), 0);
    EXPECT_EQ(guide.selectedDefectId(), "b");
    guide.leaveCoatingDefect(false);
    EXPECT_EQ(guide.selectedDefectId(), "a");
    EXPECT_TRUE(guide.defectHistory().isEmpty());
    double target = -1;
    EXPECT_TRUE(guide.handleBack(&target));
    EXPECT_EQ(guide.body(), CoatingDefectsModel::Body::Results);
    EXPECT_EQ(target, 240);
    EXPECT_FALSE(guide.handleBack());
    EXPECT_EQ(guide.searchText(), "opis");

    guide.openCoatingDefect("a", 100);
    guide.openCoatingDefect("b", 0);
    EXPECT_EQ(guide.leaveCoatingDefect(true), 100);
    EXPECT_TRUE(guide.defectHistory().isEmpty());
}

TEST(CoatingDefectsGuide, theResetForgetsTheCardButKeepsHistoryAndSearch) {
    CoatingDefectsModel guide(
        true, []() -> QCoro::Task<CoatingDefectsLibrary> { co_return threeLinked(); });
    guide.ensureLoaded();
    ASSERT_TRUE(test::waitUntil([&] { return guide.library() != nullptr; }));
    guide.setSearchText("opis");
    guide.openCoatingDefect("a", 0);
    guide.openCoatingDefect("b", 0);
    int redraws = 0;
    QObject::connect(&guide, &CoatingDefectsModel::changed, [&] { ++redraws; });
    guide.clearOpenedCoatingDefect();
    EXPECT_EQ(redraws, 0);
    EXPECT_EQ(guide.body(), CoatingDefectsModel::Body::Results);
    EXPECT_EQ(guide.defectHistory(), QStringList{"a"});
    EXPECT_EQ(guide.searchText(), "opis");
}

TEST(CoatingDefectsGuide, withoutAccessNothingIsReadAndAFailureOffersARetry) {
    int loads = 0;
    auto loader = [&loads]() -> QCoro::Task<CoatingDefectsLibrary> {
        ++loads;
        if (loads == 1) throw AppError(QStringLiteral("x"));
        co_return threeLinked();
    };
    CoatingDefectsModel locked(false, loader);
    locked.ensureLoaded();
    EXPECT_EQ(locked.body(), CoatingDefectsModel::Body::NoAccess);
    EXPECT_EQ(loads, 0);

    CoatingDefectsModel guide(true, loader);
    guide.ensureLoaded();
    ASSERT_TRUE(
        test::waitUntil([&] { return guide.body() != CoatingDefectsModel::Body::Loading; }));
    EXPECT_EQ(guide.body(), CoatingDefectsModel::Body::Failed);
    guide.ensureLoaded();
    EXPECT_EQ(loads, 1);
    guide.retry();
    ASSERT_TRUE(test::waitUntil([&] { return guide.library() != nullptr; }));
    EXPECT_EQ(loads, 2);
}

TEST(CoatingDefectsGuide, layoutBreakpoints) {
    EXPECT_EQ(CoatingDefectsModel::resultColumns(1100), 3);
    EXPECT_EQ(CoatingDefectsModel::resultColumns(1099), 2);
    EXPECT_EQ(CoatingDefectsModel::resultColumns(699), 1);
    EXPECT_TRUE(CoatingDefectsModel::filtersSideBySide(950));
    EXPECT_FALSE(CoatingDefectsModel::filtersSideBySide(949));
    EXPECT_EQ(CoatingDefectsModel::outerMargin(600), 28);
    EXPECT_EQ(CoatingDefectsModel::outerMargin(599), 16);
}

}  // namespace
}  // namespace korvina::knowledge
