#include "app/ui/logo_view.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <chrono>

namespace korvina::ui {

namespace {
constexpr std::chrono::seconds kLogoTimeout{20};
}

LogoView::LogoView(int diameter, QWidget* parent) : QLabel(parent), m_diameter(diameter) {
    setObjectName(QStringLiteral("logoView"));
    setFixedSize(diameter, diameter);
    setAlignment(Qt::AlignCenter);
    showFallback();
}

void LogoView::setLogoUrl(const QString& url) {
    if (url == m_url) return;
    m_url = url;
    dropReply();
    if (url.isEmpty()) {
        showFallback();
        return;
    }
    const QUrl address(url);
    // Only a web address is fetched; anything else keeps the icon.
    if (address.scheme() != QLatin1String("https") && address.scheme() != QLatin1String("http")) {
        showFallback();
        return;
    }
    if (!m_network) m_network = new QNetworkAccessManager(this);
    QNetworkRequest request(address);
    request.setTransferTimeout(static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(kLogoTimeout).count()));
    QNetworkReply* reply = m_network->get(request);
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        if (reply != m_reply) return;
        if (reply->error() != QNetworkReply::NoError || !showPicture(reply->readAll()))
            showFallback();
    });
}

void LogoView::setLogoBytes(const QByteArray& bytes) {
    dropReply();
    m_url.clear();
    if (!showPicture(bytes)) showFallback();
}

void LogoView::dropReply() {
    if (QNetworkReply* reply = m_reply.data()) {
        m_reply = nullptr;
        reply->abort();
    }
}

void LogoView::showFallback() {
    m_picture = false;
    setPixmap(QPixmap());
    setText(QStringLiteral("⌂"));
    setStyleSheet(QStringLiteral("background: #E8EEFC; color: #1656E8; border-radius: %1px; "
                                 "font-size: %2px;")
                      .arg(m_diameter / 2)
                      .arg(m_diameter / 2));
}

bool LogoView::showPicture(const QByteArray& bytes) {
    QPixmap source;
    if (!source.loadFromData(bytes)) return false;
    const qreal ratio = devicePixelRatioF();
    const int side = static_cast<int>(m_diameter * ratio);
    QPixmap round(side, side);
    round.fill(Qt::transparent);
    {
        QPainter p(&round);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addEllipse(0, 0, side, side);
        p.setClipPath(clip);
        p.drawPixmap(
            0, 0,
            source.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
    }
    round.setDevicePixelRatio(ratio);
    setText(QString());
    setStyleSheet(QString());
    setPixmap(round);
    m_picture = true;
    return true;
}

}  // namespace korvina::ui
