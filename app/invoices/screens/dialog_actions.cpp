#include "app/invoices/screens/dialog_actions.h"

#include "app/ui/modal_dialog.h"
#include "app/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvina::invoices {

DialogActions addDialogActions(QDialog* dialog, QVBoxLayout* column) {
    DialogActions actions{new QLabel(dialog), new QPushButton(QStringLiteral("Anuluj"), dialog),
                          new QPushButton(dialog)};
    actions.error->setObjectName(QStringLiteral("error"));
    actions.error->setWordWrap(true);
    ui::setStyleRole(actions.error, "error");
    column->addWidget(actions.error);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    ui::setStyleRole(actions.cancel, "text");
    actions.main->setObjectName(QStringLiteral("main"));
    ui::setStyleRole(actions.main, "primary");
    buttons->addWidget(actions.cancel);
    buttons->addWidget(actions.main);
    column->addLayout(buttons);
    ui::keepEnterFromButtons(*dialog);
    return actions;
}

}  // namespace korvina::invoices
