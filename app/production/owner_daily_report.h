#pragma once

#include "app/base/json.h"
#include "app/core/app_data.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <cstdint>

namespace korvina::production {

// The calendar days the report counts in: today is [startOfToday, startOfTomorrow), tomorrow
// is [startOfTomorrow, startOfDayAfter). Local midnights of the zone, so a day of a clock
// change is 23 or 25 hours long.
struct DayBounds {
    QDateTime startOfToday;
    QDateTime startOfTomorrow;
    QDateTime startOfDayAfter;
};
[[nodiscard]] DayBounds dayBounds(const QDate& today, const QTimeZone& zone);

// The amount still to pay on an order in złoty, never below 0.
[[nodiscard]] double orderAmountDue(const core::Order& order);

// The owner's figures of the day, from the local records only.
struct OwnerDailyFigures {
    QDate today;
    int receivedToday = 0;
    int paintedToday = 0;  // distinct orders with a coating record today
    int collectedToday = 0;
    double powderUsedKg = 0.0;
    double waitingAreaM2 = 0.0;
    int overdue = 0;
    std::int64_t receivablesGrosze = 0;
    int dueTomorrow = 0;
    int lowStockPaints = 0;
    int unpaidOrders = 0;

    friend bool operator==(const OwnerDailyFigures&, const OwnerDailyFigures&) = default;
};
[[nodiscard]] OwnerDailyFigures ownerDailyFigures(const core::AppData& data, const QDate& today,
                                                  const QTimeZone& zone);

// What a tile shows; `kind` picks its icon and colour.
enum class DailyTileKind { Received, Painted, Collected, Powder, Waiting, Overdue, Receivables };
struct DailyReportTile {
    DailyTileKind kind = DailyTileKind::Received;
    QString value;
    QString label;

    friend bool operator==(const DailyReportTile&, const DailyReportTile&) = default;
};
// The seven tiles in display order ("Przyjęte dzisiaj" … "Należności").
[[nodiscard]] QList<DailyReportTile> ownerDailyTiles(const OwnerDailyFigures& figures);
// "Dzisiaj • 31.12.2026"
[[nodiscard]] QString ownerDailyDateLine(const QDate& today);
// "Na jutro: 2 zleceń", "Niski stan: 1 farb", "Niezapłacone: 3 zleceń"
[[nodiscard]] QString dueTomorrowChip(const OwnerDailyFigures& figures);
[[nodiscard]] QString lowStockChip(const OwnerDailyFigures& figures);
[[nodiscard]] QString unpaidChip(const OwnerDailyFigures& figures);

// The staff's changes in orders today.
struct ActorCount {
    QString actor;
    int count = 0;

    friend bool operator==(const ActorCount&, const ActorCount&) = default;
};
struct StaffActivitySummary {
    int payments = 0;          // rows whose event_type is "payment_changed"
    std::int64_t changes = 0;  // every change of today, counted by the backend
    QList<ActorCount> actors;  // the six most active, most first, ties in first-seen order

    friend bool operator==(const StaffActivitySummary&, const StaffActivitySummary&) = default;
};
// Rows newest first; `total` is the backend's exact count of today's rows (the rows may be
// fewer, as they are limited).
[[nodiscard]] StaffActivitySummary summarizeStaffActivity(const QList<json::object>& rows,
                                                          std::int64_t total);
inline constexpr int kShownActors = 6;
// "Anna: 1 zmiana", "Jan: 5 zmian"
[[nodiscard]] QString actorChipText(const ActorCount& actor);
// "Zarejestrowane wpłaty: 2" and "Zmiany w zleceniach: 300"
[[nodiscard]] QString paymentsChipText(const StaffActivitySummary& summary);
[[nodiscard]] QString changesChipText(const StaffActivitySummary& summary);

}  // namespace korvina::production
