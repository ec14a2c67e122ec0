#pragma once

#include "app/core/records/order.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace korvina {
class PlatformRegistry;
}

namespace korvina::orders {

enum class LabelExport { print, pdf, png };

inline constexpr auto kOrderLabelTitle = "Etykieta zlecenia";
inline constexpr auto kOrderLabelFailed =
    "Nie udało się przygotować lub przekazać etykiety. Spróbuj ponownie.";

// "Korvina-<order id>.pdf" or ".png".
[[nodiscard]] QString orderLabelFileName(const QString& orderId, LabelExport mode);

// Builds the order's label and prints it (document "Etykieta zlecenia" on 50 × 50 mm paper
// without margins) or hands it on as a PDF or a PNG file written to the temporary folder.
// Raises whatever failed; the caller shows kOrderLabelFailed.
QCoro::Task<void> exportOrderLabel(const PlatformRegistry& platform, core::Order order,
                                   QString companyId, LabelExport mode);
// The same for the label dialog: true when it went through; a failure is logged.
QCoro::Task<bool> tryExportOrderLabel(const PlatformRegistry& platform, core::Order order,
                                      QString companyId, LabelExport mode);

}  // namespace korvina::orders
