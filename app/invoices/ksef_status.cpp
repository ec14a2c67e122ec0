#include "app/invoices/ksef_status.h"

#include "app/core/backend/backend_client.h"
#include "app/invoices/finance_lookup_client.h"
#include "app/invoices/ksef_client.h"
#include "app/platform/app_error.h"

#include <QNetworkAccessManager>
#include <QSet>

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

}  // namespace

void readKsefStatusAnswer(const backend::HttpResponse& response, const QStringList& batch,
                          QHash<QString, json::object>& statuses) {
    if (response.status != 200) {
        throw AppError(QStringLiteral("Nie pobrano statusów KSeF TEST."),
                       QStringLiteral("ksef-test status %1").arg(response.status));
    }
    json::object answer;
    try {
        answer = ksefAnswerObject(response);
    } catch (const base::JsonError&) {
        throw invalidAnswer("not a JSON object");
    }
    const json::object* top = &answer;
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

    // The token goes only over https and never after a redirect.
    requireHttpsForToken(client.config().baseUrl);
    // A client of its own for this query, closed with it.
    QNetworkAccessManager network;
    network.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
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
