#pragma once

#include "app/production/production_records.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace korvina::production {

// One spreadsheet cell: the text with "'" before a leading "=", "+", "-", "@", tab or carriage
// return (so no spreadsheet reads it as a formula; numbers too), quotes doubled, in quotes.
[[nodiscard]] QString csvCellWithFormulaGuard(const QString& value);

// A stored number as the export writes it: the shortest text that reads back to the same
// value, with "." and at least one digit after it (12 → "12.0", 2.5 → "2.5").
[[nodiscard]] QString exportNumberText(double value);

// The batch summary: the byte-order mark, the 14 column names, then one row per batch; ";"
// between cells, CR LF between rows, none after the last. Throws AppError naming a number key
// that holds something else than a number.
[[nodiscard]] QString exportBatchesCsv(const ProductionRecordContext& c);

// Every record the member may read, compact: {"companyId", "exportedAt" (UTC, "Z"),
// "records"}; cost records only with canSeeCosts.
[[nodiscard]] QString exportProductionJson(const ProductionRecordContext& c, const QDateTime& now);

// "Korvina-produkcja-<ms since 1970>.<format>".
[[nodiscard]] QString exportFileName(const QDateTime& now, const QString& format);

inline const QString kExportCsv = QStringLiteral("csv");
inline const QString kExportJson = QStringLiteral("json");

}  // namespace korvina::production
