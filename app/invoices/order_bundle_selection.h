#pragma once

#include "app/core/records/order.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace korvina::invoices {

// The bundle dialog's choice: one customer and the ticked orders of that customer.
struct OrderBundleSelection {
    std::optional<QString> customerId{};
    QStringList orderIds{};

    static constexpr int kMinOrders = 2;
    static constexpr int kMaxOrders = 50;

    // Another customer starts again with nothing ticked.
    void chooseCustomer(const QString& id);
    void setTicked(const QString& orderId, bool ticked);
    [[nodiscard]] bool isTicked(const QString& orderId) const;
    // 2 to 50 orders ticked.
    [[nodiscard]] bool canPrepare() const;
    // The eligible orders of the chosen customer, in their order; none without a customer.
    [[nodiscard]] core::RecordList<core::Order> ordersShown(
        const core::RecordList<core::Order>& eligible) const;
};

// "<itemName> · 1234,57 zł brutto": the gross rounded to whole grosze.
[[nodiscard]] QString bundleOrderSubtitle(const core::Order& order);

}  // namespace korvina::invoices
