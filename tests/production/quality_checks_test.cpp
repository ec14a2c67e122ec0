// Which check decides a batch's release, and the release rule that follows from it.
#include "app/production/quality_checks.h"
#include "app/production/production_records.h"
#include "tests/production/production_fixture.h"
#include "tests/support/wait.h"

#include <gtest/gtest.h>

namespace korvina::production {
namespace {

// Revision and generation are fixed at 1, so two checks can differ only in id, batch, time and
// outcome, the values the rule may choose between.
core::WorkspaceRecord check(const QString& id, const char* batch, const char* at,
                            const char* outcome) {
    return core::newWorkspaceRecord(
        id, kind::quality,
        json::object{{"batchId", batch}, {"checkedAt", at}, {"outcome", outcome}},
        core::WorkspaceRevision{1}, core::WorkspaceGeneration{1});
}

TEST(LatestBatchCheck, takesTheGreatestTimeAndOrdersSimultaneousChecksTheSameWhateverTheirOrder) {
    // Three checks tie at 10:00, so time alone cannot pick one. c-3 must win in every order, while
    // c-0 is an hour too old and c-9, a day later, belongs to batch x.
    const auto accepted = check("c-2", "b", "2026-03-03T10:00:00.000", "accepted");
    const auto hold = check("c-1", "b", "2026-03-03T10:00:00.000", "hold");
    const auto rework = check("c-3", "b", "2026-03-03T10:00:00.000", "rework");
    const auto older = check("c-0", "b", "2026-03-03T09:00:00.000", "accepted");
    const auto otherBatch = check("c-9", "x", "2026-03-04T10:00:00.000", "accepted");
    // Every order of the same records: a sync orders them by id, a device by its saves.
    QList<core::WorkspaceRecord> checks{older, accepted, hold, rework, otherBatch};
    // next_permutation returns false once it wraps round to ascending order. Starting from the
    // sorted list is what makes the loop visit all 120 orders of the five ids; from any other
    // start the earlier ones would be skipped.
    std::sort(checks.begin(), checks.end(),
              [](const auto& a, const auto& b) { return a.id() < b.id(); });
    do {
        const core::WorkspaceRecord* latest = latestBatchCheck(checks, QStringLiteral("b"));
        ASSERT_NE(latest, nullptr);
        EXPECT_EQ(latest->id(), QStringLiteral("c-3"));
        EXPECT_FALSE(batchCheckAccepted(checks, QStringLiteral("b")));
    } while (std::next_permutation(checks.begin(), checks.end(),
                                   [](const auto& a, const auto& b) { return a.id() < b.id(); }));

    // Two simultaneous checks, one holding the batch back: the hold counts, in either order.
    EXPECT_FALSE(batchCheckAccepted({accepted, hold}, QStringLiteral("b")));
    EXPECT_FALSE(batchCheckAccepted({hold, accepted}, QStringLiteral("b")));
    EXPECT_TRUE(batchCheckAccepted({older, accepted}, QStringLiteral("b")));
    // With no check at all there is nothing accepted, so an empty list holds the batch back just
    // as a refusal does.
    EXPECT_FALSE(batchCheckAccepted({}, QStringLiteral("b")));
    EXPECT_EQ(latestBatchCheck({otherBatch}, QStringLiteral("b")), nullptr);
}

class ReleaseRuleTest : public test::WorkspaceTest {
protected:
    void SetUp() override {
        WorkspaceTest::SetUp();
        put(QStringLiteral("line-1"), kind::resource, {{"name", "Linia 1"}});
        json::object batch = defaults(kind::batch);
        // Four pieces match the good and released counts that release() sends, so the counts agree
        // and the quality check is what decides.
        batch["quantity"] = 4;
        put(QStringLiteral("batch-1"), kind::batch, batch);
    }
    // The refusal of handing over all four pieces; "" when stored.
    QString release() {
        // A copy of the stored data: the edits below reach the workspace only through the save.
        json::object batch = ws().data().records.find(QStringLiteral("batch-1"))->data();
        batch["status"] = "released";
        batch["goodQty"] = 4;
        batch["releasedQty"] = 4;
        try {
            // An AppError thrown inside the save comes out of waitFor. Any other exception leaves
            // release() and fails the test.
            korvina::test::waitFor(
                saveProductionRecord(ws(), kind::batch, batch, QStringLiteral("batch-1")));
            return {};
        } catch (const AppError& e) {
            return e.userMessage();
        }
    }
    void putCheck(const QString& id, const char* at, const char* outcome) {
        put(id, kind::quality, {{"batchId", "batch-1"}, {"checkedAt", at}, {"outcome", outcome}});
    }
    const QString refused = QStringLiteral("Przed wydaniem zapisz pozytywną kontrolę jakości.");
};

TEST_F(ReleaseRuleTest, needsTheLatestCheckAcceptedAndNoSimultaneousCheckHoldingItBack) {
    EXPECT_EQ(release(), refused);
    putCheck(QStringLiteral("q-b"), "2026-03-03T09:00:00.000", "accepted");
    // q-a is the later check although its id sorts before q-b. Choosing by id would find the
    // acceptance and let the batch go.
    putCheck(QStringLiteral("q-a"), "2026-03-03T10:00:00.000", "rework");
    EXPECT_EQ(release(), refused);  // an older acceptance does not help
    putCheck(QStringLiteral("q-c"), "2026-03-03T11:00:00.000", "accepted");
    // The hold has the smaller id of the two checks at 11:00, so it must count even when the
    // accepted one sorts last.
    putCheck(QStringLiteral("q-0"), "2026-03-03T11:00:00.000", "hold");
    EXPECT_EQ(release(), refused);  // held at the same moment it was accepted
    // A later acceptance settles the matter: the hold at 11:00 and the rework at 10:00 no longer
    // count.
    putCheck(QStringLiteral("q-d"), "2026-03-03T12:00:00.000", "accepted");
    EXPECT_EQ(release(), QString());
}

}  // namespace
}  // namespace korvina::production
