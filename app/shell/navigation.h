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

// The sections of the navigation; other screens pass them to openNavigationSection. Only the
// program itself uses them: nothing stores or sends a section.
enum class SectionId {
    Start = 0,
    Orders = 1,
    Customers = 2,
    Paints = 3,
    Applicators = 4,
    Statistics = 5,
    Account = 6,
    Help = 7,
    Invoices = 9,
    Suppliers = 10,
    OwnProduction = 11,
    CoatingDefects = 12,
    ProductionCentre = 13,
    Assistant = 14,
};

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
    SectionId id = SectionId::Start;
    QString label;
    SectionIcon icon = SectionIcon::Dashboard;
    QColor accent;
};

// Every section in display order.
[[nodiscard]] const QList<NavigationSection>& allNavigationSections();

// The section with `id`, or nullptr for an unknown id.
[[nodiscard]] const NavigationSection* findNavigationSection(SectionId id);

// Ids of the sections the member may see, in display order.
[[nodiscard]] QList<SectionId> visibleNavigationSections(const MemberAccess& access);

// The sections of the compact bottom bar: the visible ones among Start, Zlecenia and Farby, in
// that order ("Więcej" follows them and is not listed).
[[nodiscard]] QList<SectionId> compactBarSections(const QList<SectionId>& visible);

// The wide layout (side panel) applies from this window width.
inline constexpr int kWideLayoutMinWidth = 1000;
[[nodiscard]] inline bool useWideLayout(int width) {
    return width >= kWideLayoutMinWidth;
}

}  // namespace korvina::shell
