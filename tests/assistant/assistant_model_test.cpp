// The assistant screen's rules over canned answers of the function.
#include "app/assistant/assistant_model.h"
#include "tests/assistant/wire_fixture.h"
#include "tests/support/fake_voice_recorder.h"
#include "tests/support/wait.h"

#include <gtest/gtest.h>

namespace korvina::assistant {
namespace {

using be_test = core::backend::test::CannedResponse;

class AssistantModelTest : public test_support::WireTest {
protected:
    AssistantModel& model() {
        if (!m_model) {
            AssistantServices services;
            services.recorder = &microphone;
            services.temporaryDirectory = dir.path();
            m_model = std::make_unique<AssistantModel>(*state, std::move(services));
        }
        return *m_model;
    }
    void setRights(const core::MemberPermissions& m) {
        state->change([m](core::AppData& d) { d.member = m; });
    }
    void TearDown() override {
        m_model.reset();
        WireTest::TearDown();
    }

    test::FakeVoiceRecorder microphone;
    std::unique_ptr<AssistantModel> m_model;
};

TEST_F(AssistantModelTest, modesAndReportsFollowTheMembersRights) {
    const struct {
        core::MemberRole role;
        bool editOrders, viewStatistics, inventory;
        bool draftMode, managerMode;
        AssistantMode start;
        bool stock;
    } cases[] = {
        {core::MemberRole::Owner, false, false, false, true, true, AssistantMode::Draft, true},
        {core::MemberRole::Worker, false, true, false, false, true, AssistantMode::Manager, false},
        {core::MemberRole::Worker, true, false, false, true, false, AssistantMode::Draft, false},
        {core::MemberRole::Manager, true, true, true, true, true, AssistantMode::Draft, true},
    };
    for (const auto& c : cases) {
        core::MemberPermissions m;
        m.memberRole = c.role;
        m.canEditOrders = c.editOrders;
        m.canViewStatistics = c.viewStatistics;
        m.canManageInventory = c.inventory;
        setRights(m);
        m_model.reset();
        const int index = static_cast<int>(&c - cases);
        EXPECT_EQ(model().showsDraftMode(), c.draftMode) << index;
        EXPECT_EQ(model().showsManagerMode(), c.managerMode) << index;
        EXPECT_EQ(model().mode(), c.start) << index;
        EXPECT_EQ(model().visibleReports().contains(QStringLiteral("stock")), c.stock) << index;
    }
}

TEST_F(AssistantModelTest, theUsageLineAndTheSwitchWaitForAStatus) {
    EXPECT_EQ(model().usageLine(), std::nullopt);
    EXPECT_FALSE(model().showsOwnerSwitch());
    EXPECT_FALSE(model().canRequestReport());
    EXPECT_EQ(model().statusLine(), QStringLiteral("Sprawdź dostępność usługi."));

    answer(R"({"configured":true,"enabled":false,"used_today":3})");
    test::waitFor(model().start());
    EXPECT_EQ(model().usageLine(),
              QStringLiteral("Użycie dziś: 3/100 operacji na lakiernię. Nagranie: do 60 sekund. "
                             "Transkrypcja i szkic to dwie operacje."));
    EXPECT_TRUE(model().showsOwnerSwitch());
    EXPECT_FALSE(model().canRequestReport());

    answer(R"({"configured":false})");
    test::waitFor(model().loadAssistantStatus());
    EXPECT_FALSE(model().showsOwnerSwitch());
    EXPECT_EQ(model().statusLine(),
              QStringLiteral("Przygotowane do uruchomienia — usługa AI nie jest jeszcze "
                             "skonfigurowana."));
    EXPECT_EQ(model().usageLine()->left(17), QStringLiteral("Użycie dziś: 0/10"));

    // A manager who is not the owner never sees the switch.
    core::MemberPermissions manager;
    manager.memberRole = core::MemberRole::Manager;
    manager.canViewStatistics = true;
    setRights(manager);
    answer(R"({"configured":true,"enabled":true})");
    test::waitFor(model().loadAssistantStatus());
    EXPECT_TRUE(model().isAssistantReady());
    EXPECT_FALSE(model().showsOwnerSwitch());
}

TEST_F(AssistantModelTest, anotherCompanyEmptiesTheScreenAndAsksForNothingByItself) {
    answer(R"({"configured":true,"enabled":true})");
    test::waitFor(model().start());
    model().setOrderText(QStringLiteral("Dla firmy Kowalski"));
    model().setQuestionText(QStringLiteral("Co najpierw?"));
    const qsizetype sent = server.requests().size();
    state->change([](core::AppData& d) { d.company.companyId = QStringLiteral("other"); });
    EXPECT_TRUE(model().orderText().isEmpty());
    EXPECT_TRUE(model().questionText().isEmpty());
    EXPECT_EQ(model().statusLine(), QStringLiteral("Sprawdź dostępność usługi."));
    QTest::qWait(20);
    EXPECT_EQ(server.requests().size(), sent);
}

TEST_F(AssistantModelTest, aSecondOperationWhileOneRunsDoesNothing) {
    server.enqueue({200, {}, {}, be_test::Mode::NeverAnswer});
    auto first = model().loadAssistantStatus();
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_TRUE(model().busy());
    test::waitFor(model().loadAssistantStatus());
    QTest::qWait(20);
    EXPECT_EQ(server.requests().size(), 1);
    clock.advance(std::chrono::seconds(55));
    test::waitFor(std::move(first));
    EXPECT_FALSE(model().busy());
    EXPECT_EQ(model().errorLine(),
              QStringLiteral("Nie udało się połączyć z asystentem. Sprawdź internet i spróbuj "
                             "ponownie."));
}

TEST_F(AssistantModelTest, theChosenCustomerGoesWhenItLeavesTheList) {
    state->change([](core::AppData& d) {
        d.customers.append(core::Customer{"c-1", "Kowalski"});
        d.customers.append(core::Customer{"c-2", "Nowak"});
    });
    answer(R"({"configured":true,"enabled":true})");
    answer(R"({"draft":{"customer_name":"Kowalski","quantity":null,"missing":["quantity"]}})");
    test::waitFor(model().start());
    model().setOrderText(QStringLiteral("Dla firmy Kowalski"));
    test::waitFor(model().requestOrderDraft());
    ASSERT_TRUE(model().draft().has_value());
    EXPECT_TRUE(model().draftLines().contains(QStringLiteral("Sztuki: uzupełnij w formularzu")));
    EXPECT_EQ(model().customerChoices().size(), 2);
    model().chooseCustomer(QStringLiteral("c-1"));
    EXPECT_TRUE(model().canOpenOrderForm());
    state->change([](core::AppData& d) { d.customers.removeAt(0); });
    EXPECT_EQ(model().chosenCustomerId(), std::nullopt);
    EXPECT_TRUE(model().draft().has_value());
    EXPECT_FALSE(model().canOpenOrderForm());

    // An unacceptable draft is refused with its own message.
    answer(R"({"draft":{"quantity":2.5}})");
    test::waitFor(model().requestOrderDraft());
    EXPECT_FALSE(model().draft().has_value());
    EXPECT_EQ(model().errorLine(),
              QStringLiteral("Nie udało się przygotować pewnego szkicu. Uprość wypowiedź lub "
                             "uzupełnij formularz ręcznie."));
    answer(R"({"draft":{"notes":5}})");
    test::waitFor(model().requestOrderDraft());
    EXPECT_EQ(model().errorLine(),
              QStringLiteral("Nie udało się wykonać operacji. Spróbuj ponownie."));
}

}  // namespace
}  // namespace korvina::assistant
