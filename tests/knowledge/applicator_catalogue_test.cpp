// Which catalogue model an applicator is, however its name and model were typed.
#include "app/knowledge/applicator_catalogue.h"

#include "tests/knowledge/knowledge_fixture.h"

#include <gtest/gtest.h>

namespace korvina::knowledge {
namespace {

using test_support::applicator;

TEST(ApplicatorCatalogue, keysAreMakerAndModelInLowerCaseWithHyphens) {
    QStringList keys;
    for (const auto& entry : applicatorCatalogue()) keys << catalogueModelKey(entry);
    EXPECT_EQ(keys, (QStringList{"wagner-sprint-xe", "wagner-sprint-2-b", "wagner-sprint-2-h",
                                 "gema-optiflex-pro-b", "gema-optiflex-pro-q", "nordson-encore-lt",
                                 "sames-inocart-vt"}));
}

TEST(ApplicatorCatalogue, matchesNameAndModelTypedAnyWay) {
    struct Case {
        const char* name;
        const char* model;
        const char* key;  // empty: no match
    };
    const Case cases[] = {
        {"Wagner", "sprint  XE", "wagner-sprint-xe"},
        {"  wagner ", "Sprint 2 H", "wagner-sprint-2-h"},
        {"", "Wagner Sprint XE", "wagner-sprint-xe"},
        {"Wagner", "Wagner Sprint XE", "wagner-sprint-xe"},
        {"Wagner Sprint XE", "Wagner Sprint XE", "wagner-sprint-xe"},
        {"Gema OptiFlex Pro B", "", "gema-optiflex-pro-b"},
        {"gema optiflex pro q", "OptiFlex Pro Q", "gema-optiflex-pro-q"},
        {"Pistolet 1", "Wagner Sprint XE", ""},
        {"Wagner", "Sprint", ""},
        {"Nordson", "Encore", ""},
        {"Gema OptiFlex Pro B", "OptiFlex Pro Q", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        const auto entry = findCatalogueEntry(applicator("a", c.name, c.model));
        const QString key = entry ? catalogueModelKey(*entry) : QString();
        EXPECT_EQ(key, QString::fromUtf8(c.key)) << c.name << " / " << c.model;
    }
}

TEST(ApplicatorCatalogue, theTwoSprint2VariantsShareTheirManualEdition) {
    EXPECT_EQ(findPdfManual("wagner-sprint-2-b")->edition, "08/2024");
    EXPECT_EQ(findPdfManual("wagner-sprint-2-h")->edition, "08/2024");
    EXPECT_EQ(findPdfManual("wagner-sprint-xe")->edition, "05/2017");
    EXPECT_FALSE(findPdfManual("gema-optiflex-pro-b"));
    for (const auto& manual : applicatorPdfManuals())
        EXPECT_TRUE(manual.publisherUrl.startsWith("https://")) << manual.modelKey.toStdString();
}

}  // namespace
}  // namespace korvina::knowledge
