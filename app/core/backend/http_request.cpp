#include "app/core/backend/http_request.h"

#include <stdexcept>
#include <string>

namespace korvina::core::backend {

void HttpRequest::setHeader(const QByteArray& name, const QByteArray& value) {
    for (auto& [n, v] : headers) {
        if (n.compare(name, Qt::CaseInsensitive) == 0) {
            v = value;
            return;
        }
    }
    headers.append({name, value});
}

namespace {
std::optional<QByteArray> findHeader(const HeaderList& headers, const QByteArray& name) {
    for (const auto& [n, v] : headers) {
        if (n.compare(name, Qt::CaseInsensitive) == 0) return v;
    }
    return std::nullopt;
}
}  // namespace

std::optional<QByteArray> HttpRequest::header(const QByteArray& name) const {
    return findHeader(headers, name);
}

void authorize(HttpRequest& request, const Credentials& credentials, Service service) {
    request.setHeader("apikey", credentials.apiKey.toUtf8());
    QString bearer = credentials.bearer();
    if (service == Service::Functions && credentials.accessToken.isEmpty() &&
        credentials.apiKey.startsWith(QStringLiteral("sb_"))) {
        bearer.clear();
    }
    if (!bearer.isEmpty()) request.setHeader("Authorization", "Bearer " + bearer.toUtf8());
}

QString HttpRequest::describe() const {
    return QString::fromLatin1(method) + QStringLiteral(" /") + QString::fromLatin1(path);
}

std::optional<QByteArray> HttpResponse::header(const QByteArray& name) const {
    return findHeader(headers, name);
}

QByteArray formEncode(const QString& text) {
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() * 3);
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '*' || c == '-' || c == '.' || c == '_') {
            out.append(static_cast<char>(c));
        } else if (c == ' ') {
            out.append('+');
        } else {
            out.append('%');
            out.append(hex[c >> 4]);
            out.append(hex[c & 0x0f]);
        }
    }
    return out;
}

void QueryString::append(const QString& key, const QString& value) {
    m_items.append({key, value});
}

void QueryString::set(const QString& key, const QString& value) {
    for (auto& [k, v] : m_items) {
        if (k == key) {
            v = value;
            return;
        }
    }
    append(key, value);
}

std::optional<QString> QueryString::value(const QString& key) const {
    for (const auto& [k, v] : m_items) {
        if (k == key) return v;
    }
    return std::nullopt;
}

QByteArray QueryString::encoded() const {
    QByteArray out;
    for (const auto& [k, v] : m_items) {
        if (!out.isEmpty()) out.append('&');
        out.append(formEncode(k));
        out.append('=');
        out.append(formEncode(v));
    }
    return out;
}

QUrl requestUrl(const QUrl& base, const HttpRequest& request) {
    QByteArray text = base.toEncoded(QUrl::RemoveQuery | QUrl::RemoveFragment);
    while (text.endsWith('/')) text.chop(1);
    text.append('/');
    text.append(request.path);
    if (!request.query.isEmpty()) {
        text.append('?');
        text.append(request.query);
    }
    return QUrl::fromEncoded(text, QUrl::StrictMode);
}

namespace {
void requireName(std::string_view name, std::string_view what, bool dash) {
    bool ok = !name.empty() && ((name[0] >= 'a' && name[0] <= 'z') || name[0] == '_' ||
                                (dash && name[0] >= '0' && name[0] <= '9'));
    for (const char c : name) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || (dash && c == '-')))
            ok = false;
    }
    if (!ok) {
        throw std::invalid_argument(std::string(what) +
                                    " is not a plain identifier: " + std::string(name));
    }
}
}  // namespace

void requireIdentifier(std::string_view name, std::string_view what) {
    requireName(name, what, false);
}

void requireSlug(std::string_view name, std::string_view what) {
    requireName(name, what, true);
}

}  // namespace korvina::core::backend
