// The test XML dialog: the issues or the scope tick, the export button it enables, its texts
// in room at the default and a compact width, and the action it starts.
#include "app/invoices/screens/fa3_export_dialog.h"

#include "tests/invoice_output/fa3_test_support.h"
#include "tests/support/fake_platform.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "tests/support/layout_check.h"

#include <gtest/gtest.h>

namespace korvina::invoices {
namespace {

QStringList labelTexts(QWidget* root) {
    QStringList texts;
    for (QLabel* label : root->findChildren<QLabel*>()) texts << label->text();
    return texts;
}

TEST(Fa3ExportDialog, issuesLeaveTheExportOffTheTickTurnsItOn) {
    InvoiceDocument proforma = fa3Invoice();
    proforma.kind = QStringLiteral("proforma");
    for (const int width : {0, 400}) {
        Fa3ExportDialog refused{Fa3ExportForm(proforma)};
        Fa3ExportDialog allowed{Fa3ExportForm(fa3Invoice())};
        for (Fa3ExportDialog* d : {&refused, &allowed}) {
            d->show();
            const QSize size = width ? QSize(width, 600) : d->size();
            EXPECT_EQ(test::clippedTexts(*d, size).join(QLatin1Char('\n')).toStdString(), "")
                << "at " << width;
        }
        EXPECT_EQ(refused.windowTitle(), QStringLiteral("KSeF · przygotowanie testowe"));
        EXPECT_TRUE(
            labelTexts(&refused).contains(QStringLiteral("Proformy nie są wysyłane do KSeF.")));
        EXPECT_EQ(refused.scopeBox(), nullptr);
        EXPECT_FALSE(refused.exportButton()->isEnabled());

        ASSERT_NE(allowed.scopeBox(), nullptr);
        EXPECT_FALSE(allowed.exportButton()->isEnabled());
        allowed.scopeBox()->click();
        EXPECT_TRUE(allowed.exportButton()->isEnabled());
        allowed.scopeBox()->click();
        EXPECT_FALSE(allowed.exportButton()->isEnabled());
        allowed.scopeBox()->click();
        allowed.exportButton()->click();
        EXPECT_EQ(allowed.result(), QDialog::Accepted);
    }
}

TEST(Fa3ExportDialog, exportsOnlyWhenTheUserChoseTo) {
    test::FakePlatform platform;
    QWidget screen;
    InvoiceOutputCommands commands(
        InvoiceOutputContext{.directories = platform.directories.get(),
                             .share = platform.share.get(),
                             .clock = platform.clock.get()},
        [](std::function<QCoro::Task<void>()> action) -> QCoro::Task<void> {
            QCoro::Task<void> running = action();
            co_await std::move(running);
        });
    platform.clock->setNow(QDateTime(QDate(2026, 3, 20), QTime(10, 0), Qt::UTC));

    for (const bool chooseExport : {false, true}) {
        QCoro::Task<void> running = exportInvoiceTestXml(&screen, &commands, fa3Invoice());
        QApplication::processEvents();
        auto* dialog = screen.findChild<Fa3ExportDialog*>();
        ASSERT_NE(dialog, nullptr);
        if (chooseExport) {
            dialog->scopeBox()->click();
            dialog->exportButton()->click();
        } else {
            dialog->reject();
        }
        test::waitFor(std::move(running));
        EXPECT_EQ(platform.share->sharedFiles.size(), chooseExport ? 1 : 0);
    }
}

}  // namespace
}  // namespace korvina::invoices
