#pragma once

#include "app/core/app_data.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <cstdint>

namespace korvina {
class StandardDirectories;
}

namespace korvina::production {

// Whether a timestamp's year and month, as the record holds them, are those of `month`.
[[nodiscard]] bool isInSameMonth(const QDateTime& at, const QDate& month);

// Revenue minus the four costs, in złoty.
[[nodiscard]] double orderGrossProfit(const core::Order& order);

// One month's figures, computed from the state's lists.
struct MonthlyFigures {
    int workedOrders = 0;
    int pieces = 0;
    double areaM2 = 0.0;
    std::int64_t revenueGrosze = 0;  // customers' released orders only
    std::int64_t costsGrosze = 0;
    std::int64_t profitGrosze = 0;
    int customers = 0;
    double powderKg = 0.0;
    QString fuel;                            // "10.0 m³ + 42.5 kWh", or "0"
    core::RecordList<core::Order> released;  // collected this month, internal production included
};
[[nodiscard]] MonthlyFigures monthlyFigures(const core::AppData& data, const QDate& month);

struct MonthlyTile {
    QString label;
    QString value;

    friend bool operator==(const MonthlyTile&, const MonthlyTile&) = default;
};
// The nine tiles in display order.
[[nodiscard]] QList<MonthlyTile> monthlyTiles(const MonthlyFigures& figures);

// One row of "Zlecenia rozliczone w tym miesiącu".
struct ReleasedOrderRow {
    QString number;
    QString detail;   // "<customer or Klient> • 12.5 m²"
    QString revenue;  // "1234.50 zł"

    friend bool operator==(const ReleasedOrderRow&, const ReleasedOrderRow&) = default;
};
[[nodiscard]] QList<ReleasedOrderRow> releasedOrderRows(
    const core::RecordList<core::Customer>& customers,
    const core::RecordList<core::Order>& released);

// "grudzień 2026"
[[nodiscard]] QString monthTitle(const QDate& month);
// The first day of the month of `day`.
[[nodiscard]] QDate firstOfMonth(const QDate& day);

// The value in double quotes, every quote doubled.
[[nodiscard]] QString csvQuoteField(const QString& value);
// A text cell a spreadsheet must not read as a formula: a leading = + - @ tab or carriage
// return gets an apostrophe before it.
[[nodiscard]] QString guardSpreadsheetText(const QString& value);

// The CSV of the released orders: BOM, header, one row per order; ";" between quoted cells,
// CR LF between rows, none after the last.
[[nodiscard]] QByteArray monthlyReportCsv(const core::RecordList<core::Customer>& customers,
                                          const core::RecordList<core::Order>& released);
// "raport_2026_03.csv"
[[nodiscard]] QString monthlyReportFileName(const QDate& month);

// Writes the month's report into the program's private folder, atomically, replacing an earlier
// one, and returns its path. Throws AppError: the folder's own message when it cannot be
// opened, "Nie udało się zapisać raportu." when the file cannot be written.
QString exportMonthlyReportCsv(const StandardDirectories& directories,
                               const core::RecordList<core::Customer>& customers,
                               const QDate& month, const core::RecordList<core::Order>& released);

}  // namespace korvina::production
