/*
 * Fills a feature table with callbacks for the register's dialog tools and holds the coroutines
 * behind them. A chosen tool gets a weak pointer to the screen, returns at once if the screen (or,
 * where needed, the registry) is gone, gathers the callbacks its dialog needs and suspends until
 * that dialog is done. Because the screen can be destroyed during such a wait, the pointer is
 * tested again before later use, while the registry and backend client are held by shared
 * pointers. The clock, directories, file dialogs and share service are raw pointers and must
 * outlive the registered callbacks.
 */
#include "app/invoices/screens/register_invoice_tools.h"

#include "app/core/app_files.h"
#include "app/core/backend/backend_client.h"
#include "app/invoices/finance_lookup_client.h"
#include "app/invoices/invoice_error_messages.h"
#include "app/invoices/invoice_logo.h"
#include "app/invoices/invoice_registry.h"
#include "app/invoices/invoice_saving.h"
#include "app/invoices/invoice_settings.h"
#include "app/invoices/ksef_client.h"
#include "app/invoices/output/accountant_package.h"
#include "app/invoices/picked_file.h"
#include "app/invoices/purchase_list.h"
#include "app/invoices/recurring_invoices.h"
#include "app/invoices/screens/invoice_settings_dialog.h"
#include "app/invoices/screens/ksef_test_panel.h"
#include "app/invoices/screens/service_catalog_dialogs.h"
#include "app/invoices/screens/tool_dialogs.h"
#include "app/invoices/service_catalog.h"
#include "app/platform/clock.h"
#include "app/platform/standard_directories.h"
#include "app/ui/modal_dialog.h"

#include <QDialog>
#include <QFile>
#include <QVBoxLayout>

namespace korvina::invoices {

namespace {

using Screen = QPointer<InvoiceRegisterScreen>;

// Nothing is created yet: each call of the factory makes a new client and reads the service
// addresses from the settings at that moment. Only the clock's pointer is captured, so the clock
// must outlive the factory.
FinanceLookupClientFactory lookups(Clock* clock) {
    return [clock] {
        return std::make_unique<FinanceLookupClient>(*clock, financeLookupAddressesFromSettings());
    };
}

// Merges `changes` into the invoice settings against the screen's copy.
std::function<QCoro::Task<void>(json::object)> settingsUpdate(Screen screen) {
    // The copy to merge against is read when the callback runs, not when it is made, so an update
    // after a reload starts from the reloaded settings. Without a screen or registry the changes
    // are dropped and the task still ends normally.
    return [screen](json::object changes) -> QCoro::Task<void> {
        if (!screen || !screen->model().registry()) co_return;
        // Held in the coroutine frame, so the registry lives until the update ends even if the
        // screen closes meanwhile. The result of the update is dropped, but its exception still
        // reaches the caller through co_await.
        const std::shared_ptr<InvoiceRegistry> registry = screen->model().sharedRegistry();
        QCoro::Task<json::object> updating =
            updateInvoiceSettings(*registry, screen->model().settings(), std::move(changes));
        (void)co_await std::move(updating);
    };
}

// A message that arrives after the screen is gone is dropped, so callers need no check of their
// own.
std::function<void(QString)> snack(Screen screen) {
    return [screen](QString text) {
        if (screen) screen->showSnackMessage(text);
    };
}

// Takes the weak pointer by value, so callers may pass a screen that died during their own wait
// and simply get a finished task.
QCoro::Task<void> reloadOf(Screen screen) {
    if (!screen) co_return;
    QCoro::Task<void> reloading = screen->model().reload();
    co_await std::move(reloading);
}

QCoro::Task<void> openRecurring(Screen screen) {
    if (!screen || !screen->model().registry()) co_return;
    // This reference is used only before the dialog is awaited. The callbacks that run later go
    // through the weak screen pointer or the shared registry.
    const InvoiceRegisterModel& model = screen->model();
    const std::shared_ptr<InvoiceRegistry> registry = model.sharedRegistry();
    RecurringInvoicesScreen lent;
    lent.today = model.today();
    const json::value* days = model.settings().if_contains("days");
    // Only an integer in the settings counts: {"days": 7} gives 7, while a missing entry, the text
    // "7" or 7.5 gives 14.
    lent.paymentDays = days && days->is_int64() ? static_cast<int>(days->as_int64()) : 14;
    // The pointer is tested again after the reload, because the screen can disappear while it
    // runs; the dialog then gets an empty list.
    lent.syncRegistry = [screen, registry]() -> QCoro::Task<QList<InvoiceDocument>> {
        QCoro::Task<void> reloading = reloadOf(screen);
        co_await std::move(reloading);
        co_return screen ? screen->model().documents() : QList<InvoiceDocument>();
    };
    lent.saveDraft = [registry](InvoiceDocument draft) -> QCoro::Task<InvoiceDocument> {
        QCoro::Task<InvoiceDocument> saving = saveInvoiceDocument(*registry, std::move(draft));
        co_return co_await std::move(saving);
    };
    lent.updateSettings = settingsUpdate(screen);
    lent.reloadRegistry = [screen] { return reloadOf(screen); };
    lent.showSnack = snack(screen);
    auto tool = openRecurringInvoices(model.documents(), model.settings());
    QCoro::Task<std::optional<bool>> shown = showToolDialog(
        *screen,
        [tool, lent](QWidget* parent) { return new RecurringInvoicesDialog(tool, lent, parent); },
        [](RecurringInvoicesDialog&) { return true; });
    (void)co_await std::move(shown);
}

QCoro::Task<void> openPurchases(Screen screen, Clock* clock,
                                const StandardDirectories* directories) {
    if (!screen) co_return;
    const std::shared_ptr<core::backend::BackendClient> client = screen->model().sharedClient();
    // The client is tested first, since the session is read through it. A missing client, session
    // or registry ends in the same message, and no dialog opens.
    if (!client || !client->auth().currentSession() || !screen->model().registry()) {
        screen->showSnackMessage(QStringLiteral(
            "Połącz konto lakierni i skonfiguruj KSeF TEST z uprawnieniem InvoiceRead."));
        co_return;
    }
    // Address and company are fixed here for the whole time the dialog is open. The local `client`
    // keeps the backend client alive until this coroutine ends.
    auto ksef =
        std::make_shared<KsefTestClient>(*client, ksefTestServiceAddress(client->config().baseUrl),
                                         screen->model().registry()->companyId, *clock);
    // The callback shares ownership of the KSeF client, so the client lives as long as a copy of
    // it is kept in the dialog.
    const PurchaseRequester send = [ksef](json::object body) { return ksef->purchases(body); };
    PurchaseDownloadSteps steps;
    // Without a screen there is nobody to ask, so the answer is no.
    steps.confirm = [screen](QString text) -> QCoro::Task<bool> {
        if (!screen) co_return false;
        QCoro::Task<bool> asked = askToSavePurchase(screen, std::move(text));
        co_return co_await std::move(asked);
    };
    // The pointer is dereferenced without a test because this tool is registered only when
    // directories are given.
    steps.save = [directories](QString name, QByteArray bytes) -> QCoro::Task<QString> {
        co_return core::writeBytesToAppDirectory(*directories, name, bytes);
    };
    steps.showSnack = snack(screen);
    QCoro::Task<std::optional<bool>> shown = showToolDialog(
        *screen,
        [clock, send, steps](QWidget* parent) {
            return new PurchaseListDialog(openPurchaseListState(*clock), send, *clock, steps,
                                          parent);
        },
        [](PurchaseListDialog&) { return true; });
    (void)co_await std::move(shown);
    // Must stay after the wait above: until the dialog is done it sends its requests through this
    // client.
    ksef->close();
}

QCoro::Task<void> openCatalog(Screen screen) {
    if (!screen) co_return;
    // The dialog edits this shared state, and the save reads the same object, so no data has to be
    // passed back when the dialog closes.
    auto tool = openServiceCatalog(screen->model().settings());
    const auto update = settingsUpdate(screen);
    const auto show = snack(screen);
    QCoro::Task<std::optional<bool>> shown = showToolDialog(
        *screen,
        [tool, update, show](QWidget* parent) {
            auto* dialog = new ServiceCatalogDialog(tool, parent);
            const QPointer<ServiceCatalogDialog> guard(dialog);
            // The dialog only signals that a save is wanted. The work is attached here because the
            // update and message callbacks belong to the screen, not to the dialog.
            QObject::connect(dialog, &ServiceCatalogDialog::saveRequested, dialog,
                             [tool, update, show, guard] {
                                 ui::whenDone(saveServiceCatalog(tool, update, show), guard,
                                              [guard](bool close) {
                                                  // A true result closes the dialog, a false one
                                                  // leaves it open with the edits in place. The guard
                                                  // is tested again because accepting can end the
                                                  // dialog's life.
                                                  if (close && guard) guard->accept();
                                                  if (guard) guard->refresh();
                                              });
                                 // A QCoro task runs at once up to its first suspension, so this
                                 // refresh already shows the state the started save has set, such
                                 // as disabled buttons while it is busy.
                                 if (guard) guard->refresh();
                             });
            return dialog;
        },
        [](ServiceCatalogDialog&) { return true; });
    const std::optional<bool> saved = co_await std::move(shown);
    // A dialog that ended without a result skips the reload.
    if (saved) {
        QCoro::Task<void> reloading = reloadOf(screen);
        co_await std::move(reloading);
    }
}

// The KSeF TEST page in a window of its own over the register; an editor step it returns
// opens the document there (an issued demonstration document only after its question).
QCoro::Task<void> openKsefTestPage(Screen screen, std::optional<InvoiceDocument> document,
                                   bool receipt, Clock* clock,
                                   const StandardDirectories* directories, ShareService* share) {
    // The parameters are taken by value, so the document and the weak pointer stay in the
    // coroutine frame during the waits below.
    if (!screen || !screen->model().registry()) co_return;
    const std::shared_ptr<core::backend::BackendClient> client = screen->model().sharedClient();
    if (!client) co_return;
    KsefTestPanelInputs inputs;
    // A raw pointer: the local `client` has to stay in scope until the window, and the panel in
    // it, is deleted.
    inputs.backend = client.get();
    inputs.companyId = screen->model().registry()->companyId;
    inputs.document = document;
    inputs.serviceAddress = ksefTestServiceAddress(client->config().baseUrl);
    inputs.openUpoAtOnce = receipt;
    inputs.clock = clock;
    // Without directories the page still opens, with an empty temporary path.
    inputs.tempDir = directories ? directories->temporary() : QString();
    inputs.share = share;
    auto* window = new QDialog(screen);
    window->setWindowTitle(QStringLiteral("KSeF · środowisko TEST"));
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new KsefTestPanel(std::move(inputs), window);
    layout->addWidget(panel);
    window->resize(900, 760);
    // Keeps this value if the window closes before the page reports a step, which is how the two
    // endings are told apart below.
    int step = KsefTestPanel::kNoStep;
    // `step` is captured by reference. That holds because this frame outlives the window, and the
    // connection ends with the window, its context object.
    QObject::connect(panel, &KsefTestPanel::finished, window, [window, &step](int s) {
        step = s;
        window->accept();
    });
    // Queued, so the panel starts from the event loop and not in the middle of this setup.
    QMetaObject::invokeMethod(panel, &KsefTestPanel::start, Qt::QueuedConnection);
    // The screen is the window's parent, so closing the register can delete the window during the
    // wait; the guard then reads null and the delete below does nothing.
    const QPointer<QDialog> guard(window);
    QCoro::Task<int> shown = ui::showDialog(window);
    (void)co_await std::move(shown);
    // A page closed by its window's own close button still ends its model.
    if (guard && step == KsefTestPanel::kNoStep) panel->finish(KsefTestPanel::kNoStep);
    delete guard.data();
    if (!screen) co_return;
    const InvoiceRegisterHooks& hooks = screen->model().hooks();
    if (step != KsefTestPanel::kNoStep && document && hooks.openEditor) {
        // An issued document needs consent before it is edited. A draft skips the question and
        // opens with amend false.
        bool amend = document->state == QLatin1String("issued");
        if (amend) {
            QCoro::Task<bool> asking = confirmDemoAmendment(screen);
            // A refusal, or a screen closed during the question, ends here without the editor and
            // without the final reload.
            if (!co_await std::move(asking) || !screen) co_return;
        }
        const std::shared_ptr<InvoiceRegistry> registry = screen->model().sharedRegistry();
        QCoro::Task<std::optional<InvoiceDocument>> editing =
            hooks.openEditor(*registry, *document, step, amend);
        (void)co_await std::move(editing);
    }
    // Runs whether or not an editor was opened, so what was done on the page shows up in the
    // register.
    QCoro::Task<void> reloading = reloadOf(screen);
    co_await std::move(reloading);
}

}  // namespace

// Registration goes in stages, each ended by a missing service. Without a clock nothing is added,
// not even "recurring" and "catalog", which do not use it. With a clock and directories but no
// file dialogs, "purchases" and "accountant" are present while "purchase" and "logo" are not. A
// new tool belongs after the check for the last service it needs.
void addRegisterInvoiceTools(InvoiceRegisterFeatures& features, RegisterToolServices services) {
    Clock* clock = services.clock;
    if (!clock) return;
    features.tools.insert(QStringLiteral("nbp"), [clock](Screen screen) -> QCoro::Task<void> {
        if (!screen) co_return;
        QCoro::Task<std::optional<bool>> shown = showToolDialog(
            *screen,
            [clock](QWidget* parent) {
                return new NbpRateDialog(openNbpRateTool(*clock), *clock, lookups(clock), parent);
            },
            [](NbpRateDialog&) { return true; });
        (void)co_await std::move(shown);
    });
    features.tools.insert(QStringLiteral("vat"), [clock](Screen screen) -> QCoro::Task<void> {
        if (!screen || !screen->model().registry()) co_return;
        const std::shared_ptr<InvoiceRegistry> registry = screen->model().sharedRegistry();
        VatCheckLog log;
        // The log reads the settings from the registry itself, while its updates are merged
        // against the screen's copy.
        log.loadSettings = [registry] { return fetchInvoiceSettings(*registry); };
        log.updateSettings = settingsUpdate(screen);
        QCoro::Task<std::optional<bool>> shown = showToolDialog(
            *screen,
            [clock, log](QWidget* parent) {
                return new WhiteListDialog(openVatWhiteListTool(), *clock, lookups(clock), log,
                                           parent);
            },
            [](WhiteListDialog&) { return true; });
        (void)co_await std::move(shown);
    });
    features.tools.insert(QStringLiteral("recurring"), openRecurring);
    features.tools.insert(QStringLiteral("catalog"), openCatalog);
    // The company settings are copied when the tools are added; a later change to them is not seen
    // by this callback.
    features.openInvoiceSettings = [company =
                                        services.company](Screen screen) -> QCoro::Task<void> {
        if (!screen || !screen->model().registry()) co_return;
        const std::shared_ptr<InvoiceRegistry> registry = screen->model().sharedRegistry();
        QCoro::Task<void> shown =
            showInvoiceSettingsForm(screen, *registry, screen->model().settings(), company);
        co_await std::move(shown);
        QCoro::Task<void> reloading = reloadOf(screen);
        co_await std::move(reloading);
    };
    features.openKsefTest = [clock, directories = services.directories, share = services.share](
                                Screen screen, std::optional<InvoiceDocument> document,
                                bool receipt) {
        // This callback is no coroutine: it passes everything on by value, so the running page
        // does not depend on the callback object.
        return openKsefTestPage(std::move(screen), std::move(document), receipt, clock, directories,
                                share);
    };
    if (!services.directories) return;
    const StandardDirectories* directories = services.directories;
    // Not to be confused with "purchase" below: this one lists purchases from KSeF, that one
    // previews an XML file picked from disk.
    features.tools.insert(QStringLiteral("purchases"), [clock, directories](Screen screen) {
        return openPurchases(std::move(screen), clock, directories);
    });
    features.tools.insert(
        QStringLiteral("accountant"), [directories](Screen screen) -> QCoro::Task<void> {
            if (!screen || !screen->model().registry()) co_return;
            InvoiceRegisterModel* model = &screen->model();
            // A snapshot taken before the action starts. It holds all the model's documents and
            // the filter's period side by side, so the documents are not narrowed down here.
            AccountantPackageInput input{model->documents(), model->filter().period,
                                         model->registry()->companyId};
            const std::shared_ptr<core::backend::BackendClient> client = model->sharedClient();
            const QDate today = model->today();
            QCoro::Task<void> running = model->runActionAndReload(
                [input, client, directories, today, screen]() -> QCoro::Task<void> {
                    QCoro::Task<QString> building =
                        buildAccountantPackage(input, client.get(), *directories, today);
                    const QString path = co_await std::move(building);
                    // The package is already written at this point; a closed screen only loses the
                    // message.
                    if (screen) screen->showSnackMessage(QStringLiteral("Zapisano: ") + path);
                });
            co_await std::move(running);
        });
    if (!services.dialogs) return;
    FileDialogs* dialogs = services.dialogs;
    features.tools.insert(
        QStringLiteral("purchase"), [dialogs](Screen screen) -> QCoro::Task<void> {
            if (!screen) co_return;
            // A cancelled picker gives no value, which is distinct from a picked file with no
            // bytes.
            const XmlFilePicker pick = [dialogs]() -> QCoro::Task<std::optional<QByteArray>> {
                QCoro::Task<std::optional<PickedFile>> picking = pickFileWithExtensions(
                    *dialogs, {QStringLiteral("xml")}, QStringLiteral("Wybierz plik XML"), true);
                const std::optional<PickedFile> file = co_await std::move(picking);
                if (!file) co_return std::nullopt;
                co_return file->bytes;
            };
            QCoro::Task<void> previewing = previewPurchaseXmlFile(screen, pick, snack(screen));
            co_await std::move(previewing);
        });
    features.tools.insert(QStringLiteral("logo"), [dialogs](Screen screen) -> QCoro::Task<void> {
        if (!screen) co_return;
        InvoiceLogoScreen lent;
        lent.pickFile =
            [dialogs](QStringList extensions) -> QCoro::Task<std::optional<PickedLogoFile>> {
            QCoro::Task<std::optional<PickedFile>> picking =
                pickFileWithExtensions(*dialogs, extensions, QStringLiteral("Wybierz logo"));
            const std::optional<PickedFile> file = co_await std::move(picking);
            if (!file) co_return std::nullopt;
            const QString path = file->path;
            // The size is known at once, but the content is read only when the callback is called,
            // so a logo can be judged by size before it is loaded. A file that can't be opened by
            // then gives empty bytes. The path is copied because `file` ends with this coroutine.
            co_return PickedLogoFile{file->size, [path] {
                                         QFile f(path);
                                         return f.open(QIODevice::ReadOnly) ? f.readAll()
                                                                            : QByteArray();
                                     }};
        };
        lent.updateSettings = settingsUpdate(screen);
        lent.showSnack = snack(screen);
        QCoro::Task<void> running =
            screen->model().runActionAndReload([lent]() { return chooseInvoiceLogo(lent); });
        co_await std::move(running);
    });
}

}  // namespace korvina::invoices
