/*
 * Builds and reads the text of an order's QR label, with one prefix and one identifier pattern
 * shared by both directions.
 */
#include "app/orders/order_qr.h"

#include "app/platform/app_error.h"

#include <QStringList>

namespace korvina::orders {

namespace {
const QString kPrefix = QStringLiteral("KV1");
}

const QRegularExpression& uuidPattern() {
    static const QRegularExpression pattern(QStringLiteral(
        "^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"));
    return pattern;
}

QString buildOrderQrPayload(const QString& companyId, const QString& orderId) {
    if (!uuidPattern().match(companyId).hasMatch() || !uuidPattern().match(orderId).hasMatch()) {
        throw AppError(QStringLiteral("Nieprawidłowy identyfikator zlecenia."),
                       QStringLiteral("QR payload ids: '%1', '%2'").arg(companyId, orderId));
    }
    return kPrefix + QLatin1Char(':') + companyId.toLower() + QLatin1Char(':') + orderId.toLower();
}

std::optional<QString> parseOrderQrPayload(const QString& text, const QString& currentCompanyId) {
    const QStringList parts = text.trimmed().split(QLatin1Char(':'));
    // The prefix must match in case, unlike the ids, and a text with an extra colon is refused
    // because it splits into more than three parts.
    if (parts.size() != 3 || parts[0] != kPrefix) return std::nullopt;
    if (!uuidPattern().match(parts[1]).hasMatch() || !uuidPattern().match(parts[2]).hasMatch()) {
        return std::nullopt;
    }
    // Both sides are lowered, so a company id held in capitals still matches its label.
    if (parts[1].toLower() != currentCompanyId.toLower()) return std::nullopt;
    return parts[2].toLower();
}

}  // namespace korvina::orders
