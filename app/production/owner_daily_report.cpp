/*
 * Computes the owner's figures for one day from the local records and turns them, and the staff's
 * activity rows, into the texts of the daily report. ownerDailyFigures walks orders, coating
 * records and powders once each, using the half-open day bounds from dayBounds; the tile and chip
 * functions only format results. summarizeStaffActivity works apart from it on JSON rows. Nothing
 * here keeps state between calls.
 */
#include "app/production/owner_daily_report.h"

#include "app/core/typed_numbers.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace korvina::production {

namespace {

// The upper end is excluded, so a time of exactly midnight belongs to the day it starts and to no
// other. An invalid time counts for no day.
bool within(const QDateTime& t, const QDateTime& from, const QDateTime& to) {
    return t.isValid() && t >= from && t < to;
}

// Stock equal to the minimum already counts as low, 5 kg of 5 kg for example; a powder with a NaN
// or infinite amount is left out.
bool isLowStock(const core::Powder& powder) {
    if (!std::isfinite(powder.quantityKg) || !std::isfinite(powder.minimumKg)) return false;
    return powder.quantityKg <= powder.minimumKg;
}

}  // namespace

// Days are added to the date and not to a moment, so each bound is found anew in the zone; where a
// clock change skips midnight, startOfDay gives the first moment that exists.
DayBounds dayBounds(const QDate& today, const QTimeZone& zone) {
    return {today.startOfDay(zone), today.addDays(1).startOfDay(zone),
            today.addDays(2).startOfDay(zone)};
}

// An overpaid order gives 0 and so cannot lower the receivables of others: 100 gross with 120 paid
// is -20, raised to 0.
double orderAmountDue(const core::Order& order) {
    return std::max(0.0, order.revenueGross - order.amountPaid);
}

OwnerDailyFigures ownerDailyFigures(const core::AppData& data, const QDate& today,
                                    const QTimeZone& zone) {
    const DayBounds day = dayBounds(today, zone);
    OwnerDailyFigures f;
    f.today = today;
    for (const core::Order& order : data.orders) {
        if (within(order.receivedAt, day.startOfToday, day.startOfTomorrow)) ++f.receivedToday;
        if (order.collectedAt && within(*order.collectedAt, day.startOfToday, day.startOfTomorrow))
            ++f.collectedToday;
        if (order.status == core::OrderStatus::accepted) f.waitingAreaM2 += order.areaM2;
        const bool open = order.status != core::OrderStatus::collected;
        // Compares dates and not times, so an order due today at 08:00 is not overdue at 17:00; it
        // becomes so tomorrow.
        if (open && order.dueAt && order.dueAt->toTimeZone(zone).date() < today) ++f.overdue;
        if (open && order.dueAt && within(*order.dueAt, day.startOfTomorrow, day.startOfDayAfter))
            ++f.dueTomorrow;
        const double due = orderAmountDue(order);
        if (order.revenueGross > 0 && due > 0) {
            ++f.unpaidOrders;
            f.receivablesGrosze += core::toGrosze(due);
        }
    }
    QSet<QString> painted;
    for (const core::CoatingRecord& run : data.coatingRecords) {
        if (!within(run.createdAt, day.startOfToday, day.startOfTomorrow)) continue;
        // An order coated twice today counts once as painted, while the powder of both runs is
        // added up.
        painted.insert(run.orderId);
        f.powderUsedKg += run.powderUsedKg;
    }
    f.paintedToday = static_cast<int>(painted.size());
    for (const core::Powder& powder : data.powders)
        if (isLowStock(powder)) ++f.lowStockPaints;
    return f;
}

QList<DailyReportTile> ownerDailyTiles(const OwnerDailyFigures& f) {
    return {
        {DailyTileKind::Received, QString::number(f.receivedToday),
         QStringLiteral("Przyjęte dzisiaj")},
        {DailyTileKind::Painted, QString::number(f.paintedToday),
         QStringLiteral("Pomalowane dzisiaj")},
        {DailyTileKind::Collected, QString::number(f.collectedToday),
         QStringLiteral("Wydane dzisiaj")},
        {DailyTileKind::Powder, core::formatDecimal(f.powderUsedKg, 2) + QStringLiteral(" kg"),
         QStringLiteral("Zużyty proszek")},
        {DailyTileKind::Waiting, core::formatDecimal(f.waitingAreaM2, 1) + QStringLiteral(" m²"),
         QStringLiteral("Czeka na malowanie")},
        {DailyTileKind::Overdue, QString::number(f.overdue), QStringLiteral("Opóźnione")},
        {DailyTileKind::Receivables,
         core::formatDecimal(core::fromGrosze(f.receivablesGrosze), 2) + QStringLiteral(" zł"),
         QStringLiteral("Należności")},
    };
}

QString ownerDailyDateLine(const QDate& today) {
    return QStringLiteral("Dzisiaj • ") + today.toString(QStringLiteral("dd.MM.yyyy"));
}

QString dueTomorrowChip(const OwnerDailyFigures& f) {
    return QStringLiteral("Na jutro: %1 zleceń").arg(f.dueTomorrow);
}

QString lowStockChip(const OwnerDailyFigures& f) {
    return QStringLiteral("Niski stan: %1 farb").arg(f.lowStockPaints);
}

QString unpaidChip(const OwnerDailyFigures& f) {
    return QStringLiteral("Niezapłacone: %1 zleceń").arg(f.unpaidOrders);
}

StaffActivitySummary summarizeStaffActivity(const QList<json::object>& rows, std::int64_t total) {
    StaffActivitySummary s;
    // total can exceed the rows handed in and wins then (300 against 100 rows gives 300); should
    // it be smaller, the number of rows is used. Payments and actors are counted from the rows
    // alone.
    s.changes = std::max<std::int64_t>(total, rows.size());
    QList<ActorCount> actors;
    for (const json::object& row : rows) {
        const json::value* type = row.if_contains("event_type");
        if (type && type->is_string() && type->as_string() == "payment_changed") ++s.payments;
        QString actor;
        // A name that is not a string is shown as its JSON text; a missing, null or blank one is
        // counted under the fallback name below.
        if (const json::value* name = row.if_contains("actor_name"); name && !name->is_null())
            actor = name->is_string() ? base::toQString(name->as_string()).trimmed()
                                      : QString::fromStdString(json::serialize(*name)).trimmed();
        if (actor.isEmpty()) actor = QStringLiteral("System Korvina");
        auto it = std::find_if(actors.begin(), actors.end(),
                               [&](const ActorCount& a) { return a.actor == actor; });
        if (it == actors.end())
            actors.append({actor, 1});
        else
            ++it->count;
    }
    std::stable_sort(actors.begin(), actors.end(),
                     [](const ActorCount& a, const ActorCount& b) { return a.count > b.count; });
    s.actors = actors.mid(0, kShownActors);
    return s;
}

QString actorChipText(const ActorCount& a) {
    return a.actor + QStringLiteral(": ") + QString::number(a.count) +
           (a.count == 1 ? QStringLiteral(" zmiana") : QStringLiteral(" zmian"));
}

QString paymentsChipText(const StaffActivitySummary& s) {
    return QStringLiteral("Zarejestrowane wpłaty: ") + QString::number(s.payments);
}

QString changesChipText(const StaffActivitySummary& s) {
    return QStringLiteral("Zmiany w zleceniach: ") + QString::number(s.changes);
}

}  // namespace korvina::production
