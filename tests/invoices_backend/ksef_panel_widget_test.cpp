// The KSeF TEST page drawn from its model against the local backend, headless: what it offers
// in each step, and that its texts fit wide and compact.
#include "app/invoices/screens/ksef_test_panel.h"

#include "app/core/backend/backend_client.h"
#include "app/platform/clock.h"
#include "tests/support/backend_clients.h"
#include "tests/support/local_backend.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "tests/support/layout_check.h"

#include <gtest/gtest.h>

namespace korvina::invoices {
namespace {

namespace backend = core::backend;

QPushButton* button(QWidget* root, const QString& text) {
    for (QPushButton* b : root->findChildren<QPushButton*>())
        if (b->isVisibleTo(root) && b->text() == text) return b;
    return nullptr;
}

bool showsText(QWidget* root, const QString& text) {
    for (QLabel* l : root->findChildren<QLabel*>())
        if (l->isVisibleTo(root) && l->text() == text) return true;
    return false;
}

class KsefPanelWidget : public test::CompanyBackendTest {
protected:
    void SetUp() override {
        CompanyBackendTest::SetUp();
        if (IsSkipped()) return;
        https = backend.trustedHttpsUrl();
        client = test::signedInClient(backend, owner, network, clock, https);
    }
    std::unique_ptr<KsefTestPanel> page(const QUrl& base) {
        KsefTestPanelInputs in;
        in.backend = client.get();
        in.companyId = company;
        in.serviceAddress = ksefTestServiceAddress(base);
        in.clock = &clock;
        in.tempDir = QDir::tempPath();
        auto p = std::make_unique<KsefTestPanel>(std::move(in));
        p->resize(1000, 900);
        p->show();
        return p;
    }
    static bool settle(KsefTestPanel& p) {
        return QTest::qWaitFor([&] { return !p.model().busy(); }, 10000);
    }
    void expectFits(QWidget* w, const char* what) {
        for (QToolButton* t : w->findChildren<QToolButton*>()) t->setChecked(true);
        for (int width : {1000, 400}) {
            EXPECT_EQ(
                test::clippedTexts(*w, QSize(width, 2400)).join(QLatin1Char('\n')).toStdString(),
                "")
                << what << " at " << width;
        }
    }

    ManualClock clock{QDateTime::currentDateTime()};
    QNetworkAccessManager network;
    QUrl https;
    std::shared_ptr<backend::BackendClient> client;
};

TEST_F(KsefPanelWidget, fromConnectingToADemoIdentityTheSendButtonFollowsTheTick) {
    auto p = page(https);
    p->start();
    ASSERT_TRUE(settle(*p));
    EXPECT_TRUE(showsText(p.get(), QStringLiteral("Podłącz uprawnienia testowe")));
    ASSERT_NE(button(p.get(), QStringLiteral("Sprawdź i zapisz połączenie")), nullptr);
    EXPECT_EQ(button(p.get(), QStringLiteral("Wyślij do KSeF TEST")), nullptr);
    expectFits(p.get(), "not configured");

    button(p.get(), QStringLiteral("Utwórz tożsamość demonstracyjną bez konta KSeF"))->click();
    ASSERT_TRUE(settle(*p));
    QApplication::processEvents();
    EXPECT_TRUE(showsText(p.get(), QStringLiteral("Połączenie skonfigurowane")));
    EXPECT_EQ(button(p.get(), QStringLiteral("Sprawdź i zapisz połączenie")), nullptr);
    ASSERT_NE(button(p.get(), QStringLiteral("Wymień token DEMO")), nullptr);
    EXPECT_TRUE(p->findChild<QLineEdit*>(QStringLiteral("ksefNip"))->isReadOnly());
    EXPECT_EQ(p->findChild<QLineEdit*>(QStringLiteral("ksefToken"))->echoMode(),
              QLineEdit::Password);
    QPushButton* send = button(p.get(), QStringLiteral("Wyślij do KSeF TEST"));
    ASSERT_NE(send, nullptr);
    EXPECT_FALSE(send->isEnabled());
    QCheckBox* tick = nullptr;
    for (QCheckBox* c : p->findChildren<QCheckBox*>())
        if (c->isVisibleTo(p.get())) tick = c;
    ASSERT_NE(tick, nullptr);
    tick->click();
    QApplication::processEvents();
    send = button(p.get(), QStringLiteral("Wyślij do KSeF TEST"));
    ASSERT_NE(send, nullptr);
    EXPECT_TRUE(send->isEnabled());
    expectFits(p.get(), "demonstration");

    QSignalSpy finished(p.get(), &KsefTestPanel::finished);
    button(p.get(), QStringLiteral("Wróć"))->click();
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.first().first().toInt(), KsefTestPanel::kNoStep);
    EXPECT_TRUE(p->model().isClosed());
}

TEST_F(KsefPanelWidget, withoutAnHttpsServiceOnlyTheNoticeIsShown) {
    auto p = page(backend.clientConfig().baseUrl);
    p->start();
    QApplication::processEvents();
    EXPECT_TRUE(showsText(
        p.get(), QStringLiteral("Usługa KSeF TEST nie została jeszcze podłączona do tej "
                                "kompilacji. Eksport XML jest nadal dostępny w menu faktury.")));
    EXPECT_EQ(button(p.get(), QStringLiteral("Odśwież status")), nullptr);
    expectFits(p.get(), "unavailable");
}

}  // namespace
}  // namespace korvina::invoices
