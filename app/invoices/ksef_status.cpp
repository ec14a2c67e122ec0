#include "app/invoices/ksef_status.h"

#include "app/core/backend/backend_client.h"
#include "app/invoices/finance_lookup_client.h"
#include "app/platform/app_error.h"

#include <QNetworkAccessManager>
#include <QSet>
#include <QStringDecoder>

#include <optional>

namespace korvina::invoices {

namespace backend = core::backend;

QList<QStringList> ksefStatusBatches(const QStringList& ids) {
    QList<QStringList> batches;
    QSet<QString> seen;
    for (const QString& id : ids) {
        if (seen.contains(id)) continue;
        seen.insert(id);
        if (batches.isEmpty() || batches.last().size() == kKsefStatusBatchSize)
            batches.append(QStringList());
        batches.last().append(id);
    }
    return batches;
}

backend::HttpRequest ksefStatusRequest(const QString& companyId, const QStringList& batch) {
    json::array ids;
    for (const QString& id : batch) ids.emplace_back(base::toJsonString(id));
    backend::HttpRequest r =
        backend::buildFunctionRequest("ksef-test", json::object{{"invoiceIds", std::move(ids)}});
    r.path += "/companies/" + pathSegment(companyId) + "/statuses";
    return r;
}

namespace {

AppError invalidAnswer(const char* detail) {
    return AppError(QStringLiteral("Nieprawidłowa odpowiedź statusów."),
                    QString::fromLatin1(detail));
}

// The body as text in its declared character set (UTF-8 when none is named).
std::optional<QByteArray> bodyAsUtf8(const backend::HttpResponse& response) {
    QByteArray charset = "utf-8";
    const QByteArray type = response.header("Content-Type").value_or(QByteArray());
    for (const QByteArray& part : type.split(';')) {
        const QByteArray p = part.trimmed();
        if (p.toLower().startsWith("charset=")) charset = p.mid(8).trimmed().replace('"', "");
    }
    QStringDecoder decoder(charset.constData());
    if (!decoder.isValid()) return std::nullopt;
    const QString text = decoder.decode(response.body);
    if (decoder.hasError()) return std::nullopt;
    return text.toUtf8();
}

}  // namespace

void readKsefStatusAnswer(const backend::HttpResponse& response, const QStringList& batch,
                          QHash<QString, json::object>& statuses) {
    if (response.status != 200) {
        throw AppError(QStringLiteral("Nie pobrano statusów KSeF TEST."),
                       QStringLiteral("ksef-test status %1").arg(response.status));
    }
    const std::optional<QByteArray> text = bodyAsUtf8(response);
    if (!text) throw invalidAnswer("undecodable body");
    json::value answer;
    try {
        answer = base::parseJson(*text);
    } catch (const base::JsonError&) {
        throw invalidAnswer("malformed JSON");
    }
    const json::object* top = answer.if_object();
    const json::value* environment = top ? top->if_contains("environment") : nullptr;
    const json::value* documents = top ? top->if_contains("documents") : nullptr;
    if (!environment || !environment->is_string() || environment->as_string() != "TEST" ||
        !documents || !documents->is_array()) {
        throw invalidAnswer("not a TEST status list");
    }
    const QSet<QString> asked(batch.begin(), batch.end());
    for (const QString& id : batch) statuses[id] = json::object{{"state", "not_sent"}};
    for (const json::value& element : documents->as_array()) {
        const json::object* document = element.if_object();
        const json::value* id = document ? document->if_contains("invoiceId") : nullptr;
        if (!id || !id->is_string()) continue;
        const QString key = base::toQString(id->as_string());
        if (asked.contains(key)) statuses[key] = *document;
    }
}

QCoro::Task<QHash<QString, json::object>> fetchKsefTestStatuses(backend::BackendClient& client,
                                                                QString companyId,
                                                                QStringList ids) {
    const auto& session = client.auth().currentSession();
    if (!session) throw AppError(QStringLiteral("Zaloguj się ponownie."));
    const backend::Credentials credentials{client.config().apiKey, session->accessToken};

    QHash<QString, json::object> statuses;
    const QList<QStringList> batches = ksefStatusBatches(ids);
    if (batches.isEmpty()) co_return statuses;

    // A client of its own for this query, closed with it.
    QNetworkAccessManager network;
    const backend::HttpTransport transport(network, client.config().baseUrl,
                                           client.transport().clock(), kKsefStatusTimeout);
    for (const QStringList& batch : batches) {
        backend::HttpRequest request = ksefStatusRequest(companyId, batch);
        backend::authorize(request, credentials, backend::Service::Functions);
        auto sending = transport.send(std::move(request), backend::Service::Functions);
        const backend::HttpResponse response = co_await std::move(sending);
        readKsefStatusAnswer(response, batch, statuses);
    }
    co_return statuses;
}

}  // namespace korvina::invoices
