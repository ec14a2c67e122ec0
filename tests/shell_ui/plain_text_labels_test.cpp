// The program's rule for labels: a text from the data never renders as markup, while a label
// that was built to show markup keeps it.
#include "app/ui/plain_label.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace korvina::ui {
namespace {

const QString kHostile = QStringLiteral("<img src=\"x\"><a href=\"y\">Kowalski</a>");

TEST(PlainTextLabels, labelsThatChoseNoFormatShowTextAndRichOnesKeepTheirs) {
    showLabelsAsPlainTextUnlessRich();
    showLabelsAsPlainTextUnlessRich();  // a second call adds no second filter
    int policies = 0;
    for (QObject* child : qApp->children())
        if (child->objectName() == QStringLiteral("korvinaPlainTextLabels")) ++policies;
    EXPECT_EQ(policies, 1);

    QWidget window;
    auto* automatic = new QLabel(kHostile, &window);
    auto* rich = new QLabel(QStringLiteral("<b>%1</b>").arg(kHostile.toHtmlEscaped()), &window);
    rich->setTextFormat(Qt::RichText);
    window.show();
    EXPECT_EQ(automatic->textFormat(), Qt::PlainText);
    EXPECT_EQ(rich->textFormat(), Qt::RichText);

    // Text set after the label was shown stays plain.
    automatic->setText(QStringLiteral("<b>Nowak</b>"));
    EXPECT_EQ(automatic->textFormat(), Qt::PlainText);

    // A message box naming someone shows the name as typed.
    QMessageBox box(QMessageBox::Question, QStringLiteral("Korvina"),
                    QStringLiteral("Usunąć klienta %1?").arg(kHostile));
    box.show();
    QCoreApplication::processEvents();
    int found = 0;
    for (const QLabel* label : box.findChildren<QLabel*>()) {
        if (!label->text().contains(QStringLiteral("<img"))) continue;
        ++found;
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    }
    EXPECT_EQ(found, 1);
}

}  // namespace
}  // namespace korvina::ui
