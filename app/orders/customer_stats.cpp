#include "app/orders/customer_stats.h"

#include "app/orders/typed_numbers.h"

#include "app/core/records/record_fields.h"

namespace korvina::orders {

CustomerProfitability customerProfitability(const QList<core::Order>& orders,
                                            const QString& customerId) {
    CustomerProfitability p;
    std::int64_t revenue = 0;
    std::int64_t costs = 0;
    for (const core::Order& o : orders) {
        if (o.customerId != customerId || o.isInternal ||
            o.status != core::OrderStatus::collected) {
            continue;
        }
        ++p.count;
        revenue += toGrosze(o.revenueGross);
        costs += toGrosze(o.powderCost) + toGrosze(o.energyCost) + toGrosze(o.laborCost) +
                 toGrosze(o.otherCost);
    }
    p.revenue = fromGrosze(revenue);
    p.costs = fromGrosze(costs);
    p.marginPercent =
        revenue > 0 ? static_cast<double>(revenue - costs) / static_cast<double>(revenue) * 100.0
                    : 0.0;
    return p;
}

ProfitabilityLine clientProfitabilityLine(const CustomerProfitability& p) {
    if (p.count == 0)
        return {QStringLiteral("Rentowność: brak odebranych zleceń"), ProfitTone::neutral};
    const double profit = core::roundToGrosze(p.revenue - p.costs);
    return {QStringLiteral("Rentowność: ") + formatDecimal(profit, 2) +
                QStringLiteral(" zł • marża ") + formatDecimal(p.marginPercent, 1) +
                QStringLiteral("%"),
            profit >= 0.0 ? ProfitTone::gain : ProfitTone::loss};
}

}  // namespace korvina::orders
