#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// multipart/form-data bodies (RFC 7578) as browsers and the hosted service's client send a
// file: parts between "--<boundary>" lines, each with its own headers.
namespace korvina::localbackend::multipart {

struct Part {
    QByteArray name;                     // the form field, "" for the client's file part
    std::optional<QByteArray> fileName;  // present on file parts
    QByteArray mimeType;                 // type/subtype in lower case; text/plain when not sent
    QByteArray body;
};

// Whether the Content-Type is multipart/form-data (its boundary may still be missing).
bool isFormData(const QByteArray& contentType);

// The boundary parameter of a multipart Content-Type; none when it is absent or not one RFC
// 2046 allows.
std::optional<QByteArray> boundaryOf(const QByteArray& contentType);

// The form-data parts of the body in order; none, with the reason, when the body is not
// well-formed: every part must end at a delimiter line and the body at the closing one.
std::optional<std::vector<Part>> parse(const QByteArray& body, const QByteArray& boundary,
                                       QString& error);

}  // namespace korvina::localbackend::multipart
