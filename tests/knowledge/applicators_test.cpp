// The company's list of applicators on a shop without a connection: the limit of six, the
// duplicate rule, the order and the queued changes.
#include "app/knowledge/applicators.h"

#include "app/core/offline_operation.h"
#include "tests/knowledge/knowledge_fixture.h"
#include "tests/support/fake_platform.h"
#include "tests/support/wait.h"

#include <gtest/gtest.h>

namespace korvina::knowledge {
namespace {

using test_support::applicator;

class Applicators : public test_support::OfflineShopTest {
protected:
    core::RecordList<core::Applicator> six() const {
        core::RecordList<core::Applicator> list;
        for (int i = 0; i < 6; ++i)
            list << core::Applicator{QStringLiteral("a%1").arg(i),
                                     QStringLiteral("Pistolet %1").arg(i),
                                     QStringLiteral("Model %1").arg(i),
                                     {},
                                     {},
                                     {}};
        return list;
    }
    std::optional<QString> add(const core::Applicator& a) {
        return test::waitFor(addApplicator(*state, a));
    }
    QString queuedType(int i) const {
        return base::toQString(state->data().pendingOperations.at(i).at("type").as_string());
    }
    json::object queuedPayload(int i) const {
        return state->data().pendingOperations.at(i).at("payload").as_object();
    }
};

TEST_F(Applicators, theSeventhIsRefusedAndThePageDisablesAdding) {
    setApplicators(six());
    EXPECT_EQ(add(applicator("new", "Zapasowy", "Inny")), kApplicatorLimitMessage);
    EXPECT_EQ(state->data().applicators.size(), 6);
    EXPECT_TRUE(state->data().pendingOperations.empty());

    const ApplicatorsPageModel full = applicatorsPageModel(state->data().applicators);
    EXPECT_FALSE(full.canAdd);
    EXPECT_EQ(full.customButtonText, "Własny (6/6)");
    const ApplicatorsPageModel two = applicatorsPageModel(six().mid(0, 2));
    EXPECT_TRUE(two.canAdd);
    EXPECT_EQ(two.customButtonText, "Własny (2/6)");
}

TEST_F(Applicators, twoQuickAddsCannotBothTakeTheLastPlace) {
    core::RecordList<core::Applicator> five = six().mid(0, 5);
    setApplicators(five);
    QCoro::Task<std::optional<QString>> first =
        addApplicator(*state, applicator("x", "A", "Sprint XE"));
    QCoro::Task<std::optional<QString>> second =
        addApplicator(*state, applicator("y", "B", "Encore LT"));
    const std::optional<QString> a = test::waitFor(std::move(first));
    const std::optional<QString> b = test::waitFor(std::move(second));
    EXPECT_EQ(a, std::nullopt);
    EXPECT_EQ(b, kApplicatorLimitMessage);
    EXPECT_EQ(state->data().applicators.size(), 6);
}

TEST_F(Applicators, aSavedModelIsADuplicateInAnyCaseAndSpacing) {
    setApplicators({applicator("a", "Wagner", "Sprint XE")});
    EXPECT_EQ(add(applicator("b", "Drugi", "  sprint xe ")), kApplicatorDuplicateMessage);
    EXPECT_EQ(state->data().applicators.size(), 1);
}

TEST_F(Applicators, applicatorsWithoutAModelAreNotDuplicates) {
    EXPECT_EQ(add(applicator("a", "Pistolet ręczny", "")), std::nullopt);
    EXPECT_EQ(add(applicator("b", "Pistolet zapasowy", "  ")), std::nullopt);
    EXPECT_EQ(state->data().applicators.size(), 2);
}

TEST_F(Applicators, anAddIsQueuedOfflineAndTheListIsSortedByCharacterCodes) {
    setApplicators({applicator("a", "alfa", "M1")});
    EXPECT_EQ(add(applicator("b", "Zeta", "M2")), std::nullopt);
    EXPECT_EQ(add(applicator("c", "Beta", "M3")), std::nullopt);
    QStringList names;
    for (const auto& a : state->data().applicators) names << a.name;
    EXPECT_EQ(names, (QStringList{"Beta", "Zeta", "alfa"}));
    ASSERT_EQ(state->data().pendingOperations.size(), 2);
    EXPECT_EQ(queuedType(0), "upsert");
    const json::object payload = queuedPayload(0);
    EXPECT_EQ(payload.at("table").as_string(), "applicators");
    const json::object& row = payload.at("data").as_object();
    EXPECT_EQ(row.at("id").as_string(), "b");
    EXPECT_EQ(row.at("company_id").as_string(), "11111111-1111-4111-8111-111111111111");
    EXPECT_EQ(row.at("model").as_string(), "M2");
    EXPECT_EQ(state->syncMessage(), core::kOfflineQueuedMessage);
}

TEST_F(Applicators, editingMayTakeAnotherApplicatorsModel) {
    setApplicators({applicator("a", "A", "Sprint XE"), applicator("b", "B", "Encore LT")});
    core::Applicator edited = applicator("b", "B", "Sprint XE");
    EXPECT_EQ(test::waitFor(updateApplicator(*state, edited)), std::nullopt);
    EXPECT_EQ(state->data().applicators.at(1).model, "Sprint XE");
    // An edit of an applicator no longer in the list leaves the list as it was.
    EXPECT_EQ(test::waitFor(updateApplicator(*state, applicator("gone", "C", "X"))), std::nullopt);
    EXPECT_EQ(state->data().applicators.size(), 2);
}

TEST_F(Applicators, deletingOfflineRemovesAtOnceAndQueuesTheId) {
    setApplicators({applicator("a", "A", "M1"), applicator("b", "B", "M2")});
    EXPECT_EQ(test::waitFor(deleteApplicator(*state, applicator("a", "A", "M1"))), std::nullopt);
    ASSERT_EQ(state->data().applicators.size(), 1);
    EXPECT_EQ(state->data().applicators.front().id, "b");
    EXPECT_EQ(queuedType(0), "delete");
    EXPECT_EQ(queuedPayload(0), (json::object{{"table", "applicators"}, {"id", "a"}}));
}

TEST_F(Applicators, withoutACompanyNothingChanges) {
    state->change([](core::AppData& d) { d.company.companyId.reset(); });
    EXPECT_EQ(add(applicator("a", "A", "M1")), "Najpierw wybierz lakiernię.");
    EXPECT_TRUE(state->data().applicators.empty());
    EXPECT_EQ(state->lastError(), "Najpierw wybierz lakiernię.");
}

TEST_F(Applicators, thePickerMarksOnlyAnExactModelInAnyCase) {
    const ApplicatorCatalogueEntry sprintXe = applicatorCatalogue().front();
    EXPECT_TRUE(isCatalogueModelSaved({applicator("a", "Wagner", "SPRINT xe")}, sprintXe));
    // Read from the backend with a trailing space: the tile stays "Dodaj", the add is refused.
    setApplicators({applicator("a", "Wagner", "Sprint XE ")});
    EXPECT_FALSE(isCatalogueModelSaved(state->data().applicators, sprintXe));
    EXPECT_EQ(add(applicatorFromCatalogue(sprintXe)), kApplicatorDuplicateMessage);
    // Maker and model from two columns: neither marked nor blocking.
    setApplicators({applicator("a", "Wagner", "Wagner Sprint XE")});
    EXPECT_FALSE(isCatalogueModelSaved(state->data().applicators, sprintXe));
    EXPECT_EQ(add(applicatorFromCatalogue(sprintXe)), std::nullopt);
}

TEST_F(Applicators, theEditorRefusesAnEmptyNameAndSavesTrimmedTexts) {
    ApplicatorEditorModel editor(*state, std::nullopt);
    QStringList refusals;
    bool saved = false;
    QObject::connect(&editor, &ApplicatorEditorModel::refused,
                     [&](const QString& m) { refusals << m; });
    QObject::connect(&editor, &ApplicatorEditorModel::saved, [&] { saved = true; });
    editor.save({"   ", "Sprint XE", "", "", ""});
    EXPECT_EQ(refusals, QStringList{kApplicatorNameMissingMessage});
    editor.save({" Wagner ", " Sprint XE ", " uwagi ", " Jan Serwis ", " 600 100 200 "});
    ASSERT_TRUE(test::waitUntil([&] { return saved; }));
    const core::Applicator& a = state->data().applicators.front();
    EXPECT_EQ(a.name, "Wagner");
    EXPECT_EQ(a.serviceContactPhone, "600 100 200");
    EXPECT_FALSE(a.id.isEmpty());
}

TEST_F(Applicators, theServicePhoneOpensATelLink) {
    test::FakeUrlLauncher launcher;
    EXPECT_TRUE(callApplicatorService(launcher, " +48 600 000 000 "));
    EXPECT_EQ(launcher.opened.front().scheme(), "tel");
    EXPECT_EQ(launcher.opened.front().path(), "+48 600 000 000");
    launcher.accept = false;
    EXPECT_FALSE(callApplicatorService(launcher, "600"));
}

TEST_F(Applicators, cardsOfferDocumentationOnlyForACatalogueModel) {
    core::Applicator known = applicator("a", "Wagner", "Sprint 2 H");
    core::Applicator own = applicator("b", "Pistolet 1", "Wagner Sprint XE");
    own.serviceContactPhone = QStringLiteral("600");
    const ApplicatorsPageModel page = applicatorsPageModel({known, own});
    EXPECT_EQ(page.cards[0].docsKey, "wagner-sprint-2-h");
    EXPECT_FALSE(page.cards[0].showsService);
    EXPECT_FALSE(page.cards[1].docsKey);
    EXPECT_TRUE(page.cards[1].showsService);
}

}  // namespace
}  // namespace korvina::knowledge
