#pragma once

#include "app/core/backend/http_request.h"
#include "app/platform/clock.h"

#include <QNetworkAccessManager>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>

namespace korvina::core::backend {

// Sends built requests through an injected network access manager, relative to the backend's
// base address, each bounded by a time-out measured on the injected clock.
class HttpTransport {
public:
    static constexpr std::chrono::milliseconds defaultTimeout{std::chrono::seconds(20)};

    // The manager and the clock must outlive the transport and every call it makes.
    HttpTransport(QNetworkAccessManager& network, QUrl baseUrl, Clock& clock,
                  std::chrono::milliseconds timeout = defaultTimeout);

    // Sends the request and returns whatever status the backend answered with. Throws
    // BackendError of a transport kind (refused, reset, host lookup, time-out, TLS, network)
    // when no complete answer arrived; `service` is recorded in that error.
    [[nodiscard]] QCoro::Task<HttpResponse> send(HttpRequest request, Service service) const;

    // send() that also throws the service's parsed error for a status outside 200-299.
    [[nodiscard]] QCoro::Task<HttpResponse> sendExpectingSuccess(HttpRequest request,
                                                                 Service service) const;

    [[nodiscard]] const QUrl& baseUrl() const { return m_baseUrl; }
    [[nodiscard]] std::chrono::milliseconds timeout() const { return m_timeout; }
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
    [[nodiscard]] Clock& clock() const { return *m_clock; }

private:
    QNetworkAccessManager* m_network;
    QUrl m_baseUrl;
    Clock* m_clock;
    std::chrono::milliseconds m_timeout;
};

}  // namespace korvina::core::backend
