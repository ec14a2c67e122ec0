#include "app/customers/customer_stats.h"

#include "app/core/typed_numbers.h"

#include "app/core/records/record_fields.h"

namespace korvina::customers {

CustomerProfitability customerProfitability(const core::RecordList<core::Order>& orders,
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
        revenue += core::toGrosze(o.revenueGross);
        costs += core::toGrosze(o.powderCost) + core::toGrosze(o.energyCost) +
                 core::toGrosze(o.laborCost) + core::toGrosze(o.otherCost);
    }
    p.revenue = core::fromGrosze(revenue);
    p.costs = core::fromGrosze(costs);
    p.marginPercent =
        revenue > 0 ? static_cast<double>(revenue - costs) / static_cast<double>(revenue) * 100.0
                    : 0.0;
    return p;
}

ProfitabilityLine clientProfitabilityLine(const CustomerProfitability& p) {
    if (p.count == 0)
        return {QStringLiteral("Rentowność: brak odebranych zleceń"), ProfitTone::neutral};
    const double profit = core::roundToGrosze(p.revenue - p.costs);
    return {QStringLiteral("Rentowność: ") + core::formatDecimal(profit, 2) +
                QStringLiteral(" zł • marża ") + core::formatDecimal(p.marginPercent, 1) +
                QStringLiteral("%"),
            profit >= 0.0 ? ProfitTone::gain : ProfitTone::loss};
}

}  // namespace korvina::customers
