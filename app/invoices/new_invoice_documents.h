#pragma once

#include "app/base/json.h"
#include "app/core/app_data.h"
#include "app/invoices/invoice_document.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <optional>

namespace korvina::core::backend {
class BackendClient;
}

namespace korvina::invoices {

// What "Wystaw dokument" prepares before the editor opens. Nothing is stored here: the
// editor saves the document.

// The order's customer, or none.
[[nodiscard]] std::optional<core::Customer> customerOfOrder(const core::AppData& app,
                                                            const core::Order& order);

// True when an issued document other than a proforma invoices the order, by its `orderId` or by
// an entry of its extras `orders`.
[[nodiscard]] bool isOrderInvoiced(const core::Order& order,
                                   const QList<InvoiceDocument>& documents);
// Not internal, nothing paid, gross revenue above 0 and not invoiced yet.
[[nodiscard]] bool isBundleEligibleOrder(const core::Order& order,
                                         const QList<InvoiceDocument>& documents);
// The eligible orders in the application's order.
[[nodiscard]] core::RecordList<core::Order> bundleCandidates(
    const core::RecordList<core::Order>& orders, const QList<InvoiceDocument>& documents);

// "<order number> — <line name>".
[[nodiscard]] QString bundleLineName(const QString& orderNumber, const QString& name);
// An order's gross revenue in grosze, rounded half away from zero.
[[nodiscard]] std::int64_t orderGrossMinor(const core::Order& order);
// The sum of orderGrossMinor.
[[nodiscard]] std::int64_t ordersGrossMinor(const core::RecordList<core::Order>& orders);

// A new invoice for one order: its link, its lines and its customer as the buyer.
[[nodiscard]] InvoiceDocument invoiceForOrder(const json::object& settings,
                                              const core::AppData& app, const QDate& today,
                                              const core::Order& order);

// One invoice for several orders of one customer (in the given order): their lines named after
// the orders, the orders with their gross in extras `orders`, and notes naming them. Throws
// AppError("Stawki VAT lub zaokrąglenia nie zgadzają się z kwotami zleceń. Rozlicz je osobno
// po sprawdzeniu wycen.") when the lines' gross differs from the orders' by even one grosz.
[[nodiscard]] InvoiceDocument bundleInvoice(const json::object& settings, const core::AppData& app,
                                            const QDate& today,
                                            const core::RecordList<core::Order>& selected);

// The backend's `invoice_tools_capabilities` for the company: true only when it answers
// `orderBundles` exactly true; false on any failure.
[[nodiscard]] QCoro::Task<bool> backendSupportsOrderBundles(core::backend::BackendClient* client,
                                                            QString companyId);

// What the invoices screen lends to the "Wystaw dokument" flow: its data at the start, and its
// pickers, snack bar and editor as awaitable calls.
struct NewDocumentScreen {
    core::AppData app{};
    json::object settings{};
    QList<InvoiceDocument> documents{};
    QDate today{};
    core::backend::BackendClient* client = nullptr;
    QString companyId{};

    // "invoice", "proforma", "order" or "bundle"; none when dismissed.
    std::function<QCoro::Task<std::optional<QString>>()> chooseDocument{};
    std::function<QCoro::Task<std::optional<core::Order>>(core::RecordList<core::Order>)>
        pickOrder{};
    // The ids of the chosen orders (all of one customer); none when dismissed.
    std::function<QCoro::Task<std::optional<QStringList>>(core::RecordList<core::Order>)>
        pickBundle{};
    std::function<void(QString)> showSnack{};
    std::function<QCoro::Task<void>(InvoiceDocument)> openEditor{};
    std::function<bool()> isShown{};
};

// "Wystaw dokument": the chooser, then the branch it names, then the editor.
[[nodiscard]] QCoro::Task<void> startNewInvoiceDocument(NewDocumentScreen screen);
// The "bundle" branch: the server check, the picker, the lines and their amount check.
[[nodiscard]] QCoro::Task<void> createBundleInvoice(NewDocumentScreen screen);

}  // namespace korvina::invoices
