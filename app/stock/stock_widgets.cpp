#include "app/stock/stock_widgets.h"

#include "app/stock/powder_makers.h"
#include "app/ui/modal_dialog.h"

#include "app/ui/plain_label.h"
#include "app/ui/snack_bar.h"
#include "app/ui/theme.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

namespace korvina::stock {

QVBoxLayout* beginStockDialog(QDialog* dialog, const char* objectName, const QString& title,
                              int width) {
    dialog->setObjectName(QString::fromLatin1(objectName));
    dialog->setWindowTitle(title);
    auto* outer = new QVBoxLayout(dialog);
    QLabel* heading = ui::plainLabel(title, dialog, "heading");
    heading->setObjectName(QStringLiteral("dialogHeading"));
    heading->setStyleSheet(QStringLiteral("font-size: 20px;"));
    outer->addWidget(heading);
    int available = width + 24;
    if (QWidget* parent = dialog->parentWidget(); parent && parent->window()->width() > 0)
        available = std::min(available, parent->window()->width());
    dialog->resize(available, dialog->sizeHint().height());
    return outer;
}

QVBoxLayout* addScrollColumn(QVBoxLayout* outer, int spacing) {
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);
    return layout;
}

QPushButton* addDialogButtons(QDialog* dialog, QVBoxLayout* outer, const QString& confirm,
                              const char* confirmName) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Anuluj"), dialog);
    cancel->setObjectName(QStringLiteral("cancel"));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    row->addWidget(cancel);
    QPushButton* ok = nullptr;
    if (!confirm.isEmpty()) {
        ok = new QPushButton(confirm, dialog);
        ok->setObjectName(QString::fromLatin1(confirmName));
        ui::setStyleRole(ok, "primary");
        row->addWidget(ok);
    }
    outer->addLayout(row);
    return ok;
}

QHBoxLayout* addCloseRow(QDialog* dialog, QVBoxLayout* outer) {
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("Zamknij"), dialog);
    close->setObjectName(QStringLiteral("close"));
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    buttons->addWidget(close);
    outer->addLayout(buttons);
    return buttons;
}

QPlainTextEdit* stockTextArea(const QString& text, const char* name, int lines, QWidget* parent) {
    auto* edit = new QPlainTextEdit(text, parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setFixedHeight(edit->fontMetrics().lineSpacing() * lines + 16);
    return edit;
}

std::optional<ui::PaintMakerLogo> paintMakerLogoOf(const QString& logoId) {
    const std::optional<PowderMaker> maker = findPowderMakerById(logoId);
    if (!maker) return std::nullopt;
    return ui::PaintMakerLogo{maker->displayName, maker->logoAsset};
}

QLabel* addLabelled(QVBoxLayout* column, const QString& label, QWidget* field) {
    QLabel* caption = ui::plainLabel(label, field->parentWidget(), "secondary");
    caption->setBuddy(field);
    column->addWidget(caption);
    column->addWidget(field);
    return caption;
}

QLineEdit* stockLineEdit(const QString& text, const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

ui::SnackBar* plainSnackBar(QWidget* parent) {
    auto* bar = new ui::SnackBar(parent);
    bar->setTextFormat(Qt::PlainText);
    return bar;
}

Notifier snackNotifier(ui::SnackBar* bar) {
    QPointer<ui::SnackBar> guard(bar);
    return [guard](const QString& text) {
        if (guard) guard->showMessage(text);
    };
}

QCoro::Task<bool> confirmDeletion(QWidget* parent, QString title, QString text) {
    QPointer<QMessageBox> box =
        new QMessageBox(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    box->setObjectName(QStringLiteral("confirmDeletion"));
    box->setTextFormat(Qt::PlainText);
    box->addButton(QStringLiteral("Anuluj"), QMessageBox::RejectRole);
    QPushButton* remove = box->addButton(QStringLiteral("Usuń"), QMessageBox::AcceptRole);
    remove->setObjectName(QStringLiteral("confirmRemove"));
    box->setDefaultButton(remove);
    co_await ui::showDialog(box);
    if (!box) co_return false;
    const bool yes = box->clickedButton() == remove;
    box->deleteLater();
    co_return yes;
}

}  // namespace korvina::stock
