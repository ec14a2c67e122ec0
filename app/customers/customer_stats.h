#pragma once

#include "app/core/records/order.h"

#include <QList>
#include <QString>

namespace korvina::customers {

// What a customer's collected, non-internal orders brought in. Money in zł, summed in grosze.
struct CustomerProfitability {
    int count = 0;
    double revenue = 0.0;
    double costs = 0.0;          // powder + energy + labour + other
    double marginPercent = 0.0;  // (revenue − costs) / revenue × 100; 0 without revenue
};

[[nodiscard]] CustomerProfitability customerProfitability(
    const core::RecordList<core::Order>& orders, const QString& customerId);

enum class ProfitTone { gain, loss, neutral };

struct ProfitabilityLine {
    QString text;
    ProfitTone tone = ProfitTone::neutral;
};

// "Rentowność: 250.00 zł • marża 25.0%" (gain or loss), or "Rentowność: brak odebranych
// zleceń" without collected orders.
[[nodiscard]] ProfitabilityLine clientProfitabilityLine(const CustomerProfitability& p);

}  // namespace korvina::customers
