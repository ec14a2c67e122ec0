#pragma once

#include "app/base/json.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <exception>
#include <optional>
#include <string_view>

namespace korvina::core {

// The kinds of change the offline queue can hold, each with its name in the data file.
enum class OfflineOperationType {
    PatchOrder,
    Upsert,
    Delete,
    CreateOrder,
    RecordCoating,
    CompleteOrderPainting,
    ReserveOrderPowder,
    ReserveOrderPrimerPowder,
    AdjustPowderStockOnce,
    RecordPowderPurchase,
    UploadPhoto,
};

[[nodiscard]] QString offlineOperationTypeName(OfflineOperationType type);
// Nothing for a name the program does not know.
[[nodiscard]] std::optional<OfflineOperationType> offlineOperationTypeFromName(const QString& name);

// One queued change. `userId` and `companyId` name whose change it is: it is sent only while
// that user is signed in with that company selected.
struct OfflineOperation {
    QString id;
    QString type;
    json::object payload;
    QDateTime createdAt;  // UTC
    QString userId;
    QString companyId;

    friend bool operator==(const OfflineOperation&, const OfflineOperation&) = default;
};

// A new entry with a fresh id, created now.
[[nodiscard]] OfflineOperation newOfflineOperation(const QString& type, json::object payload,
                                                   const QDateTime& now, const QString& userId,
                                                   const QString& companyId);

// Keys: id, type, payload, createdAt (UTC ISO-8601), userId, companyId.
[[nodiscard]] json::object offlineOperationToJson(const OfflineOperation& op);
// Throws JsonError for a missing id, type or payload. An entry written before entries had
// owners reads with empty userId and companyId (and so belongs to nobody).
[[nodiscard]] OfflineOperation offlineOperationFromJson(const json::object& o);

// True when the entry belongs to this user and company (both non-empty).
[[nodiscard]] bool offlineOperationBelongsTo(const json::object& entry, const QString& userId,
                                             const QString& companyId);

// The tables a queued upsert or delete may name: the program's own, never whatever the data
// file says.
[[nodiscard]] bool isQueueableTable(const QString& table);
// The payload's `table`, checked against that list. Throws AppError otherwise.
[[nodiscard]] QString queuedTableName(const json::object& payload);

// A change the backend refused for good, kept so nothing is lost: the queued entry as it was,
// the Polish message of the refusal and when it happened.
// Keys: the entry's own keys, then rejectedAt and message.
[[nodiscard]] json::object rejectedOperationJson(const json::object& entry, const QString& message,
                                                 const QDateTime& rejectedAt);

// The sync status line about refused changes, or nothing when there are none.
[[nodiscard]] std::optional<QString> rejectedChangesText(int rejectedCount);

// True when the failure means the backend could not be reached: a refused or reset
// connection, a failed host lookup, a time-out, a TLS or other transport failure of the backend
// client, or, for a failure that is not the backend client's own, a text naming such trouble
// ("socket", "failed host lookup", "connection refused", ...). An answer of the backend is
// never one, whatever its text. Such changes are queued; every other failure reaches the caller.
[[nodiscard]] bool isConnectionFailure(const std::exception_ptr& error);

// The notice shown after a change was queued.
inline const QString kOfflineQueuedMessage =
    QStringLiteral("Tryb offline — zmiany oczekują na synchronizację.");
// A change asked for while no member is signed in: it could never be sent.
inline const QString kSignInToSaveMessage = QStringLiteral("Zaloguj się, aby zapisać zmianę.");
// A delete the backend answered without removing the row.
inline const QString kNothingDeletedMessage = QStringLiteral(
    "Serwer nie usunął rekordu: brak uprawnień do usuwania albo rekordu już nie ma.");

}  // namespace korvina::core
