#include "admission.h"

#include "caller.h"

#include <QUrl>

namespace korvina::localbackend::admission {

namespace {

bool isStorageUpload(const HttpRequest& head) {
    return (head.method == "POST" || head.method == "PUT") &&
           head.path.startsWith(QLatin1String("/storage/v1/object/")) &&
           !head.path.startsWith(QLatin1String("/storage/v1/object/sign/"));
}

// What the service the request goes to answers first when it has no API key.
std::optional<HttpResponse> keyRefusal(const JwtSigner& signer, const HttpRequest& head,
                                       long long now) {
    const QString& path = head.path;
    if (head.method == "OPTIONS") return std::nullopt;
    if (path.startsWith(QLatin1String("/rest/v1/")) || path.startsWith(QLatin1String("/auth/v1/")))
        return apiKeyRefusal(signer, head, now);
    if (path.startsWith(QLatin1String("/storage/v1/"))) {
        // Public and signed addresses are fetched without credentials.
        const bool reading = head.method == "GET" || head.method == "HEAD";
        if (reading && (path.startsWith(QLatin1String("/storage/v1/object/public/")) ||
                        path.startsWith(QLatin1String("/storage/v1/object/sign/")))) {
            return std::nullopt;
        }
        return apiKeyRefusal(signer, head, now);
    }
    if (path.startsWith(QLatin1String("/functions/v1/")) && bearerToken(head).isEmpty() &&
        head.header("apikey").isEmpty()) {
        return HttpResponse::json(401, R"({"code":401,"message":"Missing authorization header"})");
    }
    return std::nullopt;
}

HttpResponse tooLarge(const HttpRequest& head) {
    if (isStorageUpload(head)) {
        return HttpResponse::json(413,
                                  R"({"statusCode":"413","code":"EntityTooLarge",)"
                                  R"("error":"Payload too large",)"
                                  R"("message":"The object exceeded the maximum allowed size"})");
    }
    return HttpResponse::json(413, R"({"message":"Request size limit exceeded","hint":"The body )"
                                   R"(of this request may have at most )" +
                                       QByteArray::number(bodyLimitFor(head)) + R"( bytes."})");
}

// A chunk size line: hex digits, maybe extensions after ';'.
std::optional<qint64> chunkSize(const QByteArray& line) {
    const qsizetype semicolon = line.indexOf(';');
    const QByteArray digits = (semicolon < 0 ? line : line.left(semicolon)).trimmed();
    if (digits.isEmpty() || digits.size() > 15) return std::nullopt;
    bool ok = false;
    const qint64 size = digits.toLongLong(&ok, 16);
    if (!ok || size < 0) return std::nullopt;
    return size;
}

}  // namespace

std::optional<HttpRequest> parseHead(const QByteArray& head, DeclaredBody& body) {
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> start = lines.front().trimmed().split(' ');
    if (start.size() != 3 || start[0].isEmpty() || !start[2].startsWith("HTTP/")) {
        return std::nullopt;
    }
    HttpRequest r;
    r.method = start[0].toUpper();
    const QUrl url = QUrl::fromEncoded(start[1]);
    r.path = url.path(QUrl::FullyDecoded);
    r.query = parseQuery(url.query(QUrl::FullyEncoded).toUtf8());
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) return std::nullopt;
        r.headers.emplace_back(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    body = {};
    const QByteArray length = r.header("content-length");
    if (!length.isEmpty()) {
        bool ok = false;
        const qint64 n = length.toLongLong(&ok);
        if (!ok || n < 0) return std::nullopt;
        body.length = n;
    }
    body.chunked = r.header("transfer-encoding").toLower().contains("chunked");
    if (body.chunked) body.length.reset();
    return r;
}

qint64 bodyLimitFor(const HttpRequest& head) {
    return isStorageUpload(head) ? kMaxUploadBodyBytes : kMaxRequestBodyBytes;
}

std::optional<HttpResponse> refusalBeforeBody(const JwtSigner& signer, const HttpRequest& head,
                                              const DeclaredBody& body, long long now) {
    // A request without a body costs nothing to read; its service answers it as always.
    if (!body.present()) return std::nullopt;
    if (auto refusal = keyRefusal(signer, head, now)) return refusal;
    if (body.length && *body.length > bodyLimitFor(head)) return tooLarge(head);
    return std::nullopt;
}

RequestStream::Verdict RequestStream::feed(const QByteArray& bytes) {
    qsizetype i = 0;
    const qsizetype n = bytes.size();
    while (i < n) {
        switch (m_state) {
            case State::PassThrough:
                return Verdict::PassThrough;
            case State::Head: {
                // Empty lines before a request line are allowed and skipped.
                if (m_line.isEmpty() && (bytes[i] == '\r' || bytes[i] == '\n')) {
                    ++i;
                    break;
                }
                const qsizetype searchFrom = std::max<qsizetype>(0, m_line.size() - 2);
                const qsizetype room = kMaxHeadBytes + 3 - m_line.size();
                const qsizetype take = std::min(room, n - i);
                m_line += bytes.mid(i, take);
                // The head ends at an empty line; lines end with CRLF, or LF alone.
                const qsizetype lf = m_line.indexOf("\n\n", searchFrom);
                const qsizetype crlf = m_line.indexOf("\n\r\n", searchFrom);
                const bool byLf = lf >= 0 && (crlf < 0 || lf < crlf);
                const qsizetype end = byLf ? lf : crlf;
                if (end < 0) {
                    i += take;
                    if (m_line.size() > kMaxHeadBytes) {
                        return refuse(HttpResponse::json(
                            431, R"({"message":"Request header fields too large"})"));
                    }
                    break;
                }
                // Only the bytes up to the head's end belong to it.
                i += take - (m_line.size() - (end + (byLf ? 2 : 3)));
                m_line.truncate(end);
                if (const Verdict v = headComplete(); v != Verdict::Continue) return v;
                break;
            }
            case State::Body:
            case State::ChunkData: {
                const qint64 take = std::min<qint64>(m_remaining, n - i);
                i += take;
                m_remaining -= take;
                if (m_remaining == 0) {
                    m_state = m_state == State::Body ? State::Head : State::ChunkEnd;
                    m_remaining = 2;
                }
                break;
            }
            case State::ChunkEnd: {
                const qint64 take = std::min<qint64>(m_remaining, n - i);
                i += take;
                m_remaining -= take;
                if (m_remaining == 0) m_state = State::ChunkSize;
                break;
            }
            case State::ChunkSize:
            case State::Trailer: {
                const qsizetype newline = bytes.indexOf('\n', i);
                const qsizetype end = newline < 0 ? n : newline + 1;
                m_line += bytes.mid(i, end - i);
                i = end;
                if (m_line.size() > 4096) {
                    m_state = State::PassThrough;
                    return Verdict::PassThrough;
                }
                if (newline < 0) break;
                const QByteArray line = m_line.trimmed();
                m_line.clear();
                if (m_state == State::Trailer) {
                    if (line.isEmpty()) m_state = State::Head;
                    break;
                }
                const auto size = chunkSize(line);
                if (!size) {
                    // Not a body the HTTP server reads either; it ends the connection itself.
                    m_state = State::PassThrough;
                    return Verdict::PassThrough;
                }
                if (*size == 0) {
                    m_state = State::Trailer;
                    break;
                }
                m_bodyBytes += *size;
                if (m_bodyBytes > bodyLimitFor(m_head)) {
                    // The body's length is known now, and the check refuses it as too large.
                    auto refusal = m_check(m_head, DeclaredBody{m_bodyBytes, false});
                    return refuse(refusal ? std::move(*refusal) : tooLarge(m_head));
                }
                m_remaining = *size;
                m_state = State::ChunkData;
                break;
            }
        }
    }
    return m_state == State::PassThrough ? Verdict::PassThrough : Verdict::Continue;
}

RequestStream::Verdict RequestStream::headComplete() {
    DeclaredBody body;
    auto head = parseHead(m_line, body);
    m_line.clear();
    if (!head) {
        // Not HTTP as we read it: the HTTP server's own parser decides.
        m_state = State::PassThrough;
        return Verdict::PassThrough;
    }
    if (auto refusal = m_check(*head, body)) return refuse(std::move(*refusal));
    ++m_requests;
    m_head = std::move(*head);
    // After an upgrade the connection speaks another protocol.
    if (!m_head.header("upgrade").isEmpty()) {
        m_state = State::PassThrough;
        return Verdict::PassThrough;
    }
    if (body.chunked) {
        m_state = State::ChunkSize;
        m_bodyBytes = 0;
    } else if (body.length.value_or(0) > 0) {
        m_state = State::Body;
        m_remaining = *body.length;
    } else {
        m_state = State::Head;
    }
    return Verdict::Continue;
}

RequestStream::Verdict RequestStream::refuse(HttpResponse response) {
    m_refusal = std::move(response);
    m_state = State::PassThrough;
    return Verdict::Refuse;
}

}  // namespace korvina::localbackend::admission
