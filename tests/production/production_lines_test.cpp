#include "app/production/production_lines.h"
#include "app/platform/app_error.h"
#include "app/production/production_centre.h"
#include "tests/production/production_fixture.h"

namespace korvina::production {
namespace {

using test::WorkspaceTest;

json::object lineReading(const QString& line, const QDateTime& at, const char* source,
                         json::object readings = {}) {
    return json::object{{"line_id", base::toJsonString(line)},
                        {"observed_at", base::toJsonString(at.toUTC().toString(Qt::ISODateWithMs))},
                        {"source", source},
                        {"status", "running"},
                        {"readings", std::move(readings)}};
}

QString expectRefusal(const QByteArray& bytes) {
    try {
        (void)parseLineEventFile(bytes);
        return {};
    } catch (const AppError& e) {
        return e.userMessage();
    }
}

TEST(LineReadings, readThroughTheirLabelsInTheMapsOrder) {
    json::object readings;
    readings["counter"] = 120;
    readings["runtime_hours"] = 1532.5;
    readings["vibration"] = 2;
    EXPECT_EQ(lineReadingsText(readings),
              QStringLiteral("Licznik sztuk: 120 • Licznik pracy (h): 1532.5 • vibration: 2"));
    EXPECT_EQ(lineReadingsText(json::array{1, 2}), QString());
    EXPECT_EQ(lineStatusLabel(QStringLiteral("changeover")), QStringLiteral("Zmiana koloru"));
    EXPECT_EQ(lineStatusLabel(QStringLiteral("exploded")), QStringLiteral("Stan nieznany"));
}

TEST(LineReadings, aGatewayReadingIsLiveWithin119SecondsEitherSide) {
    const QDateTime now(QDate(2026, 3, 3), QTime(14, 5), Qt::UTC);
    struct Case {
        int secondsAgo;
        const char* source;
        bool live;
    };
    for (const Case& c :
         {Case{119, "gateway", true}, Case{120, "gateway", false}, Case{-119, "gateway", true},
          Case{-120, "gateway", false}, Case{1, "import", false}}) {
        const json::object r =
            lineReading(QStringLiteral("l"), now.addSecs(-c.secondsAgo), c.source);
        EXPECT_EQ(isLiveReading(r, now), c.live) << c.secondsAgo << " " << c.source;
    }
    // 119.9 s still cuts to 119.
    EXPECT_TRUE(
        isLiveReading(lineReading(QStringLiteral("l"), now.addMSecs(-119900), "gateway"), now));
    json::object broken = lineReading(QStringLiteral("l"), now, "gateway");
    broken["observed_at"] = "wczoraj";
    EXPECT_FALSE(isLiveReading(broken, now));
}

TEST(LineReadings, aReadingFileMustBeOneSmallObjectOfValidText) {
    EXPECT_EQ(expectRefusal("[1,2]"), message::singleReading);
    QByteArray big = R"({"event_id":")" + QByteArray(20001 - 15, 'x') + R"("})";
    ASSERT_EQ(big.size(), 20001);
    EXPECT_EQ(expectRefusal(big), message::readingTooLarge);
    EXPECT_FALSE(expectRefusal("{\"event_id\":\"\xff\"}").isEmpty());
    EXPECT_FALSE(expectRefusal("{nie json").isEmpty());
    EXPECT_EQ(expectRefusal(R"({"event_id":"e-1","status":"running"})"), QString());
}

TEST(LineReadings, theKeyTextAddsTheAddressAndTheNotice) {
    const QString text = gatewayKeyText(json::object{{"line_id", "l"}, {"key", "abc"}},
                                        QStringLiteral("http://127.0.0.1:54321"));
    EXPECT_EQ(base::parseJson(text.toUtf8()),
              (json::object{{"line_id", "l"},
                            {"key", "abc"},
                            {"url", "http://127.0.0.1:54321"},
                            {"info", base::toJsonString(message::keyInfo)}}));
    EXPECT_FALSE(text.contains(QStringLiteral("\": ")));  // compact
    EXPECT_EQ(shareTokenOf(json::string("t1")), QStringLiteral("t1"));
    EXPECT_EQ(shareTokenOf(json::object{{"token", "t2"}}), QStringLiteral("t2"));
    EXPECT_EQ(
        orderShareLink(QStringLiteral("https://status.example.invalid/"), QStringLiteral("t1")),
        QStringLiteral("https://status.example.invalid/status-zlecenia/#t1"));
}

class LinesTest : public WorkspaceTest {};

TEST_F(LinesTest, aLineCardShowsItsConnectionStateAndTheButtonsTheMemberMayUse) {
    json::object line = defaults(kind::resource);
    line["name"] = "Linia 1";
    line["manufacturer"] = "Wagner";
    line["model"] = "X";
    line["controller"] = "S7";
    put(QStringLiteral("line-1"), kind::resource, line);
    put(QStringLiteral("line-2"), kind::resource, line);
    ws().setLineReadings(json::array{lineReading(QStringLiteral("line-1"), clock.now().addSecs(-1),
                                                 "import", json::object{{"counter", 120}})});
    const auto card = [&](const QString& id) {
        const ProductionRecordContext c = productionRecordContext(ws());
        return lineCardOf(c, ws().lineReadings(), *productionRecordById(c, id), clock.now());
    };
    const LineCard imported = card(QStringLiteral("line-1"));
    ASSERT_EQ(imported.lines.size(), 4);
    EXPECT_EQ(imported.lines[0], QStringLiteral("Wagner X • S7"));
    EXPECT_EQ(imported.lines[1],
              QStringLiteral("Odczyt archiwalny / import — brak potwierdzenia połączenia na żywo"));
    EXPECT_TRUE(imported.lines[2].startsWith(QStringLiteral("Praca • ")));
    EXPECT_TRUE(imported.lines[2].endsWith(QStringLiteral(" • źródło: Import")));
    EXPECT_EQ(imported.lines[3], QStringLiteral("Licznik sztuk: 120"));
    EXPECT_EQ(card(QStringLiteral("line-2")).lines.value(1),
              QStringLiteral("Oczekuje na podłączenie"));
    EXPECT_TRUE(imported.showsKey && imported.showsEdit && imported.showsImport);

    member(true, true, true, true);
    const LineCard editor = card(QStringLiteral("line-1"));
    EXPECT_TRUE(editor.showsImport);
    EXPECT_FALSE(editor.showsEdit || editor.showsKey);
    member(true, false, true, true);
    const LineCard reader = card(QStringLiteral("line-1"));
    EXPECT_FALSE(reader.showsImport || reader.showsEdit || reader.showsKey);
}

TEST_F(LinesTest, maintenanceFallsDueByDateOrByTheLinesHours) {
    json::object line = defaults(kind::resource);
    line["currentHours"] = 600;
    put(QStringLiteral("line-1"), kind::resource, line);
    put(QStringLiteral("line-2"), kind::resource, line);
    ws().setLineReadings(json::array{lineReading(QStringLiteral("line-1"), clock.now(), "gateway",
                                                 json::object{{"runtime_hours", 512}})});
    const QString due = QStringLiteral("Przegląd do wykonania — sprawdź termin i ostatni licznik");
    const QString planned = QStringLiteral("Zaplanowany przegląd");
    const QString yesterday = QStringLiteral("2026-03-02T14:05:00.000");
    const QString nextWeek = QStringLiteral("2026-03-10T14:05:00.000");
    struct Case {
        const char* name;
        const char* line;
        QString dueAt;
        double dueHours;
        QString completedAt;
        QString status;
    };
    const std::vector<Case> cases = {
        {"date passed", "line-1", yesterday, 0, {}, due},
        {"hours from the reading", "line-1", nextWeek, 500, {}, due},
        {"below the reading", "line-1", nextWeek, 513, {}, planned},
        {"no hour limit", "line-1", nextWeek, 0, {}, planned},
        {"hours from the manual counter", "line-2", nextWeek, 600, {}, due},
        {"done", "line-1", yesterday, 1, nextWeek, QStringLiteral("Wykonano: 10.03.2026")},
    };
    for (const Case& c : cases) {
        json::object task = defaults(kind::maintenance);
        task["resourceId"] = c.line;
        task["dueAt"] = base::toJsonString(c.dueAt);
        task["dueHours"] = c.dueHours;
        task["completedAt"] = base::toJsonString(c.completedAt);
        put(QStringLiteral("task"), kind::maintenance, task);
        const ProductionRecordContext ctx = productionRecordContext(ws());
        EXPECT_EQ(
            maintenanceStatusText(ctx, ws().lineReadings(),
                                  *productionRecordById(ctx, QStringLiteral("task")), clock.now()),
            c.status)
            << c.name;
    }
}

TEST_F(LinesTest, theAnalysisSumsTheDaysBatchesAndTheirCosts) {
    const auto batch = [&](const char* id, const char* start, const char* status, double minutes) {
        json::object b = defaults(kind::batch);
        b["code"] = id;
        b["plannedStart"] = start;
        b["status"] = status;
        b["plannedMinutes"] = minutes;
        b["actualMinutes"] = minutes + 0.4;
        b["plannedPowderKg"] = 1.005;
        b["goodQty"] = 2.9;
        put(QString::fromLatin1(id), kind::batch, b);
    };
    batch("b-late", "2026-03-03T23:30:00.000", "running", 30);
    batch("b-zone", "2026-03-03T05:00:00Z", "done", 10);
    batch("b-cancelled", "2026-03-03T10:00:00.000", "cancelled", 1000);
    batch("b-other-day", "2026-03-04T10:00:00.000", "planned", 1000);
    const auto cost = [&](const char* id, const char* batchId, double planned, double actual) {
        put(QString::fromLatin1(id), kind::cost,
            json::object{{"batchId", batchId}, {"plannedCost", planned}, {"actualCost", actual}});
    };
    cost("c-1", "b-late", 120, 130.5);
    cost("c-2", "b-cancelled", 999, 999);

    const DayAnalysis a = analysisOfDay(productionRecordContext(ws()), QDate(2026, 3, 3));
    ASSERT_EQ(a.sums.size(), 4);
    EXPECT_EQ(a.sums[0].body, QStringLiteral("Plan: 40 min • wykonanie: 41 min"));
    EXPECT_EQ(a.sums[1].body, QStringLiteral("Plan: 2.01 kg • wykonanie: 0.00 kg"));
    EXPECT_EQ(a.sums[2].body, QStringLiteral("Dobre: 5 • poprawki: 0 • braki: 0 • wydane: 0"));
    EXPECT_TRUE(
        a.sums[3].body.startsWith(QStringLiteral("Plan: 120.00 zł • wykonanie: 130.50 zł\n")));
    ASSERT_EQ(a.costs.size(), 1);
    EXPECT_EQ(a.costs[0].title, QStringLiteral("b-late"));
    EXPECT_EQ(a.costs[0].body, QStringLiteral("Plan: 120.0 zł • wykonanie: 130.5 zł"));

    const DayAnalysis empty = analysisOfDay(productionRecordContext(ws()), QDate(2026, 3, 5));
    EXPECT_EQ(empty.sums[0].body, QStringLiteral("Plan: 0 min • wykonanie: 0 min"));
    EXPECT_EQ(empty.sums[1].body, QStringLiteral("Plan: 0.00 kg • wykonanie: 0.00 kg"));

    member(true, true, true, false);
    const DayAnalysis plain = analysisOfDay(productionRecordContext(ws()), QDate(2026, 3, 3));
    EXPECT_EQ(plain.sums.size(), 3);
    EXPECT_TRUE(plain.costs.isEmpty());
}

TEST_F(LinesTest, thePortalOffersCustomerOrdersToTheOwnerOnly) {
    ProductionCentre centre(ws());
    const SectionContent owner = centre.content(section::Portal);
    ASSERT_EQ(owner.cards.size(), 1);
    EXPECT_EQ(owner.cards[0].title, QStringLiteral("ZL/2026/0001 • Brama"));
    EXPECT_EQ(owner.cards[0].actions.size(), 2);
    member(true, true, true, true);
    const SectionContent manager = centre.content(section::Portal);
    EXPECT_TRUE(manager.cards.isEmpty());
    EXPECT_EQ(manager.banner, QStringLiteral("Linki udostępnia i unieważnia właściciel."));
    state->change([](core::AppData& d) { d.orders.front().isInternal = true; });
    EXPECT_EQ(centre.content(section::Portal).notice,
              QStringLiteral("Brak zleceń klientów do udostępnienia."));
}

}  // namespace
}  // namespace korvina::production
