#include "app/shell/section_screens.h"

#include "app/shell/navigation.h"
#include "app/ui/empty_state_card.h"
#include "app/ui/icons.h"
#include "app/ui/section_page.h"

namespace korvina::shell {

void SectionScreens::setFactory(SectionId sectionId, SectionFactory factory) {
    m_factories.insert(sectionId, std::move(factory));
}

bool SectionScreens::hasFactory(SectionId sectionId) const {
    return m_factories.contains(sectionId);
}

QWidget* SectionScreens::create(SectionId sectionId, const SectionContext& context,
                                QWidget* parent) const {
    const auto it = m_factories.constFind(sectionId);
    if (it != m_factories.constEnd() && *it) {
        if (QWidget* screen = (*it)(context, parent)) return screen;
    }
    return createPendingSectionScreen(sectionId, parent);
}

SectionHeading sectionHeading(SectionId sectionId) {
    switch (sectionId) {
        case SectionId::Paints:
            return {QStringLiteral("Farby i dostawcy"), {}};
        case SectionId::Account:
            return {QStringLiteral("Konto i synchronizacja"),
                    QStringLiteral("Połączenie telefonu i komputera z tą samą lakiernią.")};
        default:
            break;
    }
    const auto* s = findNavigationSection(sectionId);
    return {s ? s->label : QString(), {}};
}

QWidget* createPendingSectionScreen(SectionId sectionId, QWidget* parent) {
    const auto heading = sectionHeading(sectionId);
    const auto* s = findNavigationSection(sectionId);
    auto* card = new ui::EmptyStateCard(s ? sectionGlyph(s->icon) : ui::glyph::inbox,
                                        QStringLiteral("Ta sekcja nie jest jeszcze dostępna w tej "
                                                       "wersji programu."));
    auto* page = new ui::SectionPage(heading.title, heading.subtitle, card, nullptr, parent);
    page->setProperty("pendingSection", true);
    return page;
}

}  // namespace korvina::shell
