#include "app/production/quality_checks.h"

#include "app/production/production_records.h"

#include <tuple>

namespace korvina::production {

namespace {

bool isAccepted(const core::WorkspaceRecord& check) {
    return productionRecordText(check, QStringLiteral("outcome")) == QLatin1String("accepted");
}

auto orderKey(const core::WorkspaceRecord& check) {
    return std::make_tuple(productionRecordText(check, QStringLiteral("checkedAt")),
                           isAccepted(check) ? 0 : 1, check.id());
}

}  // namespace

const core::WorkspaceRecord* latestBatchCheck(const QList<core::WorkspaceRecord>& checks,
                                              const QString& batchId) {
    const core::WorkspaceRecord* latest = nullptr;
    for (const core::WorkspaceRecord& check : checks) {
        if (productionRecordText(check, QStringLiteral("batchId")) != batchId) continue;
        if (!latest || orderKey(*latest) < orderKey(check)) latest = &check;
    }
    return latest;
}

bool batchCheckAccepted(const QList<core::WorkspaceRecord>& checks, const QString& batchId) {
    const core::WorkspaceRecord* latest = latestBatchCheck(checks, batchId);
    return latest && isAccepted(*latest);
}

}  // namespace korvina::production
