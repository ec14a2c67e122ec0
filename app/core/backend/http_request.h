#pragma once

#include "app/core/backend/backend_error.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>
#include <string_view>

namespace korvina::core::backend {

// What a request to one service is authorised with: the project's publishable key (always
// sent as `apikey`) and the signed-in user's access token, empty when signed out.
struct Credentials {
    QString apiKey;
    QString accessToken;

    // The user's token, or the key when signed out (REST and storage send this as Bearer).
    [[nodiscard]] QString bearer() const { return accessToken.isEmpty() ? apiKey : accessToken; }
};

struct HttpRequest;

// Adds `apikey` and the Authorization header the service expects: the user's token, else the
// key as Bearer; edge functions never get a new-format key ("sb_...") as Bearer.
void authorize(HttpRequest& request, const Credentials& credentials, Service service);

// One HTTP request as the builders make it: everything but the base address, so that building
// is a pure function that tests can compare.
struct HttpRequest {
    QByteArray method;   // "GET", "POST", "PATCH", "DELETE", "HEAD"
    QByteArray path;     // percent-encoded, relative to the base address: "rest/v1/orders"
    QByteArray query;    // encoded query string without "?", empty for none
    HeaderList headers;  // in the order added
    QByteArray body;
    // Replaces the transport's time-out for this request (a long-running function).
    std::optional<std::chrono::milliseconds> timeout;

    void setHeader(const QByteArray& name, const QByteArray& value);
    // The value of a header (names compare case-insensitively), or nothing.
    [[nodiscard]] std::optional<QByteArray> header(const QByteArray& name) const;
    // "POST /rest/v1/orders": for logs and error texts; never the query, headers or body.
    [[nodiscard]] QString describe() const;
};

struct HttpResponse {
    int status = 0;
    HeaderList headers;
    QByteArray body;

    [[nodiscard]] std::optional<QByteArray> header(const QByteArray& name) const;
    [[nodiscard]] bool isSuccess() const { return status >= 200 && status < 300; }
};

// Percent-encodes as an HTML form does (what the hosted gateway's own clients send): letters,
// digits and "*-._" stay, a space becomes "+", every other byte of the UTF-8 text is %XX.
[[nodiscard]] QByteArray formEncode(const QString& text);

// An ordered list of query parameters; a key may repeat (filters on one column).
class QueryString {
public:
    void append(const QString& key, const QString& value);
    // Replaces the value of the first parameter with this key in place, or appends it.
    void set(const QString& key, const QString& value);
    [[nodiscard]] std::optional<QString> value(const QString& key) const;
    [[nodiscard]] QByteArray encoded() const;
    [[nodiscard]] bool isEmpty() const { return m_items.isEmpty(); }

private:
    QList<QPair<QString, QString>> m_items;
};

// The base address joined with the request's path and query. The base may carry a path prefix.
[[nodiscard]] QUrl requestUrl(const QUrl& base, const HttpRequest& request);

// Throws std::invalid_argument unless `name` is a plain lower-case identifier
// ([a-z_][a-z0-9_]*): table, column, procedure names come only from the program's constants,
// and this keeps anything else out of paths and queries.
void requireIdentifier(std::string_view name, std::string_view what);
// The same for edge-function and bucket names, which may also hold "-".
void requireSlug(std::string_view name, std::string_view what);

}  // namespace korvina::core::backend
