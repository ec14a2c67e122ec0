#include "app/ui/dialog_frame.h"

#include "app/ui/theme.h"

#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace korvina::ui {
namespace {

class ContentWidthKeeper final : public QObject {
public:
    explicit ContentWidthKeeper(QScrollArea* area) : QObject(area) {}

    void follow() {
        // The area is this keeper's parent. While it is being destroyed it is a scroll area no
        // more, and its content's last events must not reach into it.
        auto* area = qobject_cast<QScrollArea*>(parent());
        QWidget* content = area ? area->widget() : nullptr;
        if (!content) return;
        const int needed = std::max(content->minimumSizeHint().width(), content->minimumWidth());
        const int bar = area->verticalScrollBar()->sizeHint().width();
        area->setMinimumWidth(needed + bar + 2 * area->frameWidth());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* area = qobject_cast<QScrollArea*>(parent());
        if (area && watched == area->widget() &&
            (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Polish))
            follow();
        return false;
    }
};

}  // namespace

void keepContentWidth(QScrollArea* area) {
    auto* keeper = new ContentWidthKeeper(area);
    if (QWidget* content = area->widget()) content->installEventFilter(keeper);
    keeper->follow();
}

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
    keepContentWidth(scroll);
    outer->addWidget(scroll, 1);
    return layout;
}

}  // namespace korvina::ui
