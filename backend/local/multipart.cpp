#include "multipart.h"

#include <map>

namespace korvina::localbackend::multipart {

namespace {

// More than this many header bytes in one part is no form a client sends.
constexpr qsizetype kMaxHeaderBytes = 16 * 1024;

// A header value and its parameters (names in lower case, quoted values unquoted).
struct HeaderValue {
    QByteArray value;
    std::map<QByteArray, QByteArray> params;
};

HeaderValue headerValue(const QByteArray& text) {
    HeaderValue out;
    qsizetype i = text.indexOf(';');
    out.value = (i < 0 ? text : text.left(i)).trimmed();
    if (i < 0) return out;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && (text[i] == ';' || text[i] == ' ' || text[i] == '\t')) ++i;
        qsizetype start = i;
        while (i < n && text[i] != '=' && text[i] != ';') ++i;
        const QByteArray name = text.mid(start, i - start).trimmed().toLower();
        QByteArray value;
        if (i < n && text[i] == '=') {
            ++i;
            while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
            if (i < n && text[i] == '"') {
                for (++i; i < n && text[i] != '"'; ++i) {
                    if (text[i] == '\\' && i + 1 < n) ++i;
                    value += text[i];
                }
                ++i;
                while (i < n && text[i] != ';') ++i;
            } else {
                start = i;
                while (i < n && text[i] != ';') ++i;
                value = text.mid(start, i - start).trimmed();
            }
        }
        if (!name.isEmpty() && !out.params.count(name)) out.params[name] = value;
    }
    return out;
}

// filename*=UTF-8''na%C3%AFve.txt (RFC 5987); none for another form.
std::optional<QByteArray> extendedValue(const QByteArray& text) {
    const qsizetype quote = text.indexOf("''");
    if (quote < 0) return std::nullopt;
    return QByteArray::fromPercentEncoding(text.mid(quote + 2));
}

bool isBoundaryChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           QByteArray("'()+_,-./:=? ").contains(c);
}

// The header lines of one part (each ended by CRLF), names in lower case; none when a line is
// no header.
std::optional<std::map<QByteArray, QByteArray>> headerLines(const QByteArray& block) {
    std::map<QByteArray, QByteArray> out;
    QByteArray last;
    for (qsizetype start = 0; start < block.size();) {
        const qsizetype end = block.indexOf("\r\n", start);
        const QByteArray text = block.mid(start, end - start);
        start = end + 2;
        if (text.contains('\r') || text.contains('\n')) return std::nullopt;
        if (!last.isEmpty() && (text.startsWith(' ') || text.startsWith('\t'))) {
            out[last] += ' ' + text.trimmed();
            continue;
        }
        const qsizetype colon = text.indexOf(':');
        if (colon <= 0) return std::nullopt;
        last = text.left(colon).trimmed().toLower();
        out[last] = text.mid(colon + 1).trimmed();
    }
    return out;
}

QByteArray mimeTypeOf(const QByteArray& contentType) {
    const QByteArray type = headerValue(contentType).value.toLower();
    const qsizetype slash = type.indexOf('/');
    if (slash <= 0 || slash == type.size() - 1) return "text/plain";
    return type;
}

}  // namespace

bool isFormData(const QByteArray& contentType) {
    return headerValue(contentType).value.toLower() == "multipart/form-data";
}

std::optional<QByteArray> boundaryOf(const QByteArray& contentType) {
    const HeaderValue v = headerValue(contentType);
    if (!v.value.toLower().startsWith("multipart/")) return std::nullopt;
    const auto it = v.params.find("boundary");
    if (it == v.params.end()) return std::nullopt;
    const QByteArray& b = it->second;
    if (b.isEmpty() || b.size() > 70 || b.endsWith(' ')) return std::nullopt;
    for (const char c : b) {
        if (!isBoundaryChar(c)) return std::nullopt;
    }
    return b;
}

std::optional<std::vector<Part>> parse(const QByteArray& body, const QByteArray& boundary,
                                       QString& error) {
    const QByteArray dashes = "--" + boundary;
    const QByteArray delimiter = "\r\n" + dashes;
    // The first delimiter opens the body or follows the preamble's last line.
    qsizetype pos = body.startsWith(dashes) ? 0 : body.indexOf(delimiter);
    if (pos < 0) {
        error = QStringLiteral("Multipart: Boundary not found");
        return std::nullopt;
    }
    if (pos > 0) pos += 2;
    std::vector<Part> parts;
    for (;;) {
        pos += dashes.size();
        if (body.mid(pos, 2) == "--") return parts;  // the closing delimiter; the rest is epilogue
        while (pos < body.size() && (body[pos] == ' ' || body[pos] == '\t')) ++pos;
        if (body.mid(pos, 2) != "\r\n") {
            error = pos >= body.size() ? QStringLiteral("Unexpected end of form")
                                       : QStringLiteral("Malformed part header");
            return std::nullopt;
        }
        pos += 2;
        // The headers end at an empty line; a part may have none at all.
        qsizetype contentStart = pos + 2;
        std::map<QByteArray, QByteArray> headers;
        if (body.mid(pos, 2) != "\r\n") {
            const qsizetype end = body.indexOf("\r\n\r\n", pos);
            if (end < 0 || end - pos > kMaxHeaderBytes) {
                error = end < 0 && body.size() - pos <= kMaxHeaderBytes
                            ? QStringLiteral("Unexpected end of form")
                            : QStringLiteral("Malformed part header");
                return std::nullopt;
            }
            const auto lines = headerLines(body.mid(pos, end - pos + 2));
            if (!lines) {
                error = QStringLiteral("Malformed part header");
                return std::nullopt;
            }
            headers = *lines;
            contentStart = end + 4;
        }
        const qsizetype next = body.indexOf(delimiter, contentStart);
        if (next < 0) {
            error = QStringLiteral("Unexpected end of form");
            return std::nullopt;
        }
        // Parts that are not form-data have no field to fill and are passed over.
        const HeaderValue disposition = headerValue(headers["content-disposition"]);
        if (disposition.value.toLower() == "form-data") {
            Part part;
            part.name = disposition.params.count("name") ? disposition.params.at("name") : "";
            if (disposition.params.count("filename*")) {
                part.fileName = extendedValue(disposition.params.at("filename*"));
            }
            if (!part.fileName && disposition.params.count("filename")) {
                part.fileName = disposition.params.at("filename");
            }
            part.mimeType = mimeTypeOf(headers["content-type"]);
            part.body = body.mid(contentStart, next - contentStart);
            parts.push_back(std::move(part));
        }
        pos = next + 2;
    }
}

}  // namespace korvina::localbackend::multipart
