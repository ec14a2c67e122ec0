/*
 * Follows a production record from typed text to stored JSON through its editor, then checks which
 * photos are taken by content and how the centre limits what a member sees and runs. Most cases
 * put the records an editor refers to, open the editor, set its texts, wait for the save and read
 * the result back by the editor's record id. A failed save returns false and leaves its reason in
 * the editor's message, so result, message and stored data are checked separately. The same editor
 * can be saved again after a failure and keeps its record id.
 */
#include "app/production/record_editor.h"
#include "app/base/serial_task.h"
#include "app/platform/app_error.h"
#include "app/production/production_centre.h"
#include "tests/production/production_fixture.h"
#include "tests/support/wait.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

namespace korvina::production {
namespace {

using test::WorkspaceTest;

class EditorTest : public WorkspaceTest {
protected:
    void SetUp() override {
        WorkspaceTest::SetUp();
        // Only three fields are stored, fewer than a new station offers; the first test relies on
        // that difference.
        put(QStringLiteral("line-1"), kind::resource,
            json::object{{"name", "Linia 1"}, {"type", "line"}, {"capacityMinutes", 480}});
        put(QStringLiteral("recipe-1"), kind::recipe,
            json::object{{"name", "RAL 9005"}, {"version", "2"}});
    }
    // False means the save was refused or not fully written; the reason is then in e.message().
    bool save(RecordEditor& e) { return korvina::test::waitFor(e.save()); }
};

TEST_F(EditorTest, aNewStationOpensWithItsInputsInOrderAndItsDefaults) {
    // Without a stored record the editor starts a new one from the kind's defaults; with one, as
    // further down, it edits that record and the title changes to match.
    RecordEditor e(ws(), kind::resource, std::nullopt);
    EXPECT_EQ(e.title(), QStringLiteral("Dodaj • stanowisko"));
    QStringList labels;
    for (const QString& key : e.inputKeys()) labels << e.label(key);
    EXPECT_EQ(labels.front(), QStringLiteral("Nazwa"));
    EXPECT_EQ(labels.back(), QStringLiteral("Uwagi"));
    EXPECT_EQ(labels.size(), 12);
    EXPECT_EQ(e.inputKind(QStringLiteral("type")), InputKind::Choice);
    EXPECT_EQ(e.text(QStringLiteral("type")), QStringLiteral("manual"));
    EXPECT_EQ(e.text(QStringLiteral("capacityMinutes")), QStringLiteral("480"));

    // A batch keeps its hidden snapshot out of the inputs; a stored record read back from the
    // backend in another key order still shows its inputs in the kind's order.
    RecordEditor batch(ws(), kind::batch, std::nullopt);
    EXPECT_FALSE(batch.inputKeys().contains(QStringLiteral("recipeSnapshot")));
    // The choice of no recipe comes first, so a batch can be saved without one. The stored recipe
    // follows, labelled with its name and version.
    EXPECT_EQ(batch.options(QStringLiteral("recipeId")).front().label,
              QStringLiteral("Bez receptury"));
    EXPECT_EQ(batch.options(QStringLiteral("recipeId")).back().label,
              QStringLiteral("RAL 9005 / 2"));
    const core::WorkspaceRecord* stored = ws().data().records.find(QStringLiteral("line-1"));
    RecordEditor edit(ws(), kind::resource, *stored);
    EXPECT_EQ(edit.title(), QStringLiteral("Edytuj • stanowisko"));
    // An edited record shows inputs only for the keys it holds: three here, against twelve for a
    // new station.
    EXPECT_EQ(edit.inputKeys(), (QStringList{"name", "type", "capacityMinutes"}));
}

TEST_F(EditorTest, typedNumbersBecomeNumbersAndABadOneNamesItsInput) {
    put(QStringLiteral("batch-1"), kind::batch, defaults(kind::batch));
    RecordEditor e(ws(), kind::quality, std::nullopt, json::object{{"batchId", "batch-1"}});
    // Values are split at semicolons, spaces around them are dropped and a decimal comma is read
    // as a point, so this text becomes 60, 72.5 and 80.
    e.setText(QStringLiteral("measurements"), QStringLiteral(" 60 ; 72,5;80 "));
    // An emptied target is stored as null, while an emptied quantity in the cases below is
    // refused: whether a number may be missing depends on the input.
    e.setText(QStringLiteral("targetMin"), QStringLiteral(""));
    e.setText(QStringLiteral("targetMax"), QStringLiteral("120"));
    ASSERT_TRUE(save(e)) << e.message().value_or(QString()).toStdString();
    const json::object& d = ws().data().records.find(e.recordId())->data();
    EXPECT_EQ(d.at("measurements"), (json::array{60, 72.5, 80}));
    EXPECT_TRUE(d.at("targetMin").is_null());
    EXPECT_EQ(d.at("targetMax"), 120);
    // A whole number typed as text has to arrive as an integer and not as a floating-point value.
    EXPECT_TRUE(d.at("targetMax").is_int64());

    struct Case {
        const char* key;
        const char* typed;
        const char* message;  // "" = stored
    } cases[] = {
        {"actualPowderKg", "12,5", ""},
        {"actualPowderKg", "abc", "Nieprawidłowa wartość: Rzeczywiste zużycie (kg)"},
        {"actualPowderKg", "12,x", "Nieprawidłowa wartość: Rzeczywiste zużycie (kg)"},
        {"quantity", "", "Nieprawidłowa wartość: Liczba sztuk"},
        {"quantity", "inf", "Nieprawidłowa wartość: Liczba sztuk"},
    };
    for (const Case& c : cases) {
        // A new editor for each case, so that a message left by one refusal cannot pass for the
        // result of the next.
        RecordEditor b(ws(), kind::batch, std::nullopt);
        b.setText(QString::fromLatin1(c.key), QString::fromUtf8(c.typed));
        // An empty expected message means the save must succeed, so the comparison gives the
        // expected result of save().
        EXPECT_EQ(save(b), *c.message == 0) << c.key << " " << c.typed;
        EXPECT_EQ(b.message().value_or(QString()), QString::fromUtf8(c.message)) << c.typed;
        // Saving has to end after a refusal too, or the editor would stay locked in that state.
        EXPECT_FALSE(b.isSaving());
    }
    RecordEditor m(ws(), kind::quality, std::nullopt, json::object{{"batchId", "batch-1"}});
    // The gap between the two semicolons is a bad value and is not skipped, so the whole list is
    // refused.
    m.setText(QStringLiteral("measurements"), QStringLiteral("60;;70"));
    EXPECT_FALSE(save(m));
    EXPECT_EQ(m.message(), message::invalidValue(m.label(QStringLiteral("measurements"))));
}

TEST_F(EditorTest, aBatchTakesARecipeSnapshotOnlyWhenTheRecipeChanges) {
    RecordEditor e(ws(), kind::batch, std::nullopt);
    e.setText(QStringLiteral("recipeId"), QStringLiteral("recipe-1"));
    ASSERT_TRUE(save(e)) << e.message().value_or(QString()).toStdString();
    const QString id = e.recordId();
    // Looks the record up again on every call, so it sees what the latest save stored.
    const auto snapshot = [&] {
        return productionRecordText(*ws().data().records.find(id),
                                    QStringLiteral("recipeSnapshot"));
    };
    EXPECT_EQ(snapshot(), QStringLiteral(R"({"name":"RAL 9005","version":"2"})"));

    // The recipe moves to version 3 under the same id. The batch still names recipe-1, so saving
    // only its notes must keep the snapshot of version 2 it was made with.
    put(QStringLiteral("recipe-1"), kind::recipe,
        json::object{{"name", "RAL 9005"}, {"version", "3"}});
    RecordEditor again(ws(), kind::batch, *ws().data().records.find(id));
    again.setText(QStringLiteral("notes"), QStringLiteral("bez zmian receptury"));
    ASSERT_TRUE(save(again));
    EXPECT_EQ(snapshot(), QStringLiteral(R"({"name":"RAL 9005","version":"2"})"));

    RecordEditor none(ws(), kind::batch, *ws().data().records.find(id));
    // Choosing no recipe is a change as well, and it empties the snapshot.
    none.setText(QStringLiteral("recipeId"), QString());
    ASSERT_TRUE(save(none));
    EXPECT_EQ(snapshot(), QString());
}

TEST_F(EditorTest, aPickedMinuteIsStoredAsLocalTextWithZeroSeconds) {
    RecordEditor e(ws(), kind::shift, std::nullopt);
    // The seconds are cut off, not rounded: 14:05:59 becomes 14:05:00, and the picker later opens
    // at that same minute.
    e.setPickedDateTime(QStringLiteral("day"), QDate(2027, 3, 3), QTime(14, 5, 59));
    EXPECT_EQ(e.text(QStringLiteral("day")), QStringLiteral("2027-03-03T14:05:00.000"));
    EXPECT_EQ(e.pickerStart(QStringLiteral("day")), QDateTime(QDate(2027, 3, 3), QTime(14, 5)));
}

// The data file cannot be written (a file stands where its folder should be), then can.
TEST_F(EditorTest, aRetryAfterAFailedFileWriteReplacesTheFirstAttemptInsteadOfAddingOne) {
    // The first state is written out and disposed of before makeState sets up another one on the
    // blocked path.
    state->dataFile().flushBlocking();
    state->dispose();
    const QString folder = QDir(m_dir.path()).filePath(QStringLiteral("dane"));
    // An empty plain file named dane takes the folder's place, so dane/data.json cannot be created
    // beneath it.
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    makeState(QDir(folder).filePath(QStringLiteral("data.json")));

    RecordEditor e(ws(), kind::shift, std::nullopt);
    e.setText(QStringLiteral("name"), QStringLiteral("Ranna"));
    EXPECT_FALSE(save(e));
    EXPECT_EQ(e.message(), message::keptInMemory);
    // The failed write does not undo the change: the record stays in memory and is listed as
    // pending under the editor's id.
    ASSERT_EQ(ws().data().records.size(), 1);
    EXPECT_EQ(ws().data().pending, QStringList{e.recordId()});

    // The file has to go first, since a folder cannot be made while a file holds its name.
    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Attached after the failed attempt, so the one signal counted below belongs to the retry.
    QSignalSpy saved(&e, &RecordEditor::saved);
    EXPECT_TRUE(save(e)) << e.message().value_or(QString()).toStdString();
    EXPECT_EQ(saved.size(), 1);
    EXPECT_EQ(saved.front().front().toString(), message::savedLocally);
    ASSERT_EQ(ws().data().records.size(), 1);
    // The second save writes over the same id, which raises the generation to 2 and leaves one
    // record and one pending entry.
    EXPECT_EQ(ws().data().records.list().front().generation().value, 2);
    EXPECT_EQ(ws().data().pending, QStringList{e.recordId()});
    state->dataFile().flushBlocking();
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("data.json"))));
}

TEST(QualityPhoto, onlyAJpegOrPngByItsContentGoesIntoTheCompanyFolder) {
    // Only the leading bytes are those of the format and the rest is filler, so the check has to
    // go by the signature and cannot depend on decoding a picture.
    const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a") + QByteArray(100, 'x');
    const QByteArray jpeg = QByteArray::fromHex("ffd8ffe0") + QByteArray(100, 'x');
    const QByteArray gif = QByteArrayLiteral("GIF89a") + QByteArray(100, 'x');
    const QString c = QStringLiteral("c1");
    const QString u = QStringLiteral("u1");
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* path;  // "" = refused
        const char* type;
        QString refusal;
    };
    // An extension that fits the content is kept in lower case, so .JPEG stays .jpeg; one that
    // contradicts it is replaced, so PNG bytes named .jpg go to u1.png. A name without an image
    // extension is refused even when the bytes are an image. The size limit is inclusive: 3
    // leading bytes plus the limit less 3 is just allowed, one byte more is not.
    const std::vector<Case> cases = {
        {"kontrola.PNG", png, "c1/u1.png", "image/png", {}},
        {"kontrola.JPEG", jpeg, "c1/u1.jpeg", "image/jpeg", {}},
        {"kontrola.jpg", jpeg, "c1/u1.jpg", "image/jpeg", {}},
        {"udaje.jpg", png, "c1/u1.png", "image/png", {}},
        {"udaje.png", jpeg, "c1/u1.jpg", "image/jpeg", {}},
        {"animacja.png", gif, "", "", message::photoNotImage},
        {"skrypt.svg", png, "", "", message::photoNotImage},
        {"bez_rozszerzenia", jpeg, "", "", message::photoNotImage},
        {"granica.jpg",
         QByteArray::fromHex("ffd8ff") + QByteArray(kMaxQualityPhotoBytes - 3, 'x'),
         "c1/u1.jpg",
         "image/jpeg",
         {}},
        {"za_duze.jpg", QByteArray::fromHex("ffd8ff") + QByteArray(kMaxQualityPhotoBytes - 2, 'x'),
         "", "", message::photoTooLarge},
    };
    // A case that goes the wrong way fails in either branch: an upload that should be refused does
    // not match the empty path, and a refusal that should be an upload finds its path not empty.
    for (const Case& k : cases) {
        try {
            const QualityPhotoUpload up =
                checkQualityPhoto(QString::fromUtf8(k.name), k.bytes, c, u);
            EXPECT_EQ(up.path, QString::fromUtf8(k.path)) << k.name;
            EXPECT_EQ(up.contentType, QString::fromUtf8(k.type)) << k.name;
        } catch (const AppError& e) {
            EXPECT_EQ(e.userMessage(), k.refusal) << k.name;
            EXPECT_EQ(*k.path, 0) << k.name;
        }
    }
}

TEST_F(WorkspaceTest, theCentreShowsWhatTheMemberMayReadAndRunsOneOperationAtATime) {
    put(QStringLiteral("batch-1"), kind::batch, defaults(kind::batch));
    put(QStringLiteral("cost-1"), kind::cost, defaults(kind::cost));
    ProductionCentre centre(ws());
    // The cost is visible before the member's rights are narrowed, so its absence below comes from
    // the rights and not from missing data.
    EXPECT_EQ(centre.content(section::Analysis).cards.size(), 1);

    member(true, false, true, false);
    EXPECT_TRUE(centre.showsSections());
    const SectionContent analysis = centre.content(section::Analysis);
    EXPECT_TRUE(analysis.cards.isEmpty());
    EXPECT_TRUE(analysis.adds.isEmpty());  // no "Rozlicz koszt partii"
    const SectionContent batches = centre.content(section::Batches);
    ASSERT_EQ(batches.cards.size(), 1);
    EXPECT_FALSE(batches.cards.front().editable);
    EXPECT_FALSE(batches.adds.front().enabled);
    // The cost is missing from the record query itself, so a section built on that query cannot
    // show it by mistake.
    EXPECT_EQ(productionRecordsOfKind(productionRecordContext(ws()), kind::cost).size(), 0);
    EXPECT_FALSE(RecordEditor::mayOpen(ws()));
    member(false, false, true, true);
    EXPECT_FALSE(centre.showsSections());

    ws().edit([](core::WorkspaceData& d) { d.pending = {"a", "b", "c"}; });
    EXPECT_EQ(centre.pendingChip(), QStringLiteral("Lokalnie: 3 zmiany"));

    QSignalSpy snacks(&centre, &ProductionCentre::snack);
    int runs = 0;
    // Holds the operation suspended until finish() is called, so the busy state can be observed
    // without relying on timing.
    base::detail::ChainLink gate;
    // Kept in a named variable because a suspended coroutine lambda still reaches its captures
    // through the lambda object, which must outlive the run.
    const auto slow = [&]() -> QCoro::Task<void> {
        ++runs;
        co_await base::detail::ChainLink::Awaiter{&gate};
        throw AppError(QStringLiteral("Brak dostępu."));
    };
    // The task runs up to the gate as soon as it is called, so the centre is busy before anything
    // waits for it.
    QCoro::Task<void> first = centre.runOperation(slow);
    EXPECT_TRUE(centre.isBusy());
    korvina::test::waitFor(centre.runOperation(slow));  // returns at once: busy
    EXPECT_EQ(runs, 1);
    // Opening the gate lets the operation go on to its throw. The error does not leave
    // runOperation: its text becomes the one snack, and the centre is free again.
    gate.finish();
    korvina::test::waitFor(std::move(first));
    EXPECT_FALSE(centre.isBusy());
    ASSERT_EQ(snacks.size(), 1);
    EXPECT_EQ(snacks.front().front().toString(), QStringLiteral("Brak dostępu."));
    korvina::test::waitFor(centre.runOperation([]() -> QCoro::Task<void> {
        // The co_return after the throw is never reached, but it makes the lambda a coroutine, so
        // the exception travels through the task. Not being an AppError, it is shown as the
        // general failure message, without its own text.
        throw std::runtime_error("network");
        co_return;
    }));
    EXPECT_EQ(snacks.back().front().toString(), message::operationFailed);
}

}  // namespace
}  // namespace korvina::production
