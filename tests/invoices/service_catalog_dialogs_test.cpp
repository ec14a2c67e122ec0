// The catalogue dialogs on screen: "Nowa usługa" accepts only a valid service, and the
// catalogue shows, deletes and hands over its working list.
#include "app/invoices/screens/service_catalog_dialogs.h"

#include "app/invoices/service_catalog.h"
#include "tests/support/layout_check.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace korvina::invoices {
namespace {

QStringList visibleTexts(QWidget* root, const QString& objectName) {
    QStringList texts;
    for (QLabel* label : root->findChildren<QLabel*>(objectName)) {
        if (label->isVisibleTo(root)) texts.append(label->text());
    }
    return texts;
}

TEST(NewServiceDialog, acceptsOnlyAValidService) {
    NewServiceForm form;
    NewServiceDialog dialog(form, nullptr);
    dialog.show();
    EXPECT_EQ(dialog.width(), kNewServiceDialogWidth);
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("unit"))->text(), QStringLiteral("m²"));
    auto* add = dialog.findChild<QPushButton*>(QStringLiteral("main"));
    dialog.findChild<QLineEdit*>(QStringLiteral("name"))->setText(QStringLiteral("   "));
    dialog.findChild<QLineEdit*>(QStringLiteral("price"))->setText(QStringLiteral("12,5"));
    add->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(test::clippedTexts(dialog, dialog.size()), QStringList{});
    EXPECT_EQ(visibleTexts(&dialog, QStringLiteral("error")),
              QStringList{QStringLiteral("Uzupełnij nazwę, jednostkę i poprawną cenę.")});

    dialog.findChild<QLineEdit*>(QStringLiteral("name"))->setText(QStringLiteral("Piaskowanie"));
    dialog.findChild<QCheckBox*>(QStringLiteral("gross"))->setChecked(true);
    add->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_TRUE(dialog.service());
    EXPECT_EQ(dialog.service()->price, 1250);
    EXPECT_EQ(dialog.service()->priceMode, QStringLiteral("gross"));
}

TEST(ServiceCatalogDialog, showsDeletesAndHandsOverItsList) {
    auto tool = std::make_shared<ServiceCatalogTool>();
    NewServiceForm first{.name = QStringLiteral("Malowanie proszkowe"),
                         .price = QStringLiteral("120")};
    NewServiceForm second{.name = QStringLiteral("Piaskowanie"),
                          .unit = QStringLiteral("godz."),
                          .price = QStringLiteral("150"),
                          .gross = true};
    tool->services = {*serviceFromForm(first), *serviceFromForm(second)};
    ServiceCatalogDialog dialog(tool, nullptr);
    dialog.show();
    EXPECT_EQ(visibleTexts(&dialog, QStringLiteral("subtitle")),
              (QStringList{QStringLiteral("120,00 zł / m² · VAT 23 · netto"),
                           QStringLiteral("150,00 zł / godz. · VAT 23 · brutto")}));

    QList<QPushButton*> removes = dialog.findChildren<QPushButton*>(QStringLiteral("remove"));
    ASSERT_EQ(removes.size(), 2);
    EXPECT_EQ(removes[0]->toolTip(), QStringLiteral("Usuń z katalogu"));
    removes[0]->click();
    QCoreApplication::processEvents();  // new rows show from the event loop
    EXPECT_EQ(tool->services.size(), 1);
    EXPECT_EQ(visibleTexts(&dialog, QStringLiteral("title")),
              QStringList{QStringLiteral("Piaskowanie")});
    EXPECT_EQ(test::clippedTexts(dialog, dialog.size()), QStringList{});

    bool asked = false;
    QObject::connect(&dialog, &ServiceCatalogDialog::saveRequested, [&] { asked = true; });
    dialog.findChild<QPushButton*>(QStringLiteral("main"))->click();
    EXPECT_TRUE(asked);

    tool->busy = true;
    dialog.refresh();
    dialog.reject();
    EXPECT_TRUE(dialog.isVisible());  // no closing while the save runs
    tool->busy = false;
    dialog.reject();
    EXPECT_FALSE(dialog.isVisible());
}

}  // namespace
}  // namespace korvina::invoices
