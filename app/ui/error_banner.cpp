#include "app/ui/error_banner.h"

#include "app/ui/icons.h"
#include "app/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace korvina::ui {

ErrorBanner::ErrorBanner(QWidget* parent)
    : QFrame(parent), m_message(new QLabel(this)), m_retry(new QPushButton(this)) {
    setObjectName(QStringLiteral("errorBanner"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 6, 8, 6);
    layout->setSpacing(12);
    auto* icon = new QLabel(glyph::error, this);
    icon->setStyleSheet(QStringLiteral("color: #B32045; font-size: 20px;"));
    m_message->setWordWrap(true);
    m_message->setObjectName(QStringLiteral("errorBannerMessage"));
    m_retry->setText(QStringLiteral("Ponów"));
    m_retry->setObjectName(QStringLiteral("errorBannerRetry"));
    setStyleRole(m_retry, "text");
    layout->addWidget(icon);
    layout->addWidget(m_message, 1);
    layout->addWidget(m_retry);
    connect(m_retry, &QPushButton::clicked, this, [this] {
        if (m_retryAction) m_retryAction();
    });
}

void ErrorBanner::show(const QString& message, std::function<void()> retry) {
    m_message->setText(message);
    m_retryAction = std::move(retry);
    m_retry->setVisible(static_cast<bool>(m_retryAction));
    QFrame::show();
}

QString ErrorBanner::message() const {
    return m_message->text();
}
bool ErrorBanner::offersRetry() const {
    return static_cast<bool>(m_retryAction);
}

void ErrorBanner::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter p(this);
    p.fillRect(rect(), theme::surface);
    p.setPen(QPen(theme::border, 1));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.fillRect(QRect(0, 0, 4, height()), theme::error);
}

}  // namespace korvina::ui
