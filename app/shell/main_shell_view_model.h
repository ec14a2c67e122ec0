#pragma once

#include "app/shell/navigation.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace korvina::shell {

class ShellState;

// Navigation and indicators of the main window; the window only shows them.
class MainShellViewModel : public QObject {
    Q_OBJECT
public:
    explicit MainShellViewModel(ShellState& state, QObject* parent = nullptr);

    // Ids of the visible sections in display order.
    [[nodiscard]] const QList<SectionId>& visibleSections() const { return m_visible; }
    [[nodiscard]] int selectedPosition() const { return m_position; }
    [[nodiscard]] SectionId selectedSectionId() const;
    [[nodiscard]] QString selectedLabel() const;

    // Selects a position of the visible list; out-of-range positions are ignored.
    void selectPosition(int position);
    // Switches to section `id` when the member may see it; returns false (and changes
    // nothing) otherwise.
    bool openNavigationSection(SectionId id);

    // The compact bottom bar: its sections, then "Więcej".
    [[nodiscard]] QList<SectionId> bottomBarSections() const;
    // Index into bottomBarSections() of the highlighted item, or its size for "Więcej".
    [[nodiscard]] int highlightedBottomItem() const;

    [[nodiscard]] bool showsSyncProgress() const;
    [[nodiscard]] std::optional<QString> bannerMessage() const;
    // "Ponów" is offered only while no sync runs.
    [[nodiscard]] bool bannerOffersRetry() const;
    void retrySync();

    // The data file's notice, drawn apart from the sync banner: it stays until dealt with.
    [[nodiscard]] std::optional<QString> dataFileMessage() const;
    // Held writes offer "Spróbuj ponownie" and "Zacznij od nowa"; a notice of a file read in part
    // offers "Zamknij".
    [[nodiscard]] bool dataFileWritesHeld() const;
    [[nodiscard]] QString startDataFileAnewQuestion() const;
    void retryDataFile();
    // Call only after the user has agreed to startDataFileAnewQuestion().
    void startDataFileAnew();
    void dismissDataFileNotice();

Q_SIGNALS:
    // Anything shown changed (navigation list, indicators).
    void changed();
    // The section to show changed: the old section screen leaves.
    void sectionChanged(korvina::shell::SectionId id);

private:
    void update();
    void setPosition(int position);

    ShellState& m_state;
    QList<SectionId> m_visible;
    int m_position = 0;
    SectionId m_shownId = SectionId::Start;  // set by the constructor
};

}  // namespace korvina::shell
