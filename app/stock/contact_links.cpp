#include "app/stock/contact_links.h"

#include "app/platform/url_launcher.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>

namespace korvina::stock {

namespace {

QByteArray encoded(const QString& text, const QByteArray& keep = {}) {
    return QUrl::toPercentEncoding(text, keep);
}

std::optional<QUrl> strictUrl(const QByteArray& text) {
    QUrl url = QUrl::fromEncoded(text, QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    return url;
}

std::optional<QUrl> webUrl(const QString& value) {
    const QString trimmed = value.trimmed();
    const QString text =
        value.contains(QStringLiteral("://")) ? trimmed : QStringLiteral("https://") + trimmed;
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")) ||
        url.host().isEmpty())
        return std::nullopt;
    return url;
}

}  // namespace

bool isSingleEmailAddress(const QString& text) {
    static const QRegularExpression address(
        QStringLiteral("^[A-Za-z0-9.!#$'*+=^_`{|}~-]+@[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?"
                       "(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?)+$"));
    return address.match(text).hasMatch();
}

std::optional<QUrl> emailComposerUrl(const QString& body, const QString& recipient,
                                     const QString& subject) {
    const QString to = recipient.trimmed();
    if (!isSingleEmailAddress(to)) return std::nullopt;
    return strictUrl(QByteArrayLiteral("mailto:") + encoded(to, "@") +
                     QByteArrayLiteral("?subject=") + encoded(subject) +
                     QByteArrayLiteral("&body=") + encoded(body));
}

bool openEmailComposer(UrlLauncher& launcher, const QString& body, const QString& recipient,
                       const QString& subject) {
    const std::optional<QUrl> url = emailComposerUrl(body, recipient, subject);
    if (!url) return false;
    try {
        return launcher.openUrl(*url);
    } catch (...) {
        return false;
    }
}

bool copyTextToClipboard(const QString& text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
    return false;
}

std::optional<QUrl> supplierContactUrl(const QString& value, const QString& scheme) {
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    if (scheme == QLatin1String("https")) return webUrl(value);
    if (scheme == QLatin1String("mailto")) {
        if (!isSingleEmailAddress(trimmed)) return std::nullopt;
        return strictUrl(QByteArrayLiteral("mailto:") + encoded(trimmed, "@"));
    }
    if (scheme == QLatin1String("tel") || scheme == QLatin1String("sms"))
        return strictUrl(scheme.toLatin1() + ':' + encoded(trimmed, "+"));
    return std::nullopt;
}

std::optional<QString> openSupplierContact(UrlLauncher& launcher, const QString& value,
                                           const QString& scheme) {
    if (value.trimmed().isEmpty()) return std::nullopt;
    const std::optional<QUrl> url = supplierContactUrl(value, scheme);
    bool opened = false;
    if (url) {
        try {
            opened = launcher.openUrl(*url);
        } catch (...) {
            opened = false;
        }
    }
    if (opened) return std::nullopt;
    return kCannotOpenAppMessage;
}

}  // namespace korvina::stock
