#include "app/production/batch_codes.h"

#include "app/platform/app_error.h"

#include <QStringList>

namespace korvina::production {

namespace {
const QString kPrefix = QStringLiteral("KB1");
}

const QRegularExpression& batchUuidPattern() {
    static const QRegularExpression pattern(
        QStringLiteral("^[a-f0-9]{8}-[a-f0-9]{4}-[a-f0-9]{4}-[a-f0-9]{4}-[a-f0-9]{12}$"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

QString buildBatchQrPayload(const QString& companyId, const QString& batchId) {
    if (!batchUuidPattern().match(companyId).hasMatch() ||
        !batchUuidPattern().match(batchId).hasMatch())
        throw AppError(QStringLiteral("Nieprawidłowy identyfikator partii."),
                       QStringLiteral("batch QR ids: '%1', '%2'").arg(companyId, batchId));
    return kPrefix + QLatin1Char(':') + companyId.toLower() + QLatin1Char(':') + batchId.toLower();
}

std::optional<QString> parseBatchQrPayload(const QString& text, const QString& currentCompanyId) {
    const QStringList parts = text.trimmed().split(QLatin1Char(':'));
    if (parts.size() != 3 || parts[0] != kPrefix) return std::nullopt;
    if (!batchUuidPattern().match(parts[1]).hasMatch() ||
        !batchUuidPattern().match(parts[2]).hasMatch())
        return std::nullopt;
    if (parts[1].toLower() != currentCompanyId.toLower()) return std::nullopt;
    return parts[2].toLower();
}

}  // namespace korvina::production
