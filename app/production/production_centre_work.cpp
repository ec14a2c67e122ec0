// The centre's batch, quality and export actions.
#include "app/core/app_state.h"
#include "app/core/atomic_write.h"
#include "app/core/backend/backend_client.h"
#include "app/core/workspace.h"
#include "app/platform/app_error.h"
#include "app/platform/clock.h"
#include "app/platform/file_dialogs.h"
#include "app/production/batch_codes.h"
#include "app/production/batch_label.h"
#include "app/production/production_centre.h"
#include "app/production/production_export.h"
#include "app/production/record_editor.h"
#include "app/production/record_kinds.h"
#include "app/production/work_sections.h"

#include <QPointer>

#include <chrono>
#include <cmath>

namespace korvina::production {

namespace {

const core::WorkspaceRecord* readableBatch(const ProductionRecordContext& c, const QString& id) {
    const core::WorkspaceRecord* r = productionRecordById(c, id);
    return r && r->kind() == kind::batch ? r : nullptr;
}

qint64 wholePieces(const core::WorkspaceRecord& batch) {
    const double n = productionRecordNumber(batch, QStringLiteral("quantity"));
    return std::isfinite(n) ? static_cast<qint64>(std::trunc(n)) : 0;
}

// The picture behind a signed address, fetched without the member's token; empty when it
// cannot be had.
QCoro::Task<QByteArray> fetchSignedPicture(core::backend::HttpTransport& transport,
                                           QString address) {
    QString base = transport.baseUrl().toString(QUrl::RemoveQuery | QUrl::RemoveFragment);
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    if (!address.startsWith(base + QLatin1Char('/'))) co_return QByteArray();
    const QString rest = address.mid(base.size() + 1);
    const qsizetype mark = rest.indexOf(QLatin1Char('?'));
    core::backend::HttpRequest request;
    request.method = "GET";
    request.path = (mark < 0 ? rest : rest.left(mark)).toLatin1();
    if (mark >= 0) request.query = rest.mid(mark + 1).toLatin1();
    try {
        QCoro::Task<core::backend::HttpResponse> sending =
            transport.send(request, core::backend::Service::Storage);
        const core::backend::HttpResponse response = co_await std::move(sending);
        co_return response.isSuccess() ? response.body : QByteArray();
    } catch (...) {
        co_return QByteArray();
    }
}

}  // namespace

void ProductionCentre::setBatchSearch(const QString& typed) {
    if (typed == m_batchSearchField && typed.toLower() == m_batchSearch) return;
    m_batchSearchField = typed;
    m_batchSearch = typed.toLower();
    emit changed();
}

void ProductionCentre::applyScannedCode(const std::optional<QString>& scanned) {
    // The scan page may outlive the section: a late answer changes nothing.
    if (!scanned || m_section != section::Batches || !showsSections()) return;
    const std::optional<QString> search =
        searchForScannedCode(productionRecordContext(m_ws), *scanned);
    if (!search) {
        emit snack(message::noBatchForCode);
        return;
    }
    // The field keeps what was typed; only the search follows the scan.
    m_batchSearch = *search;
    emit changed();
}

std::optional<BatchQrView> ProductionCentre::batchQrView(const QString& batchId) {
    const ProductionRecordContext c = productionRecordContext(m_ws);
    const core::WorkspaceRecord* batch = readableBatch(c, batchId);
    if (!batch) return std::nullopt;
    try {
        return BatchQrView{
            QStringLiteral("Partia ") + productionRecordText(*batch, QStringLiteral("code")),
            buildBatchQrPayload(c.companyId, batch->id()),
            batchOrderLabel(c, *batch) + QStringLiteral(" • ") +
                QString::number(wholePieces(*batch)) + QStringLiteral(" szt.")};
    } catch (const AppError& e) {
        emit snack(e.userMessage());
        return std::nullopt;
    }
}

QCoro::Task<void> ProductionCentre::printBatchLabel(QString batchId, PdfPrinter* printer) {
    core::ProductionWorkspace* ws = &m_ws;
    QCoro::Task<void> running = runOperation([ws, batchId, printer]() -> QCoro::Task<void> {
        const ProductionRecordContext c = productionRecordContext(*ws);
        const core::WorkspaceRecord* batch = readableBatch(c, batchId);
        if (!batch) throw AppError(message::noBatchForCode);
        if (!printer) throw AppError(QStringLiteral("Drukowanie nie jest dostępne."));
        QByteArray label = buildBatchLabelPdf(c.companyId, batch->id(),
                                              productionRecordText(*batch, QStringLiteral("code")),
                                              batchOrderLabel(c, *batch), wholePieces(*batch));
        co_await production::printBatchLabel(*printer, std::move(label));
    });
    co_await std::move(running);
}

QString ProductionCentre::batchRecipe(const QString& batchId) const {
    const core::WorkspaceRecord* batch = readableBatch(productionRecordContext(m_ws), batchId);
    return batchRecipeText(batch ? productionRecordText(*batch, QStringLiteral("recipeSnapshot"))
                                 : QString());
}

QCoro::Task<void> ProductionCentre::showQualityPhoto(QString recordId) {
    QPointer<ProductionCentre> self(this);
    core::ProductionWorkspace* ws = &m_ws;
    QCoro::Task<void> running = runOperation([self, ws, recordId]() -> QCoro::Task<void> {
        const core::WorkspaceRecord* check =
            productionRecordById(productionRecordContext(*ws), recordId);
        const QString path =
            check ? productionRecordText(*check, QStringLiteral("photoPath")) : QString();
        core::backend::BackendClient* client = ws->state().backendClient();
        if (path.isEmpty() || !client) throw AppError(message::photoFailed);
        QCoro::Task<QString> signing =
            client->storage().createSignedUrl(kQualityPhotoBucket, path, std::chrono::seconds(60));
        const QString address = co_await std::move(signing);
        QCoro::Task<QByteArray> fetching = fetchSignedPicture(client->transport(), address);
        const QByteArray picture = co_await std::move(fetching);
        if (self) emit self->photoReady(picture);
    });
    co_await std::move(running);
}

QCoro::Task<void> ProductionCentre::exportData(
    std::function<QCoro::Task<std::optional<QString>>()> choose, FileDialogs* files) {
    core::ProductionWorkspace* ws = &m_ws;
    QCoro::Task<void> running = runOperation([ws, choose, files]() -> QCoro::Task<void> {
        QCoro::Task<std::optional<QString>> choosing = choose();
        const std::optional<QString> format = co_await std::move(choosing);
        if (!format || (*format != kExportCsv && *format != kExportJson)) co_return;
        // Built whole before the save dialog opens.
        const QDateTime now = ws->state().clock().now();
        const ProductionRecordContext c = productionRecordContext(*ws);
        const QByteArray bytes =
            (*format == kExportCsv ? exportBatchesCsv(c) : exportProductionJson(c, now)).toUtf8();
        if (!files) throw AppError(QStringLiteral("Zapis pliku nie jest dostępny."));
        QCoro::Task<std::optional<QString>> picking = files->pickFileToSave(
            QStringLiteral("Eksport produkcji"), exportFileName(now, *format), {*format});
        const std::optional<QString> path = co_await std::move(picking);
        if (!path) co_return;
        core::writeFileAtomically(*path, bytes);
    });
    co_await std::move(running);
}

}  // namespace korvina::production
