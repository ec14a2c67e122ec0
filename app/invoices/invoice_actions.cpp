#include "app/invoices/invoice_actions.h"

#include "app/core/atomic_write.h"
#include "app/invoices/registry_files.h"
#include "app/platform/app_error.h"
#include "app/platform/clock.h"

#include <QFile>
#include <QRandomGenerator>

#include <memory>

namespace korvina::invoices {

QString newOperationId(const QDateTime& now) {
    const qint64 micros = now.toMSecsSinceEpoch() * 1000;
    const quint32 random = QRandomGenerator::system()->generate();
    return QString::number(micros) + QLatin1Char('-') + QString::number(random);
}

json::object invoiceActionRequest(const QString& companyId, const QString& operation,
                                  const QString& action, json::object data) {
    json::object request;
    request["company"] = base::toJsonString(companyId);
    request["operation"] = base::toJsonString(operation);
    request["action"] = base::toJsonString(action);
    request["data"] = std::move(data);
    return request;
}

namespace {

QCoro::Task<void> sendJournaled(InvoiceRegistry* registry, json::object request,
                                std::shared_ptr<json::object> result) {
    QCoro::Task<bool> replaying = replayPendingInvoiceAction(*registry);
    if (co_await std::move(replaying)) {
        throw AppError(
            QStringLiteral("Odzyskano poprzedni zapis. Odśwież dokument przed kolejną zmianą."));
    }

    // Written whole before the send: a journal is either the complete request or absent.
    const QString journal = pendingActionFile(*registry);
    const QByteArray bytes = base::serializeJson(request);
    QCoro::Task<void> writing =
        runOffThread([journal, bytes] { core::writeFileAtomically(journal, bytes); });
    co_await std::move(writing);

    try {
        QCoro::Task<json::object> sending = sendInvoiceAction(*registry, request);
        *result = co_await std::move(sending);
    } catch (...) {
        if (isRefusedByBackend(std::current_exception())) QFile::remove(journal);
        throw;
    }
    QFile::remove(journal);
    registry->offline = false;
}

}  // namespace

QCoro::Task<json::object> runInvoiceAction(InvoiceRegistry& registry, QString action,
                                           json::object data, QString operation) {
    if (operation.isEmpty()) operation = newOperationId(registry.clock->now());
    json::object request =
        invoiceActionRequest(registry.companyId, operation, action, std::move(data));
    auto result = std::make_shared<json::object>();
    InvoiceRegistry* r = &registry;
    QCoro::Task<void> running = runUnderActionLock(
        registry, [r, request, result] { return sendJournaled(r, request, result); });
    co_await std::move(running);
    co_return std::move(*result);
}

}  // namespace korvina::invoices
