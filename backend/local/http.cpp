#include "http.h"

namespace korvina::localbackend {

QByteArray HttpRequest::header(const QByteArray& lowerName) const {
    for (const auto& [name, value] : headers) {
        if (name == lowerName) return value;
    }
    return {};
}

QString HttpRequest::queryValue(const QString& key) const {
    for (const auto& [k, v] : query) {
        if (k == key) return v;
    }
    return {};
}

bool HttpRequest::hasQuery(const QString& key) const {
    for (const auto& [k, v] : query) {
        if (k == key) return true;
    }
    return false;
}

HttpResponse HttpResponse::json(int status, QByteArray body) {
    HttpResponse r;
    r.status = status;
    r.body = std::move(body);
    r.headers.emplace_back("Content-Type", "application/json; charset=utf-8");
    return r;
}

HttpResponse& HttpResponse::withHeader(QByteArray name, QByteArray value) {
    headers.emplace_back(std::move(name), std::move(value));
    return *this;
}

std::vector<std::pair<QString, QString>> parseQuery(const QByteArray& encoded) {
    std::vector<std::pair<QString, QString>> out;
    for (QByteArray part : encoded.split('&')) {
        if (part.isEmpty()) continue;
        part.replace('+', ' ');
        const auto eq = part.indexOf('=');
        const QByteArray key = eq < 0 ? part : part.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : part.mid(eq + 1);
        out.emplace_back(QString::fromUtf8(QByteArray::fromPercentEncoding(key)),
                         QString::fromUtf8(QByteArray::fromPercentEncoding(value)));
    }
    return out;
}

QByteArray jsonString(const QByteArray& utf8) {
    return QByteArray::fromStdString(boost::json::serialize(
        boost::json::value(boost::json::string_view(utf8.constData(), utf8.size()))));
}

QByteArray jsonString(const QString& text) {
    return jsonString(text.toUtf8());
}

QByteArray jsonOrNull(const QByteArray& utf8, bool isNull) {
    return isNull ? "null" : utf8;
}

std::optional<boost::json::value> parseJsonBody(const QByteArray& body) {
    boost::system::error_code ec;
    auto value = boost::json::parse(boost::json::string_view(body.constData(), body.size()), ec);
    if (ec) return std::nullopt;
    return value;
}

QByteArray serialize(const boost::json::value& value) {
    return QByteArray::fromStdString(boost::json::serialize(value));
}

}  // namespace korvina::localbackend
