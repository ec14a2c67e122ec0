#pragma once

#include <QString>

namespace korvina::core {

// How a priced service of an order is billed. Painting and primer bill per m² or per piece,
// sandblasting and surface preparation per m² or per hour.
enum class BillingMode { perM2, perItem, perHour };

// The stored text ("m2", "item", "hour") as a mode; any other text bills per m².
[[nodiscard]] BillingMode billingModeFromText(const QString& text);
[[nodiscard]] QString billingModeText(BillingMode mode);

}  // namespace korvina::core
