#pragma once

#include "app/base/json.h"
#include "app/core/app_data.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <string_view>

class QLockFile;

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

// Holds the data folder for this running copy of the program, so that two copies never write
// the same data file in turn; released when the returned lock goes. A lock left by a copy that
// no longer runs is taken over. Throws AppError "Korvina jest już otwarta na tym komputerze. …"
// when another running copy holds it.
[[nodiscard]] std::unique_ptr<QLockFile> lockDataFolder(const QString& dataFilePath);

// The file's root object, keys in their fixed order. Runs on the save worker: reads only `data`.
[[nodiscard]] json::object dataFileToJson(const AppData& data);

// What reading a root object gave: the data (starting from `defaults`) and one line per key
// or record that could not be read and was left at its default or skipped.
struct DataFileReadResult {
    AppData data;
    QStringList problems;
};
[[nodiscard]] DataFileReadResult dataFileFromJson(const json::object& root, AppData defaults);
// The same reading straight from the file's text (without a byte-order mark), the large record
// lists on several threads: the same data and problems as dataFileFromJson of the parsed text.
// Nothing when the text is not plainly well formed or a key repeats; the reading through the
// parsed tree then says what is wrong. `readable` is how many bytes from the text's start may be
// read: with 64 past its end the text is not copied.
[[nodiscard]] std::optional<DataFileReadResult> dataFileFromText(std::string_view text,
                                                                 const AppData& defaults,
                                                                 std::size_t readable = 0);

// Reads the data file into the state. Never fails: every key and record is read on its own,
// what cannot be read is skipped and logged. A byte-order mark is read as nothing, and a
// ".tmp" left by an interrupted write is removed.
// When anything was lost (bad JSON, a wrongly typed value, a rejected record), the file's bytes
// are kept beside it as "<name>_nieczytelny_<yyyyMMdd_HHmmss>.json" (not again when the newest
// such copy holds the same bytes; the newest five stay), the ".bak" copy is read too and the
// reading that gives more records is loaded, the next save leaves the ".bak" alone, and the
// state's data-file notice says in Polish what was skipped and where the copy is.
// A file that exists but cannot be opened or read is not replaced: writes are held (saves
// complete without writing) and the notice names the path, until retryDataFileRead or
// startDataFileAnew.
QCoro::Task<void> loadAppStateFromDataFile(AppState& state);

// The notice for a data file at `path` that could not be opened for `reason`.
[[nodiscard]] QString unreadableDataFileMessage(const QString& path, const QString& reason);

// While writes are held: reads the file again if it can be opened now (what was queued in
// memory meanwhile stays queued) and saves; otherwise renews the notice. Does nothing when
// writes are not held.
QCoro::Task<void> retryDataFileRead(AppState& state);

// The question asked before startDataFileAnew: it names the file and what will be lost.
[[nodiscard]] QString startDataFileAnewQuestion(const AppState& state);

// While writes are held: lets the state's data replace the unreadable file (the ".bak" copy
// stays as it is) and saves. Does nothing when writes are not held.
QCoro::Task<void> startDataFileAnew(AppState& state);

// Saves the whole state: takes a snapshot now, writes it on the worker (atomically, keeping
// the previous file as ".bak") and then notifies. Completes when a write that holds this
// call's snapshot has finished; throws AppError when that write failed (listeners are then
// not notified). Does nothing once the state is disposed.
QCoro::Task<void> saveAppStateToDataFile(AppState& state);

}  // namespace korvina::core
