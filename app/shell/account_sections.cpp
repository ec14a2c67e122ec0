#include "app/shell/account_sections.h"

#include "app/shell/navigation.h"
#include "app/shell/section_screens.h"

namespace korvina::shell {

void registerAccountSections(SectionScreens& screens, core::AppState& state,
                             AccountScreenHooks account, DashboardHooks dashboard) {
    core::AppState* s = &state;
    screens.setFactory(SectionId::Start,
                       [s, dashboard](const SectionContext& context, QWidget* parent) -> QWidget* {
                           return new DashboardScreen(context, *s, dashboard, parent);
                       });
    screens.setFactory(SectionId::Account,
                       [s, account](const SectionContext& context, QWidget* parent) -> QWidget* {
                           return new AccountScreen(context, *s, account, parent);
                       });
}

}  // namespace korvina::shell
