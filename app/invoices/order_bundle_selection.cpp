#include "app/invoices/order_bundle_selection.h"

#include "app/invoices/invoice_formats.h"
#include "app/invoices/new_invoice_documents.h"

namespace korvina::invoices {

void OrderBundleSelection::chooseCustomer(const QString& id) {
    customerId = id;
    orderIds.clear();
}

void OrderBundleSelection::setTicked(const QString& orderId, bool ticked) {
    if (ticked && !orderIds.contains(orderId)) orderIds.append(orderId);
    if (!ticked) orderIds.removeAll(orderId);
}

bool OrderBundleSelection::isTicked(const QString& orderId) const {
    return orderIds.contains(orderId);
}

bool OrderBundleSelection::canPrepare() const {
    return orderIds.size() >= kMinOrders && orderIds.size() <= kMaxOrders;
}

core::RecordList<core::Order> OrderBundleSelection::ordersShown(
    const core::RecordList<core::Order>& eligible) const {
    core::RecordList<core::Order> shown;
    if (!customerId) return shown;
    for (const core::Order& order : eligible) {
        if (order.customerId == *customerId) shown.append(order);
    }
    return shown;
}

QString bundleOrderSubtitle(const core::Order& order) {
    // formatMoneyMinor writes "zł" after the amount, as the list wants it.
    return order.itemName + QStringLiteral(" · ") + formatMoneyMinor(orderGrossMinor(order)) +
           QStringLiteral(" brutto");
}

}  // namespace korvina::invoices
