#include "tests/support/program_run.h"

#include "app/core/snapshot_file_writer.h"
#include "tests/support/wait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QNetworkReply>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUuid>

#include <algorithm>

namespace korvina::test {

using shell::RootScreen;

void type(QWidget* screen, const char* field, const QString& text) {
    auto* edit = child<QLineEdit>(screen, field);
    if (!edit) return;
    edit->clear();
    // Key by key, as typed; QTest's own key clicks know only Latin-1 keys.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &release);
    }
}

void click(QWidget* screen, const char* button) {
    auto* b = child<QAbstractButton>(screen, button);
    if (!b) return;
    ASSERT_TRUE(b->isVisible() && b->isEnabled()) << button;
    QTest::mouseClick(b, Qt::LeftButton);
}

void answerNextQuestion(const QString& button, QString* asked) {
    QTimer::singleShot(0, [button, asked] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        *asked = box->text();
        for (auto* b : box->buttons())
            if (b->text() == button) return b->click();
        ADD_FAILURE() << "no button " << button.toStdString();
        box->reject();
    });
}

ProgramRun::ProgramRun(const LocalBackendInfo& info) {
    qputenv("KORVINA_BACKEND_URL", info.url.toUtf8());
    qputenv("KORVINA_BACKEND_KEY", info.anonKey);
    // The tokens are the backend's, with real times.
    platform.registry.registerClock(std::make_shared<SystemClock>());
    root.reset(test::waitFor(startProgram(platform.registry, runtime)));
    root->resize(1200, 800);
    root->show();
    QCoreApplication::processEvents();
}

void shutDownAndSettle(ProgramRuntime& runtime) {
    runtime.shutDown();
    if (!runtime.network) return;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const auto replies = runtime.network->findChildren<QNetworkReply*>();
            return std::none_of(replies.begin(), replies.end(),
                                [](const QNetworkReply* r) { return r->isRunning(); });
        },
        kProgramWaitMs));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

ProgramRun::~ProgramRun() {
    // A sign-out's reset may still be saving: its task ends with that write.
    if (runtime.state) {
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return runtime.state->dataFile().idle(); }, kProgramWaitMs));
    }
    QCoreApplication::processEvents();
    root.reset();
    shutDownAndSettle(runtime);
}

bool ProgramRun::reaches(RootScreen wanted) {
    return QTest::qWaitFor([&] { return root->screen() == wanted; }, kProgramWaitMs);
}

bool ProgramRun::idle() {
    return QTest::qWaitFor([&] { return !runtime.state->isBusy(); }, kProgramWaitMs);
}

void ProgramRun::resize(int width, int height) {
    root->resize(width, height);
    QCoreApplication::processEvents();
}

void ProgramRun::snap(const QString& name) const {
    const QString dir = qEnvironmentVariable("KORVINA_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QCoreApplication::processEvents();
    QDir().mkpath(dir);
    EXPECT_TRUE(root->grab().save(QDir(dir).filePath(name + QStringLiteral(".png"))));
}

std::unique_ptr<ProgramRun> ProgramTest::ownerWithShop(const QString& shopName) {
    auto run = std::make_unique<ProgramRun>(backend.info());
    EXPECT_EQ(run->root->screen(), RootScreen::SignIn);
    QWidget* login = run->screen();
    click(login, "ownerSegment");
    click(login, "loginToggle");
    EXPECT_EQ(child<QLabel>(login, "loginTitle")->text(),
              QStringLiteral("Utwórz konto właściciela"));
    type(login, "email",
         QStringLiteral("wlasciciel-%1@lakiernia.test")
             .arg(QUuid::createUuid().toString(QUuid::Id128)));
    type(login, "password", QStringLiteral("haslo-wlasciciela"));
    EXPECT_FALSE(child<QPushButton>(login, "loginPrimary")->isEnabled());
    click(login, "acceptTerms");
    click(login, "acceptPrivacy");
    click(login, "loginPrimary");
    EXPECT_TRUE(run->reaches(RootScreen::CreateShop))
        << run->state().lastError().value_or(QString()).toStdString();
    EXPECT_TRUE(run->idle());
    run->snap(QStringLiteral("create-shop"));

    QWidget* form = run->screen();
    type(form, "shopName", shopName);
    click(form, "createShopButton");
    EXPECT_TRUE(run->reaches(RootScreen::Main))
        << run->state().lastError().value_or(QString()).toStdString();
    EXPECT_TRUE(run->idle());
    return run;
}

}  // namespace korvina::test
