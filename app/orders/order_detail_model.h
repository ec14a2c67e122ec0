#pragma once

#include "app/base/json.h"
#include "app/core/app_data.h"
#include "app/core/records/order.h"

#include <QString>
#include <QStringList>

namespace korvina::orders {

// One row of the order's history.
struct OrderHistoryRow {
    enum class Icon { accepted, status, payment, edit };
    Icon icon = Icon::edit;
    QString title;     // the summary, "Zmieniono zlecenie" without one
    QString subtitle;  // "<actor> • dd.MM.yyyy, HH:mm" in local time
    friend bool operator==(const OrderHistoryRow&, const OrderHistoryRow&) = default;
};
[[nodiscard]] OrderHistoryRow orderHistoryRow(const json::object& entry);

inline constexpr auto kHistoryFailed =
    "Nie udało się pobrać historii. Spróbuj ponownie po synchronizacji.";
inline constexpr auto kHistoryEmpty = "Historia pojawi się po zsynchronizowaniu zlecenia.";

// The detail's lines above the elements: the client (or "Produkcja własna • bez rozliczenia"),
// the stage, the paint warnings, who accepted it and one line per required service with its
// amount.
struct OrderDetailHeader {
    QString client;
    QString stage;
    QStringList paintWarnings;
    QString acceptedBy;  // empty: not shown
    QStringList serviceLines;
};
// `today` decides whether the order is overdue.
[[nodiscard]] OrderDetailHeader orderDetailHeader(const core::AppData& data,
                                                  const core::Order& order, const QDate& today);

// An element's line under its name: "2 szt. • 1.50 m² • RAL 9005".
[[nodiscard]] QString orderElementLine(const core::OrderItem& item);

}  // namespace korvina::orders
