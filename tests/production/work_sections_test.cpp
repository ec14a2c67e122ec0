// What the sections "Plan pracy", "Partie i QR", "Jakość" and "Zmiany i przestoje" show, the
// scan, the recipe of a batch, and a batch that would hold more pieces than its order.
#include "app/production/work_sections.h"
#include "app/platform/app_error.h"
#include "app/production/batch_codes.h"
#include "app/production/production_centre.h"
#include "app/production/production_centre_screen.h"
#include "tests/production/production_fixture.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace korvina::production {
namespace {

using test::WorkspaceTest;

// Keeps the order of the cards, so comparing the result checks the sorting as well as which
// records are listed.
QStringList idsOf(const SectionContent& s) {
    QStringList ids;
    for (const RecordCard& c : s.cards) ids << c.recordId;
    return ids;
}

// A disabled button is marked "(off)", so one comparison covers which buttons there are, their
// order and whether they can be pressed.
QStringList actionsOf(const RecordCard& c) {
    QStringList labels;
    for (const CardAction& a : c.actions)
        labels << a.label + (a.enabled ? QString() : QStringLiteral(" (off)"));
    return labels;
}

// Three batches that differ where a card has to choose: A is running and complete, B is released
// with a recipe snapshot and an unreadable date, and C names an order that does not exist and a
// status outside the known ones.
class BatchesTest : public WorkspaceTest {
protected:
    // By id the batches would sort B, C, A. The search expects A, B, C, the order in which they
    // are put, so a list sorted by id would be noticed.
    static constexpr const char* kBatchA = "9b2c0e6a-1f3d-4c5e-8a7b-2d4e6f8a0b1c";
    static constexpr const char* kBatchB = "1a2b3c4d-5e6f-4a1b-8c2d-3e4f5a6b7c8d";
    static constexpr const char* kBatchC = "2b3c4d5e-6f7a-4b2c-9d3e-4f5a6b7c8d9e";
    void SetUp() override {
        WorkspaceTest::SetUp();
        // No batch uses order-2. A and B both belong to order-1, so searching for that order's
        // number has to find the two of them.
        state->change([](core::AppData& d) {
            core::Order other;
            other.id = QStringLiteral("order-2");
            other.number = QStringLiteral("ZL/2026/0002");
            d.orders.push_back(other);
        });
        // The good count is deliberately not whole, and the rejected and released counts are left
        // out, so the card has to deal with both.
        put(QString::fromLatin1(kBatchA), kind::batch,
            {{"code", "P-12345678"},
             {"orderId", "order-1"},
             {"status", "running"},
             {"quantity", 12.0},
             {"plannedStart", "2026-03-03T08:00:00.000"},
             {"goodQty", 9.7},
             {"reworkQty", 1},
             {"notes", "Uwaga na krawędzie"}});
        put(QString::fromLatin1(kBatchB), kind::batch,
            {{"code", "P-2"},
             {"orderId", "order-1"},
             {"status", "released"},
             {"quantity", 3},
             {"plannedStart", "bad"},
             {"recipeSnapshot", "{\"name\":\"RAL 9005\"}"}});
        put(QString::fromLatin1(kBatchC), kind::batch,
            {{"code", "Q-9"}, {"orderId", "gone"}, {"status", "odd"}, {"quantity", 1}});
    }
    // The section gets its query already in lower case, the form in which ProductionCentre keeps
    // its search text.
    SectionContent search(const QString& q) const {
        return batchesSection(productionRecordContext(ws()), q.toLower());
    }
};

TEST_F(BatchesTest, theSearchFindsByCodeOrderNumberAndTheShopsLabelInAnyCase) {
    const QString a = QString::fromLatin1(kBatchA);
    const QString b = QString::fromLatin1(kBatchB);
    const QString c = QString::fromLatin1(kBatchC);
    const QString label = buildBatchQrPayload(test::kCompany, a);
    // Names the same batch under another company, so only the company part can make it fail.
    const QString foreign =
        buildBatchQrPayload(QStringLiteral("3f2504e0-4f89-11d3-9a0c-0305e82c3301"), a);
    // "zlecenie" finds only C, whose missing order is shown under that general word, while A and B
    // show their order number. The last three codes all contain A's full id and still find
    // nothing: a label with an extra part, one of another company and one without a company are
    // not searched as loose text.
    const std::vector<std::pair<QString, QStringList>> cases = {
        {QString(), {a, b, c}},
        {QStringLiteral("p-1234"), {a}},
        {QStringLiteral("ZL/2026/0001"), {a, b}},
        {QStringLiteral("zlecenie"), {c}},
        {label, {a}},
        {label.toLower(), {a}},
        {label + QStringLiteral(":x"), {}},
        {foreign, {}},
        {QStringLiteral("kb1:") + a, {}},
    };
    for (const auto& [q, expected] : cases) {
        const SectionContent s = search(q);
        EXPECT_EQ(idsOf(s), expected) << q.toStdString();
        if (expected.isEmpty())
            EXPECT_EQ(s.notice,
                      QStringLiteral("Brak pasującej partii. Sprawdź kod i wybraną lakiernię."));
    }
    // With no batches stored the notice says that none has been created, instead of blaming the
    // search.
    ws().edit([](core::WorkspaceData& d) { d.records.clear(); });
    EXPECT_EQ(search(QString()).notice, QStringLiteral("Nie utworzono jeszcze partii."));
}

TEST_F(BatchesTest, aCardShowsWholePiecesAndOnlyTheButtonsItsBatchAndTheMemberAllow) {
    const SectionContent s = search(QString());
    ASSERT_EQ(s.cards.size(), 3);
    const RecordCard& running = s.cards[0];
    EXPECT_EQ(running.title, QStringLiteral("P-12345678 • ZL/2026/0001"));
    // Pieces are cut to whole numbers, not rounded, so 9.7 good pieces show as 9 and 12.0 as 12.
    // Counts that are not stored show as 0.
    EXPECT_EQ(running.body, QStringLiteral("W realizacji • 12 szt. • 03.03.2026\n"
                                           "Dobre: 9 • poprawki: 1 • braki: 0 • wydane: 0\n"
                                           "Uwaga na krawędzie"));
    EXPECT_TRUE(running.showsEdit);
    EXPECT_TRUE(running.editable);
    // A has no recipe snapshot and therefore no recipe button; B, which has one, gets it as the
    // first button.
    EXPECT_EQ(actionsOf(running), (QStringList{"Etykieta QR", "Kontrola jakości"}));

    const RecordCard& released = s.cards[1];
    // Release takes the edit button off the card altogether, whereas a member without the right to
    // edit gets a card that is not editable.
    EXPECT_FALSE(released.showsEdit);
    // The start "bad" cannot be read as a date, so a dash stands in its place and the rest of the
    // card is still built.
    EXPECT_TRUE(released.body.startsWith(QStringLiteral("Wydana • 3 szt. • —\n")));
    EXPECT_EQ(actionsOf(released),
              (QStringList{"Receptura partii", "Etykieta QR", "Kontrola jakości"}));

    // A missing order gives way to a general word, and an unknown status is shown just as it is
    // stored.
    EXPECT_EQ(s.cards[2].title, QStringLiteral("Q-9 • Zlecenie"));
    EXPECT_TRUE(s.cards[2].body.startsWith(QStringLiteral("odd • 1 szt.")));

    // This member may read but not change: the label can still be opened, while the button that
    // would add a check stays visible but disabled.
    member(true, false, true, true);
    const RecordCard reader = search(QString()).cards[0];
    EXPECT_FALSE(reader.editable);
    EXPECT_EQ(actionsOf(reader), (QStringList{"Etykieta QR", "Kontrola jakości (off)"}));
}

TEST_F(BatchesTest, aScanLeavesTheShopsBatchAloneOrSaysTheCodeLeadsNowhere) {
    const QString a = QString::fromLatin1(kBatchA);
    ProductionCentre centre(ws());
    QSignalSpy snacks(&centre, &ProductionCentre::snack);
    centre.setBatchSearch(QStringLiteral("P-2"));
    // A scan counts only while the batches section is shown. Here the search typed before it
    // stays, in lower case.
    centre.applyScannedCode(buildBatchQrPayload(test::kCompany, a));
    EXPECT_EQ(centre.batchSearch(), QStringLiteral("p-2"));  // another section is shown

    centre.setSection(section::Batches);
    // The leading space keeps the code from being taken as a label, so it is searched as ordinary
    // text and put in lower case with the space left in.
    centre.applyScannedCode(QStringLiteral(" ") + buildBatchQrPayload(test::kCompany, a));
    EXPECT_EQ(centre.batchSearch(), QStringLiteral(" kb1:") + test::kCompany + ':' + a);
    // A valid label of this company sets the search to the bare batch id, which leaves only that
    // batch in the list.
    centre.applyScannedCode(buildBatchQrPayload(test::kCompany, a));
    EXPECT_EQ(centre.batchSearch(), a);
    EXPECT_EQ(centre.batchSearchField(), QStringLiteral("P-2"));  // the field keeps the typing
    EXPECT_EQ(idsOf(centre.content(section::Batches)), QStringList{a});

    // A record that exists but is a station, so a label pointing to it has a known id of the wrong
    // kind.
    put(QStringLiteral("7c6b5a4f-3e2d-4c1b-8a9f-0e1d2c3b4a59"), kind::resource, {{"name", "L"}});
    // Another company, a record that is not a batch, an id nobody has and a malformed label: each
    // keeps the current search and adds one message. The total of four also shows that the earlier
    // scans raised none.
    for (const QString& code :
         {buildBatchQrPayload(QStringLiteral("3f2504e0-4f89-11d3-9a0c-0305e82c3301"), a),
          buildBatchQrPayload(test::kCompany,
                              QStringLiteral("7c6b5a4f-3e2d-4c1b-8a9f-0e1d2c3b4a59")),
          buildBatchQrPayload(test::kCompany,
                              QStringLiteral("00000000-0000-4000-8000-000000000000")),
          QStringLiteral("KB1:x")}) {
        centre.applyScannedCode(code);
        EXPECT_EQ(centre.batchSearch(), a) << code.toStdString();
    }
    EXPECT_EQ(snacks.size(), 4);
    EXPECT_EQ(snacks.front().front().toString(), message::noBatchForCode);

    // Text that is not a label at all is no error and simply becomes the new search.
    centre.applyScannedCode(QStringLiteral("ZL/2026/0001"));
    EXPECT_EQ(centre.batchSearch(), QStringLiteral("zl/2026/0001"));
    // A scan that ended without a code changes nothing.
    centre.applyScannedCode(std::nullopt);
    EXPECT_EQ(centre.batchSearch(), QStringLiteral("zl/2026/0001"));
}

TEST_F(BatchesTest, typingInTheSearchFieldNarrowsTheListAndTheFieldKeepsTheTyping) {
    ProductionCentreScreen screen(ws(), nullptr);
    screen.resize(1200, 800);
    screen.show();
    screen.centre().setSection(section::Batches);
    QApplication::processEvents();
    auto* field = screen.findChild<QLineEdit*>(QStringLiteral("batchSearch"));
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, QStringLiteral("Q-"));
    QApplication::processEvents();
    // processEvents alone does not carry out deleteLater here, so the deletions are sent
    // explicitly. Otherwise the old page's field and labels could still be found below.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the page replaced
    // Looked up again because the earlier pointer may belong to the page that has just been
    // deleted.
    field = screen.findChild<QLineEdit*>(QStringLiteral("batchSearch"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QStringLiteral("Q-"));
    EXPECT_EQ(screen.centre().batchSearch(), QStringLiteral("q-"));
    EXPECT_EQ(idsOf(screen.centre().content(section::Batches)), QStringList{kBatchC});
    QStringList titles;
    // Searches every label on the screen and keeps those shaped like a card title, so a card left
    // over from the unfiltered list would show up as a second title.
    for (const QLabel* label : screen.findChildren<QLabel*>())
        if (label->text().contains(QStringLiteral(" • Zlecenie")) ||
            label->text().contains(QStringLiteral(" • ZL/")))
            titles << label->text();
    EXPECT_EQ(titles, QStringList{"Q-9 • Zlecenie"});
}

TEST(BatchRecipe, showsTheSnapshotAndAMalformedOneAsUnreadable) {
    EXPECT_EQ(batchRecipeText(
                  QStringLiteral("{\"name\":\"RAL 9005 mat\",\"version\":3,\"approvedBy\":\"Jan\","
                                 "\"instructions\":\"180 °C, 12 min\"}")),
              QStringLiteral("RAL 9005 mat • wersja 3\nZatwierdził: Jan\n180 °C, 12 min"));
    // Broken JSON is not the only unreadable case: an array, a string and null are valid JSON but
    // no recipe object, and empty text is refused the same way.
    for (const char* snapshot : {"{", "[1]", "\"x\"", "", "null", "{\"name\":}"})
        EXPECT_EQ(batchRecipeText(QString::fromUtf8(snapshot)), message::unreadableRecipe)
            << snapshot;
}

TEST_F(WorkspaceTest, theDayPlanSumsLiveBatchesOfTheLocalDayAndGroupsWaitingColours) {
    put(QStringLiteral("line-1"), kind::resource, {{"name", "Piec"}, {"capacityMinutes", 480}});
    // A capacity of zero would make the share of used time a division by zero, so this station has
    // to come out as 0.0.
    put(QStringLiteral("line-2"), kind::resource, {{"name", "Kabina"}, {"capacityMinutes", 0}});
    const auto batch = [&](const char* id, const char* line, const char* at, double minutes,
                           const char* status) {
        put(QString::fromLatin1(id), kind::batch,
            {{"code", id},
             {"resourceId", line},
             {"plannedStart", at},
             {"plannedMinutes", minutes},
             {"status", status}});
    };
    // Only b-1 and b-2 count towards 3 March: 300 + 200 = 500 minutes. b-3 is cancelled, b-4
    // starts ten minutes after midnight on the next day, and b-5 has no readable date and so
    // belongs to no day.
    batch("b-1", "line-1", "2026-03-03T06:00:00.000", 300, "planned");
    batch("b-2", "line-1", "2026-03-03T23:30:00.000", 200, "running");
    batch("b-3", "line-1", "2026-03-03T09:00:00.000", 999, "cancelled");
    batch("b-4", "line-1", "2026-03-04T00:10:00.000", 50, "planned");
    batch("b-5", "line-1", "kiedyś", 70, "planned");
    state->change([](core::AppData& d) {
        d.orders.clear();
        const auto order = [&](const char* colour, int pieces, core::OrderStatus status) {
            core::Order o;
            o.id = QString::number(d.orders.size());
            o.ralColor = QString::fromUtf8(colour);
            o.quantity = pieces;
            o.status = status;
            d.orders.push_back(o);
        };
        // The two accepted orders in RAL 9005 add up to 5 + 3 = 8 pieces, and the one without a
        // colour gets a group of its own. Painted and collected orders no longer wait, so their
        // colours must not appear.
        order("RAL 9005", 5, core::OrderStatus::accepted);
        order("", 2, core::OrderStatus::accepted);
        order("RAL 9005", 3, core::OrderStatus::accepted);
        order("RAL 3020", 4, core::OrderStatus::painted);
        order("RAL 7016", 4, core::OrderStatus::collected);
    });
    const SectionContent s = planningSection(productionRecordContext(ws()), QDate(2026, 3, 3));
    EXPECT_EQ(s.dayButton, QStringLiteral("03.03.2026"));
    EXPECT_TRUE(s.banner.isEmpty());
    ASSERT_EQ(s.loads.size(), 2);
    EXPECT_EQ(s.loads[0].line, QStringLiteral("500 / 480 min • przekroczony plan"));
    // 500 of 480 minutes would be more than a full bar, so the fraction stops at 1.0 and the
    // separate flag tells that the plan is exceeded.
    EXPECT_DOUBLE_EQ(s.loads[0].fraction, 1.0);
    EXPECT_TRUE(s.loads[0].over);
    EXPECT_EQ(s.loads[1].line, QStringLiteral("0 / 0 min"));
    EXPECT_DOUBLE_EQ(s.loads[1].fraction, 0.0);
    EXPECT_EQ(s.chips, (QStringList{"RAL 9005 • 8 szt.", "Bez RAL • 2 szt."}));
    EXPECT_TRUE(s.secondNotice.isEmpty());
    EXPECT_EQ(idsOf(s), (QStringList{"b-1", "b-2", "b-3"}));  // the cancelled one is listed

    // Stored under the same id, so it replaces the 200 minutes: 300 + 180.5 = 480.5. Rounding up
    // keeps the text from reading "480 / 480" beside a warning that the plan is exceeded.
    batch("b-2", "line-1", "2026-03-03T23:30:00.000", 180.5, "running");
    const auto load = [&] {
        return stationLoad(productionRecordContext(ws()), *ws().data().records.find("line-1"),
                           QDate(2026, 3, 3));
    };
    EXPECT_EQ(load().line, QStringLiteral("481 / 480 min • przekroczony plan"));  // 480.5 up
    // Exactly 480 minutes fill the station without exceeding it, so the warning goes away.
    batch("b-2", "line-1", "2026-03-03T23:30:00.000", 180, "running");
    EXPECT_EQ(load().line, QStringLiteral("480 / 480 min"));

    // With neither stations nor orders left, each half of the plan has its own text: the banner
    // names the section for lines and stations, and the second notice speaks of the orders.
    ws().edit([](core::WorkspaceData& d) { d.records.clear(); });
    state->change([](core::AppData& d) { d.orders.clear(); });
    const SectionContent empty = planningSection(productionRecordContext(ws()), QDate(2026, 3, 3));
    EXPECT_TRUE(empty.banner.contains(QStringLiteral("„Linie i stanowiska”")));
    EXPECT_EQ(empty.secondNotice, QStringLiteral("Brak przyjętych zleceń."));
}

TEST_F(WorkspaceTest, reportsComeNewestFirstBeforeStoppagesWithTheirWholeMinutes) {
    put(QStringLiteral("line-1"), kind::resource, {{"name", "Piec"}});
    put(QStringLiteral("s-a"), kind::shift,
        {{"day", "2027-03-03T06:00:00.000"}, {"name", "Ranna"}, {"author", "Ola"}});
    put(QStringLiteral("s-b"), kind::shift,
        {{"day", "2027-03-03T14:00:00.000"},
         {"name", "Popołudniowa"},
         {"author", "Jan"},
         {"notes", "Spokojnie"},
         {"issues", "Filtr"},
         {"nextShift", "Wymienić"}});
    put(QStringLiteral("d-a"), kind::downtime,
        {{"resourceId", "line-1"},
         {"start", "2027-03-03T10:00:00.000"},
         {"end", "2027-03-03T11:29:59.000"},
         {"reason", "Awaria"}});
    put(QStringLiteral("d-b"), kind::downtime,
        {{"resourceId", "gone"},
         {"start", "2027-03-03T12:00:00.000"},
         {"end", "2027-03-03T12:15:00.000"},
         {"reason", "Prąd"}});
    const SectionContent s = shiftsSection(productionRecordContext(ws()));
    // Each group runs from newest to oldest, but all reports stand before all stoppages: s-a from
    // 06:00 comes ahead of d-b, which began at 12:00.
    EXPECT_EQ(idsOf(s), (QStringList{"s-b", "s-a", "d-b", "d-a"}));
    EXPECT_EQ(s.cards[0].title, QStringLiteral("03.03.2027 • Popołudniowa"));
    // Issues and the note for the next shift get a heading each, while author and notes stand on
    // bare lines.
    EXPECT_EQ(s.cards[0].body,
              QStringLiteral("Jan\nSpokojnie\nProblemy: Filtr\nNastępna zmiana: Wymienić"));
    EXPECT_EQ(s.cards[3].title, QStringLiteral("Piec • Awaria"));
    // From 10:00:00 to 11:29:59 is one second short of 90 minutes, and only full minutes count,
    // hence 89. The line break at the end stays although no text follows it.
    EXPECT_EQ(s.cards[3].body, QStringLiteral("03.03.2027 • 89 min\n"));
    EXPECT_TRUE(s.cards[2].body.startsWith(QStringLiteral("03.03.2027 • 15 min")));
    ASSERT_EQ(s.tools.size(), 1);
    EXPECT_EQ(s.tools[0].label, QStringLiteral("Zapisz przestój"));

    // For a member who may only read, the stoppage button disappears altogether, while the button
    // for adding a report stays in place but disabled.
    member(true, false, true, true);
    const SectionContent reader = shiftsSection(productionRecordContext(ws()));
    EXPECT_TRUE(reader.tools.isEmpty());
    EXPECT_FALSE(reader.adds[0].enabled);
    for (const RecordCard& c : reader.cards) EXPECT_FALSE(c.editable);
}

TEST_F(WorkspaceTest, checksComeNewestFirstWithTheirBatchMeasurementsAndPhotoButton) {
    put(QStringLiteral("batch-1"), kind::batch, {{"code", "P-1"}});
    put(QStringLiteral("q-a"), kind::quality,
        {{"batchId", "batch-1"},
         {"outcome", "hold"},
         {"inspector", "Ola"},
         {"checkedAt", "2026-03-03T10:00:00.000"},
         {"measurements", json::array{80, 82.5}},
         {"powderLot", "L-7"},
         {"photoPath", "company/q-a.jpg"}});
    // q-b and q-c have no time of their own, yet both are expected ahead of q-a, in the reverse of
    // the order in which they were put.
    put(QStringLiteral("q-b"), kind::quality, {{"batchId", "gone"}, {"outcome", "accepted"}});
    put(QStringLiteral("q-c"), kind::quality, {{"batchId", "batch-1"}, {"outcome", "rework"}});
    const SectionContent s = qualitySection(productionRecordContext(ws()));
    EXPECT_EQ(idsOf(s), (QStringList{"q-c", "q-b", "q-a"}));
    EXPECT_EQ(s.cards[2].title, QStringLiteral("P-1 • Wstrzymana"));
    // Measurements are joined with commas and keep a decimal point, unlike the decimal comma and
    // semicolons accepted while typing.
    EXPECT_EQ(s.cards[2].body,
              QStringLiteral("Kontrola: Ola • 03.03.2026\nPomiary: 80, 82.5 µm\nProszek: L-7\n"));
    EXPECT_EQ(actionsOf(s.cards[2]), QStringList{"Zdjęcie"});
    // The batch of this check does not exist, so a general word takes its place in the title and
    // the outcome is still shown.
    EXPECT_EQ(s.cards[1].title, QStringLiteral("Partia • Przyjęta"));
    // Without measurements the line stays and is merely empty, which leaves two spaces before the
    // unit.
    EXPECT_TRUE(s.cards[1].body.contains(QStringLiteral("\nPomiary:  µm\n")));
    // The photo button depends on a stored photo path, and this check has none.
    EXPECT_TRUE(actionsOf(s.cards[1]).isEmpty());

    member(true, false, true, true);
    const RecordCard reader = qualitySection(productionRecordContext(ws())).cards[2];
    EXPECT_FALSE(reader.editable);
    // Looking at a photo needs no right to edit, so the button stays enabled for this member.
    EXPECT_EQ(actionsOf(reader), QStringList{"Zdjęcie"});
}

TEST_F(WorkspaceTest, aBatchThatWouldHoldMoreThanItsOrderIsRefusedAndNothingIsStored) {
    put(QStringLiteral("line-1"), kind::resource, {{"name", "Piec"}});
    // Every call tries to add a new batch and returns the refusal text, or an empty string when
    // the batch was stored.
    const auto save = [&](int pieces) -> QString {
        json::object batch = defaults(kind::batch);
        batch["quantity"] = pieces;
        try {
            korvina::test::waitFor(saveProductionRecord(ws(), kind::batch, batch, std::nullopt));
            return {};
        } catch (const AppError& e) {
            return e.userMessage();
        }
    };
    EXPECT_EQ(save(6), QString());
    // The limit applies to the sum over the order's batches: 6 + 5 = 11 is more than its ten
    // pieces, although 5 alone would fit.
    EXPECT_EQ(save(5), QStringLiteral("Suma partii przekracza ilość zlecenia."));
    // The refused batch must leave no trace. If its 5 pieces had stayed, the 4 saved next would no
    // longer fit.
    EXPECT_EQ(productionRecordsOfKind(productionRecordContext(ws()), kind::batch).size(), 1);
    EXPECT_EQ(save(4), QString());  // the order's ten pieces exactly
    // The order is now full at 6 + 4 = 10, so even a single further piece is refused and the count
    // stays at two batches.
    EXPECT_EQ(save(1), QStringLiteral("Suma partii przekracza ilość zlecenia."));
    EXPECT_EQ(productionRecordsOfKind(productionRecordContext(ws()), kind::batch).size(), 2);
}

}  // namespace
}  // namespace korvina::production
