#include "app/core/backend/http_transport.h"

#include "app/core/backend/reply_awaiter.h"

#include <QBuffer>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <coroutine>
#include <memory>

namespace korvina::core::backend {

namespace {}  // namespace

HttpTransport::HttpTransport(QNetworkAccessManager& network, QUrl baseUrl, Clock& clock,
                             std::chrono::milliseconds timeout)
    : m_network(&network), m_baseUrl(std::move(baseUrl)), m_clock(&clock), m_timeout(timeout) {}

QCoro::Task<HttpResponse> HttpTransport::send(HttpRequest request, Service service) const {
    QNetworkRequest qrequest(requestUrl(m_baseUrl, request));
    for (const auto& [name, value] : request.headers) qrequest.setRawHeader(name, value);
    qrequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                          QNetworkRequest::AlwaysNetwork);

    QNetworkReply* raw = nullptr;
    if (request.method == "HEAD") {
        raw = m_network->head(qrequest);
    } else if (request.body.isEmpty() && request.method == "GET") {
        raw = m_network->get(qrequest);
    } else {
        raw = m_network->sendCustomRequest(qrequest, request.method, request.body);
    }
    const std::unique_ptr<QNetworkReply, DeleteLater> reply(raw);

    bool timedOut = false;
    const auto timer = m_clock->createTimer();
    timer->setCallback([raw, &timedOut] {
        timedOut = true;
        // Aborting finishes the reply at once; do it outside the timer's own callback.
        QMetaObject::invokeMethod(
            raw, [raw] { raw->abort(); }, Qt::QueuedConnection);
    });
    timer->start(request.timeout.value_or(m_timeout), false);

    co_await ReplyFinished{raw};
    timer->stop();

    const int status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (timedOut) throw BackendError::transport(ErrorKind::Timeout, service, request.describe());
    if (isTransportFailure(raw->error(), status)) {
        throw BackendError::transport(kindForNetworkError(raw->error()), service,
                                      request.describe());
    }

    HttpResponse response;
    response.status = status;
    response.headers = raw->rawHeaderPairs();
    response.body = raw->readAll();
    co_return response;
}

QCoro::Task<HttpResponse> HttpTransport::sendExpectingSuccess(HttpRequest request,
                                                              Service service) const {
    auto call = send(std::move(request), service);
    HttpResponse response = co_await std::move(call);
    if (!response.isSuccess()) {
        throw errorFromAnswer(service, response.status, response.headers, response.body);
    }
    co_return response;
}

}  // namespace korvina::core::backend
