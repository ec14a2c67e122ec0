#include "app/ui/transient_message.h"

#include "app/ui/theme.h"

#include <QTimer>

namespace korvina::ui {

TransientMessage::TransientMessage(QWidget* parent) : QLabel(parent), m_timer(new QTimer(this)) {
    setObjectName(QStringLiteral("transientMessage"));
    setWordWrap(true);
    setStyleRole(this, "notice");
    m_timer->setSingleShot(true);
    m_timer->setInterval(4000);
    connect(m_timer, &QTimer::timeout, this, &QLabel::hide);
    hide();
}

void TransientMessage::showMessage(const QString& text) {
    setText(text);
    show();
    m_timer->start();
}

}  // namespace korvina::ui
