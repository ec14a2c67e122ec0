// The assistant screen and the consent dialog as the user sees them: the keyed controls
// forward to the model, and every text fits at the default size and at a compact width.
#include "app/assistant/ai_consent_dialog.h"
#include "app/assistant/assistant_screen.h"
#include "app/core/app_state.h"
#include "app/ui/snack_bar.h"
#include "tests/support/backend_clients.h"
#include "tests/support/fake_platform.h"
#include "tests/support/fake_voice_recorder.h"
#include "tests/support/local_backend.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "tests/support/layout_check.h"

#include <gtest/gtest.h>

namespace korvina::assistant {
namespace {

void expectNoClipping(QWidget* widget, const char* what) {
    widget->show();
    QTest::qWait(10);
    for (int width : {widget->width(), 400}) {
        widget->resize(width, std::max(widget->height(), 700));
        const QStringList cut =
            test::clippedTexts(*widget, QSize(width, std::max(widget->height(), 700)));
        EXPECT_EQ(cut, QStringList()) << what << " at " << width;
    }
}

template <typename T>
T* child(QWidget& root, const char* name) {
    T* found = root.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

class AssistantScreenTest : public test::CompanyBackendTest {
protected:
    void SetUp() override {
        CompanyBackendTest::SetUp();
        if (IsSkipped()) return;
        backend.sql(QStringLiteral("update companies set ai_enabled = true where id = $1::uuid"),
                    {company});
        backend.sql(QStringLiteral("insert into orders (company_id, order_number, status, due_at) "
                                   "values ($1::uuid, '7/2026', 'accepted', now())"),
                    {company});
        client = test::signedInClient(backend, owner, network, clock);
        state = test::stateWithClient(dir.filePath(QStringLiteral("data.json")), clock, client,
                                      company);
        state->change([](core::AppData& d) {
            d.member.memberRole = core::MemberRole::Owner;
            d.customers.append(
                core::Customer{"c-1", "Przedsiębiorstwo Handlowo-Usługowe Kowalski"});
        });
    }
    void TearDown() override {
        if (state) state->dispose();
    }

    AssistantScreenServices services() {
        AssistantScreenServices s;
        s.recorder = &microphone;
        s.temporaryDirectory = dir.path();
        s.launcher = &launcher;
        s.privacyPage = aiPrivacyPageUrl(QStringLiteral("korvina.example"));
        s.openOrderForm = [this](QWidget*, const core::AiOrderDraft& d, const QString& id) {
            handedOver.emplace(d, id);
        };
        return s;
    }

    SystemClock clock;
    QNetworkAccessManager network;
    QTemporaryDir dir;
    test::FakeVoiceRecorder microphone;
    test::FakeUrlLauncher launcher;
    std::shared_ptr<core::backend::BackendClient> client;
    std::unique_ptr<core::AppState> state;
    std::optional<std::pair<core::AiOrderDraft, QString>> handedOver;
};

TEST_F(AssistantScreenTest, draftAndReportAreDrawnAndFitWideAndCompact) {
    AssistantScreen screen(*state, services());
    screen.resize(1100, 900);
    screen.show();
    ASSERT_TRUE(test::waitUntil([&] { return screen.model().isAssistantReady(); }))
        << screen.model().errorLine().value_or(QString()).toStdString();
    EXPECT_FALSE(child<QProgressBar>(screen, "ai-loading")->isVisibleTo(&screen));
    EXPECT_FALSE(child<QPushButton>(screen, "ai-prepare-draft")->isEnabled());

    child<QPlainTextEdit>(screen, "ai-order-text")
        ->setPlainText(QStringLiteral("Dla firmy Kowalski, 12 wsporników, łącznie 4 m², RAL 9005, "
                                      "termin 2027-01-08. Uwagi: bez zawieszek"));
    QPushButton* prepare = child<QPushButton>(screen, "ai-prepare-draft");
    ASSERT_TRUE(prepare->isEnabled());
    QTest::mouseClick(prepare, Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return screen.model().draft().has_value(); }))
        << screen.model().errorLine().value_or(QString()).toStdString();
    QPushButton* open = child<QPushButton>(screen, "ai-open-order");
    EXPECT_TRUE(open->isVisibleTo(&screen));
    EXPECT_FALSE(open->isEnabled());
    auto* customers = child<QComboBox>(screen, "ai-customer");
    ASSERT_EQ(customers->count(), 1);
    emit customers->activated(0);
    ASSERT_TRUE(open->isEnabled());
    expectNoClipping(&screen, "assistant screen with a draft");
    QTest::mouseClick(open, Qt::LeftButton);
    ASSERT_TRUE(handedOver.has_value());
    EXPECT_EQ(handedOver->second, QStringLiteral("c-1"));
    EXPECT_EQ(handedOver->first.notes, QStringLiteral("bez zawieszek"));

    screen.resize(1100, 900);
    QTest::mouseClick(child<QPushButton>(screen, "ai-mode-manager"), Qt::LeftButton);
    EXPECT_FALSE(child<QWidget>(screen, "ai-draft-card")->isVisibleTo(&screen));
    QTest::mouseClick(child<QPushButton>(screen, "ai-report"), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return screen.model().reportResult().has_value(); }))
        << screen.model().errorLine().value_or(QString()).toStdString();
    EXPECT_TRUE(child<QWidget>(screen, "ai-report-result")->isVisibleTo(&screen));
    expectNoClipping(&screen, "assistant screen with a report");
}

TEST_F(AssistantScreenTest, theOwnerSwitchesTheServiceOnThroughTheConsentDialog) {
    backend.sql(QStringLiteral("update companies set ai_enabled = false where id = $1::uuid"),
                {company});
    AssistantScreen screen(*state, services());
    screen.resize(1100, 900);
    screen.show();
    ASSERT_TRUE(test::waitUntil([&] { return screen.model().status().has_value(); }));
    auto* box = child<QCheckBox>(screen, "ai-company-switch");
    // The rules open by themselves while the owner still has to switch the service on.
    ASSERT_TRUE(box->isVisibleTo(&screen));
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(child<QPushButton>(screen, "ai-record")->isEnabled());
    expectNoClipping(&screen, "assistant screen before the switch");

    QTest::mouseClick(box, Qt::LeftButton);
    AiConsentDialog* dialog = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        dialog = screen.findChild<AiConsentDialog*>();
        return dialog && dialog->isVisible();
    }));
    EXPECT_FALSE(box->isChecked());  // the server decides, not the click
    dialog->statementBox()->setChecked(true);
    QTest::mouseClick(dialog->enableButton(), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return screen.model().isAssistantReady(); }))
        << screen.model().errorLine().value_or(QString()).toStdString();
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(backend.sql(QStringLiteral("select ai_policy_version from companies where id = "
                                         "$1::uuid"),
                          {company}),
              QString::fromLatin1(kAiPolicyVersion));
    EXPECT_TRUE(child<QPushButton>(screen, "ai-record")->isEnabled());
}

TEST_F(AssistantScreenTest, aFailureIsShownInTheErrorLineAndAsASnackMessage) {
    backend.sql(QStringLiteral("update companies set ai_daily_limit = 0 where id = $1::uuid"),
                {company});
    AssistantScreen screen(*state, services());
    screen.resize(1100, 900);
    screen.show();
    ASSERT_TRUE(test::waitUntil([&] { return screen.model().isAssistantReady(); }));
    QTest::mouseClick(child<QPushButton>(screen, "ai-mode-manager"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(screen, "ai-report"), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return screen.model().errorLine().has_value(); }));
    const QString message = QStringLiteral(
        "Osiągnięto limit użycia lub zbyt wiele prób w krótkim czasie. Spróbuj później.");
    EXPECT_EQ(child<QLabel>(screen, "ai-error")->text(), message);
    EXPECT_TRUE(child<QLabel>(screen, "ai-error")->isVisibleTo(&screen));
    EXPECT_EQ(screen.snackBar()->text(), message);
    expectNoClipping(&screen, "assistant screen with an error");
}

TEST(AiConsentDialog, enablesOnlyWhileTheStatementIsTickedAndOpensThePrivacyPage) {
    test::FakeUrlLauncher launcher;
    const QUrl page = aiPrivacyPageUrl(QStringLiteral("korvina.example"));
    EXPECT_EQ(page.toString(),
              QStringLiteral("https://korvina.example/docs/public/privacy-policy.html#ai"));
    AiConsentDialog dialog(&launcher, page);
    dialog.show();
    QPushButton* enable = dialog.enableButton();
    EXPECT_EQ(enable->objectName(), QStringLiteral("ai-privacy-enable"));
    EXPECT_FALSE(enable->isEnabled());
    dialog.statementBox()->setChecked(true);
    EXPECT_TRUE(enable->isEnabled());
    dialog.statementBox()->setChecked(false);
    EXPECT_FALSE(enable->isEnabled());

    for (QPushButton* b : dialog.findChildren<QPushButton*>()) {
        if (b->text() == QStringLiteral("Polityka prywatności i zasady AI"))
            QTest::mouseClick(b, Qt::LeftButton);
    }
    EXPECT_EQ(launcher.opened, QList<QUrl>({page}));
    EXPECT_TRUE(dialog.isVisible());
    expectNoClipping(&dialog, "consent dialog");
}

TEST(AiConsentDialog, answersYesOnlyThroughEnableAndNoOtherwise) {
    QWidget host;
    host.show();
    const QUrl page = aiPrivacyPageUrl(QStringLiteral("korvina.example"));
    const auto answer = [&](const std::function<void(AiConsentDialog&)>& act) {
        auto asking = askAiConsent(&host, nullptr, page);
        AiConsentDialog* dialog = nullptr;
        EXPECT_TRUE(test::waitUntil([&] {
            dialog = host.findChild<AiConsentDialog*>();
            return dialog && dialog->isVisible();
        }));
        if (!dialog) return false;
        act(*dialog);
        return test::waitFor(std::move(asking));
    };
    EXPECT_TRUE(answer([](AiConsentDialog& d) {
        d.statementBox()->setChecked(true);
        QTest::mouseClick(d.enableButton(), Qt::LeftButton);
    }));
    EXPECT_FALSE(answer([](AiConsentDialog& d) { d.reject(); }));
    EXPECT_FALSE(answer([](AiConsentDialog& d) {
        d.statementBox()->setChecked(true);
        d.close();
    }));
}

}  // namespace
}  // namespace korvina::assistant
