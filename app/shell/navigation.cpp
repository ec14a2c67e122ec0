#include "app/shell/navigation.h"

namespace korvina::shell {

bool operator==(const MemberAccess& a, const MemberAccess& b) {
    // Every field but the name counts, also one added to MemberPermissions later.
    core::MemberPermissions named = b.member;
    named.memberDisplayName = a.member.memberDisplayName;
    return a.member == named && a.companySet == b.companySet &&
           a.canReadProductionWorkspace == b.canReadProductionWorkspace;
}

const QList<NavigationSection>& allNavigationSections() {
    static const QList<NavigationSection> sections = {
        {SectionId::Start, QStringLiteral("Start"), SectionIcon::Dashboard, QColor(0x1656E8)},
        {SectionId::Customers, QStringLiteral("Klienci"), SectionIcon::People, QColor(0x5830D6)},
        {SectionId::Orders, QStringLiteral("Zlecenia"), SectionIcon::Receipt, QColor(0x00B8ED)},
        {SectionId::OwnProduction, QStringLiteral("Produkcja własna"), SectionIcon::Factory,
         QColor(0xFFBD00)},
        {SectionId::ProductionCentre, QStringLiteral("Centrum produkcji"),
         SectionIcon::ProductionMachineOutlined, QColor(0x00B8ED)},
        {SectionId::Paints, QStringLiteral("Farby"), SectionIcon::StorageBox, QColor(0xFF7010)},
        {SectionId::Assistant, QStringLiteral("Asystent AI"), SectionIcon::Sparkles,
         QColor(0x5830D6)},
        {SectionId::Suppliers, QStringLiteral("Dostawcy"), SectionIcon::DeliveryTruck,
         QColor(0xF00083)},
        {SectionId::Applicators, QStringLiteral("Aplikatory"), SectionIcon::ProductionMachineFilled,
         QColor(0x1656E8)},
        {SectionId::CoatingDefects, QStringLiteral("Błędy malowania"), SectionIcon::Checklist,
         QColor(0xFF7010)},
        {SectionId::Statistics, QStringLiteral("Statystyki"), SectionIcon::BarChart,
         QColor(0xFFBD00)},
        {SectionId::Invoices, QStringLiteral("Faktury"), SectionIcon::QuoteSheet, QColor(0x1656E8)},
        {SectionId::Help, QStringLiteral("Pomoc"), SectionIcon::SupportAgent, QColor(0xF00083)},
        {SectionId::Account, QStringLiteral("Konto"), SectionIcon::AccountCircle, QColor(0x1656E8)},
    };
    return sections;
}

const NavigationSection* findNavigationSection(SectionId id) {
    for (const auto& s : allNavigationSections())
        if (s.id == id) return &s;
    return nullptr;
}

namespace {
bool isVisible(SectionId id, const MemberAccess& a) {
    const bool owner = a.isOwner();
    switch (id) {
        case SectionId::Start:
        case SectionId::Orders:
        case SectionId::Help:
        case SectionId::Account:
            return true;
        case SectionId::Customers:
            return a.member.canManageCustomers;
        case SectionId::OwnProduction:
            return a.member.canManageInternalProduction;
        case SectionId::ProductionCentre:
            return owner || a.canReadProductionWorkspace;
        case SectionId::Paints:
        case SectionId::Suppliers:
        case SectionId::Applicators:
            return a.member.canManageInventory;
        case SectionId::Assistant:
            return a.companySet && (owner || a.member.canEditOrders || a.member.canViewStatistics);
        case SectionId::CoatingDefects:
            return owner || a.member.canManageInventory;
        case SectionId::Statistics:
            return a.member.canViewStatistics;
        case SectionId::Invoices:
            return owner;
        default:
            return false;
    }
}
}  // namespace

QList<SectionId> visibleNavigationSections(const MemberAccess& access) {
    QList<SectionId> ids;
    for (const auto& s : allNavigationSections())
        if (isVisible(s.id, access)) ids.append(s.id);
    return ids;
}

QList<SectionId> compactBarSections(const QList<SectionId>& visible) {
    QList<SectionId> ids;
    for (SectionId id : {SectionId::Start, SectionId::Orders, SectionId::Paints})
        if (visible.contains(id)) ids.append(id);
    return ids;
}

}  // namespace korvina::shell
