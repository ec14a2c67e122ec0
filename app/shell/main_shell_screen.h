#pragma once

#include "app/shell/navigation.h"
#include "app/shell/sign_out_action.h"

#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace korvina::ui {
class ErrorBanner;
}

namespace korvina::shell {

class DataFileBanner;
class MainShellViewModel;
class SectionScreens;
class ShellState;
class SideNavigation;

// The window a member of a shop works in: navigation (side panel from 1000 px, compact top
// bar, drawer and bottom bar below), the sync progress line, the sync error banner and the
// selected section's screen.
class MainShellScreen : public QWidget {
    Q_OBJECT
public:
    MainShellScreen(ShellState& state, const SectionScreens& screens,
                    SignOutAction::Confirm confirmSignOut, QWidget* parent = nullptr);
    ~MainShellScreen() override;

    [[nodiscard]] MainShellViewModel& viewModel() const { return *m_vm; }
    // Switches to a section the member may see; false (nothing changes) otherwise.
    bool openNavigationSection(SectionId sectionId);

    [[nodiscard]] bool isWideLayout() const { return m_wide; }
    [[nodiscard]] bool isDrawerOpen() const;
    void openDrawer();
    void closeDrawer();
    [[nodiscard]] QWidget* currentSectionScreen() const { return m_sectionScreen; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void showSection(SectionId sectionId);
    void applyLayout(bool wide);
    void rebuildBottomBar(bool force);
    void signOut();

    ShellState& m_state;
    const SectionScreens& m_screens;
    MainShellViewModel* m_vm;
    SignOutAction m_signOut;
    bool m_wide = false;
    bool m_layoutApplied = false;

    SideNavigation* m_side = nullptr;
    QWidget* m_wideTopRow = nullptr;
    QLabel* m_brandLine = nullptr;
    QWidget* m_compactTopBar = nullptr;
    QLabel* m_compactTitle = nullptr;
    QProgressBar* m_progress = nullptr;
    ui::ErrorBanner* m_banner = nullptr;
    DataFileBanner* m_dataFileBanner = nullptr;
    QVBoxLayout* m_sectionHost = nullptr;
    QPointer<QWidget> m_sectionScreen;
    QWidget* m_bottomBar = nullptr;
    QHBoxLayout* m_bottomItems = nullptr;
    QList<SectionId> m_bottomIds;
    int m_bottomHighlighted = -1;
    QWidget* m_drawer = nullptr;
    SideNavigation* m_drawerPanel = nullptr;
};

}  // namespace korvina::shell
