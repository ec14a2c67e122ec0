// The help requests without a backend: photo checks, the request row, the form and the lists.
#include "app/core/app_state.h"
#include "app/platform/app_error.h"
#include "app/platform/clock.h"
#include "app/services/support_dialog.h"
#include "app/services/support_models.h"
#include "app/services/support_requests.h"
#include "app/services/support_screen.h"
#include "tests/support/fake_platform.h"
#include "tests/support/wait.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

namespace korvina::services {
namespace {

const char kJpegBytes[] = "\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01";
const QByteArray kJpeg(kJpegBytes, sizeof kJpegBytes - 1);
const char kPngBytes[] = "\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR";
const QByteArray kPng(kPngBytes, sizeof kPngBytes - 1);
const char kHeicBytes[] =
    "\x00\x00\x00\x18"
    "ftypheic\x00\x00\x00\x00mif1";
const QByteArray kHeic(kHeicBytes, sizeof kHeicBytes - 1);

class SupportFiles : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QTemporaryDir m_dir;
};

TEST(SupportPhoto, theNameGivesNoExtensionWhereItHasNone) {
    const struct {
        const char* name;
        std::optional<QString> ext;
    } cases[] = {
        {"Zdjecie.JPEG", QStringLiteral("JPEG")},
        {"scan.png", QStringLiteral("png")},
        {"/tmp/a.b/plik", std::nullopt},
        {".profile", std::nullopt},
        {"..", std::nullopt},
        {"kropka.", std::nullopt},
        {"archiwum.tar.gz", QStringLiteral("gz")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pickedFileExtension(QString::fromUtf8(c.name)), c.ext) << c.name;
}

TEST_F(SupportFiles, theContentDecidesTheStoredExtensionAndTheContentType) {
    const struct {
        const char* name;
        QByteArray bytes;
        const char* ext;
        const char* type;
    } cases[] = {
        {"Zdjecie.JPEG", kJpeg, "jpg", "image/jpeg"},
        {"scan.png", kPng, "png", "image/png"},
        {"foto.heic", kHeic, "heic", "image/jpeg"},
        {"bez_rozszerzenia", kJpeg, "jpg", "image/jpeg"},
        // A name cannot smuggle another extension into the bucket.
        {"obraz.php", kPng, "png", "image/png"},
    };
    for (const auto& c : cases) {
        const PickedPhoto photo = readPickedPhoto(write(QString::fromUtf8(c.name), c.bytes));
        EXPECT_EQ(photo.extension, QLatin1String(c.ext)) << c.name;
        EXPECT_EQ(photo.bytes, c.bytes) << c.name;
        EXPECT_EQ(supportAttachmentContentType(photo.extension), QLatin1String(c.type)) << c.name;
    }
    EXPECT_EQ(supportAttachmentPath(QStringLiteral("u-1"), 1767225600123, QStringLiteral("jpg")),
              QStringLiteral("u-1/1767225600123.jpg"));
}

TEST_F(SupportFiles, aFileThatIsNoPhotoOrTooLargeIsRefusedWithAMessage) {
    const QString text = write(QStringLiteral("notatka.png"), "to nie jest obraz");
    try {
        (void)readPickedPhoto(text);
        FAIL() << "a text file was taken as a photo";
    } catch (const AppError& e) {
        EXPECT_EQ(e.userMessage(),
                  QStringLiteral(
                      "Wybrany plik nie jest zdjęciem. Wybierz plik PNG, JPG, WebP lub HEIC."));
    }
    // Sparse: the size is refused from the file's length before anything is read.
    const QString big = write(QStringLiteral("duze.jpg"), kJpeg);
    QFile(big).resize(maxSupportPhotoBytes + 1);
    try {
        (void)readPickedPhoto(big);
        FAIL() << "an 11 MB photo was read";
    } catch (const AppError& e) {
        EXPECT_EQ(e.userMessage(), QStringLiteral("Zdjęcie jest za duże. Wybierz plik do 10 MB."));
    }
}

TEST_F(SupportFiles, pickingAPhotoAsksForAnImageAndACancelGivesNone) {
    test::FakeFileDialogs dialogs;
    dialogs.answers.push_back(write(QStringLiteral("a.jpeg"), kJpeg));
    dialogs.answers.push_back(std::nullopt);
    const std::optional<PickedPhoto> first = test::waitFor(pickPhotoFile(dialogs));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->extension, QStringLiteral("jpg"));
    EXPECT_FALSE(test::waitFor(pickPhotoFile(dialogs)));
    EXPECT_EQ(dialogs.titles.value(0), QStringLiteral("Wybierz zdjęcie"));
}

TEST(SupportRequestRow, holdsTheColumnsTheBackendExpects) {
    SupportRequestDraft d;
    d.userId = QStringLiteral("u-1");
    d.kind = SupportRequestKind::Suggestion;
    d.subject = QStringLiteral("Temat");
    d.message = QStringLiteral("Treść");
    const json::object row = supportRequestRow(d);
    EXPECT_EQ(base::serializeJson(row),
              QByteArray(R"({"user_id":"u-1","company_id":null,"request_type":"suggestion",)"
                         R"("subject":"Temat","message":"Treść","contact_email":"",)"
                         R"("attachment_path":null})"));
}

TEST(SupportRequestRow, readsRepliesAndCountsOnlyTrueAsTheTeamsAnswer) {
    const json::value v = base::parseJson(QByteArray(
        R"({"subject":"S","message":"M","status":"open","support_replies":[)"
        R"({"message":"a","is_admin":true},{"message":"b","is_admin":null},{"message":"c"}]})"));
    const SupportRequestEntry e = supportRequestFromRow(v.as_object());
    ASSERT_EQ(e.replies.size(), 3);
    EXPECT_TRUE(e.replies[0].isAdmin);
    EXPECT_FALSE(e.replies[1].isAdmin);
    EXPECT_FALSE(e.replies[2].isAdmin);
    EXPECT_EQ(SupportScreenModel::requestSubtitle(e),
              QStringLiteral("Status: open • odpowiedzi: 3"));
    const SupportRequestEntry bare =
        supportRequestFromRow(base::parseJson(QByteArray(R"({"status":"open"})")).as_object());
    EXPECT_EQ(SupportScreenModel::requestSubtitle(bare),
              QStringLiteral("Status: open • odpowiedzi: 0"));
}

class SupportState : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ManualClock clock{QDateTime(QDate(2026, 12, 31), QTime(10, 0))};
    core::AppState state{dir.filePath(QStringLiteral("data.json")), clock};
};

TEST_F(SupportState, theImplementationRequestStartsAsAQuestionAndAnEmptySubjectSendsNothing) {
    SupportRequestForm prepared(state, {}, implementationRequestSubject(),
                                implementationRequestMessage());
    EXPECT_EQ(prepared.kind(), SupportRequestKind::Question);
    EXPECT_TRUE(prepared.messageText().endsWith(QStringLiteral("\nMiejscowość: ")));
    EXPECT_EQ(prepared.contactLine(), QStringLiteral("Kontakt: adres konta"));

    SupportRequestForm empty(state, {});
    EXPECT_EQ(empty.kind(), SupportRequestKind::Problem);
    empty.setSubjectText(QStringLiteral("  "));
    empty.setMessageText(QStringLiteral("Coś nie działa"));
    EXPECT_FALSE(test::waitFor(empty.send()));
    EXPECT_EQ(empty.error(), QStringLiteral("Wpisz temat i treść wiadomości."));
    EXPECT_EQ(state.lastError(), QStringLiteral("Wpisz temat i treść wiadomości."));
    EXPECT_FALSE(empty.isSending());
}

TEST_F(SupportState, aCancelledOrRefusedPickKeepsTheEarlierPhoto) {
    std::deque<std::function<std::optional<PickedPhoto>()>> answers{
        [] {
            return PickedPhoto{kJpeg, QStringLiteral("jpg")};
        },
        [] { return std::optional<PickedPhoto>(); },
        []() -> std::optional<PickedPhoto> { throw AppError(QStringLiteral("Za duże")); },
    };
    SupportRequestForm form(state, [&answers]() -> QCoro::Task<std::optional<PickedPhoto>> {
        auto next = answers.front();
        answers.pop_front();
        co_return next();
    });
    EXPECT_EQ(form.photoButtonText(), QStringLiteral("Dodaj zdjęcie problemu (opcjonalnie)"));
    test::waitFor(form.pickPhoto());
    EXPECT_EQ(form.photoButtonText(), QStringLiteral("Zdjęcie zostało dodane"));
    test::waitFor(form.pickPhoto());
    ASSERT_TRUE(form.photo());
    test::waitFor(form.pickPhoto());
    ASSERT_TRUE(form.photo());
    EXPECT_EQ(form.error(), QStringLiteral("Za duże"));
    form.removePhoto();
    EXPECT_FALSE(form.photo());
}

TEST_F(SupportState, anOlderSlowerLoadCannotOverwriteANewerOneAndAFailureOffersRetry) {
    int call = 0;
    auto announcements = [&call](core::AppState&) -> QCoro::Task<json::array> {
        const int mine = ++call;
        if (mine == 1) {
            QTimer timer;
            timer.setSingleShot(true);
            timer.start(150);
            co_await timer;
            co_return json::array{json::object{{"title", "stare"}, {"message", ""}}};
        }
        if (mine == 3) throw AppError(QStringLiteral("Brak połączenia"));
        co_return json::array{json::object{{"title", "nowe"}, {"message", "m"}}};
    };
    auto requests = [](core::AppState&) -> QCoro::Task<QList<SupportRequestEntry>> {
        co_return QList<SupportRequestEntry>{};
    };
    SupportScreenModel model(state, announcements, requests);
    QCoro::Task<void> slow = model.load();
    test::waitFor(model.load());
    test::waitFor(std::move(slow));
    ASSERT_EQ(model.lists(), SupportScreenModel::Lists::Ready);
    ASSERT_EQ(model.announcements().size(), 1);
    EXPECT_EQ(model.announcements()[0].title, QStringLiteral("nowe"));

    test::waitFor(model.load());
    EXPECT_EQ(model.lists(), SupportScreenModel::Lists::Failed);
    EXPECT_EQ(model.replyLine(),
              QStringLiteral("Odpowiedź wyślemy na adres przypisany do konta i pokażemy poniżej."));
}

TEST_F(SupportState, theScreenShowsNoAnnouncementHeadingWithoutAnnouncementsAndRetriesAFailure) {
    bool fail = true;
    auto announcements = [&fail](core::AppState&) -> QCoro::Task<json::array> {
        if (fail) throw AppError(QStringLiteral("Brak połączenia"));
        co_return json::array{};
    };
    auto requests = [](core::AppState&) -> QCoro::Task<QList<SupportRequestEntry>> {
        SupportRequestEntry e;
        e.subject = QStringLiteral("<b>Piec</b>");
        e.status = QStringLiteral("open");
        co_return QList<SupportRequestEntry>{e};
    };
    auto* model = new SupportScreenModel(state, announcements, requests);
    SupportScreen screen(state, model, {});
    screen.resize(900, 700);
    screen.show();
    test::waitUntil([&] { return model->lists() == SupportScreenModel::Lists::Failed; });
    QCoreApplication::processEvents();
    QPushButton* retry = nullptr;
    for (QPushButton* b : screen.findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Spróbuj ponownie")) retry = b;
    ASSERT_NE(retry, nullptr) << "a failed load offers to try again";
    fail = false;
    retry->click();
    test::waitUntil([&] { return model->lists() == SupportScreenModel::Lists::Ready; });
    QCoreApplication::processEvents();
    QStringList texts;
    for (QLabel* l : screen.findChildren<QLabel*>())
        if (l->isVisibleTo(&screen)) texts << l->text();
    EXPECT_FALSE(texts.contains(QStringLiteral("Komunikaty Korvina")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Moje zgłoszenia")));
    EXPECT_TRUE(texts.contains(QStringLiteral("<b>Piec</b>")));
    screen.resize(400, 700);
    QCoreApplication::processEvents();
    EXPECT_EQ(screen.implementationButton()->text(), QStringLiteral("Zapytaj"));
}

}  // namespace
}  // namespace korvina::services
