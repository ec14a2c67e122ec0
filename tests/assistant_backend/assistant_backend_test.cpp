// The assistant against the local backend's business-ai function and its owner switch.
#include "app/assistant/assistant_model.h"
#include "app/assistant/business_ai.h"
#include "app/core/app_state.h"
#include "app/core/backend/backend_client.h"
#include "app/orders/new_order_form.h"
#include "app/platform/clock.h"
#include "tests/support/backend_clients.h"
#include "tests/support/fake_voice_recorder.h"
#include "tests/support/local_backend.h"
#include "tests/support/wait.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace korvina::assistant {
namespace {

namespace be = core::backend;

// What the user reads for temporarily_unavailable. It is compared whole, so new wording in the app
// has to be repeated here.
const QString kLostConnection =
    QStringLiteral("Nie udało się połączyć z asystentem. Sprawdź internet i spróbuj ponownie.");
// What the user reads for access_changed, both from a relay error and on the model's error line.
const QString kAccessChanged =
    QStringLiteral("Dostęp lub uprawnienia zmieniły się. Odśwież ekran.");

core::MemberPermissions ownerRights() {
    core::MemberPermissions m;
    m.memberRole = core::MemberRole::Owner;
    m.canViewStatistics = m.canManageInventory = m.canEditOrders = true;
    return m;
}

// Sets only the three switches; the role keeps the value MemberPermissions starts with. The role
// on the server is written by workerState.
core::MemberPermissions workerRights(bool editOrders, bool viewStatistics, bool inventory) {
    core::MemberPermissions m;
    m.canEditOrders = editOrders;
    m.canViewStatistics = viewStatistics;
    m.canManageInventory = inventory;
    return m;
}

// The code a call fails with, or "" when it answers.
QString failureOf(QCoro::Task<json::object> call) {
    // Takes a call that may already be running, so a test can change the state between its start
    // and this wait. Other exceptions pass through and fail the test.
    try {
        (void)test::waitFor(std::move(call));
        return {};
    } catch (const AiServiceError& e) {
        return e.code();
    }
}

class AssistantBackendTest : public test::CompanyBackendTest {
protected:
    void SetUp() override {
        CompanyBackendTest::SetUp();
        // A skip in the base SetUp only returns from that function, so without this check the code
        // below would go on to sign in an owner who may not exist.
        if (IsSkipped()) return;
        ownerState = &stateFor(owner, ownerRights());
    }
    void TearDown() override {
        // The models refer to the states, so they are destroyed before any state is disposed.
        models.clear();
        for (auto& s : states) s->dispose();
    }

    // A signed-in state of `user` in the company with `rights` (the same rights on the server).
    core::AppState& stateFor(const test::TestUser& user, const core::MemberPermissions& rights) {
        auto client = test::signedInClient(backend, user, network, clock);
        // The number of states so far names the data file, so no two states share one: the owner
        // made in SetUp gets data-0.json and the first worker data-1.json.
        auto state =
            test::stateWithClient(dir.filePath(QStringLiteral("data-%1.json").arg(states.size())),
                                  clock, client, company);
        state->change([rights](core::AppData& d) { d.member = rights; });
        states.push_back(std::move(state));
        // The reference points to the object behind the unique_ptr and stays valid when the vector
        // grows.
        return *states.back();
    }
    // Creates a new user on each call and writes the membership row before signing in, so the
    // server and the app agree on the rights. A test that wants them to differ changes the state
    // afterwards.
    core::AppState& workerState(const core::MemberPermissions& rights) {
        const test::TestUser worker = backend.createUser();
        backend.sql(QStringLiteral("insert into company_members (company_id, user_id, role, "
                                   "can_edit_orders, can_view_statistics, can_manage_inventory) "
                                   "values ($1::uuid, $2::uuid, 'worker', $3::boolean, "
                                   "$4::boolean, $5::boolean)"),
                    {company, worker.id, rights.canEditOrders ? "true" : "false",
                     rights.canViewStatistics ? "true" : "false",
                     rights.canManageInventory ? "true" : "false"});
        return stateFor(worker, rights);
    }
    AssistantModel& modelFor(core::AppState& state) {
        AssistantServices services;
        // All models of a test share this one microphone, so its counters cover the whole test.
        services.recorder = &microphone;
        services.temporaryDirectory = recordings.path();
        // Only records the draft and the customer id that the model hands over; no form opens. The
        // lambda holds `this`, which is why the models must not outlive the fixture.
        services.openOrderForm = [this](const core::AiOrderDraft& d, const QString& id) {
            handedOver.emplace(d, id);
        };
        models.push_back(std::make_unique<AssistantModel>(state, std::move(services)));
        return *models.back();
    }
    // Writes the flag straight into the table, past both the consent dialog and the owner's
    // procedure, for tests in which switching on is not the subject.
    void enableAi() {
        backend.sql(QStringLiteral("update companies set ai_enabled = true where id = $1::uuid"),
                    {company});
    }
    // Sets how the local provider behaves for this company until the next call. There is one row
    // per company, so a second call overwrites the first. An empty `failure` is stored as NULL, so
    // playProvider(QString()) brings back a configured provider without a failure.
    void playProvider(const QString& failure, bool configured = true) {
        backend.sql(QStringLiteral("insert into private.business_ai_provider (company_id, "
                                   "configured, failure) values ($1::uuid, $2::boolean, "
                                   "nullif($3, '')) on conflict (company_id) do update set "
                                   "configured = excluded.configured, failure = excluded.failure"),
                    {company, configured ? "true" : "false", failure});
    }
    // Reads one column of the company as text. A column name cannot be a bound parameter, so it is
    // pasted into the statement and must be a literal from the test. Booleans come back as "true"
    // or "false", and NULL as "null", which keeps it apart from an empty text.
    QString aiColumn(const char* column) {
        return backend.sql(QStringLiteral("select coalesce(%1::text, 'null') from companies "
                                          "where id = $1::uuid")
                               .arg(QLatin1String(column)),
                           {company});
    }
    // The recordings have a folder of their own, so the states' data files in `dir` are not
    // counted.
    [[nodiscard]] QStringList recordingsLeft() const {
        return QDir(recordings.path()).entryList(QDir::Files);
    }

    // The order of the members matters: they are destroyed from the bottom up, so models go before
    // states, and states before the network and the clock they use.
    ManualClock clock;
    QNetworkAccessManager network;
    QTemporaryDir dir;
    QTemporaryDir recordings;
    test::FakeVoiceRecorder microphone;
    std::vector<std::unique_ptr<core::AppState>> states;
    std::vector<std::unique_ptr<AssistantModel>> models;
    // Points into `states` and stays null when the base fixture skips the test.
    core::AppState* ownerState = nullptr;
    // Empty until a model hands a draft over; the second value is the chosen customer's id.
    std::optional<std::pair<core::AiOrderDraft, QString>> handedOver;
};

TEST_F(AssistantBackendTest, theOwnerSwitchesTheAssistantOnOnlyWithConsentAndOffAgain) {
    AssistantModel& model = modelFor(*ownerState);
    int asked = 0;
    bool agree = false;
    // The asker holds `agree` by reference, so the test changes the dialog's next answer by
    // setting the variable, and `asked` counts how often the dialog came up.
    model.setConsentAsker([&]() -> QCoro::Task<bool> {
        ++asked;
        co_return agree;
    });
    test::waitFor(model.start());
    ASSERT_TRUE(model.status().has_value()) << model.errorLine().value_or(QString()).toStdString();
    // The service is configured but the company's switch is still off, so the owner is offered the
    // switch and reports stay closed.
    EXPECT_EQ(model.statusLine(),
              QStringLiteral("Usługa gotowa. Właściciel może włączyć ją dla lakierni."));
    // The status call made by start() does not count as an operation, so the usage is still 0 of
    // 100.
    EXPECT_EQ(model.usageLine(),
              QStringLiteral("Użycie dziś: 0/100 operacji na lakiernię. Nagranie: do 60 sekund. "
                             "Transkrypcja i szkic to dwie operacje."));
    EXPECT_TRUE(model.showsOwnerSwitch());
    EXPECT_FALSE(model.canRequestReport());

    test::waitFor(model.toggleCompanyAi(true));  // the dialog said no
    EXPECT_EQ(asked, 1);
    // The switch is read from the database as well as from the model, so a change shown only on
    // the screen would not pass.
    EXPECT_EQ(aiColumn("ai_enabled"), QStringLiteral("false"));
    EXPECT_FALSE(model.ownerSwitchOn());

    agree = true;
    test::waitFor(model.toggleCompanyAi(true));
    EXPECT_EQ(aiColumn("ai_enabled"), QStringLiteral("true"));
    // Switching on also stores which consent text was accepted and who accepted it.
    EXPECT_EQ(aiColumn("ai_policy_version"), QString::fromLatin1(kAiPolicyVersion));
    EXPECT_EQ(aiColumn("ai_changed_by"), owner.id);
    EXPECT_TRUE(model.isAssistantReady());
    EXPECT_EQ(model.statusLine(), QStringLiteral("Asystent jest gotowy."));

    test::waitFor(model.toggleCompanyAi(false));
    // Still 2, one for each attempt to switch on: switching off asks for no consent.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(aiColumn("ai_enabled"), QStringLiteral("false"));
    EXPECT_FALSE(model.ownerSwitchOn());
    EXPECT_EQ(model.errorLine(), std::nullopt);
}

TEST_F(AssistantBackendTest, theSwitchChangesOnlyThroughTheOwnersProcedure) {
    // Writing the company row directly never switches the assistant on, not even for the owner.
    const auto patched = backend.call(
        "PATCH", QStringLiteral("rest/v1/companies?id=eq.") + company, owner.accessToken,
        R"({"ai_enabled":true,"ai_policy_version":"ai-1.0-2026-10-18","ai_daily_limit":100000})");
    // The server answers the update with success and yet keeps the old values, so the status
    // proves nothing and the columns have to be read back.
    EXPECT_LT(patched.status, 300) << patched.body.toStdString();
    EXPECT_EQ(aiColumn("ai_enabled"), QStringLiteral("false"));
    EXPECT_EQ(aiColumn("ai_daily_limit"), QStringLiteral("100"));
    // The procedure itself wants the consent version when switching on.
    const auto stale = backend.call(
        "POST", QStringLiteral("rest/v1/rpc/set_business_ai_enabled"), owner.accessToken,
        QByteArray::fromStdString(
            json::serialize(json::object{{"target_company", company.toStdString()},
                                         {"enabled", true},
                                         {"policy_version", nullptr}})));
    // The owner is entitled to switch, so the null policy version is what gets this call refused.
    EXPECT_GE(stale.status, 400);
    EXPECT_EQ(aiColumn("ai_enabled"), QStringLiteral("false"));
}

TEST_F(AssistantBackendTest, onlyARefusedSwitchReadsAsAccessChanged) {
    // A member who is not the owner is refused by the server.
    core::AppState& worker = workerState(workerRights(true, true, true));
    // The worker holds all three rights, which leaves the role as the only ground for the refusal.
    BusinessAiRelay workerRelay(worker);
    try {
        test::waitFor(setCompanyAiEnabled(workerRelay, true));
        // Reached only when nothing was thrown; without it a successful switch would pass
        // unnoticed.
        ADD_FAILURE() << "a worker switched the assistant on";
    } catch (const AiServiceError& e) {
        EXPECT_EQ(e.code(), QStringLiteral("access_changed"));
        EXPECT_EQ(e.userMessage(), kAccessChanged);
    }
    EXPECT_EQ(aiColumn("ai_enabled"), QStringLiteral("false"));

    // An unreachable backend is not a change of access.
    auto offline = test::offlineClient(network, clock);
    // The client has a session and the state has the owner's rights, so the missing connection is
    // all that can fail here.
    test::signInWithToken(*offline, owner, clock);
    auto state = test::stateWithClient(dir.filePath(QStringLiteral("offline.json")), clock, offline,
                                       company);
    state->change([](core::AppData& d) { d.member = ownerRights(); });
    BusinessAiRelay offlineRelay(*state);
    try {
        test::waitFor(setCompanyAiEnabled(offlineRelay, false));
        ADD_FAILURE() << "an unreachable backend switched";
    } catch (const AiServiceError& e) {
        EXPECT_EQ(e.code(), QStringLiteral("temporarily_unavailable"));
        EXPECT_EQ(e.userMessage(), kLostConnection);
    }
    // An ordinary assistant call reports the lost connection with the same code as the switch.
    EXPECT_EQ(failureOf(callBusinessAi(offlineRelay, QStringLiteral("status"))),
              QStringLiteral("temporarily_unavailable"));
    // This state was not made by stateFor, so TearDown does not know it and the test disposes it
    // itself.
    state->dispose();
}

TEST_F(AssistantBackendTest, managerReportsAreBuiltFromTheCompanysOrdersAndStock) {
    enableAi();
    // The order's id is kept because the item below has to refer to it.
    const QString today = backend.sql(
        QStringLiteral("insert into orders (company_id, order_number, status, due_at) values "
                       "($1::uuid, '7/2026', 'accepted', now()) returning id"),
        {company});
    // Three days past its date, this order belongs in the overdue report and not in today's. It
    // has no items, so it adds nothing to the colours.
    backend.sql(QStringLiteral("insert into orders (company_id, order_number, status, due_at) "
                               "values ($1::uuid, '3/2026', 'painted', now() - interval '3 days')"),
                {company});
    backend.sql(QStringLiteral("insert into order_items (company_id, order_id, name, quantity, "
                               "area_m2, ral_color) values ($1::uuid, $2::uuid, 'Brama', 2, 6.5, "
                               "'RAL 7016')"),
                {company, today});
    // 2 kg in stock against a minimum of 10 kg puts the powder on the stock report.
    backend.sql(QStringLiteral("insert into powders (company_id, product_name, ral_color, "
                               "quantity_kg, minimum_kg) values ($1::uuid, 'Antracyt', "
                               "'RAL 7016', 2, 10)"),
                {company});
    AssistantModel& model = modelFor(*ownerState);
    model.setMode(AssistantMode::Manager);
    test::waitFor(model.start());
    ASSERT_TRUE(model.canRequestReport());

    // The data gives each report exactly one row. The order 7/2026 is due at the moment it is
    // inserted and still does not count as overdue later that day. The order rows are compared
    // only up to "termin ", since the date depends on the day of the run. The colour row shows 6.5
    // m² for 2 pieces: the area is the total of the item and is not multiplied by the quantity.
    const struct {
        const char* report;
        const char* row;
        const char* action;
    } cases[] = {
        {"today", "7/2026 • Przyjęte • termin ", "Powiązane pozycje: 7/2026"},
        {"overdue", "3/2026 • Pomalowane • termin ", "Powiązane pozycje: 3/2026"},
        {"colors", "RAL 7016 • 1 zleceń • 2 szt. • 6.5 m²", "Powiązane pozycje: RAL 7016"},
        {"stock", "RAL 7016 • Antracyt • 2 kg / minimum 10 kg", "Powiązane pozycje: Antracyt"},
    };
    for (const auto& c : cases) {
        model.setReport(QString::fromLatin1(c.report));
        model.setQuestionText(QStringLiteral("  Co najpierw?  "));
        test::waitFor(model.requestManagerReport());
        ASSERT_EQ(model.errorLine(), std::nullopt) << c.report;
        QStringList texts;
        for (const ReportLine& line : model.reportLines()) texts << line.text;
        const QString all = texts.join(QLatin1Char('\n'));
        EXPECT_TRUE(all.contains(QStringLiteral("Łącznie: 1 • Pokazano: 1 • Stan: ")))
            << c.report << all.toStdString();
        EXPECT_TRUE(all.contains(QString::fromUtf8(c.row))) << c.report << all.toStdString();
        EXPECT_TRUE(all.contains(QString::fromUtf8(c.action))) << c.report << all.toStdString();
    }
    // Another chip clears the report on screen.
    model.setReport(QStringLiteral("today"));
    EXPECT_FALSE(model.reportResult().has_value());
    // One operation for each of the four reports; the status call made by start() is not among
    // them.
    EXPECT_EQ(backend.sql(QStringLiteral("select count(*) from private.applied_operations where "
                                         "company_id = $1::uuid and kind = 'business-ai'"),
                          {company}),
              QStringLiteral("4"));
}

TEST_F(AssistantBackendTest, aDraftFromADictatedSentenceFillsTheNewOrderForm) {
    enableAi();
    // The stored name is longer than the "Kowalski" of the dictated sentence, so the customer is a
    // likely match but not an equal one.
    ownerState->change([](core::AppData& d) {
        d.customers.append(core::Customer{"c-1", "Kowalski Sp. z o.o."});
    });
    AssistantModel& model = modelFor(*ownerState);
    test::waitFor(model.start());
    model.setOrderText(QStringLiteral(
        "  Dla firmy Kowalski, 12 wsporników, łącznie 4 m², RAL 9005, termin 2027-01-08.  "));
    test::waitFor(model.requestOrderDraft());
    ASSERT_TRUE(model.draft().has_value()) << model.errorLine().value_or(QString()).toStdString();
    // Only what was said appears here. The customer is shown as heard, not as the stored customer.
    EXPECT_EQ(model.draftLines(),
              QStringList({QStringLiteral("Klient z wypowiedzi: Kowalski"),
                           QStringLiteral("Element: wsporników"), QStringLiteral("Sztuki: 12"),
                           QStringLiteral("Łącznie m²: 4.0"), QStringLiteral("Kolor: RAL 9005"),
                           QStringLiteral("Termin: 2027-01-08")}));
    // The assistant chooses no customer by itself.
    EXPECT_FALSE(model.canOpenOrderForm());
    // Without a chosen customer the call must do nothing, even if a caller ignores
    // canOpenOrderForm().
    model.openDraftInOrderForm();
    EXPECT_FALSE(handedOver.has_value());

    model.chooseCustomer(QStringLiteral("c-1"));
    ASSERT_TRUE(model.canOpenOrderForm());
    model.openDraftInOrderForm();
    ASSERT_TRUE(handedOver.has_value());
    // The form is built from the values handed over, which checks the whole way from the sentence
    // to the fields.
    const orders::NewOrderFormModel form(
        orders::newOrderStartFor(*ownerState, handedOver->first, handedOver->second));
    EXPECT_EQ(form.form().pricing.customerId, QStringLiteral("c-1"));
    EXPECT_EQ(form.form().itemName, QStringLiteral("wsporników"));
    EXPECT_EQ(form.form().quantity, QStringLiteral("12"));
    // The draft lists the area as "4.0", while the form's field gets "4".
    EXPECT_EQ(form.form().area, QStringLiteral("4"));
    EXPECT_EQ(form.form().colour, QStringLiteral("RAL 9005"));
    EXPECT_EQ(form.dueAt().date(), QDate(2027, 1, 8));

    // Editing the text drops the draft and the chosen customer.
    model.setOrderText(QStringLiteral("Dla firmy Nowak"));
    // A draft belongs to the text it was made from; if it stayed, the form could be filled with
    // values that no longer match the text.
    EXPECT_FALSE(model.draft().has_value());
    EXPECT_FALSE(model.chosenCustomerId().has_value());
    // What the speaker did not say is listed for the form.
    test::waitFor(model.requestOrderDraft());
    // A sentence with only a customer still gives a draft, with the five other fields listed as
    // missing instead of an error.
    ASSERT_TRUE(model.draft().has_value());
    EXPECT_EQ(model.draftLines().last(),
              QStringLiteral("Do uzupełnienia: Nazwa elementu • Liczba sztuk • Łączna "
                             "powierzchnia w m² • Kolor RAL • Termin realizacji"));
}

TEST_F(AssistantBackendTest, everyRefusalOfTheServerArrivesAsItsCode) {
    // Neither value is real audio. The local provider hears nothing in 100 zero bytes and returns
    // a text for the other 100.
    const QByteArray silence = QByteArray(100, '\0').toBase64();
    const QByteArray sound = QByteArray(100, 'a').toBase64();
    const auto audio = [](const QByteArray& bytes, const char* mime, int seconds) {
        return json::object{{"audio", bytes.constData()}, {"mime", mime}, {"seconds", seconds}};
    };
    const json::object draft{{"text", "Dla firmy Kowalski"}};

    // Off until the owner switches it on.
    BusinessAiRelay relay(*ownerState);
    // The company's switch is checked even for the owner with a correct request.
    EXPECT_EQ(failureOf(callBusinessAi(relay, QStringLiteral("draft"), draft)),
              QStringLiteral("company_ai_disabled"));
    enableAi();
    // Each of the next three requests breaks one rule and is otherwise in order: the type is not
    // accepted, 61 seconds is one over the limit of 60, and the silent recording has a good type
    // and length but yields no text.
    EXPECT_EQ(failureOf(callBusinessAi(relay, QStringLiteral("transcribe"),
                                       audio(sound, "audio/mpeg", 5))),
              QStringLiteral("invalid_audio"));
    EXPECT_EQ(failureOf(callBusinessAi(relay, QStringLiteral("transcribe"),
                                       audio(sound, "audio/mp4", 61))),
              QStringLiteral("invalid_duration"));
    EXPECT_EQ(failureOf(callBusinessAi(relay, QStringLiteral("transcribe"),
                                       audio(silence, "audio/mp4", 5))),
              QStringLiteral("empty_transcription"));
    // One second is accepted, the length the model sends for a recording that was stopped at once.
    const json::object text = test::waitFor(
        callBusinessAi(relay, QStringLiteral("transcribe"), audio(sound, "audio/mp4", 1)));
    EXPECT_TRUE(text.at("text").is_string());

    // The provider's own failures.
    for (const char* code :
         {"provider_authentication", "provider_model_unavailable", "provider_quota_exceeded",
          "provider_busy", "invalid_provider_output", "provider_incomplete"}) {
        // The same correct request is repeated, so the code can only come from the provider's
        // setting, and it must arrive unchanged.
        playProvider(QString::fromLatin1(code));
        EXPECT_EQ(failureOf(callBusinessAi(relay, QStringLiteral("draft"), draft)),
                  QString::fromLatin1(code));
    }
    playProvider(QString(), false);
    EXPECT_EQ(failureOf(callBusinessAi(relay, QStringLiteral("draft"), draft)),
              QStringLiteral("not_configured"));
    // The status call still answers when the provider is not configured and reports that as a
    // value, where a draft fails.
    const json::object status = test::waitFor(callBusinessAi(relay, QStringLiteral("status")));
    EXPECT_EQ(status.at("configured"), json::value(false));
    // Puts the provider back in order; the calls below would otherwise keep failing with
    // not_configured.
    playProvider(QString());

    // The rights of each action.
    BusinessAiRelay editor(workerState(workerRights(true, false, false)));
    EXPECT_EQ(failureOf(callBusinessAi(editor, QStringLiteral("manager"),
                                       {{"report", "today"}, {"question", ""}})),
              QStringLiteral("manager_permission_required"));
    // The opposite case. Statistics alone open the overdue report, but the stock report also needs
    // the inventory right and a draft needs the right to edit orders.
    BusinessAiRelay viewer(workerState(workerRights(false, true, false)));
    EXPECT_EQ(failureOf(callBusinessAi(viewer, QStringLiteral("manager"),
                                       {{"report", "stock"}, {"question", ""}})),
              QStringLiteral("inventory_permission_required"));
    EXPECT_EQ(failureOf(callBusinessAi(viewer, QStringLiteral("draft"), draft)),
              QStringLiteral("order_permission_required"));
    EXPECT_EQ(failureOf(callBusinessAi(viewer, QStringLiteral("manager"),
                                       {{"report", "overdue"}, {"question", ""}})),
              QString());

    // The day's limit: the calls admitted so far use it up.
    const json::object before = test::waitFor(callBusinessAi(relay, QStringLiteral("status")));
    // The limit is set to what has been used so far, whatever the number of calls above. If 9 were
    // used, the limit becomes 9 and the next draft is refused.
    const std::int64_t usedSoFar = before.at("used_today").to_number<std::int64_t>();
    EXPECT_GT(usedSoFar, 0);
    backend.sql(QStringLiteral("update companies set ai_daily_limit = $2::int where id = $1::uuid"),
                {company, QString::number(usedSoFar)});
    EXPECT_EQ(failureOf(callBusinessAi(relay, QStringLiteral("draft"), draft)),
              QStringLiteral("daily_limit"));
    const json::object used = test::waitFor(callBusinessAi(relay, QStringLiteral("status")));
    // Neither the refused draft nor the status calls raised the count.
    EXPECT_EQ(used.at("used_today"), json::value(usedSoFar));
    EXPECT_EQ(used.at("daily_limit"), json::value(usedSoFar));

    // A repeated request id and a caller from outside the company, at the wire.
    backend.sql(QStringLiteral("update companies set ai_daily_limit = 100 where id = $1::uuid"),
                {company});
    // The relay makes a new id for each call, so a repeated one can only be sent by hand.
    const QString requestId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QByteArray body = QByteArray::fromStdString(
        json::serialize(json::object{{"text", "Dla firmy Kowalski"},
                                     {"action", "draft"},
                                     {"company_id", company.toStdString()},
                                     {"request_id", requestId.toStdString()}}));
    const auto first =
        backend.call("POST", QStringLiteral("functions/v1/business-ai"), owner.accessToken, body);
    EXPECT_EQ(first.status, 200);
    // Exactly the same body again: the first request used the id up, so this one gets 409 and no
    // second draft.
    const auto again =
        backend.call("POST", QStringLiteral("functions/v1/business-ai"), owner.accessToken, body);
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(again.json().at("error"), json::value("duplicate_request"));
    EXPECT_TRUE(again.header("content-type").startsWith("application/json"));
    // This user has a valid session but no membership in the company, and is refused even the
    // status.
    const test::TestUser stranger = backend.createUser();
    const auto outside = backend.call(
        "POST", QStringLiteral("functions/v1/business-ai"), stranger.accessToken,
        QByteArray::fromStdString(json::serialize(json::object{
            {"action", "status"},
            {"company_id", company.toStdString()},
            {"request_id", QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString()}})));
    EXPECT_EQ(outside.status, 403);
    EXPECT_EQ(outside.json().at("error"), json::value("unauthorized"));
}

TEST_F(AssistantBackendTest, withoutASessionNothingIsSentAndTheUserIsAskedToSignIn) {
    // Only the session ends; the state still holds the owner's rights, so the message must ask for
    // a new sign-in and not speak of changed access.
    test::waitFor(ownerState->backendClient()->auth().signOut());
    AssistantModel& model = modelFor(*ownerState);
    test::waitFor(model.start());
    EXPECT_EQ(model.errorLine(),
              QStringLiteral("Zaloguj się ponownie, aby skorzystać z asystenta."));
    EXPECT_FALSE(model.busy());
    // Counted without a filter on the kind, so no operation at all may be stored for the company.
    EXPECT_EQ(backend.sql(QStringLiteral("select count(*) from private.applied_operations where "
                                         "company_id = $1::uuid"),
                          {company}),
              QStringLiteral("0"));
}

TEST_F(AssistantBackendTest, anAnswerForRightsThatChangedMeanwhileIsDiscarded) {
    enableAi();
    core::AppState& worker = workerState(workerRights(true, true, false));
    BusinessAiRelay relay(worker);
    // The task starts running at once, so the call begins under the old rights, and the change
    // below falls between the request and its answer.
    auto call = callBusinessAi(relay, QStringLiteral("status"));
    // Gaining a right counts as a change too, even though the status call does not need it.
    worker.change([](core::AppData& d) { d.member.canManageInventory = true; });
    EXPECT_EQ(failureOf(std::move(call)), QStringLiteral("access_changed"));

    // On the screen: a change of rights resets it quietly, the late report is not shown.
    AssistantModel& model = modelFor(worker);
    model.setMode(AssistantMode::Manager);
    test::waitFor(model.start());
    ASSERT_TRUE(model.canRequestReport());
    model.setQuestionText(QStringLiteral("Co dalej?"));
    auto report = model.requestManagerReport();
    // Busy at once, before any event has been processed, so a second action cannot slip in.
    EXPECT_TRUE(model.busy());
    worker.change([](core::AppData& d) { d.member.canManageInventory = false; });
    // The reset happens inside change() itself: the model is free again although the request is
    // still running.
    EXPECT_FALSE(model.busy());
    EXPECT_FALSE(model.status().has_value());
    EXPECT_EQ(model.statusLine(), QStringLiteral("Sprawdź dostępność usługi."));
    EXPECT_TRUE(model.questionText().isEmpty());
    // The old request has to run to its end, because only its late answer could bring back a
    // result, an error or the busy flag.
    test::waitFor(std::move(report));
    EXPECT_FALSE(model.reportResult().has_value());
    EXPECT_EQ(model.errorLine(), std::nullopt);
    EXPECT_FALSE(model.busy());

    // Another user signed in on the same company and rights: the screen says so.
    test::waitFor(model.loadAssistantStatus());
    ASSERT_TRUE(model.canRequestReport());
    auto late = model.requestManagerReport();
    // The sign-in replaces the session without touching the member's rights, so no reset comes
    // first. The difference is noticed when the answer arrives, and this time the user is told.
    test::signInWithToken(*worker.backendClient(), owner, clock);
    test::waitFor(std::move(late));
    EXPECT_FALSE(model.reportResult().has_value());
    EXPECT_EQ(model.errorLine(), kAccessChanged);
    EXPECT_FALSE(model.busy());
}

TEST_F(AssistantBackendTest, aRecordingStopsByItselfAt60SecondsAndNothingElseRunsMeanwhile) {
    enableAi();
    AssistantModel& model = modelFor(*ownerState);
    test::waitFor(model.start());
    model.setOrderText(QStringLiteral("Dla firmy Kowalski"));
    // The task ends when the recording has begun, not when it is over. Recording does not count as
    // busy.
    test::waitFor(model.startVoiceRecording());
    ASSERT_TRUE(model.recording()) << model.errorLine().value_or(QString()).toStdString();
    EXPECT_FALSE(model.busy());
    ASSERT_EQ(recordingsLeft().size(), 1);

    // Every other action waits for the recording, so the stop at 60 s is never refused.
    EXPECT_FALSE(model.canPrepareDraft());
    EXPECT_FALSE(model.canRequestReport());
    EXPECT_FALSE(model.canRefresh());
    EXPECT_FALSE(model.modeChipsEnabled());
    // All three calls must return without doing anything. The microphone was started once, so the
    // second start never reached it.
    test::waitFor(model.requestOrderDraft());
    test::waitFor(model.loadAssistantStatus());
    test::waitFor(model.startVoiceRecording());
    EXPECT_FALSE(model.busy());
    EXPECT_EQ(microphone.startedOn.size(), 1);

    // One second before the limit the recording still runs, and the button shows the seconds that
    // have passed.
    clock.advance(std::chrono::seconds(59));
    EXPECT_TRUE(model.recording());
    EXPECT_EQ(model.recordSeconds(), 59);
    EXPECT_EQ(model.recordButtonText(), QStringLiteral("Zatrzymaj i przepisz • 59s"));
    // 59 + 1 = 60 seconds. The recording ends during the advance itself, while sending and
    // transcribing go on as busy work that has to be waited for.
    clock.advance(std::chrono::seconds(1));
    EXPECT_FALSE(model.recording());
    ASSERT_TRUE(test::waitUntil([&] { return !model.busy(); }));
    EXPECT_EQ(model.errorLine(), std::nullopt);
    EXPECT_TRUE(model.orderText().startsWith(QStringLiteral("Dla firmy Kowalski, 12 wsporników")))
        << model.orderText().toStdString();
    // The file is gone once its text has arrived, and the microphone was stopped just once
    // although nobody pressed the button.
    EXPECT_EQ(recordingsLeft(), QStringList());
    EXPECT_EQ(microphone.stops, 1);

    // A stop under a second still sends one second.
    test::waitFor(model.startVoiceRecording());
    ASSERT_TRUE(model.recording());
    // The clock has not moved since the start, so the measured length is 0 seconds.
    test::waitFor(model.stopAndTranscribe());
    EXPECT_EQ(model.errorLine(), std::nullopt);
    EXPECT_EQ(recordingsLeft(), QStringList());
}

TEST_F(AssistantBackendTest, leavingTheForegroundOrSwitchingOffCancelsTheRecording) {
    enableAi();
    AssistantModel& model = modelFor(*ownerState);
    // Consent is given without a question; the test is about the recording.
    model.setConsentAsker([]() -> QCoro::Task<bool> { co_return true; });
    test::waitFor(model.start());
    test::waitFor(model.startVoiceRecording());
    ASSERT_TRUE(model.recording());
    model.setForeground(false);
    // setForeground returns before the recording has ended, so the test has to wait for it. The
    // file must be gone by then, with nothing kept for later.
    ASSERT_TRUE(test::waitUntil([&] { return !model.recording(); }));
    EXPECT_EQ(recordingsLeft(), QStringList());

    model.setForeground(true);
    // Coming back to the foreground makes recording possible again.
    test::waitFor(model.startVoiceRecording());
    ASSERT_TRUE(model.recording());
    // Unlike the other actions, the owner's switch stays usable during a recording, so the
    // assistant can be turned off at any moment.
    ASSERT_TRUE(model.ownerSwitchEnabled());
    test::waitFor(model.toggleCompanyAi(false));
    // No further waiting is needed: when the switch call returns, the recording has ended and its
    // file is deleted.
    EXPECT_FALSE(model.recording());
    EXPECT_EQ(recordingsLeft(), QStringList());
    EXPECT_EQ(aiColumn("ai_enabled"), QStringLiteral("false"));
    EXPECT_FALSE(model.isAssistantReady());
    // With the company's switch off, no new recording can be started.
    EXPECT_FALSE(model.canRecord());
}

}  // namespace
}  // namespace korvina::assistant
