#pragma once

#include "app/base/json.h"
#include "app/core/backend/http_transport.h"
#include "app/platform/clock.h"

#include <QNetworkAccessManager>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>

namespace korvina::invoices {

// Where the two public finance services live; by default the build settings' addresses.
struct FinanceLookupAddresses {
    QUrl nbp;
    QUrl vatWhiteList;
};
[[nodiscard]] FinanceLookupAddresses financeLookupAddressesFromSettings();

// One HTTP client for the lookups at the central bank's rates and the VAT white list. It is
// made for one lookup; destroying it closes the client, also after a failure.
class FinanceLookupClient {
public:
    static constexpr std::chrono::milliseconds defaultTimeout{std::chrono::seconds(20)};

    FinanceLookupClient(Clock& clock, FinanceLookupAddresses addresses,
                        std::chrono::milliseconds timeout = defaultTimeout);
    FinanceLookupClient(const FinanceLookupClient&) = delete;
    FinanceLookupClient& operator=(const FinanceLookupClient&) = delete;

    // Any status comes back; a missing or late answer throws the transport's BackendError.
    [[nodiscard]] QCoro::Task<core::backend::HttpResponse> sendToNbp(
        core::backend::HttpRequest request) const;
    [[nodiscard]] QCoro::Task<core::backend::HttpResponse> sendToVatWhiteList(
        core::backend::HttpRequest request) const;

private:
    std::unique_ptr<QNetworkAccessManager> m_network;
    core::backend::HttpTransport m_nbp;
    core::backend::HttpTransport m_vatWhiteList;
};

// Makes a new client for one lookup (tests point it at a local server).
using FinanceLookupClientFactory = std::function<std::unique_ptr<FinanceLookupClient>()>;

// A JSON answer of an outside service: the bytes must be UTF-8 and JSON. Throws
// base::JsonError otherwise.
[[nodiscard]] json::value parseUtf8Json(const QByteArray& body);

// A value the program built from data, as one percent-encoded path segment.
[[nodiscard]] QByteArray pathSegment(const QString& value);

}  // namespace korvina::invoices
