/*
 * Assembles the running program on one ProgramRuntime: network, backend client, state, section
 * screens, update checker and main window. appMain launches startUp, which ties shutDown to the
 * application's quit and awaits startMainWindow, which in turn awaits startProgram for the root
 * view. Section screens are registered as factories that hold the runtime by reference and the
 * platform by pointer, so both must live as long as a section can be opened. An absent platform
 * service throws AppError, and many lookups turn that into a null pointer or a left-out feature.
 * Backups and notifications wait for the first painted frame.
 */
#include "app/app_main.h"

#include "app/assistant/ai_consent_dialog.h"
#include "app/assistant/assistant_screen.h"
#include "app/base/build_settings.h"
#include "app/core/app_state.h"
#include "app/core/backend/backend_client.h"
#include "app/core/backup_files.h"
#include "app/core/company_lookup.h"
#include "app/core/data_file.h"
#include "app/core/error_messages.h"
#include "app/core/offline_queue.h"
#include "app/core/session_store.h"
#include "app/core/snapshot_file_writer.h"
#include "app/core/startup.h"
#include "app/core/sync.h"
#include "app/core/sync_realtime.h"
#include "app/customers/customer_editor_dialog.h"
#include "app/customers/customers_screen.h"
#include "app/invoices/screens/invoice_editor_dialog.h"
#include "app/invoices/screens/invoice_register_screen.h"
#include "app/invoices/screens/register_document_actions.h"
#include "app/invoices/screens/register_invoice_tools.h"
#include "app/invoices/screens/register_tools.h"
#include "app/knowledge/applicators_page.h"
#include "app/knowledge/coating_defects_screen.h"
#include "app/orders/new_order_dialog.h"
#include "app/orders/order_actions.h"
#include "app/orders/order_card.h"
#include "app/orders/order_code_dialog.h"
#include "app/orders/order_elements.h"
#include "app/orders/order_entry_section.h"
#include "app/orders/orders_screen.h"
#include "app/platform/app_error.h"
#include "app/platform/diagnostic_log.h"
#include "app/platform/file_dialogs.h"
#include "app/platform/platform_registry.h"
#include "app/platform/safe_launch.h"
#include "app/production/monthly_statistics_screen.h"
#include "app/production/owner_report_card.h"
#include "app/production/owner_report_model.h"
#include "app/production/production_centre_screen.h"
#include "app/production/production_dialogs.h"
#include "app/production/production_lines.h"
#include "app/services/date_weather_header.h"
#include "app/services/notification_check.h"
#include "app/services/partner_widgets.h"
#include "app/services/support_screen.h"
#include "app/services/update_checker.h"
#include "app/services/update_dialog.h"
#include "app/services/weather.h"
#include "app/shell/account_operations.h"
#include "app/shell/account_sections.h"
#include "app/shell/app_state_shell_state.h"
#include "app/shell/navigation.h"
#include "app/shell/root_view.h"
#include "app/shell/section_screens.h"
#include "app/shell/update_banner.h"
#include "app/stock/paint_stock_screen.h"
#include "app/stock/workshop_suppliers_screen.h"
#include "app/ui/modal_dialog.h"
#include "app/ui/plain_label.h"
#include "app/ui/polish_language.h"
#include "app/ui/snack_bar.h"
#include "app/ui/theme.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <functional>
#include <utility>

namespace korvina {

// Constructor and destructor are defined here because app_main.h only forward-declares the types
// behind the unique_ptr members, and destroying a unique_ptr needs the complete type.
ProgramRuntime::ProgramRuntime() = default;
// Members go in reverse order of declaration: the update notice before the checker it refers to,
// and the shell's view before the state it was built on. A new member that refers to another has
// to be declared after it.
ProgramRuntime::~ProgramRuntime() = default;

// Backups and notifications go first because both were built on the state that dispose() then
// ends. The state object itself stays allocated, so whatever still holds a reference to it does
// not dangle until the runtime is destroyed.
void ProgramRuntime::shutDown() {
    backups.reset();
    notifications.reset();
    // startProgram fills the state only after its build has finished, so a program that quits
    // earlier or fails to build it has nothing to dispose.
    if (!state) return;
    state->dispose();
}

namespace {

// The longest the work that waits for the first frame waits, for a window that is never
// painted (one started minimised).
constexpr std::chrono::seconds kAfterFirstFrameBound{2};

// Shows the root view; keeps the window's size and place between runs. `afterFirstFrame`
// runs once, right after the first frame is painted.
class MainWindow final : public QMainWindow {
public:
    MainWindow(QWidget* root, std::function<void()> afterFirstFrame)
        : m_afterFirstFrame(std::move(afterFirstFrame)) {
        setWindowTitle(QStringLiteral("Korvina"));
        // The window takes ownership of the root view here; startProgram returns it without a
        // parent.
        setCentralWidget(root);
        QSettings settings;
        // On a first run nothing is stored, the byte array is empty and restoreGeometry returns
        // false, so the window opens at 1200 by 800. Data that Qt cannot read ends the same way.
        if (!restoreGeometry(settings.value(QStringLiteral("window/geometry")).toByteArray()))
            resize(1200, 800);
        // Counts from construction, just before the window is shown. With `this` as context the
        // timer dies with the window, and if a paint came first the call finds the function
        // already taken and does nothing.
        QTimer::singleShot(kAfterFirstFrameBound, this, [this] { runAfterFirstFrame(); });
    }

protected:
    // Several paint events can arrive before the first queued call runs, and each queues another.
    // That does no harm, since runAfterFirstFrame acts on the first call and ignores the rest.
    bool event(QEvent* event) override {
        // Queued: the rest of the frame (the children, the flush) is painted first.
        if (event->type() == QEvent::Paint && m_afterFirstFrame)
            QMetaObject::invokeMethod(
                this, [this] { runAfterFirstFrame(); }, Qt::QueuedConnection);
        return QMainWindow::event(event);
    }

    // Stored under the same key the constructor reads. This has to happen on closing, because the
    // window deletes itself afterwards.
    void closeEvent(QCloseEvent* event) override {
        QSettings settings;
        settings.setValue(QStringLiteral("window/geometry"), saveGeometry());
        QMainWindow::closeEvent(event);
    }

private:
    // The function is moved out of the member before it is called. That makes it run once even if
    // it brings in further events while running, and it also frees what the function had captured
    // as soon as it ends.
    void runAfterFirstFrame() {
        if (std::function<void()> run = std::exchange(m_afterFirstFrame, nullptr)) run();
    }

    std::function<void()> m_afterFirstFrame;
};

// The update bar's view of the shared checker.
class UpdateCheckerNotice final : public shell::UpdateNotice {
public:
    // Keeps only a reference, so the checker must outlive this object. The base signal is
    // re-emitted from the checker's own, so a view needs to know nothing but UpdateNotice.
    explicit UpdateCheckerNotice(services::UpdateChecker& checker) : m_checker(checker) {
        connect(&m_checker, &services::UpdateChecker::changed, this, &UpdateNotice::changed);
        // A return to the foreground checks again (still at most every 6 hours).
        connect(qApp, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState s) {
                    if (s == Qt::ApplicationActive) checkForUpdate();
                });
    }
    // The checker's banner state decides, and nullopt means there is nothing to show. The release
    // is read without a test of its own, which relies on the banner being visible only while a
    // release is known.
    [[nodiscard]] std::optional<QString> availableVersion() const override {
        if (!m_checker.isBannerVisible()) return std::nullopt;
        return m_checker.availableRelease()->version;
    }
    // The check is a coroutine that nobody here awaits. launchDetached takes it over together with
    // the text for its errors, so the call returns without waiting for the network.
    void checkForUpdate() override {
        launchDetached(m_checker.check(false), QStringLiteral("Update check error: "));
    }
    void openUpdateDialog(QWidget* parent) override {
        services::showUpdateDialog(m_checker, parent);
    }
    void remindLater() override { m_checker.remindLater(); }

private:
    services::UpdateChecker& m_checker;
};

// The host setting must be a bare host name: the scheme is put before it and the file path after
// it, so a value that already had a scheme would give a broken feed address.
services::UpdateCheckerSettings updateCheckerSettings() {
    const base::BuildSettings b = base::buildSettings();
    services::UpdateCheckerSettings s;
    s.feedUrl =
        QUrl(QStringLiteral("https://") + b.downloadHost + QStringLiteral("/app-updates-v1.json"));
    s.destinations = {b.downloadHost, b.appStoreHost, b.appStoreListingId};
    return s;
}

// Created on the first call and destroyed with the other statics, after main has returned. By then
// the application object may be gone, which is why the state is disposed earlier, when the
// application is about to quit.
ProgramRuntime& runtime() {
    static ProgramRuntime r;
    return r;
}

// Turns the AppError of a platform without secure storage into null, so that callers can branch on
// a pointer. Exceptions of other types pass through.
SecureStorage* optionalSecureStorage(const PlatformRegistry& platform) {
    try {
        return &platform.secureStorage();
    } catch (const AppError&) {
        return nullptr;
    }
}

// The services the account screen uses; a missing one leaves its action without effect.
// The shop's order changes for the owner's daily report, which may not reach into the orders.
QCoro::Task<production::OrderActivityAnswer> shopActivitySince(core::AppState* state,
                                                               QDateTime since) {
    // The state is dereferenced here and used until the read ends, so it must outlive the returned
    // task. A failed read throws out of the co_await below to whoever awaits the answer.
    QCoro::Task<orders::CompanyOrderActivity> read =
        orders::fetchCompanyOrderActivity(*state, std::move(since));
    orders::CompanyOrderActivity activity = co_await std::move(read);
    co_return production::OrderActivityAnswer{std::move(activity.rows), activity.total};
}

// Each lookup has a try block of its own; in a shared one, a missing notification service would
// also leave the file dialogs and directories null.
shell::AccountServices accountServices(const PlatformRegistry& platform) {
    shell::AccountServices services;
    try {
        services.notifications = &platform.notifications();
    } catch (const AppError&) {
    }
    try {
        services.fileDialogs = &platform.fileDialogs();
    } catch (const AppError&) {
    }
    try {
        services.directories = &platform.directories();
    } catch (const AppError&) {
    }
    return services;
}

// Sign-in without "remember me" removes the stored login session right away.
shell::AccountOperations::Options accountOptions(const PlatformRegistry& platform) {
    const base::BuildSettings settings = base::buildSettings();
    shell::AccountOperations::Options options{settings.staffPasswordPrefix, {}};
    SecureStorage* storage = optionalSecureStorage(platform);
    if (!storage) return options;  // no secure storage: no session is ever stored
    // Computed once and copied into the callback along with the storage pointer. The storage must
    // therefore outlive the options, while the build settings need not.
    const QString key = core::sessionStorageKey(core::projectReference(settings.backendUrl),
                                                settings.legacyProjectRef);
    options.forgetStoredSession = [storage, key]() { return storage->remove(key); };
    return options;
}

// What the first frame does not need: the automatic backups (the first one runs now) and
// the desktop notifications.
void startAfterFirstFrame(PlatformRegistry* platform, ProgramRuntime& r) {
    // Three cases end here: the state was never built, it was already disposed, or the work was
    // started before. The isDisposed() test matters after shutDown, which clears r.backups, so
    // that the last test alone would let a new schedule start on a finished state.
    if (!r.state || r.state->isDisposed() || r.backups) return;
    // The schedule hands the state to the callback as an argument, so the lambda captures nothing
    // but the platform pointer.
    r.backups = std::make_unique<core::AutomaticBackupSchedule>(
        platform->clock(), *r.state, [platform](core::AppState& s) {
            return core::runAutomaticBackup(s, platform->directories());
        });
    try {
        // If there is no notification service, platform->notifications() throws before anything is
        // assigned and r.notifications stays null. The backup schedule is already in place by then
        // and is not affected.
        r.notifications =
            std::make_unique<services::DesktopNotifications>(*r.state, platform->notifications());
    } catch (const AppError&) {
        return;  // no notification service on this system
    }
    launchDetached(r.notifications->start(), QStringLiteral("Notification initialization error: "));
}

// The quit handler is connected before any start-up work, so quitting while the state is still
// being built also goes through shutDown. An exception from startMainWindow leaves through this
// task and reaches the failure handler in appMain.
QCoro::Task<void> startUp(PlatformRegistry* platform) {
    // Disposed before the static runtime goes, while the event loop's objects still exist.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { runtime().shutDown(); });
    QCoro::Task<QWidget*> starting = startMainWindow(*platform, runtime());
    co_await std::move(starting);
}

}  // namespace

// The order of steps matters: the client needs the network, the state needs the client and the
// hooks, and the shell objects need the state. The factories read r.state when they are called and
// not when they are registered, so each relies on the runtime staying in place.
QCoro::Task<shell::RootView*> startProgram(PlatformRegistry& registry, ProgramRuntime& r) {
    // The lambdas below copy this pointer, which keeps them usable after this coroutine and its
    // frame are gone.
    PlatformRegistry* platform = &registry;
    ui::showLabelsAsPlainTextUnlessRich();
    r.network = std::make_unique<QNetworkAccessManager>();
    r.client = std::make_shared<core::backend::BackendClient>(
        core::backend::backendConfigFromBuildSettings(), *r.network, platform->clock());
    core::StartupHooks hooks;
    hooks.client = r.client;
    core::CompanySyncHooks syncHooks;
    // There is no state yet at this point, so the hook takes it as an argument instead of
    // capturing r.state, which is still null.
    syncHooks.replayPendingOperations = [](core::AppState& state) {
        return core::replayPendingOperations(state);
    };
    syncHooks.openCompanyChannel = core::realtimeCompanyChannels(*r.client);
    hooks.companySync = std::make_shared<core::BackendCompanySync>(std::move(syncHooks));
    // Restoring and keeping a login session are set together or not at all. Without secure storage
    // both hooks stay empty and the state is built without them.
    if (SecureStorage* storage = optionalSecureStorage(*platform)) {
        hooks.restoreLoginSession =
            core::loginSessionRestorer(*storage, base::buildSettings(), r.client->auth());
        hooks.onAuthEvent = core::loginSessionKeeper(*storage, base::buildSettings());
    }
    QCoro::Task<std::unique_ptr<core::AppState>> build = core::buildAppState(*platform, hooks);
    std::unique_ptr<core::AppState> state = co_await std::move(build);
    // Assigned only once the build has succeeded. Until then shutDown and startAfterFirstFrame see
    // a null state and do nothing.
    r.state = std::move(state);

    // The theme needs a widget application. Under a plain QCoreApplication the cast gives null and
    // the step is left out.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        ui::applyLightTheme(*app);
    r.shellState = std::make_unique<shell::AppStateShellState>(*r.state);
    r.accountActions =
        std::make_unique<shell::AccountOperations>(*r.state, accountOptions(*platform));
    r.sectionScreens.setFactory(shell::SectionId::Customers,
                                [&r](const shell::SectionContext&, QWidget* parent) -> QWidget* {
                                    return new customers::CustomersScreen(*r.state, parent);
                                });
    orders::OrderEntryHooks entryHooks;
    entryHooks.showNewCustomerForm = [&r](QWidget* parent) {
        // nullopt stands for no existing customer, so the form opens for a new one. The empty
        // callback drops the form's bool result, so nothing here reacts to whether it was saved.
        ui::whenDone(customers::showCustomerForm(parent, *r.state, std::nullopt), parent,
                     [](bool) {});
    };
    // Orders and OwnProduction share one screen function, and the bool, false here and true there,
    // is all that differs between the two calls. Each factory keeps its own copy of entryHooks, as
    // the local ends with this coroutine.
    r.sectionScreens.setFactory(
        shell::SectionId::Orders,
        [platform, &r, entryHooks](const shell::SectionContext&, QWidget* parent) {
            return orders::createOrderEntrySectionScreen(*r.state, *platform, false, entryHooks,
                                                         parent);
        });
    r.sectionScreens.setFactory(shell::SectionId::OwnProduction, [platform, &r, entryHooks](
                                                                     const shell::SectionContext&,
                                                                     QWidget* parent) {
        return orders::createOrderEntrySectionScreen(*r.state, *platform, true, entryHooks, parent);
    });
    r.sectionScreens.setFactory(
        shell::SectionId::ProductionCentre,
        [platform, &r](const shell::SectionContext&, QWidget* parent) -> QWidget* {
            // accountServices is used here only for its guarded lookup: the file dialogs arrive as
            // a null pointer, not as an exception, when the platform has none.
            auto* screen = new production::ProductionCentreScreen(
                r.state->productionWorkspace(), accountServices(*platform).fileDialogs, parent);
            production::WorkServices services;
            try {
                // On a system without printing the pointer keeps its default and the screen is
                // still built with the scanning service.
                services.printer = &platform->printer();
            } catch (const AppError&) {
            }
            services.scanCode = [platform](QWidget* over) {
                return orders::openCodeDialog(over, *platform, orders::CodeDialogMode::batch);
            };
            screen->setWorkServices(std::move(services));
            return screen;
        });
    r.sectionScreens.setFactory(
        shell::SectionId::Applicators,
        [platform, &r](const shell::SectionContext&, QWidget* parent) -> QWidget* {
            // The lambda names QWidget* as its return type because its two returns, nullptr and a
            // section pointer, would not deduce to one type.
            UrlLauncher* launcher = nullptr;
            try {
                launcher = &platform->urlLauncher();
            } catch (const AppError&) {
                return nullptr;  // no way to open links: the section keeps its empty frame
            }
            return new knowledge::ApplicatorsSection(*r.state, *launcher, parent);
        });
    r.sectionScreens.setFactory(shell::SectionId::CoatingDefects,
                                [&r](const shell::SectionContext&, QWidget* parent) -> QWidget* {
                                    // An owner has access whatever the flag says; another member
                                    // needs canManageInventory. So a worker with the flag off gets
                                    // false, and an owner with it off still gets true. The value
                                    // is fixed when the screen is built, so a later change of
                                    // rights shows only on a screen created after it.
                                    const core::MemberPermissions& m = r.state->member();
                                    const bool access = m.memberRole == core::MemberRole::Owner ||
                                                        m.canManageInventory;
                                    return new knowledge::CoatingDefectsScreen(access, {}, parent);
                                });
    r.sectionScreens.setFactory(
        shell::SectionId::Assistant,
        [platform, &r](const shell::SectionContext&, QWidget* parent) -> QWidget* {
            // Recorder, temporary folder and launcher are independent of each other: a missing one
            // keeps its default value, and the screen is still created with the rest.
            assistant::AssistantScreenServices services;
            try {
                services.recorder = &platform->audioRecorder();
            } catch (const AppError&) {
            }
            try {
                services.temporaryDirectory = platform->directories().temporary();
            } catch (const AppError&) {
            }
            try {
                services.launcher = &platform->urlLauncher();
            } catch (const AppError&) {
            }
            services.privacyPage =
                assistant::aiPrivacyPageUrl(base::buildSettings().productWebHost);
            services.openOrderForm = [platform, &r](QWidget* screen,
                                                    const core::AiOrderDraft& draft,
                                                    const QString& customerId) {
                // The message function may be called after the assistant screen has been deleted.
                // The guard is null then, the cast gives null as well, and the message is dropped
                // instead of touching a dead widget.
                QPointer<QWidget> guard(screen);
                auto showMessage = [guard](const QString& text) {
                    if (auto* s = qobject_cast<assistant::AssistantScreen*>(guard.data()))
                        s->snackBar()->showMessage(text);
                };
                // The created order is ignored here. What the user should read travels through
                // showMessage, which puts it on the assistant screen's own snack bar.
                ui::whenDone(orders::showNewOrderDialog(screen, *r.state, *platform, draft,
                                                        customerId, std::move(showMessage)),
                             screen, [](const std::optional<core::Order>&) {});
            };
            return new assistant::AssistantScreen(*r.state, std::move(services), parent);
        });
    // Paints and Suppliers both need this set, so each factory holds a copy of the lambda and
    // calls it to make a new StockServices for every screen it builds.
    const auto stockServices = [platform, &r] {
        return stock::StockServices{&platform->urlLauncher(), &platform->fileDialogs(),
                                    platform->directories().temporary(),
                                    core::lookupCompanyByNipTearOff(*r.state)};
    };
    r.sectionScreens.setFactory(
        shell::SectionId::Paints,
        [&r, stockServices](const shell::SectionContext&, QWidget* parent) -> QWidget* {
            return new stock::PaintStockScreen(*r.state, stockServices(), parent);
        });
    r.sectionScreens.setFactory(
        shell::SectionId::Suppliers,
        [&r, stockServices](const shell::SectionContext&, QWidget* parent) -> QWidget* {
            return new stock::WorkshopSuppliersScreen(*r.state, stockServices(), parent);
        });
    r.sectionScreens.setFactory(
        shell::SectionId::Invoices,
        [platform, &r](const shell::SectionContext&, QWidget* parent) -> QWidget* {
            invoices::InvoiceRegisterSetup setup;
            const core::AppState& state = *r.state;
            // Role and company are read once, while the register is being built. A register that
            // is already open keeps these values even if the membership changes.
            setup.context.owner = state.member().memberRole == core::MemberRole::Owner;
            // A user without a company gets an empty id here, not an exception from an empty
            // optional.
            setup.context.companyId = state.data().company.companyId.value_or(QString());
            setup.context.client = state.sharedBackendClient();
            setup.context.clock = &platform->clock();
            try {
                // The pointer is set before the folder is asked for. If only applicationSupport()
                // throws, the directories remain available to the tools below while the folder
                // path stays empty.
                setup.context.directories = &platform->directories();
                setup.context.applicationSupport = platform->directories().applicationSupport();
            } catch (const AppError&) {
                // No private folder: the register opens none and says so in its error card.
            }
            FileDialogs* files = nullptr;
            try {
                files = &platform->fileDialogs();
            } catch (const AppError&) {
                // No file chooser: the file tools stay out of the menus.
            }
            invoices::addRegisterFileTools(setup.features, files, setup.context.directories);
            ShareService* share = nullptr;
            try {
                share = &platform->share();
            } catch (const AppError&) {
                // No share service: a UPO is written to its file only.
            }
            invoices::addRegisterInvoiceTools(
                setup.features,
                {&platform->clock(), files, setup.context.directories, state.company()});
            // A plain pointer, taken once for both hooks below. It stays valid because r.state is
            // not replaced after startProgram has set it, but the hooks must not be used once the
            // runtime is gone.
            core::AppState* live = r.state.get();
            setup.hooks.syncCompany = [live]() { return live->syncCompany(); };
            // The editor opens over the register, with the register's settings and documents.
            auto shown = std::make_shared<QPointer<invoices::InvoiceRegisterScreen>>();
            Clock* clock = &platform->clock();
            // The hook is needed to create the screen, yet it also needs that screen. Both sides
            // therefore share a QPointer that is empty now and filled after creation; it holds no
            // ownership, so the screen is not kept alive by its own hook.
            setup.hooks.openEditor =
                [live, clock, shown](
                    invoices::InvoiceRegistry& registry,
                    std::optional<invoices::InvoiceDocument> document, int step,
                    bool amend) -> QCoro::Task<std::optional<invoices::InvoiceDocument>> {
                // Captures live in the lambda object and not in the coroutine's frame. All of them
                // are read before the only co_await, so the task can finish even if the hook was
                // destroyed while the editor was open.
                const QPointer<invoices::InvoiceRegisterScreen> screen = *shown;
                // The register is gone or not yet recorded. Without it there is neither a parent
                // nor settings for the editor, so the caller gets no document.
                if (!screen) co_return std::nullopt;
                invoices::InvoiceEditorRequest request;
                // Only the address is passed on, so the registry must live until the editor has
                // closed.
                request.registry = &registry;
                request.settings = screen->model().settings();
                request.documents = screen->model().documents();
                request.document = std::move(document);
                request.initialStep = step;
                request.amendMode = amend;
                QCoro::Task<std::optional<invoices::InvoiceDocument>> editing =
                    invoices::openInvoiceEditor(screen, *live, *clock, std::move(request));
                co_return co_await std::move(editing);
            };
            // The setup is moved away here, so every feature and hook has to be in place before
            // this call. The line after it makes openEditor usable; until then that hook returns
            // nullopt.
            auto* screen = invoices::createInvoiceRegisterScreen(std::move(setup), parent);
            *shown = screen;
            return screen;
        });
    shell::AccountScreenHooks accountHooks;
    accountHooks.services = accountServices(*platform);
    shell::DashboardHooks dashboardHooks;
    dashboardHooks.orderCard = [platform, &r](const core::Order& order,
                                              std::function<void()> openOrders,
                                              QWidget* parent) -> QWidget* {
        orders::OrderCardOptions options;
        options.showActions = false;
        options.dashboardMode = true;
        options.onOpenOrders = std::move(openOrders);
        return orders::createOrderCard(*r.state, *platform, order, std::move(options), parent);
    };
    dashboardHooks.header = [platform, &r](QWidget* parent) -> QWidget* {
        const base::BuildSettings b = base::buildSettings();
        const services::WeatherServices weather{QUrl(b.geocodingBaseUrl), QUrl(b.forecastBaseUrl)};
        Clock* clock = &platform->clock();
        // The model may ask for weather after this function has returned, so its fetch function
        // holds copies of the clock pointer and the service addresses and no references to the
        // locals.
        auto* model =
            new services::DateWeatherHeaderModel(*clock, [clock, weather](QString address) {
                return services::fetchWeatherForAddress(*clock, weather, std::move(address));
            });
        return new services::DateWeatherHeader(*r.state, model, parent);
    };
    dashboardHooks.ownerReport = [&r](std::function<bool(shell::SectionId)> openSection,
                                      QWidget* parent) -> QWidget* {
        core::AppState* state = r.state.get();
        // The lambda only forwards to a coroutine whose parameters are copied into its own frame,
        // so a read in progress depends on the state alone and not on this lambda.
        auto* model = new production::OwnerDailyReportModel(*state, [state](QDateTime since) {
            return shopActivitySince(state, std::move(since));
        });
        return new production::OwnerDailyReportCard(
            model,
            [openSection](production::ReportDestination to) {
                // Paints is the one destination with a case of its own; anything else opens
                // Orders. An empty openSection makes the request a no-op, and the bool it returns
                // is not used.
                if (openSection)
                    openSection(to == production::ReportDestination::Paints
                                    ? shell::SectionId::Paints
                                    : shell::SectionId::Orders);
            },
            parent);
    };
    r.sectionScreens.setFactory(
        shell::SectionId::Statistics,
        [platform, &r](const shell::SectionContext&, QWidget* parent) -> QWidget* {
            return new production::MonthlyStatisticsScreen(*r.state, &platform->directories(),
                                                           parent);
        });
    // These two are looked up once and kept, and null is an accepted value for both. The launcher
    // serves the partner widgets and the update checker, the directories the checker alone.
    StandardDirectories* directories = nullptr;
    try {
        directories = &platform->directories();
    } catch (const AppError&) {
    }
    UrlLauncher* launcher = nullptr;
    try {
        launcher = &platform->urlLauncher();
    } catch (const AppError&) {
    }
    dashboardHooks.partners = [platform, &r, launcher](QWidget* parent) -> QWidget* {
        Clock* clock = &platform->clock();
        const services::PartnerImageLoader images = [clock](QUrl url) {
            return services::fetchPartnerImage(*clock, std::move(url));
        };
        // Carousel and strip are children of this box, so the caller has one widget to place and
        // to delete. Both get a copy of the same image loader.
        auto* box = new QWidget(parent);
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(16);
        column->addWidget(new services::PartnerAdsCarousel(*r.state, launcher, images, box));
        column->addWidget(new services::PartnerStrip(*r.state, launcher, images, box));
        return box;
    };
    // Both hook sets are moved away in this call, so anything added to them must be set above it.
    shell::registerAccountSections(r.sectionScreens, *r.state, std::move(accountHooks),
                                   std::move(dashboardHooks));
    r.sectionScreens.setFactory(
        shell::SectionId::Help,
        [platform, &r](const shell::SectionContext&, QWidget* parent) -> QWidget* {
            FileDialogs* dialogs = nullptr;
            try {
                dialogs = &platform->fileDialogs();
            } catch (const AppError&) {
            }
            services::PhotoPicker pick;
            // Without file dialogs the picker stays an empty function, and the support screen is
            // created all the same.
            if (dialogs) pick = [dialogs] { return services::pickPhotoFile(*dialogs); };
            return new services::SupportScreen(*r.state, new services::SupportScreenModel(*r.state),
                                               std::move(pick), parent);
        });
    r.updates = std::make_unique<services::UpdateChecker>(
        updateCheckerSettings(), platform->clock(), *r.network,
        [platform] {
            try {
                return platform->packageInfo();
            } catch (const AppError&) {
                // A platform that cannot describe its package yields a default PackageInfo, so an
                // update check is not ended by an exception from this callback.
                return PackageInfo{};
            }
        },
        directories, launcher);
    r.updates->startSchedule();
    // Made after the checker it refers to. The notice asks the checker anew on each call and
    // stores no version, so nothing is lost if a change came before the notice was connected.
    r.updateNotice = std::make_unique<UpdateCheckerNotice>(*r.updates);
    co_return new shell::RootView(*r.shellState, *r.accountActions, r.sectionScreens,
                                  r.updateNotice.get());
}

QCoro::Task<QWidget*> startMainWindow(PlatformRegistry& registry, ProgramRuntime& r) {
    PlatformRegistry* platform = &registry;
    QCoro::Task<shell::RootView*> starting = startProgram(registry, r);
    shell::RootView* root = co_await std::move(starting);
    // The callback runs after this coroutine has ended, from a queued call or the timer. It
    // therefore holds the platform pointer and a reference to the runtime itself, nothing from
    // this frame.
    auto* window = new MainWindow(root, [platform, &r] { startAfterFirstFrame(platform, r); });
    // Closing deletes the window and the root view inside it, so the shell objects in the runtime
    // outlive the widgets that use them.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    // A gateway key is shown once, whatever became of the screen that asked for it.
    QObject::connect(&production::SecretDelivery::instance(),
                     &production::SecretDelivery::secretReady, window,
                     [window](const QString& title, const QString& text, bool withQr) {
                         production::openCopyableTextDialog(title, text, withQr, window);
                     });
    co_return window;
}

void appMain(PlatformRegistry& platform) {
    // Before any window: dates, file dialogs and Qt's buttons are Polish on any system.
    ui::usePolishLanguage(*QCoreApplication::instance());
    // Returns as soon as start-up first has to wait. The last argument runs only if the task
    // fails, and it gets the exception for display.
    launchDetached(
        startUp(&platform), QStringLiteral("Start-up error: "), [](std::exception_ptr failure) {
            // The text is worked out at once and copied into the queued call, which then has no
            // need of the exception.
            const QString text = core::failureMessageText(failure);
            // Queued: the failure may come before the event loop has started. Without a
            // window the user would see the program simply not open, so it says why
            // before it ends.
            QMetaObject::invokeMethod(
                qApp,
                [text] {
                    // Opened, not run in a loop of its own: the program ends when it
                    // is closed.
                    auto* box =
                        new QMessageBox(QMessageBox::Critical, QStringLiteral("Korvina"), text);
                    // The box has no parent that would delete it, since there may be no window at
                    // all.
                    box->setAttribute(Qt::WA_DeleteOnClose);
                    // The finished signal comes however the box is closed, by its button, by
                    // Escape or by the window frame, so each way ends the program with exit code
                    // 1.
                    QObject::connect(box, &QDialog::finished, qApp,
                                     [] { QCoreApplication::exit(1); });
                    box->open();
                },
                Qt::QueuedConnection);
        });
}

}  // namespace korvina
