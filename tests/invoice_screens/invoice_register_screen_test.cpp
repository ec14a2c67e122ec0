#include "app/invoices/screens/invoice_register_screen.h"

#include "app/core/app_state.h"
#include "app/invoices/picked_file.h"
#include "app/invoices/register_backup.h"
#include "app/invoices/screens/document_dialogs.h"
#include "app/invoices/screens/invoice_tools.h"
#include "app/invoices/screens/register_dialogs.h"
#include "app/invoices/screens/register_document_actions.h"
#include "app/invoices/screens/register_invoice_tools.h"
#include "app/invoices/screens/register_tools.h"
#include "app/invoices/screens/tool_dialogs.h"
#include "app/ui/snack_bar.h"
#include "app/ui/theme.h"
#include "tests/support/fake_platform.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "tests/support/layout_check.h"

#include <gtest/gtest.h>

namespace korvina::invoices {
namespace {

// Answers every load at once with the documents it holds.
class FixedSource final : public InvoiceRegisterSource {
public:
    // Copies: QCoro's co_return moves from a member it is given.
    QCoro::Task<QList<InvoiceDocument>> sync(InvoiceRegistry&) override {
        QList<InvoiceDocument> copy = documents;
        co_return copy;
    }
    QCoro::Task<json::object> loadSettings(InvoiceRegistry&) override { co_return {}; }
    QCoro::Task<KsefStatusMap> fetchStatuses(InvoiceRegistry&, QStringList) override {
        KsefStatusMap copy = statuses;
        co_return copy;
    }
    QList<InvoiceDocument> documents;
    KsefStatusMap statuses;
};

InvoiceDocument document(const QString& id, const QString& kind, const QString& state,
                         std::int64_t paid) {
    InvoiceDocument d;
    d.id = id;
    d.companyId = "company-1";
    d.kind = kind;
    d.state = state;
    d.number = state == "issued" ? "FV/" + id + "/03/2026" : QString();
    d.issueDate = d.saleDate = "2026-03-02";
    d.dueDate = "2026-03-16";
    d.orderNumber = "ZL/2026/0117";
    d.buyer = json::object{{"name", "Przedsiębiorstwo Produkcyjno-Handlowe Ślusarstwo Kowalski"},
                           {"nip", "5260250274"}};
    d.lines = {InvoiceLine{.name = "Malowanie proszkowe bram",
                           .quantity = 2000,
                           .unit = "szt.",
                           .price = 61500,
                           .vat = "23"}};
    if (paid != 0) d.payments.push_back(json::object{{"amount", paid}, {"date", "2026-03-05"}});
    return d;
}

class InvoiceRegisterScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        qApp->setStyleSheet(ui::lightThemeStyleSheet());
        platform.clock->setNow(QDateTime(QDate(2026, 3, 20), QTime(10, 0)));
        source->documents = {
            document("1", "invoice", "issued", 0), document("2", "invoice", "issued", 50000),
            document("3", "proforma", "issued", 0), document("4", "invoice", "draft", 0),
            document("5", "correction", "issued", 200000)};
        source->statuses.insert("1", json::object{{"state", "accepted"}, {"upoAvailable", true}});
    }

    InvoiceRegisterScreen* makeScreen(bool owner, InvoiceRegisterFeatures features = {},
                                      InvoiceRegisterHooks hooks = {}) {
        InvoiceRegisterContext context{
            .owner = owner,
            .companyId = "company-1",
            .applicationSupport = platform.directories->applicationSupport(),
            .clock = platform.clock.get(),
            .directories = platform.directories.get()};
        auto* model = new InvoiceRegisterModel(context, std::move(hooks), source);
        return own(new InvoiceRegisterScreen(model, std::move(features)));
    }
    // Screens are windows of their own, so that their width is the window's.
    template <typename W>
    W* own(W* widget) {
        owned.emplace_back(widget);
        return widget;
    }

    // Shown and loaded, at `width`.
    static void showLoaded(InvoiceRegisterScreen* screen, int width) {
        screen->resize(width, 800);
        screen->show();
        ASSERT_TRUE(test::waitUntil([screen] { return !screen->model().loading(); }));
        QTest::qWait(10);
        QApplication::processEvents();
    }

    static void expectNoClipping(QWidget* widget, const char* what) {
        for (int width : {widget->width(), 400}) {
            widget->resize(width, std::max(widget->height(), 700));
            const QStringList cut =
                test::clippedTexts(*widget, QSize(width, std::max(widget->height(), 700)));
            EXPECT_EQ(cut.join("\n").toStdString(), "") << what << " at " << width;
        }
    }

    template <typename T>
    static QStringList namesOf(QWidget* root) {
        QStringList names;
        for (T* w : root->findChildren<T*>())
            if (w->isVisibleTo(root)) names.append(w->objectName());
        return names;
    }

    static QList<BankTransfer> bankTransfers() {
        return parseBankCsv(
            "id;data;kwota;tytul\n"
            "op-1;2026-03-06;100,00;Zapłata za FV/1/03/2026 Przedsiębiorstwo Produkcyjno-Handlowe\n"
            "op-2;2026-03-06;100,00;FV/1/03/2026 FV/2/03/2026\n"
            "op-3;2026-03-06;5,00;przelew bez numeru");
    }
    static BankImportReview::Hooks bankHooks(InvoiceRegisterScreen* screen) {
        BankImportReview::Hooks hooks;
        hooks.documents = [screen] { return screen->model().documents(); };
        hooks.today = [] { return QDate(2026, 3, 20); };
        hooks.reload = []() -> QCoro::Task<void> { co_return; };
        return hooks;
    }

    test::FakePlatform platform;
    std::shared_ptr<FixedSource> source = std::make_shared<FixedSource>();
    QWidget host;
    std::vector<std::unique_ptr<QWidget>> owned;
};

TEST_F(InvoiceRegisterScreenTest, screensAndDialogsFitTheirTextsWideAndCompact) {
    InvoiceRegisterFeatures features;
    features.openKsefTest = [](QPointer<InvoiceRegisterScreen>, std::optional<InvoiceDocument>,
                               bool) -> QCoro::Task<void> { co_return; };
    InvoiceRegisterScreen* screen = makeScreen(true, std::move(features));
    showLoaded(screen, 1100);
    expectNoClipping(screen, "register");

    InvoiceRegisterScreen* worker = makeScreen(false);
    worker->resize(1100, 800);
    worker->show();
    expectNoClipping(worker, "register for a worker");

    auto* scope = new InvoiceScopeDialog(&host);
    scope->show();
    expectNoClipping(scope, "scope dialog");
    auto* period = new InvoicePeriodDialog(InvoicePeriod{QDate(2026, 3, 1), QDate(2026, 3, 31)},
                                           QDate(2026, 3, 20), &host);
    period->show();
    expectNoClipping(period, "period dialog");
    delete scope;
    delete period;

    BankImportReview review(screen->model().sharedRegistry(), bankTransfers(), bankHooks(screen));
    auto* bank = new BankReviewDialog(review, &host);
    bank->show();
    expectNoClipping(bank, "bank review dialog");
    delete bank;
}

TEST_F(InvoiceRegisterScreenTest, aWorkerSeesOnlyTheOwnerNoteAndNothingLoads) {
    InvoiceRegisterScreen* screen = makeScreen(false);
    screen->show();
    QApplication::processEvents();
    QStringList texts;
    for (QLabel* l : screen->findChildren<QLabel*>())
        if (l->isVisibleTo(screen)) texts.append(l->text());
    EXPECT_EQ(texts.join("|").toStdString(), "Faktury są dostępne dla właściciela lakierni.");
    EXPECT_EQ(screen->model().registry(), nullptr);
}

TEST_F(InvoiceRegisterScreenTest, theToolsMenuOffersOnlyTheToolsThisProgramHoldsInMenuOrder) {
    EXPECT_EQ(availableInvoiceTools({"readiness", "bank", "nonsense"}),
              (QList<InvoiceToolEntry>{{"bank", "Import wpłat z CSV"},
                                       {"readiness", "Gotowość KSeF i zakres obsługi"}}));
    EXPECT_EQ(invoiceToolEntries().size(), 10);

    int bankRuns = 0;
    InvoiceRegisterFeatures features;
    features.tools.insert("bank", [&](QPointer<InvoiceRegisterScreen>) -> QCoro::Task<void> {
        ++bankRuns;
        co_return;
    });
    InvoiceRegisterScreen* screen = makeScreen(true, std::move(features));
    // Before the first load has opened a registry there is no tool bar and no menu.
    EXPECT_FALSE(screen->findChild<QWidget*>("toolBar")->isVisibleTo(screen));
    showLoaded(screen, 1100);
    auto* tools = screen->findChild<QToolButton*>("toolsMenu");
    ASSERT_NE(tools, nullptr);
    QStringList labels;
    for (QAction* a : tools->menu()->actions()) labels.append(a->text());
    EXPECT_EQ(labels, QStringList({"Import wpłat z CSV", "Gotowość KSeF i zakres obsługi"}));
    EXPECT_EQ(screen->toolKeys(), QStringList({"bank", "readiness"}));
    test::waitFor(screen->runInvoiceTool("bank"));
    test::waitFor(screen->runInvoiceTool("catalog"));  // not in this program: nothing
    EXPECT_EQ(bankRuns, 1);
    // Features not given have no control at all.
    const QStringList buttons = namesOf<QPushButton>(screen);
    for (const char* absent :
         {"invoiceSettings", "moveToShared", "ksefSettings", "ksefCheck", "documentMenu"})
        EXPECT_FALSE(buttons.contains(absent)) << absent;
    EXPECT_EQ(screen->findChild<QToolButton*>("exportMenu"), nullptr);
}

TEST_F(InvoiceRegisterScreenTest, chipsCurrencyAndPeriodFilterTheListAndTheLayoutFollowsTheWidth) {
    InvoiceDocument euro = document("6", "invoice", "issued", 0);
    euro.extras = json::object{{"currency", "EUR"}, {"fxRateMicros", 4300000}};
    source->documents.append(euro);
    InvoiceRegisterScreen* screen = makeScreen(true);
    showLoaded(screen, 1100);
    const auto rows = [screen] {
        // Rebuilt rows go with deleteLater.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return screen->findChildren<QWidget*>("documentRow").size() +
               screen->findChildren<QWidget*>("documentCard").size();
    };
    EXPECT_EQ(rows(), 5);
    EXPECT_EQ(screen->findChildren<QWidget*>("documentCard").size(), 0);
    auto* count = screen->findChild<QLabel*>("countLine");
    EXPECT_EQ(count->text().toStdString(),
              "5 dokumentów · wartość brutto faktur i korekt: 4538,70 zł");

    QPushButton* drafts = nullptr;
    for (QPushButton* chip : screen->findChildren<QPushButton*>("quickChip"))
        if (chip->text() == "Szkice") drafts = chip;
    ASSERT_NE(drafts, nullptr);
    drafts->click();
    drafts->click();  // the selected chip stays selected
    QApplication::processEvents();
    EXPECT_TRUE(drafts->isChecked());
    EXPECT_EQ(screen->model().filter().settlementFilter, "Szkice");
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(screen->findChild<QComboBox*>("kindFilter")->currentText(), "Szkice");

    screen->model().setSettlementFilter("Wszystkie");
    auto* currency = screen->findChild<QComboBox*>("currency");
    QStringList entries;
    for (int i = 0; i < currency->count(); ++i) entries.append(currency->itemText(i));
    EXPECT_EQ(entries, QStringList({"PLN", "EUR"}));
    screen->model().setCurrency("EUR");
    EXPECT_EQ(rows(), 1);

    screen->model().setCurrency("PLN");
    screen->model().setPeriod(InvoicePeriod{QDate(2026, 4, 1), QDate(2026, 4, 30)});
    QApplication::processEvents();
    EXPECT_EQ(rows(), 0);
    EXPECT_TRUE(screen->findChild<QLabel*>("emptyText")->isVisibleTo(screen));
    EXPECT_EQ(screen->findChild<QPushButton*>("period")->text(), "▦ 01.04.2026 – 30.04.2026");
    screen->findChild<QPushButton*>("clearPeriod")->click();
    QApplication::processEvents();
    EXPECT_EQ(rows(), 5);

    // Narrower than 1000: one tile per document.
    screen->resize(700, 800);
    QApplication::processEvents();
    EXPECT_EQ(rows(), 5);
    EXPECT_EQ(screen->findChildren<QWidget*>("documentCard").size(), 5);
}

TEST_F(InvoiceRegisterScreenTest, aFailedLoadShowsItsCardAndHidesTheTotals) {
    InvoiceRegisterContext context{.owner = true,
                                   .companyId = {},
                                   .applicationSupport = platform.directories->applicationSupport(),
                                   .clock = platform.clock.get()};
    auto* screen =
        own(new InvoiceRegisterScreen(new InvoiceRegisterModel(context, {}, source), {}));
    showLoaded(screen, 1100);
    EXPECT_TRUE(screen->findChild<QWidget*>("loadError")->isVisibleTo(screen));
    EXPECT_EQ(screen->findChild<QLabel*>("loadErrorText")->text(), "Najpierw wybierz lakiernię.");
    EXPECT_FALSE(screen->findChild<QWidget*>("totals")->isVisibleTo(screen));
    EXPECT_FALSE(screen->findChild<QLabel*>("emptyText")->isVisibleTo(screen));
}

TEST_F(InvoiceRegisterScreenTest, theFileToolsExportTheShownListAndReviewABankStatement) {
    InvoiceRegisterFeatures features;
    addRegisterFileTools(features, platform.fileDialogs.get(), platform.directories.get());
    InvoiceRegisterScreen* screen = makeScreen(true, std::move(features));
    showLoaded(screen, 1100);
    EXPECT_EQ(screen->toolKeys(), QStringList({"bank", "readiness"}));
    auto* more = screen->findChild<QToolButton*>("exportMenu");
    ASSERT_NE(more, nullptr);
    QStringList entries;
    for (QAction* a : more->menu()->actions()) entries.append(a->text());
    EXPECT_EQ(entries, QStringList({"Eksport dla księgowości CSV", "Zapisz kopię JSON",
                                    "Odtwórz z kopii JSON"}));
    EXPECT_NE(screen->findChild<QPushButton*>("moveToShared"), nullptr);

    // The CSV holds the shown documents only.
    screen->model().setSearchText("FV/2/");
    more->menu()->actions().at(0)->trigger();
    ASSERT_TRUE(test::waitUntil([screen] { return !screen->model().busy(); }));
    const QString note = screen->snackBar()->text();
    ASSERT_TRUE(note.startsWith("Zapisano: ")) << note.toStdString();
    QFile csv(note.mid(10));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(csv.readAll());
    EXPECT_TRUE(text.contains("FV/2/03/2026"));
    EXPECT_FALSE(text.contains("FV/1/03/2026"));
    EXPECT_TRUE(csv.fileName().endsWith(".csv"));

    // A statement the parser refuses is told on the screen; nothing opens.
    const QString bad = platform.directories->temporary() + "/wyciag.csv";
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Data,Kwota,Tytul\n2026-03-06,100,FV/1/03/2026\n");
    file.close();
    platform.fileDialogs->answers = {bad};
    test::waitFor(screen->runInvoiceTool("bank"));
    EXPECT_EQ(screen->snackBar()->text().toStdString(),
              "Wymagany nagłówek: id;data;kwota;tytul. Waluta wyłącznie PLN. Kolumny muszą być "
              "oddzielone średnikiem (;).");

    // The review: one proposal with its button, one ambiguous, one without a match.
    BankImportReview review(screen->model().sharedRegistry(), bankTransfers(), bankHooks(screen));
    BankReviewDialog dialog(review, screen);
    QStringList statuses;
    for (QLabel* l : dialog.findChildren<QLabel*>("transferStatus"))
        statuses.append(l->text().section('\n', 1));
    EXPECT_EQ(statuses, QStringList({"Propozycja: FV/1/03/2026",
                                     "Brak jednoznacznego dopasowania — sprawdź ręcznie",
                                     "Brak jednoznacznego dopasowania — sprawdź ręcznie"}));
    EXPECT_EQ(dialog.findChildren<QPushButton*>("saveTransfer").size(), 1);
}

TEST(PickedFile, givesNameSizeAndBytesOnRequestAndNothingOnCancel) {
    test::FakePlatform platform;
    const QString path = platform.directories->temporary() + "/wyciąg.csv";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Data;Kwota\r\n");
    file.close();
    platform.fileDialogs->answers = {path, std::nullopt};
    const std::optional<PickedFile> picked =
        test::waitFor(pickFileWithExtensions(*platform.fileDialogs, {"csv"}, {}, true));
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->name, "wyciąg.csv");
    EXPECT_EQ(picked->size, 12);
    EXPECT_EQ(picked->bytes, QByteArray("Data;Kwota\r\n"));
    EXPECT_FALSE(test::waitFor(pickFileWithExtensions(*platform.fileDialogs, {"csv"})));

    // A register copy: read as UTF-8; a file gone since it was chosen gives nothing.
    const QString copy = platform.directories->temporary() + "/kopia.json";
    QFile json(copy);
    ASSERT_TRUE(json.open(QIODevice::WriteOnly));
    json.write(QStringLiteral("{\"companyId\":\"Łódź\"}").toUtf8());
    json.close();
    platform.fileDialogs->answers = {copy, platform.directories->temporary() + "/zniknela.json"};
    EXPECT_EQ(test::waitFor(pickBackupJsonText(*platform.fileDialogs)),
              QStringLiteral("{\"companyId\":\"Łódź\"}"));
    EXPECT_EQ(platform.fileDialogs->titles.last(), "Wybierz kopię danych Korvina");
    EXPECT_EQ(test::waitFor(pickBackupJsonText(*platform.fileDialogs)), std::nullopt);
}

TEST_F(InvoiceRegisterScreenTest, withThePlatformsServicesEveryToolIsOfferedAndOpensItsDialog) {
    InvoiceRegisterFeatures features;
    addRegisterFileTools(features, platform.fileDialogs.get(), platform.directories.get());
    addRegisterInvoiceTools(features, {platform.clock.get(), platform.fileDialogs.get(),
                                       platform.directories.get(), core::CompanySettings{}});
    EXPECT_TRUE(static_cast<bool>(features.openInvoiceSettings));
    EXPECT_TRUE(static_cast<bool>(features.openKsefTest));
    InvoiceRegisterScreen* screen = makeScreen(true, std::move(features));
    showLoaded(screen, 1100);
    QStringList keys;
    for (const InvoiceToolEntry& e : invoiceToolEntries()) keys << e.key;
    EXPECT_EQ(screen->toolKeys(), keys) << "all ten, in menu order";

    // The exchange-rate tool opens its dialog over the register and closes with it.
    QTimer::singleShot(50, [] {
        auto* dialog = qobject_cast<NbpRateDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->reject();
    });
    test::waitFor(screen->runInvoiceTool("nbp"));
    // Without a signed-in session the purchase list says what it needs and opens nothing.
    test::waitFor(screen->runInvoiceTool("purchases"));
    EXPECT_EQ(screen->snackBar()->text(),
              QStringLiteral("Połącz konto lakierni i skonfiguruj KSeF TEST z uprawnieniem "
                             "InvoiceRead."));
}

TEST_F(InvoiceRegisterScreenTest, theDocumentMenuOffersTheDocumentsEntriesAndOpensItsDetail) {
    core::AppState state(platform.directories->applicationSupport() + "/data.json",
                         *platform.clock);
    InvoiceRegisterFeatures features;
    addRegisterDocumentActions(features, platform.registry, state);
    EXPECT_TRUE(static_cast<bool>(features.startNewDocument));
    EXPECT_TRUE(static_cast<bool>(features.finalInvoiceFromProforma));
    InvoiceRegisterScreen* screen = makeScreen(true, std::move(features));
    showLoaded(screen, 1100);
    const QStringList buttons = namesOf<QPushButton>(screen);
    EXPECT_TRUE(buttons.contains("documentMenu"));

    // "Podgląd" from the menu of the first document opens its detail.
    QStringList offered;
    bool detailShown = false;
    QTimer::singleShot(50, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions()) offered << a->text();
        menu->actions().first()->trigger();
        menu->hide();
        QTimer::singleShot(100, [&] {
            auto* detail = qobject_cast<InvoiceDetailDialog*>(QApplication::activeModalWidget());
            detailShown = detail != nullptr;
            if (detail) detail->reject();
        });
    });
    test::waitFor(screen->features().documentMenu(screen, source->documents.first()));
    EXPECT_EQ(offered.value(0), QStringLiteral("Podgląd"));
    EXPECT_TRUE(offered.contains(QStringLiteral("Zapisz PDF")));
    EXPECT_TRUE(detailShown);
    state.dispose();
}

}  // namespace
}  // namespace korvina::invoices
