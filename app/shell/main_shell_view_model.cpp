#include "app/shell/main_shell_view_model.h"

#include "app/platform/safe_launch.h"
#include "app/shell/navigation.h"
#include "app/shell/shell_state.h"

namespace korvina::shell {

MainShellViewModel::MainShellViewModel(ShellState& state, QObject* parent)
    : QObject(parent), m_state(state) {
    m_visible = visibleNavigationSections(m_state.access());
    m_shownId = selectedSectionId();
    connect(&m_state, &ShellState::changed, this, &MainShellViewModel::update);
}

SectionId MainShellViewModel::selectedSectionId() const {
    return m_position < m_visible.size() ? m_visible.at(m_position) : SectionId::Start;
}

QString MainShellViewModel::selectedLabel() const {
    const auto* s = findNavigationSection(selectedSectionId());
    return s ? s->label : QString();
}

void MainShellViewModel::update() {
    m_visible = visibleNavigationSections(m_state.access());
    // A position still in range stays, even when it now names another section.
    if (m_position >= m_visible.size()) m_position = 0;
    Q_EMIT changed();
    setPosition(m_position);
}

void MainShellViewModel::setPosition(int position) {
    m_position = position;
    const SectionId id = selectedSectionId();
    if (id == m_shownId) return;
    m_shownId = id;
    Q_EMIT changed();
    Q_EMIT sectionChanged(id);
}

void MainShellViewModel::selectPosition(int position) {
    if (position < 0 || position >= m_visible.size()) return;
    setPosition(position);
}

bool MainShellViewModel::openNavigationSection(SectionId id) {
    const auto visible = visibleNavigationSections(m_state.access());
    const auto position = visible.indexOf(id);
    if (position < 0) return false;
    m_visible = visible;
    setPosition(static_cast<int>(position));
    return true;
}

QList<SectionId> MainShellViewModel::bottomBarSections() const {
    return compactBarSections(m_visible);
}

int MainShellViewModel::highlightedBottomItem() const {
    const auto bar = bottomBarSections();
    const auto index = bar.indexOf(selectedSectionId());
    return index < 0 ? static_cast<int>(bar.size()) : static_cast<int>(index);
}

bool MainShellViewModel::showsSyncProgress() const {
    return m_state.syncing();
}

std::optional<QString> MainShellViewModel::bannerMessage() const {
    auto message = m_state.syncMessage();
    if (message && message->isEmpty()) return std::nullopt;
    return message;
}

bool MainShellViewModel::bannerOffersRetry() const {
    return !m_state.syncing();
}

void MainShellViewModel::retrySync() {
    if (m_state.syncing()) return;
    launchDetached(m_state.syncCompany(), QStringLiteral("Sync retry: "));
}

std::optional<QString> MainShellViewModel::dataFileMessage() const {
    return m_state.dataFileMessage();
}

bool MainShellViewModel::dataFileWritesHeld() const {
    return m_state.dataFileWritesHeld();
}

QString MainShellViewModel::startDataFileAnewQuestion() const {
    return m_state.startDataFileAnewQuestion();
}

void MainShellViewModel::retryDataFile() {
    launchDetached(m_state.retryDataFile(), QStringLiteral("Data file retry: "));
}

void MainShellViewModel::startDataFileAnew() {
    launchDetached(m_state.startDataFileAnew(), QStringLiteral("Data file start anew: "));
}

void MainShellViewModel::dismissDataFileNotice() {
    m_state.dismissDataFileNotice();
}

}  // namespace korvina::shell
