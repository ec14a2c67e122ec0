#pragma once

#include "app/core/data_file.h"

#include <QByteArray>

#include <cstddef>

namespace korvina::core {

// The data file's bytes, written straight from the data: exactly
// serializeJson(dataFileToJson(data)), without the tree. `expectedSize` (the size of the last
// file, 0 when unknown) sizes the buffer up front. Runs on the save worker: reads only `data`.
[[nodiscard]] QByteArray dataFileText(const AppData& data, std::size_t expectedSize = 0);

}  // namespace korvina::core
