#include "app/core/backup_restore.h"

namespace korvina::core {

void mergeRestoredBackup(AppData& data, const BackupContents& backup) {
    upsertRecordsById(data.customers, backup.customers);
    upsertRecordsById(data.orders, backup.orders);
    upsertRecordsById(data.powders, backup.powders);
    upsertRecordsById(data.applicators, backup.applicators);
    if (!backup.coatingRecords.isEmpty()) data.coatingRecords = backup.coatingRecords;
    sortCustomersByName(data.customers);
    sortPowdersByRalColor(data.powders);
}

}  // namespace korvina::core
