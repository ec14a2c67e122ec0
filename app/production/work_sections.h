#pragma once

#include "app/core/workspace_record.h"
#include "app/production/production_centre.h"
#include "app/production/production_records.h"

#include <QDate>
#include <QString>

#include <optional>

namespace korvina::production {

// What the sections "Plan pracy", "Partie i QR", "Jakość" and "Zmiany i przestoje" show,
// from the records the member may read. The screen draws it.
[[nodiscard]] SectionContent planningSection(const ProductionRecordContext& c, const QDate& day);
[[nodiscard]] SectionContent batchesSection(const ProductionRecordContext& c,
                                            const QString& search);
[[nodiscard]] SectionContent qualitySection(const ProductionRecordContext& c);
[[nodiscard]] SectionContent shiftsSection(const ProductionRecordContext& c);

namespace message {
inline const QString noBatchForCode =
    QStringLiteral("Kod nie wskazuje dostępnej partii tej lakierni.");
inline const QString unreadableRecipe = QStringLiteral("Nie udało się odczytać receptury.");
inline const QString recipeTitle = QStringLiteral("Receptura przypisana do partii");
}  // namespace message

// A batch's card, with "Edytuj" (none once released), "Receptura partii" (with a snapshot),
// "Etykieta QR" and "Kontrola jakości".
[[nodiscard]] RecordCard batchCard(const ProductionRecordContext& c,
                                   const core::WorkspaceRecord& batch);
// The number of the batch's order, "Zlecenie" when the order is not in the list.
[[nodiscard]] QString batchOrderLabel(const ProductionRecordContext& c,
                                      const core::WorkspaceRecord& batch);
// Against a lower-case search text: a "kb1:" label of the shop in any letter case finds its
// batch; other texts are looked for in the id, the code and the order number.
[[nodiscard]] bool batchMatchesSearch(const ProductionRecordContext& c,
                                      const core::WorkspaceRecord& batch, const QString& search);

// A scanned text: the search text it leads to, or, for a "KB1:" code that names no readable
// batch of the shop, none (the caller shows message::noBatchForCode).
[[nodiscard]] std::optional<QString> searchForScannedCode(const ProductionRecordContext& c,
                                                          const QString& scanned);

// The dialog text of a batch's recipe snapshot: name, " • wersja ", version, the approver and
// the instructions. A snapshot that is not a JSON object gives
// message::unreadableRecipe instead, so a damaged record still opens.
[[nodiscard]] QString batchRecipeText(const QString& snapshot);

// The minutes of the live batches of a station planned on the local calendar day.
[[nodiscard]] double plannedMinutesOnDay(const ProductionRecordContext& c, const QString& stationId,
                                         const QDate& day);
[[nodiscard]] StationLoad stationLoad(const ProductionRecordContext& c,
                                      const core::WorkspaceRecord& station, const QDate& day);
// The colours of the accepted orders with their pieces, in order of first appearance:
// "RAL 9005 • 8 szt.", "Bez RAL • 2 szt.".
[[nodiscard]] QStringList waitingColourChips(const ProductionRecordContext& c);

// The whole-minute length of a stoppage, remaining seconds dropped; 0 when a time is missing.
[[nodiscard]] qint64 stoppageMinutes(const core::WorkspaceRecord& downtime);

}  // namespace korvina::production
