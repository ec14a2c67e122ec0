#include "app/invoices/ksef_client.h"

#include "app/core/backend/backend_client.h"
#include "app/core/backend/reply_awaiter.h"
#include "app/platform/app_error.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>

namespace korvina::invoices {

namespace backend = core::backend;

namespace {

QByteArray encoded(const QString& value) {
    return QUrl::toPercentEncoding(value);
}

std::optional<qint64> wholeNumber(const json::object& o, const char* key) {
    const json::value* v = o.if_contains(key);
    if (!v) return std::nullopt;
    if (v->is_int64()) return v->as_int64();
    if (v->is_uint64()) return static_cast<qint64>(v->as_uint64());
    if (v->is_double()) return static_cast<qint64>(v->as_double());  // the fraction dropped
    return std::nullopt;
}

bool isTrue(const json::object& o, const char* key) {
    const json::value* v = o.if_contains(key);
    return v && v->is_bool() && v->as_bool();
}

}  // namespace

QUrl ksefTestServiceAddress(const QUrl& backendBase) {
    QString base = backendBase.toString();
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    return QUrl(base + QStringLiteral("/functions/v1/ksef-test"));
}

bool isKsefTestServiceAvailable(const QUrl& serviceAddress) {
    return serviceAddress.isValid() && serviceAddress.scheme() == QLatin1String("https") &&
           !serviceAddress.host().isEmpty();
}

QUrl ksefCompanyRoot(const QUrl& serviceAddress, const QString& companyId) {
    QByteArray address = serviceAddress.toEncoded();
    if (address.endsWith('/')) address.chop(1);
    return QUrl::fromEncoded(address + "/companies/" + encoded(companyId) + "/", QUrl::StrictMode);
}

QByteArray ksefDocumentPath(const QString& documentId) {
    return "invoices/" + encoded(documentId);
}

QByteArray ksefUpoPath(const QString& documentId) {
    return ksefDocumentPath(documentId) + "/upo";
}

QByteArray ksefHistoryPath(const std::optional<QString>& invoiceId,
                           const std::optional<QString>& cursor) {
    QByteArray path = "history";
    if (invoiceId) path += "?invoiceId=" + encoded(*invoiceId);
    if (cursor) path += (invoiceId ? "&" : "?") + QByteArray("before=") + encoded(*cursor);
    return path;
}

QString ksefDemoDocumentId(const QString& demoKey) {
    if (demoKey == QLatin1String("demo-correction"))
        return QStringLiteral("00000000-0000-4000-8000-000000000002");
    if (demoKey == QLatin1String("demo-partial"))
        return QStringLiteral("00000000-0000-4000-8000-000000000003");
    return QStringLiteral("00000000-0000-4000-8000-000000000001");
}

void requireHttpsForToken(const QUrl& address) {
    if (address.scheme() != QLatin1String("https")) {
        throw AppError(QStringLiteral("Połączenie z usługą KSeF TEST wymaga HTTPS."),
                       QStringLiteral("refused to send the token to ") + address.scheme());
    }
}

KsefTestSettings readKsefTestSettings(const json::object& answer) {
    KsefTestSettings settings;
    settings.configured = isTrue(answer, "configured");
    settings.isDemo = isTrue(answer, "isDemo");
    settings.revision = wholeNumber(answer, "revision");
    if (const json::value* nip = answer.if_contains("nip"); nip && nip->is_string())
        settings.nip = base::toQString(nip->as_string());
    return settings;
}

json::object ksefAnswerObject(const backend::HttpResponse& response) {
    const QByteArray type = response.header("Content-Type").value_or(QByteArray()).toLower();
    QByteArray charset;
    for (const QByteArray& part : type.split(';')) {
        const QByteArray p = part.trimmed();
        if (p.startsWith("charset=")) charset = p.mid(8).trimmed().replace('"', "");
    }
    if (charset.isEmpty()) charset = type.contains("json") ? "utf-8" : "iso-8859-1";
    QStringDecoder decoder(charset.constData());
    if (!decoder.isValid()) throw base::JsonError("unknown character set");
    const QString text = decoder.decode(response.body);
    if (decoder.hasError()) throw base::JsonError("malformed character sequence");
    const json::value value = base::parseJson(text.toUtf8());
    if (!value.is_object()) throw base::JsonError("not a JSON object");
    return value.as_object();
}

KsefTestClient::KsefTestClient(backend::BackendClient& backend, QUrl serviceAddress,
                               QString companyId, Clock& clock)
    : m_backend(&backend),
      m_root(ksefCompanyRoot(serviceAddress, companyId)),
      m_clock(&clock),
      m_network(std::make_unique<QNetworkAccessManager>()) {
    // A redirect could take the token elsewhere: it is refused, not followed.
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

KsefTestClient::~KsefTestClient() {
    close();
}

void KsefTestClient::close() {
    if (!m_network) return;
    // A request still waiting ends now, as a cancelled transfer, before its client goes.
    for (QNetworkReply* reply : m_network->findChildren<QNetworkReply*>()) reply->abort();
    m_network.reset();
}

QCoro::Task<backend::HttpResponse> KsefTestClient::request(QByteArray method, QByteArray path,
                                                           std::optional<json::object> body,
                                                           qsizetype maxBytes, QString tooLarge) {
    QCoro::Task<backend::HttpResponse> exchanging =
        exchange(std::move(method), std::move(path), std::move(body), maxBytes, tooLarge, {});
    backend::HttpResponse response = co_await std::move(exchanging);
    const int status = response.status;
    if (status == 403) throw AppError(QStringLiteral("Dostęp tylko dla właściciela lakierni."));
    if (status < 200 || status > 299) {
        throw AppError(QStringLiteral("Nie potwierdzono operacji (%1). Sprawdź konfigurację i "
                                      "odśwież status przed kolejną próbą.")
                           .arg(status));
    }
    co_return response;
}

QCoro::Task<backend::HttpResponse> KsefTestClient::purchases(json::object body) {
    QCoro::Task<backend::HttpResponse> exchanging =
        exchange("POST", "/purchases", std::move(body), kMaxKsefAnswerBytes, {}, kPurchasesTimeout);
    co_return co_await std::move(exchanging);
}

QCoro::Task<backend::HttpResponse> KsefTestClient::exchange(
    QByteArray method, QByteArray path, std::optional<json::object> body, qsizetype maxBytes,
    QString tooLarge, std::optional<std::chrono::milliseconds> total) {
    const auto& session = m_backend->auth().currentSession();
    if (!session) throw AppError(QStringLiteral("Zaloguj się ponownie."));
    if (!m_network) throw AppError(QStringLiteral("Panel KSeF TEST został zamknięty."));
    const QUrl url = QUrl::fromEncoded(m_root.toEncoded() + path, QUrl::StrictMode);
    requireHttpsForToken(url);

    QNetworkRequest request(url);
    request.setRawHeader("Authorization", "Bearer " + session->accessToken.toUtf8());
    request.setRawHeader("Content-Type", "application/json");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    const QByteArray payload = body ? base::serializeJson(*body) : QByteArray();
    QNetworkReply* raw = method == "GET" && payload.isEmpty()
                             ? m_network->get(request)
                             : m_network->sendCustomRequest(request, method, payload);
    const std::unique_ptr<QNetworkReply, backend::DeleteLater> reply(raw);

    bool timedOut = false;
    bool oversized = false;
    auto abortLater = [raw] {
        QMetaObject::invokeMethod(
            raw, [raw] { raw->abort(); }, Qt::QueuedConnection);
    };
    // At most 60 s for the answer to arrive, then at most 60 s more for its body.
    const auto headersTimer = m_clock->createTimer();
    const auto bodyTimer = m_clock->createTimer();
    headersTimer->setCallback([&timedOut, abortLater] {
        timedOut = true;
        abortLater();
    });
    bodyTimer->setCallback([&timedOut, abortLater] {
        timedOut = true;
        abortLater();
    });
    headersTimer->start(kKsefHeadersTimeout, false);
    // A call with a limit of its own ends then, whatever stage it is in.
    const auto totalTimer = m_clock->createTimer();
    if (total) {
        totalTimer->setCallback([&timedOut, abortLater] {
            timedOut = true;
            abortLater();
        });
        totalTimer->start(*total, false);
    }
    QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, [&, raw] {
        if (!headersTimer->isActive()) return;
        headersTimer->stop();
        bodyTimer->start(kKsefBodyTimeout, false);
        const QVariant length = raw->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxBytes) {
            oversized = true;
            abortLater();
        }
    });
    QObject::connect(raw, &QNetworkReply::downloadProgress, raw, [&](qint64 received, qint64) {
        if (received > maxBytes && !oversized) {
            oversized = true;
            abortLater();
        }
    });

    co_await backend::ReplyFinished{raw};
    headersTimer->stop();
    bodyTimer->stop();
    totalTimer->stop();
    // The handlers above use this frame; the reply outlives it until its deferred delete.
    QObject::disconnect(raw, nullptr, raw, nullptr);

    if (oversized) {
        throw AppError(tooLarge.isEmpty()
                           ? QStringLiteral("Odpowiedź usługi KSeF TEST jest za duża.")
                           : tooLarge,
                       QStringLiteral("answer over %1 bytes").arg(maxBytes));
    }
    const int status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (timedOut) {
        throw backend::BackendError::transport(backend::ErrorKind::Timeout,
                                               backend::Service::Functions,
                                               QString::fromLatin1(method + " ksef-test"));
    }
    if (backend::isTransportFailure(raw->error(), status)) {
        throw backend::BackendError::transport(backend::kindForNetworkError(raw->error()),
                                               backend::Service::Functions,
                                               QString::fromLatin1(method + " ksef-test"));
    }
    backend::HttpResponse response;
    response.status = status;
    response.headers = raw->rawHeaderPairs();
    response.body = raw->readAll();
    if (response.body.size() > maxBytes) {
        throw AppError(tooLarge.isEmpty()
                           ? QStringLiteral("Odpowiedź usługi KSeF TEST jest za duża.")
                           : tooLarge);
    }
    co_return response;
}

QCoro::Task<KsefTestSettings> KsefTestClient::readSettings() {
    const auto answer = co_await request("GET", "settings");
    co_return readKsefTestSettings(ksefAnswerObject(answer));
}

QCoro::Task<KsefTestSettings> KsefTestClient::saveConnection(QString nip, QString token) {
    // Built before the await: GCC cannot keep literal keys of a braced list across it.
    json::object body;
    body["nip"] = base::toJsonString(nip.trimmed());
    body["token"] = base::toJsonString(token.trimmed());
    const auto answer = co_await request("PUT", "settings", std::move(body));
    co_return readKsefTestSettings(ksefAnswerObject(answer));
}

QCoro::Task<KsefTestSettings> KsefTestClient::createDemoIdentity() {
    const auto answer = co_await request("POST", "settings/demo");
    co_return readKsefTestSettings(ksefAnswerObject(answer));
}

QCoro::Task<std::optional<qint64>> KsefTestClient::rotateToken(bool demo, QString nip,
                                                               QString token, qint64 revision) {
    json::object body;
    body["nip"] = base::toJsonString(nip.trimmed());
    body["token"] = base::toJsonString(token.trimmed());
    body["revision"] = revision;
    body["confirmed"] = true;
    const QByteArray method = demo ? "POST" : "PUT";
    const QByteArray path = demo ? "settings/demo-rotate" : "settings/rotate";
    const auto answer = co_await request(method, path, std::move(body));
    co_return wholeNumber(ksefAnswerObject(answer), "revision");
}

QCoro::Task<json::object> KsefTestClient::readStatus(QByteArray documentPath) {
    const auto answer = co_await request("GET", documentPath);
    co_return ksefAnswerObject(answer);
}

QCoro::Task<json::object> KsefTestClient::send(QByteArray documentPath) {
    json::object body;
    body["demo_confirmed"] = true;
    const auto answer = co_await request("POST", documentPath, std::move(body));
    co_return ksefAnswerObject(answer);
}

QCoro::Task<KsefHistoryPage> KsefTestClient::history(std::optional<QString> invoiceId,
                                                     std::optional<QString> cursor) {
    const auto answer = co_await request("GET", ksefHistoryPath(invoiceId, cursor));
    const json::object page = ksefAnswerObject(answer);
    KsefHistoryPage out;
    if (const json::value* events = page.if_contains("events")) {
        if (!events->is_array()) throw base::JsonError("events is not a list");
        for (const json::value& e : events->as_array()) {
            if (!e.is_object()) throw base::JsonError("an event is not an object");
            out.events.append(e.as_object());
        }
    }
    if (const json::value* next = page.if_contains("nextCursor"); next && next->is_string())
        out.nextCursor = base::toQString(next->as_string());
    co_return out;
}

QCoro::Task<QByteArray> KsefTestClient::downloadUpo(QString documentId) {
    const auto answer =
        co_await request("GET", ksefUpoPath(documentId), std::nullopt, kMaxUpoBytes,
                         QStringLiteral("Dokument UPO jest większy niż 2 000 000 bajtów."));
    co_return answer.body;
}

}  // namespace korvina::invoices
