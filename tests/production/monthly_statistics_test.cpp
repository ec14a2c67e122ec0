/*
 * Checks the month's figures from the orders and coating records through to the tiles, the CSV
 * report and the screen. monthlyFigures picks what was painted or released in a month,
 * monthlyTiles words it, and monthlyReportCsv writes the released orders. The screen holds the
 * chosen month, rebuilds its page through the event loop when the month or the state changes, and
 * saves the report in the private application folder. A test therefore has to call settle after a
 * click or a change before it looks at widgets.
 */
#include "app/production/monthly_statistics.h"
#include "app/core/file_names.h"
#include "app/production/monthly_statistics_screen.h"
#include "app/ui/snack_bar.h"
#include "tests/production/production_fixture.h"
#include "tests/support/fake_platform.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace korvina::production {
namespace {

// A collected order with the least data. It was received in January, before the months under test,
// so the date of receipt cannot be what puts an order into a month.
core::Order released(const QString& id, const QString& customer, QDateTime collected) {
    core::Order o;
    o.id = id;
    o.number = id;
    o.customerId = customer;
    o.quantity = 1;
    o.receivedAt = QDateTime(QDate(2026, 1, 5), QTime(8, 0));
    o.status = core::OrderStatus::collected;
    o.collectedAt = collected;
    return o;
}

// One coating run; its creation date decides the month in which the order counts as painted.
core::CoatingRecord run(const QString& order, QDate day, double area, double kg) {
    core::CoatingRecord r;
    r.orderId = order;
    r.createdAt = QDateTime(day, QTime(10, 0));
    r.areaM2 = area;
    r.powderUsedKg = kg;
    return r;
}

// Runs queued rebuilds and removes the pages they replaced.
void settle() {
    QCoreApplication::processEvents();
    // processEvents alone does not reliably carry out deleteLater, so the deferred deletions are
    // flushed by hand. Otherwise replaced pages would remain children of the screen, and findChild
    // could return an old label or the row counts would come out too high.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QStringList tiles(const core::AppData& data, const QDate& month) {
    QStringList out;
    for (const MonthlyTile& t : monthlyTiles(monthlyFigures(data, month)))
        out << t.label + ": " + t.value;
    return out;
}

TEST(MonthlyStatistics, aMonthCountsWhatWasPaintedOrReleasedInItAndEarnsOnlyOnRelease) {
    core::AppData data;
    // Painted in March (2.0 + 3.5 m²), released in April.
    core::Order a = released("A", "c1", QDateTime(QDate(2026, 4, 2), QTime(9, 0)));
    // The order's own area, 9.0, differs from the 5.5 of its two runs, which shows which of the
    // two a month used.
    a.quantity = 4;
    a.areaM2 = 9.0;
    a.revenueGross = 500.0;
    a.powderCost = 100.0;
    a.fuelUsed = 0.0;
    core::Order b = released("B", "c2", QDateTime(QDate(2026, 3, 15), QTime(12, 0)));
    // Costs are 100 + 50.25 + 200 = 350.25, which leaves a profit of 1230 - 350.25 = 879.75.
    b.quantity = 10;
    b.areaM2 = 7.2;
    b.revenueGross = 1230.0;
    b.powderCost = 100.0;
    b.energyCost = 50.25;
    b.laborCost = 200.0;
    b.fuelUsed = 10.0;
    // The shop's own work, released at the month's last minute.
    core::Order internal = released("I", "", QDateTime(QDate(2026, 3, 31), QTime(23, 59)));
    // An internal order adds pieces, area and fuel to the month, but its cost of 5.0 stays out of
    // the costs and it counts as no customer.
    internal.isInternal = true;
    internal.quantity = 3;
    internal.areaM2 = 3.0;
    internal.otherCost = 5.0;
    internal.fuelUsed = 42.5;
    internal.fuelUnit = QStringLiteral("kWh");
    // Still in the shop, painted in March without an area on its record.
    core::Order c = released("C", "c1", QDateTime());
    c.status = core::OrderStatus::painted;
    // The helper was given an invalid date, but the optional would still hold it; reset makes the
    // order truly not collected.
    c.collectedAt.reset();
    c.quantity = 2;
    c.areaM2 = 1.5;
    // Collected in the first minute of April, against the internal order in the last minute of
    // March: the two pin both sides of the month's edge.
    core::Order d = released("D", "c3", QDateTime(QDate(2026, 4, 1), QTime(0, 0)));
    d.areaM2 = 2.0;
    d.revenueGross = 10.0;
    d.laborCost = 22.5;
    d.fuelUnit = QStringLiteral("kWh");
    data.orders = {a, b, internal, c, d};
    data.coatingRecords = {run("A", {2026, 3, 20}, 2.0, 1.5), run("A", {2026, 3, 21}, 3.5, 0.75),
                           run("C", {2026, 3, 22}, 0.0, 0.5)};

    // A and C were painted in March, B and the internal order released, so four orders count, with
    // 4 + 10 + 3 + 2 = 19 pieces. A brings the 5.5 m² of its runs, B 7.2, the internal order 3.0,
    // and C falls back on its order's 1.5 because its run has area 0: 17.2 in all. Money comes
    // from B alone, as A is not released yet. Fuel is summed separately for m³ and kWh, since the
    // units cannot be added.
    EXPECT_EQ(tiles(data, {2026, 3, 1}),
              (QStringList{"Pomalowane zlecenia: 4", "Elementy: 19 szt.", "Powierzchnia: 17.2 m²",
                           "Przychód brutto: 1230.00 zł", "Koszty: 350.25 zł",
                           "Zysk brutto: 879.75 zł", "Obsłużeni klienci: 2",
                           "Zużyta farba: 2.75 kg", "Paliwo / energia: 10.0 m³ + 42.5 kWh"}));
    // In April A counts again, now as released: it has no run in this month, so its own area of
    // 9.0 is used, and 9.0 + 2.0 = 11.0. Its revenue appears here for the first time: 500 + 10 =
    // 510, less 122.50 in costs. D has a fuel unit but no amount, so the fuel tile shows a bare 0.
    EXPECT_EQ(
        tiles(data, {2026, 4, 1}),
        (QStringList{"Pomalowane zlecenia: 2", "Elementy: 5 szt.", "Powierzchnia: 11.0 m²",
                     "Przychód brutto: 510.00 zł", "Koszty: 122.50 zł", "Zysk brutto: 387.50 zł",
                     "Obsłużeni klienci: 2", "Zużyta farba: 0.00 kg", "Paliwo / energia: 0"}));
    EXPECT_EQ(
        tiles(data, {2026, 2, 1}),
        (QStringList{"Pomalowane zlecenia: 0", "Elementy: 0 szt.", "Powierzchnia: 0.0 m²",
                     "Przychód brutto: 0.00 zł", "Koszty: 0.00 zł", "Zysk brutto: 0.00 zł",
                     "Obsłużeni klienci: 0", "Zużyta farba: 0.00 kg", "Paliwo / energia: 0"}));

    const MonthlyFigures march = monthlyFigures(data, {2026, 3, 1});
    // Released holds B and the internal order; A and C were merely painted in March.
    ASSERT_EQ(march.released.size(), 2);
    core::Customer second;
    second.id = QStringLiteral("c2");
    second.name = QStringLiteral("Stalmet");
    // A customer who cannot be found is shown as Klient, and an order without revenue as 0.00, so
    // a row is never dropped for missing data.
    EXPECT_EQ(releasedOrderRows({second}, march.released),
              (QList<ReleasedOrderRow>{{"B", "Stalmet • 7.2 m²", "1230.00 zł"},
                                       {"I", "Klient • 3.0 m²", "0.00 zł"}}));
    EXPECT_EQ(monthTitle({2026, 12, 1}), QStringLiteral("grudzień 2026"));
    EXPECT_EQ(monthTitle({2026, 2, 1}), QStringLiteral("luty 2026"));
}

TEST(MonthlyStatistics, theMonthCanGoBackButNeverPastTheCurrentOne) {
    MonthSelection s(QDate(2026, 1, 20));
    // The selection is reduced to the first of the month, so months can be compared as dates.
    EXPECT_EQ(s.selectedMonth(), QDate(2026, 1, 1));
    EXPECT_FALSE(s.canGoNext({2026, 1, 20}));
    // In the current month next does nothing, even when it is called without asking canGoNext.
    // Today is passed in by the caller, so the limit moves with the calendar.
    s.next({2026, 1, 20});
    EXPECT_EQ(s.selectedMonth(), QDate(2026, 1, 1));
    s.previous();
    // Going back from January crosses into December of the year before.
    EXPECT_EQ(s.selectedMonth(), QDate(2025, 12, 1));
    EXPECT_TRUE(s.canGoNext({2026, 1, 20}));
    s.next({2026, 1, 20});
    EXPECT_EQ(s.selectedMonth(), QDate(2026, 1, 1));
}

struct CsvFixture {
    core::RecordList<core::Customer> customers;
    core::RecordList<core::Order> orders;
};

CsvFixture csvFixture() {
    core::Customer quoted;
    quoted.id = QStringLiteral("c1");
    // Holds both characters that matter to the format: the quote, which has to be doubled, and the
    // semicolon, which separates cells.
    quoted.name = QStringLiteral("Stal \"Nowak\"; Sp. z o.o.");
    core::Customer formula;
    formula.id = QStringLiteral("c2");
    // A name that a spreadsheet would run as a formula when the file is opened.
    formula.name = QStringLiteral("=HYPERLINK(\"http://x\")");
    core::Order first = released("ZL/2026/0007", "c1", QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
    first.areaM2 = 12.5;
    first.revenueGross = 1230.0;
    first.powderCost = 100.0;
    first.energyCost = 50.25;
    first.laborCost = 200.0;
    // The number starts with a plus sign and needs guarding too. The costs exceed the revenue,
    // which gives a negative profit: 10 - 22.5 = -12.5.
    core::Order loss = released("+48", "c2", QDateTime(QDate(2026, 3, 31), QTime(23, 59)));
    loss.areaM2 = 1.0;
    loss.revenueGross = 10.0;
    loss.otherCost = 22.5;
    core::Order internal = released("WEW/3", "", QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
    internal.isInternal = true;
    internal.areaM2 = 3.0;
    return {{quoted, formula}, {first, loss, internal}};
}

TEST(MonthlyReportCsv, isWrittenByteForByteWithQuotedAndGuardedCells) {
    const CsvFixture f = csvFixture();
    // The file starts with the UTF-8 byte order mark, rows are joined by CRLF, and none follows
    // the last row. The header's literal is split after \xB3 because a hex escape takes in every
    // hex digit behind it and would swallow the d. An apostrophe guards texts that start like a
    // formula, while the number -12.50 is left alone so that it can still be calculated with.
    const QByteArray expected =
        "\xEF\xBB\xBF"
        "\"Zlecenie\";\"Klient\";\"Data wydania\";\"m2\";\"Przych\xC3\xB3"
        "d brutto\";"
        "\"Koszty\";\"Zysk brutto\"\r\n"
        "\"ZL/2026/0007\";\"Stal \"\"Nowak\"\"; Sp. z o.o.\";\"05.03.2026\";\"12.50\";"
        "\"1230.00\";\"350.25\";\"879.75\"\r\n"
        "\"'+48\";\"'=HYPERLINK(\"\"http://x\"\")\";\"31.03.2026\";\"1.00\";\"10.00\";"
        "\"22.50\";\"-12.50\"\r\n"
        "\"WEW/3\";\"\";\"01.03.2026\";\"3.00\";\"0.00\";\"0.00\";\"0.00\"";
    EXPECT_EQ(monthlyReportCsv(f.customers, f.orders), expected);
    // Without orders the report is the header row alone, again with no line break at its end.
    EXPECT_EQ(monthlyReportCsv({}, {}),
              QByteArray("\xEF\xBB\xBF\"Zlecenie\";\"Klient\";\"Data wydania\";\"m2\";"
                         "\"Przych\xC3\xB3"
                         "d brutto\";\"Koszty\";\"Zysk brutto\""));
    EXPECT_EQ(monthlyReportFileName({2026, 3, 1}), QStringLiteral("raport_2026_03.csv"));
    EXPECT_EQ(csvQuoteField(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
    EXPECT_DOUBLE_EQ(orderGrossProfit(f.orders[1]), -12.5);
    for (const char* plain : {"Kowalski", "", "Zakład 'A'"})
        EXPECT_EQ(guardSpreadsheetText(QString::fromUtf8(plain)), QString::fromUtf8(plain));
    // Besides the four formula signs, a leading tab or carriage return is guarded too; a text with
    // none of these in front passes unchanged.
    for (const char* risky : {"=1+1", "+1", "-1", "@SUM(A1)", "\tx", "\rx"})
        EXPECT_EQ(guardSpreadsheetText(QString::fromUtf8(risky)),
                  QStringLiteral("'") + QString::fromUtf8(risky));
}

class MonthlyScreenTest : public test::WorkspaceTest {
protected:
    void SetUp() override {
        WorkspaceTest::SetUp();
        const CsvFixture f = csvFixture();
        // Fills the state before a screen is built. The three orders were collected in March 2026,
        // which the fixture has to have as its current month, since a new screen starts there.
        state->change([&](core::AppData& d) {
            d.customers = f.customers;
            d.orders = f.orders;
        });
    }
    QString snackText(QWidget& screen) const { return screen.findChild<ui::SnackBar*>()->text(); }
    korvina::test::FakeDirectories directories;
};

// Runs the export twice, once over an existing file and once where the name cannot be used, and
// compares the folder's contents after both.
TEST_F(MonthlyScreenTest, theExportReplacesTheMonthsFileAndAFailedWriteSaysSoAndLosesNothing) {
    MonthlyStatisticsScreen screen(*state, &directories);
    const QString folder = core::appPrivateDirectory(directories);
    const QString path = QDir(folder).filePath(QStringLiteral("raport_2026_03.csv"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an earlier, longer report that must not survive in part");
    }
    // exportMonth returns the path it wrote, or an empty string when writing failed.
    EXPECT_EQ(screen.exportMonth(), path);
    EXPECT_EQ(snackText(screen), QStringLiteral("Raport zapisany: ") + path);
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), monthlyReportCsv(state->data().customers, state->data().orders));
    written.close();
    // The folder holds this one file, so no temporary file may stay behind from replacing the old
    // report.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"raport_2026_03.csv"});

    // A month whose name is taken by a folder cannot be written; the folder stays as it was.
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("raport_2026_02.csv/inside")));
    screen.findChild<QPushButton*>(QStringLiteral("monthPrevious"))->click();
    settle();
    EXPECT_EQ(screen.selection().selectedMonth(), QDate(2026, 2, 1));
    EXPECT_EQ(screen.exportMonth(), QString());
    EXPECT_EQ(snackText(screen), QStringLiteral("Nie udało się zapisać raportu."));
    EXPECT_TRUE(QDir(folder).exists(QStringLiteral("raport_2026_02.csv/inside")));
    // The failed export leaves no partial file, and the March report is still there.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"raport_2026_03.csv"});
}

TEST_F(MonthlyScreenTest, theNextMonthButtonIsOffInTheCurrentMonthAndTheFiguresFollowTheState) {
    MonthlyStatisticsScreen screen(*state, &directories);
    // Looks the button up anew on every call, because a rebuild replaces it and a pointer kept
    // from before would dangle.
    const auto next = [&] { return screen.findChild<QPushButton*>(QStringLiteral("monthNext")); };
    EXPECT_FALSE(next()->isEnabled());
    EXPECT_EQ(screen.findChildren<QWidget*>(QStringLiteral("releasedOrder")).size(), 3);
    screen.findChild<QPushButton*>(QStringLiteral("monthPrevious"))->click();
    settle();
    EXPECT_TRUE(next()->isEnabled());
    // February has no released orders, so a label takes the place of the rows.
    QLabel* empty = screen.findChild<QLabel*>(QStringLiteral("noReleasedOrders"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text(), QStringLiteral("Brak wydanych zleceń w wybranym miesiącu."));
    EXPECT_EQ(screen.findChild<QLabel*>(QStringLiteral("monthTitle"))->text(),
              QStringLiteral("luty 2026"));
    next()->click();
    settle();
    // Removes the internal order without touching the screen; the row count drops from 3 to 2
    // because the screen follows the state by itself, once the queued rebuild has run.
    state->change([](core::AppData& d) { d.orders.removeLast(); });
    settle();
    EXPECT_EQ(screen.findChildren<QWidget*>(QStringLiteral("releasedOrder")).size(), 2);
}

}  // namespace
}  // namespace korvina::production
