#include "app/ui/wheel_guard.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QScrollBar>

namespace korvina::ui {
namespace {

bool isValueControl(const QWidget& w) {
    // A scroll area's own bars are sliders too; they keep the wheel.
    if (qobject_cast<const QScrollBar*>(&w)) return false;
    return qobject_cast<const QComboBox*>(&w) || qobject_cast<const QAbstractSpinBox*>(&w) ||
           qobject_cast<const QAbstractSlider*>(&w);
}

QAbstractScrollArea* enclosingScrollArea(const QWidget& w) {
    for (QWidget* p = w.parentWidget(); p; p = p->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(p)) return area;
        if (p->isWindow()) return nullptr;
    }
    return nullptr;
}

class WheelGuard final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Polish && isValueControl(*widget)) {
            // The wheel must not hand out focus, or the first turn would take it.
            if (widget->focusPolicy() == Qt::WheelFocus) widget->setFocusPolicy(Qt::StrongFocus);
            return false;
        }
        if (event->type() != QEvent::Wheel || !wheelPassesOver(*widget)) return false;
        if (QAbstractScrollArea* area = enclosingScrollArea(*widget))
            QCoreApplication::sendEvent(area->viewport(), event);
        return true;
    }
};

}  // namespace

bool wheelPassesOver(const QWidget& widget) {
    return isValueControl(widget) && !widget.hasFocus() && enclosingScrollArea(widget) != nullptr;
}

void installWheelGuard(QApplication& app) {
    const QString name = QStringLiteral("korvinaWheelGuard");
    if (app.findChild<QObject*>(name, Qt::FindDirectChildrenOnly)) return;
    auto* guard = new WheelGuard(&app);
    guard->setObjectName(name);
    app.installEventFilter(guard);
}

}  // namespace korvina::ui
