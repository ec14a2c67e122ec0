#pragma once

#include <QString>

namespace korvina::core {

// The stage of an order, in stage order.
enum class OrderStatus { accepted, painted, collected };

// The stored form, in the local file and the `status` column: the bare name ("painted").
[[nodiscard]] QString orderStatusName(OrderStatus status);

// The label screens show for the stage: "Przyjęte", "Pomalowane", "Odebrane".
[[nodiscard]] QString orderStatusLabel(OrderStatus status);

// Exact, case-sensitive: "painted", "coating", "quality" and "ready" give painted; "collected"
// gives collected; every other text (also "Painted") gives accepted. The qualified form
// "OrderStatus.painted" reads as its bare name.
[[nodiscard]] OrderStatus orderStatusFromText(const QString& text);

}  // namespace korvina::core
