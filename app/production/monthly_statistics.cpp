/*
 * Turns the orders and coating runs of one month into totals, display texts and a CSV report.
 * monthlyFigures() does the counting and also returns the orders released in the month; that list
 * can then be passed to releasedOrderRows() and to the CSV functions, which do not filter by month
 * themselves. Money is summed in whole grosze and becomes text only at the end. Apart from
 * exportMonthlyReportCsv(), which writes a file, the functions just compute a result from their
 * arguments.
 */
#include "app/production/monthly_statistics.h"

#include "app/core/app_files.h"
#include "app/core/file_names.h"
#include "app/core/typed_numbers.h"
#include "app/platform/app_error.h"

#include <QSet>
#include <QStringList>

namespace korvina::production {

namespace {

double costsOf(const core::Order& o) {
    return o.powderCost + o.energyCost + o.laborCost + o.otherCost;
}

// Takes an amount already rounded to grosze, so 123450 becomes 1234.50 with no further rounding.
QString money(std::int64_t grosze) {
    return core::formatDecimal(core::fromGrosze(grosze), 2);
}

// Returns a pointer into the caller's list, valid only as long as that list is unchanged, or null
// when the customer is not there. Callers must handle null.
const core::Customer* customerById(const core::RecordList<core::Customer>& customers,
                                   const QString& id) {
    for (const core::Customer& c : customers)
        if (c.id == id) return &c;
    return nullptr;
}

}  // namespace

bool isInSameMonth(const QDateTime& at, const QDate& month) {
    if (!at.isValid()) return false;
    const QDate day = at.date();
    return day.year() == month.year() && day.month() == month.month();
}

// Works on the unrounded amounts, whereas the monthly totals and the CSV round revenue and costs
// to grosze before subtracting.
double orderGrossProfit(const core::Order& order) {
    return order.revenueGross - costsOf(order);
}

// An order counts as worked if it was painted or released in the month. Runs are read first, then
// releases, and the last pass over the orders counts each worked order once, however many runs it
// had.
MonthlyFigures monthlyFigures(const core::AppData& data, const QDate& month) {
    MonthlyFigures f;
    QHash<QString, double> areaByOrder;
    QSet<QString> worked;
    for (const core::CoatingRecord& run : data.coatingRecords) {
        if (!isInSameMonth(run.createdAt, month)) continue;
        worked.insert(run.orderId);
        // Several runs of one order add up: 4.0 and 2.5 m² give 6.5. Powder is added for each run,
        // whatever the status of its order.
        areaByOrder[run.orderId] += run.areaM2;
        f.powderKg += run.powderUsedKg;
    }
    QStringList fuelUnits;
    QHash<QString, double> fuelByUnit;
    for (const core::Order& order : data.orders) {
        // The check for a missing date must come before the dereference in the next condition.
        if (order.status != core::OrderStatus::collected || !order.collectedAt ||
            !isInSameMonth(*order.collectedAt, month))
            continue;
        f.released.append(order);
        worked.insert(order.id);
        // A QHash has no fixed order, so the list remembers units as they first appear. The test
        // has to precede the addition below, because operator[] inserts the unit.
        if (!fuelByUnit.contains(order.fuelUnit)) fuelUnits.append(order.fuelUnit);
        fuelByUnit[order.fuelUnit] += order.fuelUsed;
        // Internal production is already in the released list, the worked orders and the fuel by
        // this point; it is left out of revenue and costs only.
        if (order.isInternal) continue;
        // Each order is rounded before it is added, so the totals match the sum of the customers'
        // rows in the CSV, which round the same way.
        f.revenueGrosze += core::toGrosze(order.revenueGross);
        f.costsGrosze += core::toGrosze(costsOf(order));
    }
    f.profitGrosze = f.revenueGrosze - f.costsGrosze;
    QSet<QString> customers;
    for (const core::Order& order : data.orders) {
        if (!worked.contains(order.id)) continue;
        ++f.workedOrders;
        f.pieces += order.quantity;
        const double painted = areaByOrder.value(order.id, 0.0);
        // The area painted this month takes precedence over the order's own. An order with 6.5 m²
        // of runs counts as 6.5 even if it states 10; one released now but painted earlier has no
        // runs here and counts with its stated 10.
        f.areaM2 += painted > 0 ? painted : order.areaM2;
        // A set, so a customer with three orders counts once.
        if (!order.isInternal) customers.insert(order.customerId);
    }
    f.customers = static_cast<int>(customers.size());
    QStringList fuel;
    // Units whose total is zero are dropped, which leaves the list empty when no fuel was used.
    for (const QString& unit : fuelUnits)
        if (fuelByUnit.value(unit) > 0)
            fuel << core::formatDecimal(fuelByUnit.value(unit), 1) + QLatin1Char(' ') + unit;
    f.fuel = fuel.isEmpty() ? QStringLiteral("0") : fuel.join(QStringLiteral(" + "));
    return f;
}

QList<MonthlyTile> monthlyTiles(const MonthlyFigures& f) {
    return {
        {QStringLiteral("Pomalowane zlecenia"), QString::number(f.workedOrders)},
        {QStringLiteral("Elementy"), QString::number(f.pieces) + QStringLiteral(" szt.")},
        {QStringLiteral("Powierzchnia"), core::formatDecimal(f.areaM2, 1) + QStringLiteral(" m²")},
        {QStringLiteral("Przychód brutto"), money(f.revenueGrosze) + QStringLiteral(" zł")},
        {QStringLiteral("Koszty"), money(f.costsGrosze) + QStringLiteral(" zł")},
        {QStringLiteral("Zysk brutto"), money(f.profitGrosze) + QStringLiteral(" zł")},
        {QStringLiteral("Obsłużeni klienci"), QString::number(f.customers)},
        {QStringLiteral("Zużyta farba"),
         core::formatDecimal(f.powderKg, 2) + QStringLiteral(" kg")},
        {QStringLiteral("Paliwo / energia"), f.fuel},
    };
}

QList<ReleasedOrderRow> releasedOrderRows(const core::RecordList<core::Customer>& customers,
                                          const core::RecordList<core::Order>& released) {
    QList<ReleasedOrderRow> rows;
    for (const core::Order& o : released) {
        const core::Customer* c = customerById(customers, o.customerId);
        rows.append({o.number,
                     (c ? c->name : QStringLiteral("Klient")) + QStringLiteral(" • ") +
                         core::formatDecimal(o.areaM2, 1) + QStringLiteral(" m²"),
                     core::formatDecimal(o.revenueGross, 2) + QStringLiteral(" zł")});
    }
    return rows;
}

QString monthTitle(const QDate& month) {
    static const QStringList names{
        QStringLiteral("styczeń"),     QStringLiteral("luty"),     QStringLiteral("marzec"),
        QStringLiteral("kwiecień"),    QStringLiteral("maj"),      QStringLiteral("czerwiec"),
        QStringLiteral("lipiec"),      QStringLiteral("sierpień"), QStringLiteral("wrzesień"),
        QStringLiteral("październik"), QStringLiteral("listopad"), QStringLiteral("grudzień")};
    // value() returns an empty string for an index outside the list, so an invalid date, whose
    // month is 0, does not read out of bounds.
    return names.value(month.month() - 1) + QLatin1Char(' ') + QString::number(month.year());
}

QDate firstOfMonth(const QDate& day) {
    return QDate(day.year(), day.month(), 1);
}

QString csvQuoteField(const QString& value) {
    // Inner quotes are doubled before the outer ones are added; the other way round, the enclosing
    // quotes would be doubled too.
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString guardSpreadsheetText(const QString& value) {
    // front() must not be called on an empty string, so this test comes first.
    if (value.isEmpty()) return value;
    static const QString leading = QStringLiteral("=+-@\t\r");
    return leading.contains(value.front()) ? QLatin1Char('\'') + value : value;
}

QByteArray monthlyReportCsv(const core::RecordList<core::Customer>& customers,
                            const core::RecordList<core::Order>& released) {
    const auto row = [](const QStringList& cells) {
        QStringList quoted;
        // Each cell is quoted, so a semicolon or line break inside a name does not split the row.
        for (const QString& cell : cells) quoted << csvQuoteField(cell);
        return quoted.join(QLatin1Char(';'));
    };
    QStringList rows{
        row({QStringLiteral("Zlecenie"), QStringLiteral("Klient"), QStringLiteral("Data wydania"),
             QStringLiteral("m2"), QStringLiteral("Przychód brutto"), QStringLiteral("Koszty"),
             QStringLiteral("Zysk brutto")})};
    for (const core::Order& o : released) {
        const core::Customer* c = customerById(customers, o.customerId);
        const std::int64_t revenue = core::toGrosze(o.revenueGross);
        const std::int64_t costs = core::toGrosze(costsOf(o));
        // Text is guarded first and quoted later in row(), which puts the apostrophe inside the
        // quotes. Amounts are not guarded, so a loss such as -12.00 stays a number. An unknown
        // customer gives an empty cell here.
        rows << row({guardSpreadsheetText(o.number), guardSpreadsheetText(c ? c->name : QString()),
                     o.collectedAt ? o.collectedAt->date().toString(QStringLiteral("dd.MM.yyyy"))
                                   : QString(),
                     core::formatDecimal(o.areaM2, 2), money(revenue), money(costs),
                     money(revenue - costs)});
    }
    return QByteArray("\xEF\xBB\xBF") + rows.join(QStringLiteral("\r\n")).toUtf8();
}

QString monthlyReportFileName(const QDate& month) {
    return QStringLiteral("raport_") + month.toString(QStringLiteral("yyyy_MM")) +
           QStringLiteral(".csv");
}

QString exportMonthlyReportCsv(const StandardDirectories& directories,
                               const core::RecordList<core::Customer>& customers,
                               const QDate& month, const core::RecordList<core::Order>& released) {
    // The folder is resolved outside the try block, so its error reaches the caller unchanged. A
    // failed write gets the report's own message and keeps the original detail.
    const QString folder = core::appPrivateDirectory(directories);
    const QByteArray bytes = monthlyReportCsv(customers, released);
    try {
        return core::writeBytesToFolder(folder, monthlyReportFileName(month), bytes);
    } catch (const AppError& e) {
        throw AppError(QStringLiteral("Nie udało się zapisać raportu."), e.detail());
    }
}

}  // namespace korvina::production
