#pragma once

#include "app/base/json.h"
#include "app/core/backend/http_request.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <chrono>

namespace korvina::core::backend {
class BackendClient;
}

namespace korvina::invoices {

// Each batch's answer may take 20 s for its headers and 20 more for its body.
inline constexpr std::chrono::milliseconds kKsefStatusTimeout{std::chrono::seconds(40)};
inline constexpr qsizetype kKsefStatusBatchSize = 100;

// The ids without repeats (first occurrence kept, order kept), cut into batches of 100.
[[nodiscard]] QList<QStringList> ksefStatusBatches(const QStringList& ids);

// POST functions/v1/ksef-test/companies/<company id, percent-encoded>/statuses with the
// batch as {"invoiceIds": [...]}; the caller adds the authorisation.
[[nodiscard]] core::backend::HttpRequest ksefStatusRequest(const QString& companyId,
                                                           const QStringList& batch);

// Puts state "not_sent" under every id of the batch, then each answer element naming one of
// them. Throws AppError("Nie pobrano statusów KSeF TEST.") for a status other than 200 and
// AppError("Nieprawidłowa odpowiedź statusów.") for an answer that is not {"environment":
// "TEST", "documents": [...]}.
void readKsefStatusAnswer(const core::backend::HttpResponse& response, const QStringList& batch,
                          QHash<QString, json::object>& statuses);

// The KSeF TEST status of each document, one batch after another. Throws AppError("Zaloguj się
// ponownie.") when signed out; any failure ends the whole query.
[[nodiscard]] QCoro::Task<QHash<QString, json::object>> fetchKsefTestStatuses(
    core::backend::BackendClient& client, QString companyId, QStringList ids);

}  // namespace korvina::invoices
