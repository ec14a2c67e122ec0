#pragma once

#include "app/shell/section_screens.h"

#include <qcoro/qcorotask.h>

#include <memory>

class QNetworkAccessManager;
class QWidget;

namespace korvina {

class PlatformRegistry;

namespace core {
class AppState;
class AutomaticBackupSchedule;
namespace backend {
class BackendClient;
}
}  // namespace core

namespace services {
class DesktopNotifications;
class UpdateChecker;
}  // namespace services

namespace shell {
class AccountActions;
class UpdateNotice;
class AppStateShellState;
class RootView;
}  // namespace shell

// What start-up makes that lives until the program ends, torn down backwards: the shell's
// view, then the state, then the client, then the network it uses.
struct ProgramRuntime {
    ProgramRuntime();
    ~ProgramRuntime();
    ProgramRuntime(const ProgramRuntime&) = delete;
    ProgramRuntime& operator=(const ProgramRuntime&) = delete;

    // Stops the backups, writes the data file out and disposes the state; call while the
    // event loop's objects still exist. Nothing happens before the state was built.
    void shutDown();

    std::unique_ptr<QNetworkAccessManager> network;
    std::shared_ptr<core::backend::BackendClient> client;
    std::unique_ptr<core::AppState> state;
    std::unique_ptr<shell::AppStateShellState> shellState;
    std::unique_ptr<shell::AccountActions> accountActions;
    // Features register their section screens here; the others show their empty frame.
    shell::SectionScreens sectionScreens;
    std::unique_ptr<core::AutomaticBackupSchedule> backups;
    std::unique_ptr<services::DesktopNotifications> notifications;
    std::unique_ptr<services::UpdateChecker> updates;
    std::unique_ptr<shell::UpdateNotice> updateNotice;
};

// Builds the program's state against the configured backend (build settings, overridden by
// the environment) with the platform's services, and the root view on it (no parent, not
// shown; the caller owns it). `platform` and `r` must outlive the view.
QCoro::Task<shell::RootView*> startProgram(PlatformRegistry& platform, ProgramRuntime& r);

// Start-up on `r`: startProgram, then the main window around the root view, shown. What the
// first frame does not need (the automatic backups, the first of them at once, and the desktop
// notifications) starts once, right after that frame is painted, or 2 seconds after the window
// was shown if it is never painted. Returns the window; it deletes itself when closed.
// `platform` and `r` must outlive it.
QCoro::Task<QWidget*> startMainWindow(PlatformRegistry& platform, ProgramRuntime& r);

// The library's entry: startMainWindow on the program's own runtime. Start-up continues on
// the event loop the caller runs afterwards; a failure that stops it is logged, shown in
// Polish and then quits the program. `platform` must outlive the run.
void appMain(PlatformRegistry& platform);

}  // namespace korvina
