#pragma once

#include "app/base/json.h"
#include "app/core/app_data.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

namespace korvina::core {

inline constexpr const char* kBackupFormat = "Korvina backup";
inline constexpr int kBackupVersion = 3;

// What a backup holds: the company and its five record lists. Copy-on-write lists, so a
// snapshot of the state is cheap and a worker may build the document from it.
struct BackupContents {
    std::optional<QString> companyId;
    RecordList<Customer> customers;
    RecordList<Order> orders;
    RecordList<Powder> powders;
    RecordList<Applicator> applicators;
    RecordList<CoatingRecord> coatingRecords;
};

// The state's company and lists as they are now.
[[nodiscard]] BackupContents backupContentsOf(const AppData& data);

// The backup document: format, version, companyId (null without a company), scope,
// includesFiles, createdAt (UTC ISO-8601), then customers, orders, powders, applicators and
// coatingRecords as their local JSON, in this key order.
[[nodiscard]] json::object buildBackupDocument(const BackupContents& contents,
                                               const QDateTime& createdAt);

// The name part that stands for the company in backup file and folder names: the sanitised
// company id, or "local" without one.
[[nodiscard]] QString backupCompanyName(const std::optional<QString>& companyId);

// "kopia_<company>_<microseconds since the epoch>.json".
[[nodiscard]] QString manualBackupFileName(const std::optional<QString>& companyId,
                                           const QDateTime& now);
// "Kopie automatyczne/<company>" inside `privateDirectory`.
[[nodiscard]] QString automaticBackupFolder(const QString& privateDirectory,
                                            const std::optional<QString>& companyId);
// "kopia_automatyczna_yyyyMMdd.json" for the local day.
[[nodiscard]] QString dailyBackupFileName(const QDate& day);
// "kopia_automatyczna_przed_przywroceniem_<microseconds since the epoch>.json".
[[nodiscard]] QString preRestoreBackupFileName(const QDateTime& now);
// True for a pre-restore copy's name (any letter case).
[[nodiscard]] bool isPreRestoreBackupFileName(const QString& name);

}  // namespace korvina::core
