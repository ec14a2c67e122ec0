#include "app/orders/order_label_export.h"

#include "app/core/atomic_write.h"
#include "app/orders/order_label_pdf.h"
#include "app/platform/diagnostic_log.h"
#include "app/platform/platform_registry.h"
#include "app/ui/label_page.h"

#include <QDir>

namespace korvina::orders {

QString orderLabelFileName(const QString& orderId, LabelExport mode) {
    return QStringLiteral("Korvina-") + orderId +
           (mode == LabelExport::png ? QStringLiteral(".png") : QStringLiteral(".pdf"));
}

QCoro::Task<void> exportOrderLabel(const PlatformRegistry& platform, core::Order order,
                                   QString companyId, LabelExport mode) {
    const QByteArray pdf = buildOrderLabelPdf(order, companyId);
    const QString title = QString::fromUtf8(kOrderLabelTitle);
    if (mode == LabelExport::print) {
        QCoro::Task<bool> printing =
            platform.printer().printPdf(pdf, title, ui::labelPrintPageLayout());
        co_await std::move(printing);
        co_return;
    }
    const QByteArray bytes = mode == LabelExport::png ? renderPdfPagePng(pdf) : pdf;
    const QString path =
        QDir(platform.directories().temporary()).filePath(orderLabelFileName(order.id, mode));
    core::writeFileAtomically(path, bytes);
    QCoro::Task<void> sharing = platform.share().shareFiles({path}, title);
    co_await std::move(sharing);
}

QCoro::Task<bool> tryExportOrderLabel(const PlatformRegistry& platform, core::Order order,
                                      QString companyId, LabelExport mode) {
    try {
        QCoro::Task<void> work = exportOrderLabel(platform, order, companyId, mode);
        co_await std::move(work);
    } catch (...) {
        logDiagnosticError(QStringLiteral("Order label export failed: "), std::current_exception());
        co_return false;
    }
    co_return true;
}

}  // namespace korvina::orders
