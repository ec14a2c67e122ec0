#pragma once

#include "app/base/json.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

namespace korvina::knowledge {

inline const QString kCoatingDefectsAsset =
    QStringLiteral("assets/docs/coating_defects/library.json");
inline const QString kUnsupportedDefectsCatalogue =
    QStringLiteral("Nieobsługiwany katalog błędów.");
inline const QString kRepeatedDefectIds = QStringLiteral("Powielone identyfikatory kart.");
inline const QString kIncompleteDefectCard =
    QStringLiteral("Niekompletne powiązania lub ostrzeżenia karty.");
inline const QString kBadDefectSourceLink = QStringLiteral("Nieprawidłowy odnośnik źródłowy.");

struct CoatingDefectSource {
    QString id;
    QString publisher;
    QString title;
    QString edition;
    QString rights;
    QString verified;
    QUrl url;
};

struct CoatingDefectReference {
    QString source;
    QString section;
    std::optional<qint64> page;
};

struct CoatingDefectEntry {
    QString id;
    QString title;
    QString category;
    QStringList stages;
    QStringList substrates;
    QStringList aliases;
    QString summary;
    QString differentiate;
    QStringList causes;
    QStringList checks;
    QStringList actions;
    QStringList prevention;
    QString escalation;
    QStringList warnings;
    QStringList related;
    QString diagram;
    QString verified;
    QStringList photoFigures;
    QList<CoatingDefectReference> references;
    // Built at the first search and kept (coatingDefectSearchText).
    mutable std::optional<QString> searchText;
};

struct CoatingDefectsLibrary {
    QStringList categories;
    QMap<QString, qint64> figurePages;
    QHash<QString, CoatingDefectSource> sources;
    QList<CoatingDefectEntry> entries;

    [[nodiscard]] const CoatingDefectEntry* find(const QString& id) const;
};

QCoro::Task<CoatingDefectsLibrary> loadCoatingDefectsLibrary();

// Type errors (base::JsonError) for a missing, null or mistyped key; AppError with one of the
// four messages above for the document's rules. Nothing partial is returned.
[[nodiscard]] CoatingDefectsLibrary parseCoatingDefectsLibrary(const json::value& document);
[[nodiscard]] CoatingDefectSource parseCoatingDefectSource(const json::object& o);
[[nodiscard]] CoatingDefectEntry parseCoatingDefectEntry(const json::object& o);
[[nodiscard]] CoatingDefectReference parseCoatingDefectReference(const json::object& o);

// Lower case, Polish letters plain, every run of other characters than a–z and 0–9 one space.
[[nodiscard]] QString normalizeSearchKey(const QString& text);
[[nodiscard]] const QString& coatingDefectSearchText(const CoatingDefectEntry& entry);

// Filters by exact category, substrate and stage (empty: any), then every term of the query
// must occur in the entry's search text.
[[nodiscard]] bool coatingDefectMatches(const CoatingDefectEntry& entry, const QString& query,
                                        const QString& category, const QString& substrate,
                                        const QString& stage);

// The illustration of an entry, none for an id that may not name a file.
[[nodiscard]] std::optional<QString> coatingDefectIllustrationAsset(const QString& id);

}  // namespace korvina::knowledge
