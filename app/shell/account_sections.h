#pragma once

#include "app/shell/account_screen.h"
#include "app/shell/dashboard_screen.h"

namespace korvina::core {
class AppState;
}

namespace korvina::shell {

class SectionScreens;

// Registers the screens of "Start" and "Konto" over the program's state; `state` must outlive
// the screens.
void registerAccountSections(SectionScreens& screens, core::AppState& state,
                             AccountScreenHooks account, DashboardHooks dashboard = {});

}  // namespace korvina::shell
