#include "app/core/backend/backend_error.h"

namespace korvina::core::backend {

namespace {

QString serviceName(Service s) {
    switch (s) {
        case Service::Auth:
            return QStringLiteral("auth");
        case Service::Rest:
            return QStringLiteral("rest");
        case Service::Storage:
            return QStringLiteral("storage");
        case Service::Functions:
            return QStringLiteral("functions");
        case Service::Realtime:
            return QStringLiteral("realtime");
    }
    return {};
}

QString kindText(ErrorKind k) {
    switch (k) {
        case ErrorKind::ConnectionRefused:
            return QStringLiteral("connection refused");
        case ErrorKind::ConnectionReset:
            return QStringLiteral("connection reset");
        case ErrorKind::HostLookup:
            return QStringLiteral("failed host lookup");
        case ErrorKind::Timeout:
            return QStringLiteral("timed out");
        case ErrorKind::Tls:
            return QStringLiteral("TLS handshake failed");
        case ErrorKind::Network:
            return QStringLiteral("network error");
        case ErrorKind::Answered:
            return QStringLiteral("error answer");
        case ErrorKind::InvalidAnswer:
            return QStringLiteral("unreadable answer");
        case ErrorKind::NoSession:
            return QStringLiteral("no session");
    }
    return {};
}

// Strings as they are; numbers and other values as their JSON text.
std::optional<QString> textOf(const json::value* v) {
    if (!v || v->is_null()) return std::nullopt;
    if (v->is_string()) return base::toQString(v->get_string());
    return QString::fromUtf8(base::serializeJson(*v));
}

QString firstText(const json::object& o, std::initializer_list<std::string_view> keys) {
    for (auto key : keys) {
        const auto* v = base::findValue(o, key);
        if (v && v->is_string()) return base::toQString(v->get_string());
    }
    return {};
}

QString statusText(int status) {
    return QStringLiteral("HTTP %1").arg(status);
}

}  // namespace

BackendError::BackendError(ErrorKind kind, Service service, Answer answer, const QString& what)
    : std::runtime_error(what.toStdString()),
      m_kind(kind),
      m_service(service),
      m_answer(std::move(answer)) {}

BackendError BackendError::transport(ErrorKind kind, Service service, const QString& technical) {
    return BackendError(kind, service, Answer{},
                        kindText(kind) + QStringLiteral(" (") + serviceName(service) +
                            QStringLiteral(": ") + technical + QLatin1Char(')'));
}

BackendError BackendError::answered(Service service, Answer answer) {
    if (answer.message.isEmpty()) answer.message = statusText(answer.httpStatus);
    const QString what = answer.message;
    return BackendError(ErrorKind::Answered, service, std::move(answer), what);
}

BackendError BackendError::invalidAnswer(Service service, int httpStatus,
                                         const QString& technical) {
    Answer a;
    a.httpStatus = httpStatus;
    return BackendError(ErrorKind::InvalidAnswer, service, std::move(a),
                        kindText(ErrorKind::InvalidAnswer) + QStringLiteral(" (") +
                            serviceName(service) + QStringLiteral(": ") + technical +
                            QLatin1Char(')'));
}

BackendError BackendError::noSession(Service service) {
    Answer a;
    a.message = QStringLiteral("Brak aktywnej sesji. Zaloguj się ponownie.");
    a.code = QStringLiteral("session_missing");
    const QString what = a.message;
    return BackendError(ErrorKind::NoSession, service, std::move(a), what);
}

std::optional<QString> BackendError::bodyText(std::string_view key) const {
    if (!m_answer.body.is_object()) return std::nullopt;
    return textOf(base::findValue(m_answer.body.get_object(), key));
}

bool isConnectionError(ErrorKind kind) {
    switch (kind) {
        case ErrorKind::ConnectionRefused:
        case ErrorKind::ConnectionReset:
        case ErrorKind::HostLookup:
        case ErrorKind::Timeout:
        case ErrorKind::Tls:
        case ErrorKind::Network:
            return true;
        case ErrorKind::Answered:
        case ErrorKind::InvalidAnswer:
        case ErrorKind::NoSession:
            return false;
    }
    return false;
}

bool isConnectionError(const BackendError& error) {
    return isConnectionError(error.kind());
}

bool isConnectionError(const std::exception_ptr& error) {
    if (!error) return false;
    try {
        std::rethrow_exception(error);
    } catch (const BackendError& e) {
        return isConnectionError(e);
    } catch (...) {
        return false;
    }
}

bool isRetryableStatus(int s) {
    return s == 408 || s == 429 || (s >= 500 && s <= 504) || (s >= 520 && s <= 530);
}

ErrorKind kindForNetworkError(QNetworkReply::NetworkError error) {
    using E = QNetworkReply::NetworkError;
    switch (error) {
        case E::ConnectionRefusedError:
        case E::ProxyConnectionRefusedError:
            return ErrorKind::ConnectionRefused;
        case E::RemoteHostClosedError:
        case E::ProxyConnectionClosedError:
            return ErrorKind::ConnectionReset;
        case E::HostNotFoundError:
        case E::ProxyNotFoundError:
            return ErrorKind::HostLookup;
        case E::TimeoutError:
        case E::ProxyTimeoutError:
            return ErrorKind::Timeout;
        case E::SslHandshakeFailedError:
            return ErrorKind::Tls;
        default:
            return ErrorKind::Network;
    }
}

bool isTransportFailure(QNetworkReply::NetworkError error, int httpStatus) {
    if (error == QNetworkReply::NoError) return false;
    const int code = static_cast<int>(error);
    // 1-99: connection level, 101-199: proxy; both are failures even after a status line
    // (a server that closes in the middle of a reply).
    if ((code >= 1 && code <= 99) || (code >= 101 && code <= 199)) return true;
    return httpStatus <= 0;
}

BackendError errorFromAnswer(Service service, int httpStatus, const HeaderList& headers,
                             const QByteArray& body) {
    BackendError::Answer a;
    a.httpStatus = httpStatus;
    try {
        a.body = base::parseJson(body);
    } catch (const base::JsonError&) {
        a.body = nullptr;  // not JSON: the message falls back to the status, never the body
    }
    const json::object* o = a.body.is_object() ? &a.body.get_object() : nullptr;
    auto text = [&](std::string_view key) -> QString {
        return o ? textOf(base::findValue(*o, key)).value_or(QString()) : QString();
    };

    switch (service) {
        case Service::Auth: {
            if (o) {
                a.message = firstText(*o, {"msg", "message", "error_description", "error"});
                // New bodies carry a text `code`; legacy ones `error_code` beside a numeric
                // `code`; OAuth-style ones only `error`.
                const auto* errorCode = base::findValue(*o, "error_code");
                const auto* code = base::findValue(*o, "code");
                if (errorCode && errorCode->is_string()) {
                    a.code = base::toQString(errorCode->get_string());
                } else if (code && code->is_string()) {
                    a.code = base::toQString(code->get_string());
                } else if (base::findValue(*o, "error_description")) {
                    a.code = text("error");
                }
            }
            if (a.code.isEmpty()) {
                for (const auto& [name, value] : headers) {
                    if (name.compare("x-sb-error-code", Qt::CaseInsensitive) == 0)
                        a.code = QString::fromUtf8(value);
                }
            }
            break;
        }
        case Service::Rest:
            a.message = text("message");
            a.code = text("code");
            a.details = text("details");
            a.hint = text("hint");
            break;
        case Service::Storage:
            if (o) a.message = firstText(*o, {"msg", "message", "error_description", "error"});
            a.code = text("code");
            a.details = text("statusCode");
            break;
        case Service::Functions:
        case Service::Realtime:
            if (o) a.message = firstText(*o, {"message", "msg", "error_description", "error"});
            if (a.message.isEmpty() && service == Service::Functions)
                a.message = QStringLiteral("Edge Function returned a non-2xx status code");
            a.code = text("code");
            break;
    }
    return BackendError::answered(service, std::move(a));
}

}  // namespace korvina::core::backend
