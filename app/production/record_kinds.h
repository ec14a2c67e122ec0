#pragma once

#include "app/base/json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace korvina::production {

// ProductionRecordKind values.
namespace kind {
inline const QString resource = QStringLiteral("resource");
inline const QString batch = QStringLiteral("batch");
inline const QString quality = QStringLiteral("quality");
inline const QString downtime = QStringLiteral("downtime");
inline const QString shift = QStringLiteral("shift");
inline const QString recipe = QStringLiteral("recipe");
inline const QString maintenance = QStringLiteral("maintenance");
inline const QString cost = QStringLiteral("cost");
}  // namespace kind

// The eight kinds in their fixed order.
[[nodiscard]] const QStringList& productionRecordKinds();
[[nodiscard]] bool isProductionRecordKind(const QString& kind);
// The word the editor's title uses ("partię"); empty for an unknown kind.
[[nodiscard]] QString productionKindTitleWord(const QString& kind);

// The data keys of a kind in the order a new record holds them (hidden keys included).
[[nodiscard]] QStringList productionKindKeys(const QString& kind);
// The label of a key, the same in every kind; the key itself when it has none.
[[nodiscard]] QString productionFieldLabel(const QString& key);
[[nodiscard]] bool isProductionNumberKey(const QString& key);
[[nodiscard]] bool isProductionDateTimeKey(const QString& key);
[[nodiscard]] bool isProductionLongTextKey(const QString& key);
// Kept in the data but without an input: `photoPath`, `recipeSnapshot`.
[[nodiscard]] bool isProductionHiddenKey(const QString& key);

struct ChoiceOption {
    QString value;
    QString label;
    friend bool operator==(const ChoiceOption&, const ChoiceOption&) = default;
};
[[nodiscard]] const QList<ChoiceOption>& batchStages();
[[nodiscard]] const QList<ChoiceOption>& checkOutcomes();
[[nodiscard]] const QList<ChoiceOption>& stationTypes();
[[nodiscard]] bool hasChoice(const QList<ChoiceOption>& options, const QString& value);
// The label of a stored value; the value itself when it is not among the options.
[[nodiscard]] QString choiceLabel(const QList<ChoiceOption>& options, const QString& value);

// The local date-time text records hold: "yyyy-MM-ddTHH:mm:ss.zzz" without a zone (three more
// microsecond digits never arise, since QDateTime keeps milliseconds).
[[nodiscard]] QString productionDateTimeText(const QDateTime& local);

// What the defaults of a new record are made from.
struct RecordDefaultsContext {
    QDateTime now;          // local time
    QString member;         // memberDisplayName
    QString firstResource;  // id, or ""
    QString firstBatch;     // id, or ""
    QString firstOrder;     // id, or ""
};
// The data of a new record of `kind`, keys in the kind's order. Empty for an unknown kind.
[[nodiscard]] json::object productionRecordDefaults(const QString& kind,
                                                    const RecordDefaultsContext& context);

}  // namespace korvina::production
