// The production export: the batch CSV byte for byte, the JSON, and the file the centre writes.
#include "app/production/production_export.h"
#include "app/platform/app_error.h"
#include "app/production/production_centre.h"
#include "tests/production/production_fixture.h"
#include "tests/support/fake_platform.h"
#include "tests/support/wait.h"

#include <QFile>

#include <gtest/gtest.h>

namespace korvina::production {
namespace {

using test::WorkspaceTest;

const QByteArray kHeader =
    "\"Partia\";\"Zlecenie\";\"Stanowisko\";\"Etap\";\"Sztuki\";\"Termin\";\"Plan minut\";"
    "\"Wykonanie minut\";\"Plan kg\";\"Wykonanie kg\";\"Dobre\";\"Poprawki\";\"Braki\";"
    "\"Wydane\"";

TEST(CsvCell, guardsEveryFormulaStartAndDoublesQuotes) {
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("=SUM(A1)"), QStringLiteral("\"'=SUM(A1)\"")},
        {QStringLiteral("+48 600"), QStringLiteral("\"'+48 600\"")},
        {QStringLiteral("-3.0"), QStringLiteral("\"'-3.0\"")},
        {QStringLiteral("@A1"), QStringLiteral("\"'@A1\"")},
        {QStringLiteral("\tx"), QStringLiteral("\"'\tx\"")},
        {QStringLiteral("\rx"), QStringLiteral("\"'\rx\"")},
        {QStringLiteral(" =1"), QStringLiteral("\" =1\"")},
        {QStringLiteral("a=b"), QStringLiteral("\"a=b\"")},
        {QStringLiteral("=\"x\""), QStringLiteral("\"'=\"\"x\"\"\"")},
        {QStringLiteral("P\"1;2"), QStringLiteral("\"P\"\"1;2\"")},
        {QString(), QStringLiteral("\"\"")},
    };
    for (const auto& [value, cell] : cases)
        EXPECT_EQ(csvCellWithFormulaGuard(value), cell) << value.toStdString();
}

TEST(CsvCell, numbersAreTheShortestTextWithADecimalPoint) {
    const std::vector<std::pair<double, const char*>> cases = {
        {12, "12.0"}, {2.5, "2.5"},   {0, "0.0"},
        {0.1, "0.1"}, {-0.5, "-0.5"}, {1e21, "1000000000000000000000.0"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(exportNumberText(value), QString::fromLatin1(text)) << text;
}

class ExportTest : public WorkspaceTest {
protected:
    void putBatches() {
        put(QStringLiteral("line-1"), kind::resource, {{"name", "Linia 1"}});
        put(QStringLiteral("batch-a"), kind::batch,
            {{"code", "=SUM(A1)"},
             {"orderId", "order-1"},
             {"resourceId", "line-1"},
             {"status", "running"},
             {"quantity", 10},
             {"plannedStart", "2026-03-03T08:00:00.000"},
             {"plannedMinutes", 90.0},
             {"actualMinutes", 2.5},
             {"plannedPowderKg", 1.25},
             {"goodQty", 9},
             {"reworkQty", 1}});
        put(QStringLiteral("batch-b"), kind::batch,
            {{"code", "P\"2"},
             {"orderId", "gone"},
             {"resourceId", "gone"},
             {"status", "odd"},
             {"quantity", 1},
             {"plannedMinutes", -3}});
    }
    QByteArray csv() const { return exportBatchesCsv(productionRecordContext(ws())).toUtf8(); }
};

TEST_F(ExportTest, withoutBatchesTheCsvIsTheMarkAndTheHeaderWithoutALineBreak) {
    EXPECT_EQ(csv(), QByteArray("\xEF\xBB\xBF") + kHeader);
}

TEST_F(ExportTest, theBatchCsvIsWrittenByteForByte) {
    putBatches();
    const QByteArray expected =
        QByteArray("\xEF\xBB\xBF") + kHeader + "\r\n" +
        "\"'=SUM(A1)\";\"ZL/2026/0001\";\"Linia 1\";\"W realizacji\";\"10.0\";"
        "\"2026-03-03T08:00:00.000\";\"90.0\";\"2.5\";\"1.25\";\"0.0\";\"9.0\";\"1.0\";\"0.0\";"
        "\"0.0\"\r\n"
        "\"P\"\"2\";\"\";\"\";\"\";\"1.0\";\"\";\"'-3.0\";\"0.0\";\"0.0\";\"0.0\";\"0.0\";\"0.0\";"
        "\"0.0\";\"0.0\"";
    EXPECT_EQ(csv(), expected);
}

TEST_F(ExportTest, aNumberKeyHoldingTextEndsTheExport) {
    put(QStringLiteral("batch-a"), kind::batch, {{"code", "P-1"}, {"quantity", "dużo"}});
    EXPECT_THROW((void)csv(), AppError);
}

TEST_F(ExportTest, theJsonIsCompactInKeyOrderAndHoldsCostsOnlyForThoseWhoSeeThem) {
    put(QStringLiteral("line-1"), kind::resource, {{"name", "Linia 1"}});
    put(QStringLiteral("cost-1"), kind::cost, {{"plannedCost", 12.5}});
    const QDateTime at(QDate(2026, 3, 3), QTime(13, 5, 7, 42), Qt::UTC);
    const QString head =
        QStringLiteral("{\"companyId\":\"") + test::kCompany +
        QStringLiteral("\",\"exportedAt\":\"2026-03-03T13:05:07.042Z\",\"records\":[");
    const QString line = QStringLiteral(
        "{\"id\":\"line-1\",\"kind\":\"resource\",\"data\":{\"name\":\"Linia 1\"},"
        "\"revision\":1,\"generation\":1}");
    const QString owner = exportProductionJson(productionRecordContext(ws()), at);
    EXPECT_TRUE(owner.startsWith(head + line)) << owner.toStdString();
    const json::value parsed = base::parseJson(owner.toUtf8());
    const json::array& records = parsed.at("records").as_array();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].at("kind"), "cost");

    member(true, false, false, false);
    EXPECT_EQ(exportProductionJson(productionRecordContext(ws()), at),
              head + line + QStringLiteral("]}"));
}

TEST_F(ExportTest, theCentreWritesTheChosenFileWholeAndNothingWhenCancelled) {
    putBatches();
    korvina::test::FakeFileDialogs files;
    ProductionCentre centre(ws());
    const auto choose = [](std::optional<QString> answer) {
        return [answer]() -> QCoro::Task<std::optional<QString>> { co_return answer; };
    };
    const QString path = m_dir.filePath(QStringLiteral("out.csv"));

    korvina::test::waitFor(centre.exportData(choose(std::nullopt), &files));
    EXPECT_TRUE(files.titles.isEmpty());  // no choice, no save dialog

    files.answers.push_back(std::nullopt);
    korvina::test::waitFor(centre.exportData(choose(kExportJson), &files));
    EXPECT_EQ(files.titles.size(), 1);
    EXPECT_TRUE(QDir(m_dir.path()).entryList({QStringLiteral("*.json")}).isEmpty());

    files.answers.push_back(path);
    korvina::test::waitFor(centre.exportData(choose(kExportCsv), &files));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), csv());
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".tmp")));
    EXPECT_FALSE(centre.isBusy());
}

TEST(ExportFileName, isTheMillisecondsAndTheFormat) {
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(1772543107042, Qt::UTC);
    EXPECT_EQ(exportFileName(at, kExportCsv),
              QStringLiteral("Korvina-produkcja-1772543107042.csv"));
}

}  // namespace
}  // namespace korvina::production
