#include "app/core/records/billing_mode.h"

namespace korvina::core {

BillingMode billingModeFromText(const QString& text) {
    if (text == QLatin1String("item")) return BillingMode::perItem;
    if (text == QLatin1String("hour")) return BillingMode::perHour;
    return BillingMode::perM2;
}

QString billingModeText(BillingMode mode) {
    switch (mode) {
        case BillingMode::perItem:
            return QStringLiteral("item");
        case BillingMode::perHour:
            return QStringLiteral("hour");
        case BillingMode::perM2:
            break;
    }
    return QStringLiteral("m2");
}

}  // namespace korvina::core
