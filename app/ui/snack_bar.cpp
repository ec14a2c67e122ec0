#include "app/ui/snack_bar.h"

#include <QEvent>
#include <QTimer>

namespace korvina::ui {

SnackBar::SnackBar(QWidget* parent) : QLabel(parent), m_timer(new QTimer(this)) {
    setObjectName(QStringLiteral("snackBar"));
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setContentsMargins(16, 12, 16, 12);
    m_timer->setSingleShot(true);
    m_timer->setInterval(kShownMs);
    connect(m_timer, &QTimer::timeout, this, &QWidget::hide);
    parent->installEventFilter(this);
    hide();
}

void SnackBar::showMessage(const QString& text, bool error) {
    setText(text);
    setStyleSheet(QStringLiteral("background: %1; color: #FFFFFF; border-radius: 6px;")
                      .arg(error ? QStringLiteral("#B32045") : QStringLiteral("#171E26")));
    place();
    show();
    raise();
    m_timer->start();
}

bool SnackBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    return QLabel::eventFilter(watched, event);
}

void SnackBar::place() {
    QWidget* p = parentWidget();
    const int w = std::min(560, std::max(200, p->width() - 32));
    const int h = heightForWidth(w) > 0 ? heightForWidth(w) : sizeHint().height();
    setGeometry((p->width() - w) / 2, std::max(0, p->height() - h - 16), w, h);
}

}  // namespace korvina::ui
