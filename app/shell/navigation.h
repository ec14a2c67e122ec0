#pragma once

#include "app/core/app_data.h"
#include "app/core/permissions.h"

#include <QColor>
#include <QList>
#include <QString>

namespace korvina::shell {

// What the navigation needs to know of the signed-in member.
struct MemberAccess {
    core::MemberPermissions member;
    bool companySet = false;
    // The production workspace may be read (given by the workspace store).
    bool canReadProductionWorkspace = false;

    [[nodiscard]] bool isOwner() const { return core::isOwner(member); }
    // The same access: role, flags, company and workspace read. The display name is no part of
    // what the member may do.
    friend bool operator==(const MemberAccess& a, const MemberAccess& b);
};

// Stable section ids; other screens pass them to openNavigationSection.
namespace section {
inline constexpr int Start = 0;
inline constexpr int Orders = 1;
inline constexpr int Customers = 2;
inline constexpr int Paints = 3;
inline constexpr int Applicators = 4;
inline constexpr int Statistics = 5;
inline constexpr int Account = 6;
inline constexpr int Help = 7;
inline constexpr int Invoices = 9;
inline constexpr int Suppliers = 10;
inline constexpr int OwnProduction = 11;
inline constexpr int CoatingDefects = 12;
inline constexpr int ProductionCentre = 13;
inline constexpr int Assistant = 14;
}  // namespace section

enum class SectionIcon {
    Dashboard,
    People,
    Receipt,
    Factory,
    ProductionMachineOutlined,
    StorageBox,
    Sparkles,
    DeliveryTruck,
    ProductionMachineFilled,
    Checklist,
    BarChart,
    QuoteSheet,
    SupportAgent,
    AccountCircle,
};

// The glyph standing for a section's icon.
[[nodiscard]] QString sectionGlyph(SectionIcon icon);

// One entry of the navigation.
struct NavigationSection {
    int id = 0;
    QString label;
    SectionIcon icon = SectionIcon::Dashboard;
    QColor accent;
};

// Every section in display order.
[[nodiscard]] const QList<NavigationSection>& allNavigationSections();

// The section with `id`, or nullptr for an unknown id.
[[nodiscard]] const NavigationSection* findNavigationSection(int id);

// Ids of the sections the member may see, in display order.
[[nodiscard]] QList<int> visibleNavigationSections(const MemberAccess& access);

// The sections of the compact bottom bar: the visible ones among Start, Zlecenia and Farby, in
// that order ("Więcej" follows them and is not listed).
[[nodiscard]] QList<int> compactBarSections(const QList<int>& visible);

// The wide layout (side panel) applies from this window width.
inline constexpr int kWideLayoutMinWidth = 1000;
[[nodiscard]] inline bool useWideLayout(int width) {
    return width >= kWideLayoutMinWidth;
}

}  // namespace korvina::shell
