#pragma once

#include "app/core/app_data.h"
#include "app/base/json.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

namespace korvina {
class StandardDirectories;
class Clock;
}  // namespace korvina

namespace korvina::base {
struct BuildSettings;
}

namespace korvina::core {

class AppState;

// The first dot-separated label of the host of `backendUrl`, with every character outside
// a-z, A-Z, 0-9, "_" and "-" replaced by "_".
[[nodiscard]] QString projectReference(const QString& backendUrl);

// "korvina_data_v2" + suffix + ".json"; the suffix is empty for the legacy project, else "_"
// and the project reference.
[[nodiscard]] QString dataFileName(const QString& projectRef, const QString& legacyProjectRef);

// The data file's full path in the application-support folder, which it creates.
// Throws AppError when the folder cannot be made.
[[nodiscard]] QString dataFilePath(const StandardDirectories& directories,
                                   const base::BuildSettings& settings);

// The file's root object, keys in their fixed order. Runs on the save worker: reads only `data`.
[[nodiscard]] json::object dataFileToJson(const AppData& data);

// What reading a root object gave: the data (starting from `defaults`) and one line per key
// or record that could not be read and was left at its default or skipped.
struct DataFileReadResult {
    AppData data;
    QStringList problems;
};
[[nodiscard]] DataFileReadResult dataFileFromJson(const json::object& root, AppData defaults);

// Reads the data file into the state. Never fails: every key and record is read on its own,
// what cannot be read is skipped and logged. When anything was lost (unreadable file, bad
// JSON, a wrongly typed value, a rejected record) a copy of the file is kept beside it, as
// "<name>_nieczytelny_<yyyyMMdd_HHmmss>.json", before any save can replace it.
QCoro::Task<void> loadAppStateFromDataFile(AppState& state);

// Saves the whole state: takes a snapshot now, writes it on the worker (atomically, keeping
// the previous file as ".bak") and then notifies. Completes when a write that holds this
// call's snapshot has finished; throws AppError when that write failed (listeners are then
// not notified). Does nothing once the state is disposed.
QCoro::Task<void> saveAppStateToDataFile(AppState& state);

}  // namespace korvina::core
