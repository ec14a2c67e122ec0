#pragma once

#include "app/core/app_data.h"
#include "app/shell/navigation.h"

#include <QList>
#include <QString>

#include <optional>

namespace korvina::shell {

// One step of the owner's set-up checklist.
struct SetupStep {
    QString title;
    QString description;
    bool done = false;
    SectionId sectionId = SectionId::Start;  // what "Uzupełnij" opens

    friend bool operator==(const SetupStep&, const SetupStep&) = default;
};

// The five steps in order, judged from the local data.
[[nodiscard]] QList<SetupStep> setupSteps(const core::AppData& data);

// What the checklist card shows above its steps.
struct SetupChecklistSummary {
    int done = 0;
    int total = 0;
    bool allDone = false;
    QString heading;        // "Lakiernia gotowa do pracy" / "Dokończ konfigurację lakierni"
    QString progressLine;   // "<d> z <t> kroków zakończonych"
    double progress = 0.0;  // d / t
    // Unfolded while a step is open, folded when all are done.
    bool startsUnfolded = true;
};
[[nodiscard]] SetupChecklistSummary summarizeSetupSteps(const QList<SetupStep>& steps);

// The daily report and the checklist are the owner's only.
[[nodiscard]] bool dashboardShowsOwnerCards(const core::MemberPermissions& member);

// "Dzień dobry, <name>!" from 760 px of width with a name, else "Dzień dobry!".
[[nodiscard]] QString dashboardGreeting(int windowWidth, const std::optional<QString>& companyName);
inline constexpr int kDashboardGreetingMinWidth = 760;

// The seven counters, in display order.
enum class StatTileKind {
    ActiveOrders,
    ReadyForPickup,
    AreaToPaint,
    PiecesToPaint,
    AreaPainted,
    PiecesPainted,
    LowPowders,
};
struct StatTile {
    StatTileKind kind = StatTileKind::ActiveOrders;
    QString value;
    QString label;

    friend bool operator==(const StatTile&, const StatTile&) = default;
};
[[nodiscard]] QList<StatTile> dashboardCounters(const core::RecordList<core::Order>& orders,
                                                const core::RecordList<core::Powder>& powders);

// Whether a powder's stock is at or below its minimum; a stock or minimum that is not a
// number never counts.
[[nodiscard]] bool isLowPowderStock(const core::Powder& powder);

// Tiles per row for an available width: floor(width / 230) from 500 px, 2 from 340 px, else 1.
[[nodiscard]] int statTilesPerRow(int availableWidth);
inline constexpr int kStatTileSpacing = 12;
// The width of each of `perRow` tiles spaced 12 px apart.
[[nodiscard]] int statTileWidth(int availableWidth, int perRow);

// The newest orders the dashboard lists: the first four of the local list (newest first).
[[nodiscard]] core::RecordList<core::Order> recentDashboardOrders(
    const core::RecordList<core::Order>& orders);
inline constexpr int kRecentDashboardOrders = 4;

}  // namespace korvina::shell
