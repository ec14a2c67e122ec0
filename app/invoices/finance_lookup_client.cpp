#include "app/invoices/finance_lookup_client.h"

#include "app/base/build_settings.h"

#include <QStringDecoder>

namespace korvina::invoices {

namespace backend = core::backend;

FinanceLookupAddresses financeLookupAddressesFromSettings() {
    const base::BuildSettings s = base::buildSettings();
    return {QUrl(s.nbpUrl), QUrl(s.vatWhiteListUrl)};
}

FinanceLookupClient::FinanceLookupClient(Clock& clock, FinanceLookupAddresses addresses,
                                         std::chrono::milliseconds timeout)
    : m_network(std::make_unique<QNetworkAccessManager>()),
      m_nbp(*m_network, std::move(addresses.nbp), clock, timeout),
      m_vatWhiteList(*m_network, std::move(addresses.vatWhiteList), clock, timeout) {}

// Outside services have no Service of their own; their transport failures read like an edge
// function's, which the invoice messages treat alike.
QCoro::Task<backend::HttpResponse> FinanceLookupClient::sendToNbp(
    backend::HttpRequest request) const {
    return m_nbp.send(std::move(request), backend::Service::Functions);
}

QCoro::Task<backend::HttpResponse> FinanceLookupClient::sendToVatWhiteList(
    backend::HttpRequest request) const {
    return m_vatWhiteList.send(std::move(request), backend::Service::Functions);
}

json::value parseUtf8Json(const QByteArray& body) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    (void)QString(decoder.decode(body));
    if (decoder.hasError()) throw base::JsonError("answer is not UTF-8");
    return base::parseJson(body);
}

QByteArray pathSegment(const QString& value) {
    return QUrl::toPercentEncoding(value);
}

}  // namespace korvina::invoices
