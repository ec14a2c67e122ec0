#include "app/shell/access_editor_model.h"

#include "app/shell/team_operations.h"

namespace korvina::shell {

namespace {

constexpr auto kWorker = core::MemberRole::Worker;
constexpr auto kManager = core::MemberRole::Manager;

// Works for the const and the mutable access set alike.
template <typename Access>
auto& flagRef(Access& a, AccessFlag flag) {
    switch (flag) {
        case AccessFlag::EditOrders:
            return a.canEditOrders;
        case AccessFlag::InternalProduction:
            return a.canManageInternalProduction;
        case AccessFlag::Customers:
            return a.canManageCustomers;
        case AccessFlag::Inventory:
            return a.canManageInventory;
        case AccessFlag::Statistics:
            return a.canViewStatistics;
        case AccessFlag::Prices:
            return a.canViewPrices;
        case AccessFlag::Employees:
            break;
    }
    return a.canManageEmployees;
}

}  // namespace

const QList<AccessSwitch>& accessSwitches() {
    static const QList<AccessSwitch> switches{
        {AccessFlag::EditOrders, QStringLiteral("Edycja zleceń"),
         QStringLiteral("Tworzenie zleceń i zmiana etapów pracy")},
        {AccessFlag::InternalProduction, QStringLiteral("Produkcja własna"),
         QStringLiteral("Widoczność, dodawanie i prowadzenie wewnętrznych zleceń bez kwot")},
        {AccessFlag::Customers, QStringLiteral("Klienci"),
         QStringLiteral("Widoczność i edycja kart klientów")},
        {AccessFlag::Inventory, QStringLiteral("Farby, aplikatory i błędy malowania"),
         QStringLiteral("Dostęp do magazynu, urządzeń i bazy pomocy technologicznej")},
        {AccessFlag::Statistics, QStringLiteral("Statystyki"),
         QStringLiteral("Miesięczne wyniki lakierni")},
        {AccessFlag::Prices, QStringLiteral("Ceny i rozliczenia"),
         QStringLiteral("Wyceny, płatności, koszty i paliwo")},
        {AccessFlag::Employees, QStringLiteral("Zarządzanie zespołem"),
         QStringLiteral("Zapraszanie i zmiana dostępu pracowników")},
    };
    return switches;
}

const QList<AccessProfile>& accessProfiles() {
    static const QList<AccessProfile> profiles{{QStringLiteral("Pracownik"), kWorker},
                                               {QStringLiteral("Kierownik"), kManager}};
    return profiles;
}

core::MemberPermissions accessPreset(core::MemberRole role) {
    core::MemberPermissions a;
    const bool manager = role == kManager;
    a.memberRole = manager ? kManager : kWorker;
    a.canEditOrders = true;
    a.canManageCustomers = true;
    a.canManageInternalProduction = manager;
    a.canManageInventory = manager;
    a.canViewStatistics = manager;
    a.canViewPrices = manager;
    a.canManageEmployees = manager;
    return a;
}

AccessEditorModel::AccessEditorModel() : m_access(accessPreset(kWorker)) {}

AccessEditorModel::AccessEditorModel(const TeamMember& member)
    : m_access(member.access), m_editsMember(true) {
    m_access.memberRole = member.access.memberRole == kManager ? kManager : kWorker;
    // A stored row may hold own production without order editing; the editor shows what the
    // program lets that member do.
    if (!m_access.canEditOrders) m_access.canManageInternalProduction = false;
}

QString AccessEditorModel::title() const {
    return m_editsMember ? QStringLiteral("Uprawnienia pracownika")
                         : QStringLiteral("Dostęp nowego pracownika");
}

QString AccessEditorModel::confirmLabel() const {
    return m_editsMember ? QStringLiteral("Zapisz") : QStringLiteral("Utwórz zaproszenie");
}

void AccessEditorModel::setRole(core::MemberRole role) {
    if (role != kWorker && role != kManager) return;
    const QString name = m_access.memberDisplayName;
    m_access = accessPreset(role);
    m_access.memberDisplayName = name;
}

bool AccessEditorModel::flag(AccessFlag flag) const {
    return flagRef(m_access, flag);
}

void AccessEditorModel::setFlag(AccessFlag flag, bool on) {
    if (on && !isFlagEnabled(flag)) return;
    flagRef(m_access, flag) = on;
    if (flag == AccessFlag::EditOrders && !on) m_access.canManageInternalProduction = false;
}

bool AccessEditorModel::isFlagEnabled(AccessFlag flag) const {
    return flag != AccessFlag::InternalProduction || m_access.canEditOrders;
}

core::MemberPermissions AccessEditorModel::result() const {
    return m_access;
}

}  // namespace korvina::shell
