/*
 * Pins how the fake platform behaves, since other tests build on it. The services are reached
 * through the registry, as application code does, while the test steers and inspects the same
 * fakes through the members of FakePlatform. Answers are queued or switches set before a call, and
 * what was asked is read back afterwards. Asynchronous calls go through waitFor, which hands back
 * the result or rethrows the exception.
 */
#include "tests/support/fake_platform.h"

#include "app/platform/app_error.h"

#include <QDir>
#include <QFile>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include "tests/support/wait.h"

namespace korvina::test {

TEST(FakePlatform, secureStorageKeepsRemovesAndFails) {
    FakePlatform p;
    auto& s = p.registry.secureStorage();
    EXPECT_FALSE(test::waitFor(s.read("k")).has_value());
    test::waitFor(s.write("k", "v1"));
    test::waitFor(s.write("k", "v2"));
    EXPECT_EQ(test::waitFor(s.read("k")).value(), "v2");
    test::waitFor(s.remove("k"));
    test::waitFor(s.remove("k"));  // removing nothing succeeds
    EXPECT_FALSE(test::waitFor(s.read("k")).has_value());
    // From here on a read throws, where a missing key gives an empty optional; callers can thus
    // tell a failing key store from a value that was never saved.
    p.secureStorage->failWith = QStringLiteral("Brak dostępu do pęku kluczy.");
    EXPECT_THROW(test::waitFor(s.read("k")), AppError);
}

TEST(FakePlatform, dialogsAnswerInOrderThenCancel) {
    FakePlatform p;
    // Open and save dialogs draw on one queue: the first call takes the path, the save call takes
    // the nullopt, which means cancelled, and the third finds the queue empty and counts as
    // cancelled too. The titles are recorded whatever the answer.
    p.fileDialogs->answers = {QStringLiteral("/tmp/a.json"), std::nullopt};
    auto& d = p.registry.fileDialogs();
    EXPECT_EQ(test::waitFor(d.pickFileToOpen("Wybierz", {"json"})).value(), "/tmp/a.json");
    EXPECT_FALSE(test::waitFor(d.pickFileToSave("Zapisz", "x.json", {"json"})).has_value());
    EXPECT_FALSE(test::waitFor(d.pickFileToOpen("Znowu", {})).has_value());
    EXPECT_EQ(p.fileDialogs->titles, (QStringList{"Wybierz", "Zapisz", "Znowu"}));
}

TEST(FakePlatform, printerShareUrlAndRecorderRecordWhatTheyWereAsked) {
    FakePlatform p;
    EXPECT_TRUE(test::waitFor(p.registry.printer().printPdf("%PDF", "Etykieta", QPageLayout())));
    // A refused job returns false and leaves no job name, so the list below still holds just the
    // first one.
    p.printer->accept = false;
    EXPECT_FALSE(test::waitFor(p.registry.printer().printPdf("%PDF", "Druga", QPageLayout())));
    EXPECT_EQ(p.printer->jobNames, QStringList{"Etykieta"});

    test::waitFor(p.registry.share().shareText("Tekst", "Temat"));
    EXPECT_EQ(p.share->sharedTexts, QStringList{"Tekst"});

    EXPECT_TRUE(p.registry.urlLauncher().openUrl(QUrl("tel:+48123456789")));
    EXPECT_EQ(p.urlLauncher->opened.size(), 1);

    auto& rec = p.registry.audioRecorder();
    // The path lies in the fake's temporary directory because a real file must exist there once
    // stop has returned the path.
    const QString file = QDir(p.registry.directories().temporary()).filePath("n.m4a");
    test::waitFor(rec.start(file));
    EXPECT_TRUE(rec.isRecording());
    EXPECT_EQ(test::waitFor(rec.stop()), file);
    EXPECT_TRUE(QFile::exists(file));
    // A denied permission makes start throw, so a caller cannot go on as if it were recording.
    p.audioRecorder->permission = false;
    EXPECT_THROW(test::waitFor(rec.start(file)), AppError);
}

TEST(FakePlatform, notificationsAndScannerAnswerWhatTheTestSet) {
    FakePlatform p;
    auto& n = p.registry.notifications();
    EXPECT_TRUE(test::waitFor(n.requestPermission()));
    p.notifications->permission = false;
    EXPECT_FALSE(test::waitFor(n.requestPermission()));
    n.show(7, QStringLiteral("Termin"), QStringLiteral("ZL/2026/0001 na dziś"));
    ASSERT_EQ(p.notifications->shown.size(), 1u);
    EXPECT_EQ(p.notifications->shown[0].id, 7);
    EXPECT_EQ(p.notifications->shown[0].body, QStringLiteral("ZL/2026/0001 na dziś"));

    p.barcodeScanner->answers = {QStringLiteral("KV1:c1:o1"), std::nullopt};
    auto& s = p.registry.barcodeScanner();
    EXPECT_EQ(test::waitFor(s.scan()), QStringLiteral("KV1:c1:o1"));
    EXPECT_FALSE(test::waitFor(s.scan()).has_value());  // cancelled
    EXPECT_FALSE(test::waitFor(s.scan()).has_value());  // nothing queued: cancelled too
}

TEST(FakePlatform, directoriesExistAndDiffer) {
    FakePlatform p;
    auto& d = p.registry.directories();
    for (const QString& dir : {d.documents(), d.applicationSupport(), d.temporary()})
        EXPECT_TRUE(QDir(dir).exists()) << dir.toStdString();
    EXPECT_NE(d.documents(), d.applicationSupport());
}

}  // namespace korvina::test
