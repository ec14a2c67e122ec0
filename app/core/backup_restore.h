#pragma once

#include "app/core/backup_document.h"

#include <algorithm>

namespace korvina::core {

// Replaces records of the same id in place and appends new ones, in the order given.
template <typename T>
void upsertRecordsById(RecordList<T>& records, const RecordList<T>& incoming) {
    for (const T& record : incoming) {
        auto it = std::find_if(records.begin(), records.end(),
                               [&](const T& r) { return r.id == record.id; });
        if (it != records.end())
            *it = record;
        else
            records.append(record);
    }
}

// The local half of a restore: merges the backup's customers, orders, powders and
// applicators into `data` by id, takes its coating history only when it holds one (an empty
// history in the backup never wipes the local one), then sorts customers by name and
// powders by RAL colour.
void mergeRestoredBackup(AppData& data, const BackupContents& backup);

}  // namespace korvina::core
