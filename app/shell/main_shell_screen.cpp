/*
 * Builds the frame around the section screens, in a wide form with a side panel and a compact one
 * with top bar, bottom bar and drawer, and keeps it in step with MainShellViewModel. Navigation
 * input goes to the view model, which answers with two signals: sectionChanged replaces the hosted
 * screen in showSection(), and changed runs refresh() for the rest. The width picks the form
 * through applyLayout(), at construction and on each resize. Both forms exist all the time and are
 * only shown or hidden, so refresh() fills them without asking which one is in use.
 */
#include "app/shell/main_shell_screen.h"

#include "app/shell/brand_header.h"
#include "app/shell/data_file_banner.h"
#include "app/shell/main_shell_view_model.h"
#include "app/shell/navigation.h"
#include "app/shell/section_screens.h"
#include "app/shell/shell_state.h"
#include "app/shell/side_navigation.h"
#include "app/ui/error_banner.h"
#include "app/ui/icons.h"
#include "app/ui/modal_dialog.h"
#include "app/ui/theme.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvina::shell {

namespace {

// The dimmed area beside the open drawer; a click closes the drawer.
class DrawerOverlay : public QWidget {
public:
    // The callback captures the window; the overlay is the window's child, so it does not outlive
    // it.
    DrawerOverlay(std::function<void()> close, QWidget* parent)
        : QWidget(parent), m_close(std::move(close)) {
        setObjectName(QStringLiteral("navigationDrawer"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Alpha 110 of 255 is about 43 % opacity, so the content below stays recognisable.
        p.fillRect(rect(), QColor(0x17, 0x1E, 0x26, 110));
    }
    void mousePressEvent(QMouseEvent* event) override {
        // Qt hands a mouse press that a child ignores on to its parent, so presses on empty parts
        // of the panel can arrive here too. childAt() finds the panel for those, and the drawer
        // stays open.
        if (!childAt(event->position().toPoint())) m_close();
    }

private:
    std::function<void()> m_close;
};

QToolButton* bottomItem(const QString& glyphText, const QString& label, bool highlighted,
                        QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(glyphText + QLatin1Char('\n') + label);
    // The button text starts with a glyph; assistive tools get the label alone.
    button->setAccessibleName(label);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Checkable for the sake of the :checked style. A click therefore toggles the highlight by
    // itself, which the click handlers undo by rebuilding the bar.
    button->setCheckable(true);
    button->setChecked(highlighted);
    button->setMinimumHeight(56);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    button->setStyleSheet(QStringLiteral(
        "QToolButton { border: none; background: transparent; color: #515B64; font-size: 12px; }"
        "QToolButton:checked { color: #1656E8; font-weight: 800; }"
        "QToolButton:hover, QToolButton:focus { background: rgba(22,86,232,38); }"));
    return button;
}

}  // namespace

MainShellScreen::MainShellScreen(ShellState& state, const SectionScreens& screens,
                                 SignOutAction::Confirm confirmSignOut, QWidget* parent)
    : QWidget(parent),
      m_state(state),
      m_screens(screens),
      m_vm(new MainShellViewModel(state, this)),
      m_signOut(state, std::move(confirmSignOut)) {
    setObjectName(QStringLiteral("mainShell"));
    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    m_side = new SideNavigation(this);
    // Added without stretch while the right part gets 1, so extra width goes to the content.
    root->addWidget(m_side);

    auto* right = new QWidget(this);
    right->setObjectName(QStringLiteral("shellBackground"));
    right->setAttribute(Qt::WA_StyledBackground, true);
    auto* column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    root->addWidget(right, 1);

    // Wide top row: brand line at the left, the mark at the right end.
    m_wideTopRow = new QWidget(right);
    auto* topRow = new QHBoxLayout(m_wideTopRow);
    topRow->setContentsMargins(32, 8, 32, 0);
    m_brandLine = new QLabel(m_wideTopRow);
    m_brandLine->setObjectName(QStringLiteral("brandLine"));
    m_brandLine->setTextFormat(Qt::RichText);  // the company name inside is escaped
    topRow->addWidget(m_brandLine, 1);
    topRow->addWidget(new BrandHeader(88, m_wideTopRow));
    column->addWidget(m_wideTopRow);

    // Compact top bar: menu, the section's label, the mark 12 px from the edge.
    m_compactTopBar = new QWidget(right);
    m_compactTopBar->setObjectName(QStringLiteral("compactTopBar"));
    m_compactTopBar->setAttribute(Qt::WA_StyledBackground, true);
    // The id selector keeps the border on the bar itself; a bare declaration would be inherited by
    // the label and buttons inside it.
    m_compactTopBar->setStyleSheet(
        QStringLiteral("#compactTopBar { background: white; border-bottom: 1px solid #DBE0E4; }"));
    auto* bar = new QHBoxLayout(m_compactTopBar);
    bar->setContentsMargins(4, 4, 12, 4);
    auto* menu = new QPushButton(ui::glyph::menu, m_compactTopBar);
    menu->setObjectName(QStringLiteral("drawerButton"));
    menu->setAccessibleName(QStringLiteral("Menu"));
    ui::setStyleRole(menu, "text");
    menu->setFixedWidth(52);
    m_compactTitle = new QLabel(m_compactTopBar);
    m_compactTitle->setObjectName(QStringLiteral("compactTitle"));
    m_compactTitle->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 800;"));
    bar->addWidget(menu);
    bar->addWidget(m_compactTitle, 1);
    bar->addWidget(new BrandHeader(54, m_compactTopBar));
    column->addWidget(m_compactTopBar);
    connect(menu, &QPushButton::clicked, this, &MainShellScreen::openDrawer);

    // The content column.
    m_progress = new QProgressBar(right);
    m_progress->setObjectName(QStringLiteral("syncProgress"));
    // An empty range turns the bar into a busy indicator without a percentage.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(2);
    column->addWidget(m_progress);
    m_banner = new ui::ErrorBanner(right);
    // The column itself has no margins, so that sections and bars reach the edges; the banners get
    // their inset from boxes of their own.
    auto* bannerBox = new QHBoxLayout;
    bannerBox->setContentsMargins(16, 8, 16, 0);
    bannerBox->addWidget(m_banner);
    column->addLayout(bannerBox);
    m_dataFileBanner = new DataFileBanner(*m_vm, right);
    auto* dataFileBox = new QHBoxLayout;
    dataFileBox->setContentsMargins(16, 8, 16, 0);
    dataFileBox->addWidget(m_dataFileBanner);
    column->addLayout(dataFileBox);
    m_sectionHost = new QVBoxLayout;
    m_sectionHost->setContentsMargins(0, 0, 0, 0);
    // Has to be attached before the first showSection(), which asks this layout for its parent
    // widget to create the screen in. Stretch 1 gives the section the height the bars leave over.
    column->addLayout(m_sectionHost, 1);

    m_bottomBar = new QWidget(right);
    m_bottomBar->setObjectName(QStringLiteral("bottomBar"));
    m_bottomBar->setAttribute(Qt::WA_StyledBackground, true);
    m_bottomBar->setStyleSheet(
        QStringLiteral("#bottomBar { background: white; border-top: 1px solid #DBE0E4; }"));
    m_bottomItems = new QHBoxLayout(m_bottomBar);
    m_bottomItems->setContentsMargins(0, 0, 0, 0);
    m_bottomItems->setSpacing(0);
    column->addWidget(m_bottomBar);

    // The drawer floats over the window; it holds the same panel as the wide layout.
    m_drawer = new DrawerOverlay([this] { closeDrawer(); }, this);
    auto* drawerLayout = new QHBoxLayout(m_drawer);
    drawerLayout->setContentsMargins(0, 0, 0, 0);
    m_drawerPanel = new SideNavigation(m_drawer);
    m_drawerPanel->setObjectName(QStringLiteral("drawerNavigation"));
    drawerLayout->addWidget(m_drawerPanel);
    // Keeps the panel at the left; the rest of the width is bare overlay, where a click closes the
    // drawer.
    drawerLayout->addStretch(1);
    // Without this the overlay would appear together with the window, since Qt shows children that
    // were not hidden explicitly.
    m_drawer->hide();

    connect(m_side, &SideNavigation::positionChosen, m_vm, &MainShellViewModel::selectPosition);
    // refresh() gives both panels the same entries, so a position means the same section in either
    // of them.
    connect(m_drawerPanel, &SideNavigation::positionChosen, this, [this](int position) {
        closeDrawer();
        m_vm->selectPosition(position);
    });
    connect(m_side, &SideNavigation::signOutClicked, this, &MainShellScreen::signOut);
    connect(m_drawerPanel, &SideNavigation::signOutClicked, this, [this] {
        closeDrawer();
        signOut();
    });
    connect(m_vm, &MainShellViewModel::changed, this, &MainShellScreen::refresh);
    connect(m_vm, &MainShellViewModel::sectionChanged, this, &MainShellScreen::showSection);
    // Observed for as long as the window lives; the connection ends with it.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [](Qt::ApplicationState) {});

    // The connections above only report later changes, so the first screen, layout and contents
    // are set up by direct calls. All widgets must exist by now, as applyLayout() and refresh()
    // use them without checks.
    showSection(m_vm->selectedSectionId());
    applyLayout(useWideLayout(width()));
    refresh();
}

MainShellScreen::~MainShellScreen() = default;

bool MainShellScreen::openNavigationSection(SectionId sectionId) {
    // The screen is not swapped here: that follows from the view model's sectionChanged signal.
    // The result is also what a section screen gets from its context callback.
    return m_vm->openNavigationSection(sectionId);
}

bool MainShellScreen::isDrawerOpen() const {
    // False while the window itself is hidden, even if the drawer was left open, because Qt counts
    // a child as visible only along with its parents.
    return m_drawer->isVisible();
}

void MainShellScreen::openDrawer() {
    // The wide form already shows the same panel at the side.
    if (m_wide) return;
    // Covers the whole window and is raised above its siblings, so presses reach the overlay and
    // not the content under it.
    m_drawer->setGeometry(rect());
    m_drawer->show();
    m_drawer->raise();
}

void MainShellScreen::closeDrawer() {
    m_drawer->hide();
}

void MainShellScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyLayout(useWideLayout(width()));
    m_drawer->setGeometry(rect());
}

void MainShellScreen::applyLayout(bool wide) {
    // m_layoutApplied lets the first call through even if the wanted form equals the initial
    // m_wide; otherwise the bars of both forms would stay visible. Later resizes that keep the
    // form end here.
    if (m_layoutApplied && wide == m_wide) return;
    m_layoutApplied = true;
    m_wide = wide;
    m_side->setVisible(wide);
    m_wideTopRow->setVisible(wide);
    m_compactTopBar->setVisible(!wide);
    m_bottomBar->setVisible(!wide);
    // A drawer open while the window grows would otherwise remain above the side panel that has
    // just appeared.
    if (wide) closeDrawer();
}

void MainShellScreen::refresh() {
    const auto& visible = m_vm->visibleSections();
    const int position = m_vm->selectedPosition();
    m_side->setEntries(visible, position);
    m_drawerPanel->setEntries(visible, position);
    // Both panels share one SignOutAction, so they are enabled and disabled together.
    const bool canSignOut = m_signOut.enabled();
    m_side->setSignOutEnabled(canSignOut);
    m_drawerPanel->setSignOutEnabled(canSignOut);
    m_compactTitle->setText(m_vm->selectedLabel());
    // Escaping lets a name with angle brackets or an ampersand appear as typed; the label would
    // otherwise read it as markup.
    m_brandLine->setText(QStringLiteral("<span style='font-weight:800'>%1</span>"
                                        "<span style='color:#515B64'> · lakiernia proszkowa</span>")
                             .arg(m_state.companyName().toHtmlEscaped()));
    m_progress->setVisible(m_vm->showsSyncProgress());
    if (const auto message = m_vm->bannerMessage()) {
        // Stays empty unless the view model offers a retry for this message.
        std::function<void()> retry;
        if (m_vm->bannerOffersRetry()) retry = [this] { m_vm->retrySync(); };
        m_banner->show(*message, std::move(retry));
    } else {
        m_banner->hide();
    }
    m_dataFileBanner->refresh();
    rebuildBottomBar(false);
}

void MainShellScreen::rebuildBottomBar(bool force) {
    const auto ids = m_vm->bottomBarSections();
    // An index into ids, or ids.size() for the last item: with four sections, 0 to 3 are sections
    // and 4 is "Więcej".
    const int highlighted = m_vm->highlightedBottomItem();
    // The state changes many times during a sync: rebuilt items would lose a press in progress
    // and the keyboard focus.
    if (!force && ids == m_bottomIds && highlighted == m_bottomHighlighted) return;
    m_bottomIds = ids;
    m_bottomHighlighted = highlighted;
    // takeAt() gives up the layout item but leaves its widget alone, so both need deleting. The
    // widget is deleted later, because this may run inside the click handler of that very button.
    while (auto* item = m_bottomItems->takeAt(0)) {
        if (auto* w = item->widget()) w->deleteLater();
        delete item;
    }
    for (int i = 0; i < ids.size(); ++i) {
        const auto* s = findNavigationSection(ids.at(i));
        auto* button = bottomItem(sectionGlyph(s->icon), s->label, i == highlighted, m_bottomBar);
        // Copied for the handler, which runs after the locals of this function are gone.
        const SectionId id = s->id;
        // The click has already toggled the button. If its section was the current one, ids and
        // index match the remembered ones and an unforced rebuild would return early, leaving it
        // unchecked.
        connect(button, &QToolButton::clicked, this, [this, id] {
            openNavigationSection(id);
            rebuildBottomBar(true);  // a click on the highlighted item must not clear it
        });
        m_bottomItems->addWidget(button);
    }
    auto* more = bottomItem(ui::glyph::menu, QStringLiteral("Więcej"), highlighted == ids.size(),
                            m_bottomBar);
    // Opening the drawer changes no section. With index 1 highlighted, "Więcej" would now be
    // checked as well, until the forced rebuild restores index 1 alone.
    connect(more, &QToolButton::clicked, this, [this] {
        openDrawer();
        rebuildBottomBar(true);  // keeps the highlight where the section is, not on the click
    });
    m_bottomItems->addWidget(more);
}

void MainShellScreen::showSection(SectionId sectionId) {
    // The screen that leaves is deleted (and so releases what it holds); deferred, since it may
    // be the one asking for the switch.
    if (m_sectionScreen) {
        m_sectionHost->removeWidget(m_sectionScreen);
        // Deletion waits for the event loop; hiding keeps the old screen from being seen beside
        // the new one until then.
        m_sectionScreen->hide();
        m_sectionScreen->deleteLater();
    }
    // The callback leads back into openNavigationSection(), so a section can ask for another one
    // and cause its own replacement.
    const SectionContext context{m_state,
                                 [this](SectionId id) { return openNavigationSection(id); }};
    // Made in the widget that hosts it: moving a built screen there would restyle every
    // widget in it once more.
    m_sectionScreen = m_screens.create(sectionId, context, m_sectionHost->parentWidget());
    // A dynamic property, so the section on show can be read from the widget without knowing its
    // class.
    m_sectionScreen->setProperty("sectionId", QVariant::fromValue(sectionId));
    m_sectionHost->addWidget(m_sectionScreen);
    // Needed on a later switch: a child created in a parent that is already visible stays hidden
    // until shown.
    m_sectionScreen->show();
}

void MainShellScreen::signOut() {
    // The result is dropped here; the buttons follow m_signOut.enabled() on the next refresh().
    ui::whenDone(m_signOut.trigger(), this, [](bool) {});
}

}  // namespace korvina::shell
