// The program speaks Polish on a system set to English: dates, the date picker's week and
// Qt's own dialog texts.
#include "app/ui/polish_language.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLocale>
#include <QPushButton>

#include <gtest/gtest.h>

namespace korvina::ui {
namespace {

TEST(PolishLanguage, datesPickersAndQtsDialogsArePolishOnAnEnglishSystem) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_TRUE(usePolishLanguage(*qApp)) << "Qt's Polish translations are not installed";
    EXPECT_EQ(QLocale().language(), QLocale::Polish);
    EXPECT_EQ(QLocale().dayName(1), QStringLiteral("poniedziałek"));
    EXPECT_EQ(QLocale().standaloneMonthName(3), QStringLiteral("marzec"));

    QCalendarWidget calendar;
    EXPECT_EQ(calendar.firstDayOfWeek(), Qt::Monday);
    EXPECT_EQ(calendar.locale().language(), QLocale::Polish);

    // Qt's own file dialog, where the desktop has no native one.
    QFileDialog files;
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setAcceptMode(QFileDialog::AcceptOpen);
    QStringList buttons;
    for (QDialogButtonBox* box : files.findChildren<QDialogButtonBox*>())
        for (QAbstractButton* b : box->buttons()) buttons << b->text().remove(QLatin1Char('&'));
    EXPECT_TRUE(buttons.contains(QStringLiteral("Anuluj"))) << buttons.join(", ").toStdString();
    EXPECT_TRUE(buttons.contains(QStringLiteral("Otwórz"))) << buttons.join(", ").toStdString();
}

}  // namespace
}  // namespace korvina::ui
