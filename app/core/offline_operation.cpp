#include "app/core/offline_operation.h"

#include "app/base/uuid.h"
#include "app/core/backend/backend_error.h"
#include "app/platform/app_error.h"

#include <array>
#include <utility>

namespace korvina::core {

namespace {

constexpr std::array<std::pair<OfflineOperationType, std::string_view>, 11> kTypeNames{{
    {OfflineOperationType::PatchOrder, "patch_order"},
    {OfflineOperationType::Upsert, "upsert"},
    {OfflineOperationType::Delete, "delete"},
    {OfflineOperationType::CreateOrder, "create_order"},
    {OfflineOperationType::RecordCoating, "record_coating"},
    {OfflineOperationType::CompleteOrderPainting, "complete_order_painting"},
    {OfflineOperationType::ReserveOrderPowder, "reserve_order_powder"},
    {OfflineOperationType::ReserveOrderPrimerPowder, "reserve_order_primer_powder"},
    {OfflineOperationType::AdjustPowderStockOnce, "adjust_powder_stock_once"},
    {OfflineOperationType::RecordPowderPurchase, "record_powder_purchase"},
    {OfflineOperationType::UploadPhoto, "upload_photo"},
}};

// Every table the program itself upserts into or deletes from through the queue.
constexpr std::array<std::string_view, 9> kQueueableTables{
    "customers",
    "orders",
    "powders",
    "quality_issues",
    "paint_suppliers",
    "workshop_suppliers",
    "powder_purchase_orders",
    "applicators",
    "order_items",
};

// Texts that name connection trouble in failures from outside the backend client.
constexpr std::array<std::string_view, 7> kConnectionTexts{
    "socket",
    "failed host lookup",
    "connection refused",
    "connection reset",
    "network is unreachable",
    "clientexception",
    "xmlhttprequest error",
};

QString entryText(const json::object& entry, std::string_view key) {
    const json::value* v = entry.if_contains(key);
    return v && v->is_string() ? base::toQString(v->get_string()) : QString();
}

}  // namespace

QString offlineOperationTypeName(OfflineOperationType type) {
    for (const auto& [t, name] : kTypeNames)
        if (t == type) return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    return {};
}

std::optional<OfflineOperationType> offlineOperationTypeFromName(const QString& name) {
    for (const auto& [t, n] : kTypeNames)
        if (name == QLatin1String(n.data(), static_cast<qsizetype>(n.size()))) return t;
    return std::nullopt;
}

OfflineOperation newOfflineOperation(const QString& type, json::object payload,
                                     const QDateTime& now, const QString& userId,
                                     const QString& companyId) {
    return OfflineOperation{
        base::generateUuidV4(), type, std::move(payload), now.toUTC(), userId, companyId};
}

json::object offlineOperationToJson(const OfflineOperation& op) {
    base::JsonWriter w;
    w.put("id", op.id)
        .put("type", op.type)
        .put("payload", json::value(op.payload))
        .put("createdAt", op.createdAt)
        .put("userId", op.userId)
        .put("companyId", op.companyId);
    return w.take();
}

OfflineOperation offlineOperationFromJson(const json::object& o) {
    OfflineOperation op;
    op.id = base::requireString(o, "id");
    op.type = base::requireString(o, "type");
    op.payload = base::requireObject(o, "payload");
    op.createdAt = base::optionalDateTime(o, "createdAt").value_or(QDateTime()).toUTC();
    op.userId = base::optionalString(o, "userId").value_or(QString());
    op.companyId = base::optionalString(o, "companyId").value_or(QString());
    return op;
}

bool offlineOperationBelongsTo(const json::object& entry, const QString& userId,
                               const QString& companyId) {
    if (userId.isEmpty() || companyId.isEmpty()) return false;
    return entryText(entry, "userId") == userId && entryText(entry, "companyId") == companyId;
}

bool isQueueableTable(const QString& table) {
    for (std::string_view t : kQueueableTables)
        if (table == QLatin1String(t.data(), static_cast<qsizetype>(t.size()))) return true;
    return false;
}

QString queuedTableName(const json::object& payload) {
    const QString table = base::requireString(payload, "table");
    if (!isQueueableTable(table))
        throw AppError(QStringLiteral("Nieobsługiwana tabela w zmianie offline: ") + table,
                       QStringLiteral("queued table not allowed: ") + table);
    return table;
}

json::object rejectedOperationJson(const json::object& entry, const QString& message,
                                   const QDateTime& rejectedAt) {
    json::object out = entry;
    out["rejectedAt"] = base::toJsonString(base::formatIsoDateTime(rejectedAt));
    out["message"] = base::toJsonString(message);
    return out;
}

bool isConnectionFailure(const std::exception_ptr& error) {
    if (!error) return false;
    try {
        std::rethrow_exception(error);
    } catch (const backend::BackendError& e) {
        return backend::isConnectionError(e);
    } catch (const std::exception& e) {
        const QString text = QString::fromUtf8(e.what()).toLower();
        for (std::string_view t : kConnectionTexts)
            if (text.contains(QLatin1String(t.data(), static_cast<qsizetype>(t.size()))))
                return true;
        return false;
    } catch (...) {
        return false;
    }
}

std::optional<QString> rejectedChangesText(int rejectedCount) {
    if (rejectedCount <= 0) return std::nullopt;
    return QStringLiteral("Zmiany odrzucone przez serwer: %1.").arg(rejectedCount);
}

}  // namespace korvina::core
