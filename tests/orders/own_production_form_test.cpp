// The own-production entry: what the dialog accepts and the internal order it stores.
#include "app/orders/own_production_form.h"
#include "app/core/app_state.h"
#include "app/platform/app_error.h"
#include "app/platform/clock.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

#include <gtest/gtest.h>

namespace korvina::orders {
namespace {

core::Powder powder(const char* id, bool primer, double kg = 10.0) {
    core::Powder p;
    p.id = QString::fromLatin1(id);
    p.name = QStringLiteral("Interpon");
    p.ralColor = QStringLiteral("RAL 7016");
    p.isPrimer = primer;
    p.quantityKg = kg;
    return p;
}

class OwnProduction : public test::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        state = std::make_unique<core::AppState>(path(QStringLiteral("data.json")), clock);
        state->change([](core::AppData& d) {
            d.company.companyId = QStringLiteral("company-1");
            d.syncedUserId = QStringLiteral("u1");
            d.company.powderKgPerM2 = 0.25;
            d.member.memberRole = core::MemberRole::Owner;
            d.powders = {powder("primer", true), powder("top", false, 12.5)};
        });
    }

    OwnProductionForm filled() const {
        OwnProductionForm f(state->data().powders, clock.now());
        f.product = QStringLiteral("  Regał  ");
        f.quantity = QStringLiteral("4");
        f.area = QStringLiteral("2,5");
        f.notes = QStringLiteral(" na halę ");
        return f;
    }

    ManualClock clock{QDateTime(QDate(2026, 3, 10), QTime(9, 0))};
    std::unique_ptr<core::AppState> state;
};

TEST_F(OwnProduction, startsOnTheFirstTopCoatDueInSevenDays) {
    const OwnProductionForm f(state->data().powders, clock.now());
    ASSERT_EQ(f.topCoats().size(), 1);
    EXPECT_EQ(f.powderId, QStringLiteral("top"));
    EXPECT_EQ(f.quantity, QStringLiteral("1"));
    EXPECT_EQ(f.dueButtonText(), QStringLiteral("Termin produkcji: 17.03.2026"));
    EXPECT_EQ(OwnProductionForm::powderEntryText(f.topCoats().front()),
              QStringLiteral("RAL 7016 • Interpon • 12.50 kg"));
    EXPECT_EQ(OwnProductionForm({powder("primer", true)}, clock.now()).powderId, std::nullopt);
}

TEST_F(OwnProduction, refusesAnIncompleteForm) {
    struct Case {
        const char* name;
        std::function<void(OwnProductionForm&)> spoil;
    };
    const Case cases[] = {
        {"no product", [](OwnProductionForm& f) { f.product = QStringLiteral("  "); }},
        {"no pieces", [](OwnProductionForm& f) { f.quantity = QStringLiteral("0"); }},
        {"no area", [](OwnProductionForm& f) { f.area = QStringLiteral("abc"); }},
        {"no powder", [](OwnProductionForm& f) { f.powderId.reset(); }},
    };
    EXPECT_EQ(filled().check(), std::nullopt);
    for (const Case& c : cases) {
        OwnProductionForm f = filled();
        c.spoil(f);
        EXPECT_EQ(f.check(), QString::fromUtf8(kOwnProductionIncomplete)) << c.name;
        EXPECT_THROW((void)test::waitFor(saveOwnProduction(*state, f)), AppError) << c.name;
    }
    EXPECT_TRUE(state->data().orders.isEmpty());
}

TEST_F(OwnProduction, storesAnInternalOrderReservingThePlannedPowder) {
    const core::Order stored = test::waitFor(saveOwnProduction(*state, filled())).order;
    EXPECT_TRUE(stored.isInternal);
    EXPECT_TRUE(stored.customerId.isEmpty());
    EXPECT_EQ(stored.number, QStringLiteral("ZL/2026/0001"));
    EXPECT_EQ(stored.itemName, QStringLiteral("Regał"));
    EXPECT_EQ(stored.notes, QStringLiteral("na halę"));
    EXPECT_EQ(stored.ralColor, QStringLiteral("RAL 7016"));
    EXPECT_EQ(stored.acceptedByName, QStringLiteral("Właściciel lakierni"));
    EXPECT_EQ(stored.reservedPowderId, QStringLiteral("top"));
    EXPECT_DOUBLE_EQ(stored.reservedPowderKg, 0.625);
    EXPECT_DOUBLE_EQ(stored.revenueGross, 0.0);
    EXPECT_FALSE(stored.addVat);
    EXPECT_EQ(stored.dueAt, clock.now().addDays(7));
    ASSERT_EQ(stored.items.size(), 1);
    EXPECT_EQ(stored.items.front().shape, QStringLiteral("manual"));
    EXPECT_EQ(stored.items.front().quantity, 4);
    EXPECT_EQ(state->data().orders.front().id, stored.id);
}

TEST_F(OwnProduction, needsBothRightsUnlessOwner) {
    EXPECT_TRUE(mayEnterOwnProduction(*state));
    state->change([](core::AppData& d) {
        d.member.memberRole = core::MemberRole::Worker;
        d.member.canEditOrders = true;
        d.member.canManageInternalProduction = false;
    });
    EXPECT_FALSE(mayEnterOwnProduction(*state));
    EXPECT_THROW((void)test::waitFor(saveOwnProduction(*state, filled())), AppError);
    state->change([](core::AppData& d) { d.member.canManageInternalProduction = true; });
    EXPECT_TRUE(mayEnterOwnProduction(*state));
}

}  // namespace
}  // namespace korvina::orders
