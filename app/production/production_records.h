#pragma once

#include "app/base/json.h"
#include "app/core/app_data.h"
#include "app/core/records/order.h"
#include "app/core/workspace_data.h"
#include "app/production/production_access.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace korvina::core {
class ProductionWorkspace;
}

namespace korvina::production {

// The messages of the checks, for the screens and the tests.
namespace message {
inline const QString noEditAccess = QStringLiteral("Brak dostępu do edycji Centrum produkcji.");
inline const QString unknownKind = QStringLiteral("Nieznany rodzaj zapisu.");
inline const QString ownerOnly = QStringLiteral("Konfigurację zmienia właściciel.");
inline const QString needsOrderRight = QStringLiteral(
    "Do zmiany partii, jakości lub kosztu potrzebne jest także uprawnienie do edycji zleceń.");
inline const QString noCostAccess = QStringLiteral("Brak dostępu do kosztów.");
inline const QString notFinite = QStringLiteral("Liczby muszą być skończone.");
inline const QString tooLong = QStringLiteral("Opis jest zbyt długi.");
inline const QString kindChanged = QStringLiteral("Rodzaj zapisu nie może się zmienić.");
inline const QString endpointWithCredentials =
    QStringLiteral("Adres sterownika nie może zawierać nazwy użytkownika ani hasła.");
inline const QString badPhotoPath = QStringLiteral("Nieprawidłowe zdjęcie kontroli.");
inline const QString keptInMemory = QStringLiteral(
    "Nie udało się zapisać pliku danych. Zmiana jest zachowana w pamięci programu; spróbuj "
    "zapisać ponownie.");
// "Nieprawidłowa wartość: " and the key (the number check) or the label (a typed number).
[[nodiscard]] QString invalidValue(const QString& what);
}  // namespace message

// The data map of one record is limited to this many characters of JSON.
inline constexpr int kMaxRecordDataLength = 30000;

// Readers: every section reads records only through these.
[[nodiscard]] double productionRecordNumber(const json::object& data, const QString& key);
[[nodiscard]] double productionRecordNumber(const core::WorkspaceRecord& record,
                                            const QString& key);
[[nodiscard]] QString productionRecordText(const json::object& data, const QString& key);
[[nodiscard]] QString productionRecordText(const core::WorkspaceRecord& record, const QString& key);
[[nodiscard]] std::optional<QDateTime> productionRecordDate(const json::object& data,
                                                            const QString& key);
[[nodiscard]] std::optional<QDateTime> productionRecordDate(const core::WorkspaceRecord& record,
                                                            const QString& key);
// "dd.MM.yyyy" in local time; "—" for none.
[[nodiscard]] QString productionDayText(const std::optional<QDateTime>& at);
// The text form of a data value: a text as it is, a number in its shortest form, none as "".
[[nodiscard]] QString productionValueText(const json::value& value);

// What the checks and the readers look at: the member's access, the workspace's records, the
// app state's orders and the company the records belong to.
struct ProductionRecordContext {
    ProductionAccess access;
    const core::WorkspaceRecords* records = nullptr;
    const core::RecordList<core::Order>* orders = nullptr;
    QString companyId;
};
[[nodiscard]] ProductionRecordContext productionRecordContext(
    const core::ProductionWorkspace& workspace);

// None when the workspace may not be read, and a cost record only with canSeeCosts.
[[nodiscard]] const core::WorkspaceRecord* productionRecordById(const ProductionRecordContext& c,
                                                                const QString& id);
// The records of a kind in the workspace's order; empty when unreadable, and for costs
// without canSeeCosts.
[[nodiscard]] QList<core::WorkspaceRecord> productionRecordsOfKind(const ProductionRecordContext& c,
                                                                   const QString& kind);

// Succeeds silently or throws AppError with the first problem's message.
void validateProductionRecord(const ProductionRecordContext& c, const QString& kind,
                              const json::object& data, const std::optional<QString>& id);

// True when `endpoint` carries a user name or password ("opc.tcp://user:pass@host").
[[nodiscard]] bool endpointHasCredentials(const QString& endpoint);

// Stores a record locally: checks it, keeps the stored revision and counts the generation up,
// marks it pending, awaits the data file and, when signed in, starts the sync. A failed write
// throws message::keptInMemory with the record already stored and pending, so a second save
// under the same id replaces it rather than adding another.
QCoro::Task<core::WorkspaceRecord> saveProductionRecord(core::ProductionWorkspace& workspace,
                                                        QString kind, json::object data,
                                                        std::optional<QString> id);

}  // namespace korvina::production
