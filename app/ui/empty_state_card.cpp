#include "app/ui/empty_state_card.h"

#include "app/ui/theme.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QVBoxLayout>

namespace korvina::ui {

EmptyStateCard::EmptyStateCard(const QString& iconGlyph, const QString& message, QWidget* parent)
    : QFrame(parent) {
    setStyleRole(this, "card");
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0, 0, 0, 30));
    setGraphicsEffect(shadow);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 28, 24, 28);
    layout->setSpacing(12);
    auto* icon = new QLabel(iconGlyph, this);
    icon->setObjectName(QStringLiteral("emptyStateIcon"));
    icon->setAlignment(Qt::AlignCenter);
    icon->setStyleSheet(QStringLiteral("font-size: 36px; color: #9AA3AB;"));
    auto* text = m_message = new QLabel(message, this);
    text->setObjectName(QStringLiteral("emptyStateMessage"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    text->setStyleSheet(QStringLiteral("font-size: 16pt;"));
    layout->addWidget(icon);
    layout->addWidget(text);
}

QString EmptyStateCard::message() const {
    return m_message->text();
}

void EmptyStateCard::setMessage(const QString& message) {
    m_message->setText(message);
}

}  // namespace korvina::ui
