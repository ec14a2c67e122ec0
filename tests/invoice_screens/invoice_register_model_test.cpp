#include "app/invoices/screens/invoice_register_model.h"

#include "app/invoices/output/invoice_pdf_files.h"

#include "app/invoices/invoice_settlement.h"
#include "app/platform/app_error.h"
#include "app/platform/clock.h"
#include "app/platform/safe_launch.h"
#include "tests/support/fake_platform.h"
#include "tests/support/wait.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <coroutine>
#include <deque>

namespace korvina::invoices {
namespace {

using namespace std::chrono_literals;

// Resumes when the timer fires, from the event loop (never inside advance()). Plain pointers
// only, so the awaiter is trivially destructible.
struct ClockDelay {
    Timer* timer;
    std::chrono::milliseconds delay;
    [[nodiscard]] bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting) {
        timer->setCallback([waiting] {
            QMetaObject::invokeMethod(
                qApp, [waiting] { waiting.resume(); }, Qt::QueuedConnection);
        });
        timer->start(delay, false);
    }
    void await_resume() const noexcept {}
};

InvoiceDocument documentNamed(const QString& id, const QString& state = "issued") {
    InvoiceDocument d;
    d.id = id;
    d.companyId = "company-1";
    d.issueDate = d.saleDate = d.dueDate = "2026-01-20";
    d.state = state;
    d.number = state == "issued" ? "FV/" + id : QString();
    d.lines = {InvoiceLine{
        .name = "Malowanie", .quantity = 1000, .unit = "szt.", .price = 10000, .vat = "23"}};
    return d;
}

// One scripted answer per sync: after how long, with which documents or failure.
struct SyncAnswer {
    std::chrono::milliseconds after;
    QList<InvoiceDocument> documents;
    bool fails = false;
};

class ScriptedSource final : public InvoiceRegisterSource {
public:
    explicit ScriptedSource(Clock& clock) : m_clock(clock) {}

    QCoro::Task<QList<InvoiceDocument>> sync(InvoiceRegistry&) override {
        ++syncs;
        const SyncAnswer answer = answers.empty() ? SyncAnswer{0ms, {}} : answers.front();
        if (!answers.empty()) answers.pop_front();
        if (answer.after > 0ms) {
            // Only the fake clock fires the timer: a delay of 0 answers at once.
            m_timers.push_back(m_clock.createTimer());
            ClockDelay wait{m_timers.back().get(), answer.after};
            co_await wait;
        }
        if (answer.fails)
            throw AppError(QStringLiteral("Nie wczytano rejestru."), QStringLiteral("scripted"));
        co_return answer.documents;
    }
    QCoro::Task<json::object> loadSettings(InvoiceRegistry&) override {
        co_return json::object{{"paymentDays", 14}};
    }
    QCoro::Task<KsefStatusMap> fetchStatuses(InvoiceRegistry&, QStringList ids) override {
        statusQueries.append(ids);
        if (statusesFail) throw AppError(QStringLiteral("Nie pobrano statusów KSeF TEST."), {});
        KsefStatusMap map;
        for (const QString& id : ids) map.insert(id, json::object{{"state", "accepted"}});
        co_return map;
    }

    std::deque<SyncAnswer> answers;
    int syncs = 0;
    bool statusesFail = false;
    QList<QStringList> statusQueries;

private:
    Clock& m_clock;
    std::vector<std::unique_ptr<Timer>> m_timers;
};

class InvoiceRegisterModelTest : public ::testing::Test {
protected:
    std::unique_ptr<InvoiceRegisterModel> makeModel(InvoiceRegisterContext context = {},
                                                    InvoiceRegisterHooks hooks = {}) {
        if (!context.clock) context.clock = platform.clock.get();
        if (context.applicationSupport.isEmpty())
            context.applicationSupport = platform.directories->applicationSupport();
        return std::make_unique<InvoiceRegisterModel>(std::move(context), std::move(hooks), source);
    }
    static InvoiceRegisterContext owner() {
        return InvoiceRegisterContext{.owner = true, .companyId = "company-1"};
    }
    // Lets queued resumptions run.
    static void settle() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    void advance(std::chrono::milliseconds by) {
        platform.clock->advance(by);
        settle();
    }
    static QStringList idsOf(const QList<InvoiceDocument>& documents) {
        QStringList ids;
        for (const InvoiceDocument& d : documents) ids.append(d.id);
        return ids;
    }

    test::FakePlatform platform;
    std::shared_ptr<ScriptedSource> source = std::make_shared<ScriptedSource>(*platform.clock);
};

TEST_F(InvoiceRegisterModelTest, aSlowerOlderLoadNeitherOverwritesNewerDataNorEndsLoadingEarly) {
    auto model = makeModel(owner());
    // Older load slow, newer fast: the newer answer stays.
    source->answers = {{300ms, {documentNamed("old")}},
                       {100ms, {documentNamed("a"), documentNamed("b")}}};
    launchDetached(model->reload(), "test: ");
    launchDetached(model->reload(), "test: ");
    advance(100ms);
    EXPECT_FALSE(model->loading());
    EXPECT_EQ(idsOf(model->documents()), QStringList({"b", "a"}));  // newest first
    advance(200ms);
    EXPECT_FALSE(model->loading());
    EXPECT_EQ(idsOf(model->documents()), QStringList({"b", "a"}));

    // Older load fast, newer slow: the older answer is dropped and loading goes on.
    source->answers = {{50ms, {documentNamed("stale")}}, {200ms, {documentNamed("fresh")}}};
    launchDetached(model->reload(), "test: ");
    launchDetached(model->reload(), "test: ");
    advance(50ms);
    EXPECT_TRUE(model->loading());
    EXPECT_EQ(idsOf(model->documents()), QStringList({"b", "a"}));
    advance(150ms);
    EXPECT_FALSE(model->loading());
    EXPECT_EQ(idsOf(model->documents()), QStringList({"fresh"}));
    EXPECT_EQ(model->settings(), (json::object{{"paymentDays", 14}}));
}

TEST_F(InvoiceRegisterModelTest, aFailedLoadKeepsTheDocumentsAndAWorkerLoadsNothing) {
    auto model = makeModel(owner());
    source->answers = {{0ms, {documentNamed("a")}}, {0ms, {}, true}, {0ms, {documentNamed("b")}}};
    test::waitFor(model->reload());
    test::waitFor(model->reload());
    EXPECT_EQ(model->loadError(), QStringLiteral("Nie wczytano rejestru."));
    EXPECT_EQ(idsOf(model->documents()), QStringList({"a"}));
    EXPECT_FALSE(model->loading());
    test::waitFor(model->reload());
    EXPECT_EQ(model->loadError(), std::nullopt);

    auto worker = makeModel({.owner = false, .companyId = "company-1"});
    test::waitFor(worker->reload());
    EXPECT_EQ(source->syncs, 3);
    EXPECT_EQ(worker->loadError(), std::nullopt);
    EXPECT_EQ(worker->registry(), nullptr);
    EXPECT_FALSE(worker->loading());

    auto noCompany = makeModel({.owner = true});
    test::waitFor(noCompany->reload());
    EXPECT_EQ(noCompany->loadError(), QStringLiteral("Najpierw wybierz lakiernię."));
}

TEST_F(InvoiceRegisterModelTest, statusesAreAskedForIssuedInvoicesAndKeptWhenTheQueryFails) {
    auto model = makeModel(owner());
    InvoiceDocument proforma = documentNamed("p");
    proforma.kind = "proforma";
    const QList<InvoiceDocument> docs{documentNamed("a"), documentNamed("d", "draft"), proforma,
                                      documentNamed("b")};
    source->answers = {{0ms, docs}, {0ms, docs}};
    test::waitFor(model->reload());
    EXPECT_EQ(source->statusQueries, QList<QStringList>({{"a", "b"}}));
    EXPECT_FALSE(model->ksefStatusesFailed());
    source->statusesFail = true;
    test::waitFor(model->reload());
    EXPECT_TRUE(model->ksefStatusesFailed());
    EXPECT_EQ(model->ksefStatuses().size(), 2);
    EXPECT_EQ(model->loadError(), std::nullopt);
}

TEST_F(InvoiceRegisterModelTest, aFailedActionStillReloadsAndShowsItsMessage) {
    auto model = makeModel(owner());
    test::waitFor(model->reload());
    QSignalSpy messages(model.get(), &InvoiceRegisterModel::message);
    source->answers = {{0ms, {documentNamed("after")}}};
    test::waitFor(model->runActionAndReload([]() -> QCoro::Task<void> {
        throw AppError(QStringLiteral("Zapisano tylko część zmian."), QStringLiteral("half"));
        co_return;
    }));
    EXPECT_EQ(source->syncs, 2);
    EXPECT_EQ(idsOf(model->documents()), QStringList({"after"}));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.at(0).at(0).toString(), QStringLiteral("Zapisano tylko część zmian."));
    EXPECT_FALSE(model->busy());
}

TEST_F(InvoiceRegisterModelTest, pressingRefreshTwiceQuicklyReloadsOnce) {
    auto model = makeModel(owner());
    test::waitFor(model->reload());
    source->answers = {{100ms, {}}};
    launchDetached(model->refresh(), "test: ");
    EXPECT_TRUE(model->busy());
    launchDetached(model->refresh(), "test: ");
    advance(100ms);
    EXPECT_EQ(source->syncs, 2);
    EXPECT_FALSE(model->busy());
    EXPECT_FALSE(model->loading());
}

TEST_F(InvoiceRegisterModelTest, theEditorOrTheAdvanceDialogOpensAndTheScreenReloadsAfter) {
    int editorOpened = 0;
    int companySyncs = 0;
    QStringList advanceDialogs;
    InvoiceRegisterHooks hooks;
    hooks.openEditor = [&](InvoiceRegistry&, std::optional<InvoiceDocument>, int,
                           bool) -> QCoro::Task<std::optional<InvoiceDocument>> {
        ++editorOpened;
        co_return std::nullopt;  // closed without saving
    };
    hooks.showAdvanceDialog = [&](InvoiceRegistry&, InvoiceDocument proforma,
                                  QList<InvoiceDocument>, QString advanceId) -> QCoro::Task<void> {
        advanceDialogs.append(proforma.id + ":" + advanceId);
        co_return;
    };
    hooks.syncCompany = [&]() -> QCoro::Task<void> {
        ++companySyncs;
        co_return;
    };
    InvoiceRegisterContext context = owner();
    context.openEditorAtStart = true;
    auto model = makeModel(context, hooks);
    InvoiceDocument proforma = documentNamed("pf");
    proforma.kind = "proforma";
    InvoiceDocument advance = documentNamed("adv", "draft");
    advance.kind = "advance";
    advance.settlement = json::object{{"contractId", "pf"}};
    InvoiceDocument orphan = advance;
    orphan.id = "orphan";
    orphan.settlement = json::object{{"contractId", "gone"}};
    // The first load, then the one after the editor closed.
    source->answers = {{0ms, {proforma, advance}}, {0ms, {proforma, advance}}};
    test::waitFor(model->start());
    EXPECT_EQ(editorOpened, 1);  // the first load succeeded
    EXPECT_EQ(source->syncs, 2);
    EXPECT_EQ(companySyncs, 1);

    source->answers = {{0ms, {proforma, advance}}};
    test::waitFor(model->openEditor(advance));
    EXPECT_EQ(advanceDialogs, QStringList({"pf:adv"}));
    EXPECT_EQ(editorOpened, 1);
    test::waitFor(model->openEditor(orphan));
    EXPECT_EQ(advanceDialogs.size(), 1);

    auto failing = makeModel(context, hooks);
    source->answers = {{0ms, {}, true}};
    test::waitFor(failing->start());
    EXPECT_EQ(editorOpened, 1);
}

TEST_F(InvoiceRegisterModelTest, filtersPageAndPdfNamesAreSafe) {
    auto model = makeModel(owner());
    QList<InvoiceDocument> many;
    for (int i = 0; i < 250; ++i) many.append(documentNamed(QString::number(i)));
    source->answers = {{0ms, many}};
    test::waitFor(model->reload());
    EXPECT_EQ(model->visibleDocuments().size(), 250);
    EXPECT_EQ(model->shownDocuments().size(), InvoiceRegisterModel::kPageSize);
    model->showMoreDocuments();
    model->showMoreDocuments();
    EXPECT_EQ(model->shownDocuments().size(), 250);
    EXPECT_FALSE(model->hasMoreDocuments());
    model->setSearchText("FV/12");
    EXPECT_EQ(model->visibleDocuments().size(), 11);  // 12 and 120-129
    model->setPeriod(InvoicePeriod{QDate(2026, 2, 1), QDate(2026, 2, 28)});
    EXPECT_TRUE(model->visibleDocuments().isEmpty());
    model->setPeriod(std::nullopt);
    EXPECT_EQ(model->visibleDocuments().size(), 11);

    EXPECT_EQ(invoicePdfFileName(documentNamed("x")), QStringLiteral("FV_x.pdf"));
    InvoiceDocument hostile = documentNamed("y");
    hostile.number = "../../etc/passwd";
    EXPECT_EQ(invoicePdfFileName(hostile), QStringLiteral("______etc_passwd.pdf"));
    EXPECT_EQ(invoicePdfFileName(documentNamed("a/b", "draft")), QStringLiteral("szkic_a_b.pdf"));
}

TEST_F(InvoiceRegisterModelTest, aScreenClosedDuringALongActionIsLeftAlone) {
    auto model = makeModel(owner());
    test::waitFor(model->reload());
    int messages = 0;
    QObject watcher;
    QObject::connect(model.get(), &InvoiceRegisterModel::message, &watcher,
                     [&messages] { ++messages; });
    std::unique_ptr<Timer> timer = platform.clock->createTimer();
    bool finished = false;
    launchDetached(model->runActionAndReload([&]() -> QCoro::Task<void> {
        ClockDelay wait{timer.get(), 500ms};
        co_await wait;
        finished = true;
        throw AppError(QStringLiteral("Eksport przerwany."), {});
    }),
                   "test: ");
    EXPECT_TRUE(model->busy());
    model.reset();  // the screen goes while the export runs
    advance(500ms);
    EXPECT_TRUE(finished);
    EXPECT_EQ(messages, 0);
    EXPECT_EQ(source->syncs, 1);  // no reload for a closed screen
}

}  // namespace
}  // namespace korvina::invoices
