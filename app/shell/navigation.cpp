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
        {section::Start, QStringLiteral("Start"), SectionIcon::Dashboard, QColor(0x1656E8)},
        {section::Customers, QStringLiteral("Klienci"), SectionIcon::People, QColor(0x5830D6)},
        {section::Orders, QStringLiteral("Zlecenia"), SectionIcon::Receipt, QColor(0x00B8ED)},
        {section::OwnProduction, QStringLiteral("Produkcja własna"), SectionIcon::Factory,
         QColor(0xFFBD00)},
        {section::ProductionCentre, QStringLiteral("Centrum produkcji"),
         SectionIcon::ProductionMachineOutlined, QColor(0x00B8ED)},
        {section::Paints, QStringLiteral("Farby"), SectionIcon::StorageBox, QColor(0xFF7010)},
        {section::Assistant, QStringLiteral("Asystent AI"), SectionIcon::Sparkles,
         QColor(0x5830D6)},
        {section::Suppliers, QStringLiteral("Dostawcy"), SectionIcon::DeliveryTruck,
         QColor(0xF00083)},
        {section::Applicators, QStringLiteral("Aplikatory"), SectionIcon::ProductionMachineFilled,
         QColor(0x1656E8)},
        {section::CoatingDefects, QStringLiteral("Błędy malowania"), SectionIcon::Checklist,
         QColor(0xFF7010)},
        {section::Statistics, QStringLiteral("Statystyki"), SectionIcon::BarChart,
         QColor(0xFFBD00)},
        {section::Invoices, QStringLiteral("Faktury"), SectionIcon::QuoteSheet, QColor(0x1656E8)},
        {section::Help, QStringLiteral("Pomoc"), SectionIcon::SupportAgent, QColor(0xF00083)},
        {section::Account, QStringLiteral("Konto"), SectionIcon::AccountCircle, QColor(0x1656E8)},
    };
    return sections;
}

const NavigationSection* findNavigationSection(int id) {
    for (const auto& s : allNavigationSections())
        if (s.id == id) return &s;
    return nullptr;
}

namespace {
bool isVisible(int id, const MemberAccess& a) {
    const bool owner = a.isOwner();
    switch (id) {
        case section::Start:
        case section::Orders:
        case section::Help:
        case section::Account:
            return true;
        case section::Customers:
            return a.member.canManageCustomers;
        case section::OwnProduction:
            return a.member.canManageInternalProduction;
        case section::ProductionCentre:
            return owner || a.canReadProductionWorkspace;
        case section::Paints:
        case section::Suppliers:
        case section::Applicators:
            return a.member.canManageInventory;
        case section::Assistant:
            return a.companySet && (owner || a.member.canEditOrders || a.member.canViewStatistics);
        case section::CoatingDefects:
            return owner || a.member.canManageInventory;
        case section::Statistics:
            return a.member.canViewStatistics;
        case section::Invoices:
            return owner;
        default:
            return false;
    }
}
}  // namespace

QList<int> visibleNavigationSections(const MemberAccess& access) {
    QList<int> ids;
    for (const auto& s : allNavigationSections())
        if (isVisible(s.id, access)) ids.append(s.id);
    return ids;
}

QList<int> compactBarSections(const QList<int>& visible) {
    QList<int> ids;
    for (int id : {section::Start, section::Orders, section::Paints})
        if (visible.contains(id)) ids.append(id);
    return ids;
}

}  // namespace korvina::shell
