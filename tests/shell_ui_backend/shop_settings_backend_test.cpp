// The shop settings dialog saving through the program's client into the local backend.
#include "app/core/app_state.h"
#include "app/core/backend/backend_client.h"
#include "app/core/backend_link.h"
#include "app/core/sync.h"
#include "app/core/sync_backend.h"
#include "app/platform/clock.h"
#include "app/shell/account_operations.h"
#include "app/shell/shop_settings_dialog.h"
#include "app/ui/snack_bar.h"
#include "tests/support/local_backend.h"
#include "tests/support/wait.h"

#include <QComboBox>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

namespace korvina::shell {
namespace {

namespace be = core::backend;

class ShopSettingsBackendTest : public test::LocalBackendTest {
protected:
    void SetUp() override {
        LocalBackendTest::SetUp();
        if (IsSkipped()) return;
        client = std::make_shared<be::BackendClient>(backend.clientConfig(), network, clock);
        state = std::make_unique<core::AppState>(m_dir.filePath(QStringLiteral("data.json")), clock,
                                                 core::makeBackendLink(*client));
        state->setBackendClient(client);
        state->setSyncBackend(core::makeSyncBackend(*client));
        state->setCompanySync(std::make_shared<core::BackendCompanySync>(core::CompanySyncHooks{}));
        AccountOperations ops(*state);
        const QString email = QStringLiteral("owner-%1@lakiernia.test")
                                  .arg(QUuid::createUuid().toString(QUuid::Id128));
        ASSERT_EQ(
            test::waitFor(ops.signUpOwner(email, QStringLiteral("haslo-123"), true, true, false)),
            std::nullopt);
        ASSERT_EQ(test::waitFor(ops.createCompany(QStringLiteral("Lakiernia Nowak"))),
                  std::nullopt);
        ASSERT_TRUE(state->company().companyId.has_value());
    }
    void TearDown() override {
        if (state) state->dispose();
    }

    SystemClock clock;
    QNetworkAccessManager network;
    QTemporaryDir m_dir;
    std::shared_ptr<be::BackendClient> client;
    std::unique_ptr<core::AppState> state;
};

TEST_F(ShopSettingsBackendTest, savedSettingsReachTheCompanyRowAndComeBackWithTheSync) {
    ShopSettingsDialog dialog(*state, nullptr);
    dialog.show();
    const auto set = [&dialog](const char* name, const QString& text) {
        auto* edit = dialog.findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_NE(edit, nullptr) << name;
        edit->setText(text);
    };
    set("shopName", QStringLiteral("  Lakiernia Kowalski  "));
    set("shopTaxId", QStringLiteral("526-025-02-74"));
    set("shopPowder", QStringLiteral("0,3"));
    set("shopFuel", QStringLiteral("1.5"));
    set("shopVat", QString());
    dialog.findChild<QComboBox*>(QStringLiteral("shopCurrency"))
        ->setCurrentText(QStringLiteral("EUR"));
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("saveShopSettings")),
                      Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&dialog] { return !dialog.isVisible(); }, 20000))
        << dialog.snackBar()->text().toStdString();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    const QString row = backend.sql(
        QStringLiteral(
            "select concat_ws('|', name, tax_id, vat_rate::float8, powder_kg_per_m2::float8, "
            "fuel_cost_per_m2::float8, currency) from companies where id = $1::uuid"),
        {*state->company().companyId});
    EXPECT_EQ(row, QStringLiteral("Lakiernia Kowalski|5260250274|23|0.3|1.5|EUR"));
    EXPECT_EQ(state->company().companyName, QStringLiteral("Lakiernia Kowalski"));
    EXPECT_EQ(state->company().fuelCostPerM2, 1.5);
    EXPECT_EQ(state->company().currency, QStringLiteral("EUR"));
}

}  // namespace
}  // namespace korvina::shell
