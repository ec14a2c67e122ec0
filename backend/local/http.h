#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <boost/json.hpp>

#include <utility>
#include <vector>

namespace korvina::localbackend {

struct HttpRequest {
    QByteArray method;    // upper case
    QString path;         // decoded, without the query
    QString encodedPath;  // as sent: a "%2F" inside a segment stays apart from a "/"
    std::vector<std::pair<QString, QString>> query;          // decoded in order, '+' as space
    std::vector<std::pair<QByteArray, QByteArray>> headers;  // names lower case
    QByteArray body;

    [[nodiscard]] QByteArray header(const QByteArray& lowerName) const;
    [[nodiscard]] QString queryValue(const QString& key) const;
    [[nodiscard]] bool hasQuery(const QString& key) const;
};

struct HttpResponse {
    int status = 200;
    std::vector<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;

    static HttpResponse json(int status, QByteArray body);
    HttpResponse& withHeader(QByteArray name, QByteArray value);
};

// Splits a form-urlencoded query string, decoding %XX and '+'.
std::vector<std::pair<QString, QString>> parseQuery(const QByteArray& encoded);

// A JSON string literal of the text.
QByteArray jsonString(const QString& text);
QByteArray jsonString(const QByteArray& utf8);
// The JSON value or null.
QByteArray jsonOrNull(const QByteArray& utf8, bool isNull);

// Parses the body as JSON; none when it is not valid JSON.
std::optional<boost::json::value> parseJsonBody(const QByteArray& body);
QByteArray serialize(const boost::json::value& value);

}  // namespace korvina::localbackend
