#include "app/ui/dialog_frame.h"

#include "app/ui/theme.h"

#include <QDialog>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace korvina::ui {

QVBoxLayout* beginDialog(QDialog* dialog, const char* objectName, const QString& title) {
    dialog->setObjectName(QString::fromLatin1(objectName));
    dialog->setWindowTitle(title);
    auto* outer = new QVBoxLayout(dialog);
    auto* heading = new QLabel(title, dialog);
    heading->setObjectName(QStringLiteral("dialogHeading"));
    setStyleRole(heading, "heading");
    heading->setStyleSheet(QStringLiteral("font-size: 20px;"));
    outer->addWidget(heading);
    return outer;
}

QVBoxLayout* addScrollingColumn(QVBoxLayout* outer, int width, int spacing) {
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    content->setFixedWidth(width);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);
    return layout;
}

}  // namespace korvina::ui
