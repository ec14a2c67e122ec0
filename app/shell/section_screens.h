#pragma once

#include "app/shell/navigation.h"

#include <QMap>
#include <QString>

#include <functional>

class QWidget;

namespace korvina::shell {

class ShellState;

// What a section screen is given when the main window builds it.
struct SectionContext {
    ShellState& state;
    // The main window's section switch (openNavigationSection): false when the member may not
    // see the section.
    std::function<bool(SectionId sectionId)> openSection;
};

// Builds one section's screen as a child of `parent`. The main window deletes the screen when
// the section is left; that is when the screen releases its timers, fields and listeners.
using SectionFactory = std::function<QWidget*(const SectionContext& context, QWidget* parent)>;

// The screens of the sections, by section id. A section without a factory shows its frame
// with its title and an empty-state card.
class SectionScreens {
public:
    void setFactory(SectionId sectionId, SectionFactory factory);
    [[nodiscard]] bool hasFactory(SectionId sectionId) const;
    [[nodiscard]] QWidget* create(SectionId sectionId, const SectionContext& context,
                                  QWidget* parent) const;

private:
    QMap<SectionId, SectionFactory> m_factories;
};

// The title and subtitle a section's frame carries.
struct SectionHeading {
    QString title;
    QString subtitle;
};
[[nodiscard]] SectionHeading sectionHeading(SectionId sectionId);

// The frame of a section whose screen is not in this program yet.
[[nodiscard]] QWidget* createPendingSectionScreen(SectionId sectionId, QWidget* parent);

}  // namespace korvina::shell
