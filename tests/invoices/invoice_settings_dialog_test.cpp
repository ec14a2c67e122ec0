// The "Ustawienia faktur" form on screen: built from the form state, it writes the edits back,
// follows the numbering choice at once, shows the field messages and locks while saving.
#include "app/invoices/screens/invoice_settings_dialog.h"

#include "app/invoices/invoice_registry.h"
#include "app/invoices/invoice_settings.h"
#include "app/platform/clock.h"
#include "app/platform/safe_launch.h"
#include "tests/support/backend_clients.h"
#include "tests/support/layout_check.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace korvina::invoices {
namespace {

core::CompanySettings shop() {
    core::CompanySettings company;
    company.companyName = QStringLiteral("Lakiernia Proszkowa Korvina Spółka z o.o. w Warszawie");
    company.address = QStringLiteral("ul. Przemysłowa 128/4, 02-232 Warszawa");
    company.taxId = QStringLiteral("1234563218");
    return company;
}

TEST(InvoiceSettingsDialog, writesEditsAndChoicesIntoTheForm) {
    auto form = openInvoiceSettingsForm({}, shop());
    InvoiceSettingsDialog dialog(*form, nullptr);
    auto* days = dialog.findChild<QLineEdit*>(QStringLiteral("days"));
    ASSERT_NE(days, nullptr);
    EXPECT_EQ(days->text(), QStringLiteral("14"));
    days->selectAll();
    QTest::keyClicks(days, QStringLiteral("30"));
    EXPECT_EQ(form->texts.value("days"), QStringLiteral("30"));

    auto* example = dialog.findChild<QLabel*>(QStringLiteral("numberingExample"));
    EXPECT_EQ(example->text(), QStringLiteral("Przykład: FV/0001/2026"));
    dialog.findChild<QComboBox*>(QStringLiteral("numberingMode"))->setCurrentIndex(1);
    EXPECT_EQ(form->numberingMode, QStringLiteral("monthly"));
    EXPECT_EQ(example->text(), QStringLiteral("Przykład: FV/0001/10/2026"));
    dialog.findChild<QComboBox*>(QStringLiteral("vat"))->setCurrentIndex(2);
    EXPECT_EQ(form->vat, QStringLiteral("5"));
    dialog.findChild<QComboBox*>(QStringLiteral("method"))->setCurrentIndex(2);
    EXPECT_EQ(form->method, QStringLiteral("Karta"));

    bool asked = false;
    QObject::connect(&dialog, &InvoiceSettingsDialog::saveRequested, [&] { asked = true; });
    dialog.findChild<QPushButton*>(QStringLiteral("main"))->click();
    EXPECT_TRUE(asked);
}

TEST(InvoiceSettingsDialog, showsMessagesLocksWhileSavingAndFitsItsTexts) {
    auto form = openInvoiceSettingsForm({}, shop());
    InvoiceSettingsDialog dialog(*form, nullptr);
    form->fieldErrors.insert(QStringLiteral("days"), QStringLiteral("Podaj od 0 do 365 dni."));
    form->error = QStringLiteral(
        "Te ustawienia zmieniono na innym urządzeniu. Zamknij okno i odśwież dane przed ponowną "
        "edycją.");
    form->saving = true;
    dialog.refresh();
    dialog.resize(640, 900);
    dialog.show();
    QCoreApplication::processEvents();

    auto* save = dialog.findChild<QPushButton*>(QStringLiteral("main"));
    EXPECT_EQ(save->text(), QStringLiteral("Zapisywanie…"));
    EXPECT_FALSE(save->isEnabled());
    EXPECT_FALSE(dialog.findChild<QLineEdit*>(QStringLiteral("sellerName"))->isEnabled());
    EXPECT_TRUE(dialog.findChild<QLabel*>(QStringLiteral("daysError"))->isVisibleTo(&dialog));
    dialog.reject();
    EXPECT_TRUE(dialog.isVisible());  // no closing while the save runs
    EXPECT_EQ(test::clippedTexts(dialog, dialog.size()), QStringList{});

    form->saving = false;
    dialog.refresh();
    EXPECT_EQ(save->text(), QStringLiteral("Zapisz ustawienia"));
    dialog.reject();
    EXPECT_FALSE(dialog.isVisible());
}

TEST(InvoiceSettingsDialog, aSaveThatFailsKeepsTheFormOpenWithItsMessage) {
    QTemporaryDir dir;
    ManualClock clock;
    QNetworkAccessManager network;
    InvoiceRegistry registry(invoiceRegistryPath(dir.path(), QStringLiteral("company-1")),
                             QStringLiteral("company-1"), test::offlineClient(network, clock),
                             clock);
    QWidget screen;
    bool closed = false;
    const auto run = [&]() -> QCoro::Task<void> {
        QCoro::Task<void> showing = showInvoiceSettingsForm(&screen, registry, {}, shop());
        co_await std::move(showing);
        closed = true;
    };
    launchDetached(run(), QStringLiteral("Settings form: "));
    auto* dialog = screen.findChild<InvoiceSettingsDialog*>();
    ASSERT_NE(dialog, nullptr);
    auto* save = dialog->findChild<QPushButton*>(QStringLiteral("main"));

    // A field with a message: nothing is sent, the message shows under the field.
    dialog->findChild<QLineEdit*>(QStringLiteral("days"))->setText(QString());
    QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("days")), QStringLiteral("400"));
    save->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("daysError"))->text(),
              QStringLiteral("Podaj od 0 do 365 dni."));

    // The backend cannot confirm the stored settings: the form stays open and says so.
    QTest::keyClick(dialog->findChild<QLineEdit*>(QStringLiteral("days")), Qt::Key_Backspace);
    QTest::keyClick(dialog->findChild<QLineEdit*>(QStringLiteral("days")), Qt::Key_Backspace);
    save->click();
    auto* error = dialog->findChild<QLabel*>(QStringLiteral("error"));
    ASSERT_TRUE(test::waitUntil([&] { return !error->text().isEmpty(); }));
    EXPECT_TRUE(error->text().startsWith(QStringLiteral("Brak połączenia.")))
        << error->text().toStdString();
    EXPECT_TRUE(save->isEnabled());
    EXPECT_FALSE(closed);
    EXPECT_TRUE(dialog->findChild<QLabel*>(QStringLiteral("daysError"))->text().isEmpty());

    dialog->reject();
    ASSERT_TRUE(test::waitUntil([&] { return closed; }));
}

}  // namespace
}  // namespace korvina::invoices
