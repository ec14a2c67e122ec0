#include "app/invoices/screens/register_document_actions.h"

#include "app/core/app_state.h"
#include "app/invoices/document_actions.h"
#include "app/invoices/invoice_registry.h"
#include "app/invoices/new_invoice_documents.h"
#include "app/invoices/output/invoice_output_actions.h"
#include "app/invoices/screens/document_dialogs.h"
#include "app/invoices/screens/fa3_export_dialog.h"
#include "app/platform/app_error.h"
#include "app/platform/platform_registry.h"

#include <QCursor>
#include <QMenu>

#include <qcoro/qcorosignal.h>

namespace korvina::invoices {

namespace {

using Screen = QPointer<InvoiceRegisterScreen>;

// The menu's hooks for the document of `screen`: the dialogs of this folder, the register's
// guard, editor, reload and KSeF TEST page.
DocumentActionScreen actionScreen(Screen screen, const PlatformRegistry& platform,
                                  const InvoiceRegisterFeatures& features) {
    InvoiceRegisterModel* model = &screen->model();
    const std::shared_ptr<InvoiceRegistry> registry = model->sharedRegistry();
    SettlementDialogHooks settlement;
    settlement.syncCompany = model->hooks().syncCompany;
    settlement.reloadRegistry = [screen]() -> QCoro::Task<void> {
        if (!screen) co_return;
        QCoro::Task<void> reloading = screen->model().reload();
        co_await std::move(reloading);
    };
    settlement.showMessage = [screen](const QString& text) {
        if (screen) screen->showSnackMessage(text);
    };
    DocumentActionScreen s = documentActionDialogHooks(
        screen, registry.get(), platform, settlement,
        [screen] { return screen ? screen->model().documents() : QList<InvoiceDocument>(); });
    s.documents = model->documents();
    s.isShown = [screen] { return !screen.isNull(); };
    s.runGuarded = [screen](std::function<QCoro::Task<void>()> action) -> QCoro::Task<void> {
        if (!screen) co_return;
        QCoro::Task<void> running = screen->model().runActionAndReload(std::move(action));
        co_await std::move(running);
    };
    s.openEditor = [screen, registry](InvoiceDocument document) -> QCoro::Task<void> {
        if (!screen || !registry || !screen->model().hooks().openEditor) co_return;
        QCoro::Task<std::optional<InvoiceDocument>> editing =
            screen->model().hooks().openEditor(*registry, std::move(document), 0, false);
        (void)co_await std::move(editing);
        if (!screen) co_return;
        QCoro::Task<void> reloading = screen->model().reload();
        co_await std::move(reloading);
    };
    if (features.openKsefTest) {
        auto open = features.openKsefTest;
        s.openKsef = [screen, open](InvoiceDocument document) {
            return open(screen, std::move(document), false);
        };
    }
    const PlatformRegistry* p = &platform;
    s.exportKsefXml = [screen, p, registry](InvoiceDocument document) -> QCoro::Task<void> {
        if (!screen) co_return;
        InvoiceOutputContext context;
        context.clock = &p->clock();
        try {
            context.directories = &p->directories();
            context.share = &p->share();
        } catch (const AppError&) {
            // Without a folder or a share service the export is not offered a target.
        }
        // The menu's dispatch is already the one guard: the commands run their body directly.
        auto* commands = new InvoiceOutputCommands(
            context, [](std::function<QCoro::Task<void>()> body) { return body(); });
        const QPointer<InvoiceOutputCommands> alive(commands);
        QObject::connect(commands, &InvoiceOutputCommands::message, screen,
                         [screen](const QString& text) {
                             if (screen) screen->showSnackMessage(text);
                         });
        QCoro::Task<void> exporting = exportInvoiceTestXml(screen, commands, std::move(document));
        co_await std::move(exporting);
        delete alive.data();
    };
    return s;
}

// The chosen key of a menu shown at the cursor, none when it is closed without a choice.
QCoro::Task<std::optional<QString>> chooseFromMenu(QWidget* parent,
                                                   QList<DocumentActionItem> items) {
    auto* menu = new QMenu(parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto chosen = std::make_shared<std::optional<QString>>();
    for (const DocumentActionItem& item : items) {
        QAction* action = menu->addAction(item.label);
        QObject::connect(action, &QAction::triggered, menu,
                         [chosen, key = item.key] { *chosen = key; });
    }
    const QPointer<QMenu> guard(menu);
    menu->popup(QCursor::pos());
    // The choice is made before the menu hides; a menu taken along by its parent ends here.
    co_await qCoro(menu, &QMenu::aboutToHide);
    co_return *chosen;
}

}  // namespace

void addRegisterDocumentActions(InvoiceRegisterFeatures& features, const PlatformRegistry& platform,
                                const core::AppState& state) {
    const PlatformRegistry* p = &platform;
    const core::AppState* app = &state;
    features.startNewDocument = [app](Screen screen) -> QCoro::Task<void> {
        if (!screen || !screen->model().registry()) co_return;
        const std::shared_ptr<InvoiceRegistry> registry = screen->model().sharedRegistry();
        NewDocumentScreen lent;
        lent.app = app->data();
        lent.settings = screen->model().settings();
        lent.documents = screen->model().documents();
        lent.today = screen->model().today();
        lent.client = screen->model().sharedClient().get();
        lent.companyId = registry->companyId;
        lent.chooseDocument = [screen]() -> QCoro::Task<std::optional<QString>> {
            if (!screen) co_return std::nullopt;
            QCoro::Task<std::optional<QString>> choosing = showNewDocumentChooser(screen);
            co_return co_await std::move(choosing);
        };
        lent.pickOrder =
            [screen](
                core::RecordList<core::Order> orders) -> QCoro::Task<std::optional<core::Order>> {
            if (!screen) co_return std::nullopt;
            QCoro::Task<std::optional<core::Order>> picking =
                showOrderPicker(screen, std::move(orders));
            co_return co_await std::move(picking);
        };
        const core::RecordList<core::Customer> customers = app->data().customers;
        lent.pickBundle =
            [screen, customers](
                core::RecordList<core::Order> orders) -> QCoro::Task<std::optional<QStringList>> {
            if (!screen) co_return std::nullopt;
            QCoro::Task<std::optional<QStringList>> picking =
                showOrderBundleDialog(screen, customers, std::move(orders));
            co_return co_await std::move(picking);
        };
        lent.showSnack = [screen](QString text) {
            if (screen) screen->showSnackMessage(text);
        };
        lent.openEditor = [screen, registry](InvoiceDocument draft) -> QCoro::Task<void> {
            if (!screen || !screen->model().hooks().openEditor) co_return;
            QCoro::Task<std::optional<InvoiceDocument>> editing =
                screen->model().hooks().openEditor(*registry, std::move(draft), 0, false);
            (void)co_await std::move(editing);
            if (!screen) co_return;
            QCoro::Task<void> reloading = screen->model().reload();
            co_await std::move(reloading);
        };
        lent.isShown = [screen] { return !screen.isNull(); };
        QCoro::Task<void> starting = startNewInvoiceDocument(std::move(lent));
        co_await std::move(starting);
    };
    // The KSeF TEST entry needs the page the tools add; take it as it is now.
    const InvoiceRegisterFeatures snapshot = features;
    features.documentMenu = [p, snapshot](Screen screen,
                                          InvoiceDocument document) -> QCoro::Task<void> {
        if (!screen || !screen->model().registry()) co_return;
        const QList<DocumentActionItem> items = documentActionItems(
            document, screen->model().documents(),
            screen->model().owner() ? QStringLiteral("owner") : QStringLiteral("worker"));
        if (items.isEmpty()) co_return;
        // The hooks hold the registry by pointer: it stays for the whole action, even when the
        // register closes meanwhile.
        const std::shared_ptr<InvoiceRegistry> keep = screen->model().sharedRegistry();
        QCoro::Task<std::optional<QString>> choosing = chooseFromMenu(screen, items);
        const std::optional<QString> key = co_await std::move(choosing);
        if (!key || !screen) co_return;
        QCoro::Task<void> running =
            runDocumentAction(actionScreen(screen, *p, snapshot), std::move(document), *key);
        co_await std::move(running);
    };
    features.showHistory = [](Screen screen, InvoiceDocument document) -> QCoro::Task<void> {
        if (!screen) co_return;
        const std::shared_ptr<InvoiceRegistry> keep = screen->model().sharedRegistry();
        QCoro::Task<void> shown =
            showInvoiceHistoryDialog(screen, screen->model().registry(), std::move(document));
        co_await std::move(shown);
    };
    features.finalInvoiceFromProforma =
        [p, snapshot](Screen screen, InvoiceDocument proforma) -> QCoro::Task<void> {
        if (!screen || !screen->model().registry()) co_return;
        const std::shared_ptr<InvoiceRegistry> keep = screen->model().sharedRegistry();
        QCoro::Task<void> opening =
            openFinalInvoiceDraft(actionScreen(screen, *p, snapshot), std::move(proforma));
        co_await std::move(opening);
    };
    features.invoiceFromProforma = [p, snapshot](Screen screen,
                                                 InvoiceDocument proforma) -> QCoro::Task<void> {
        if (!screen || !screen->model().registry()) co_return;
        const std::shared_ptr<InvoiceRegistry> keep = screen->model().sharedRegistry();
        QCoro::Task<void> running = runDocumentAction(actionScreen(screen, *p, snapshot),
                                                      std::move(proforma), QStringLiteral("copy"));
        co_await std::move(running);
    };
}

}  // namespace korvina::invoices
