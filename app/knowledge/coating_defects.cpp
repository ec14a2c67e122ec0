#include "app/knowledge/coating_defects.h"

#include "app/knowledge/asset_files.h"
#include "app/knowledge/doc_reading.h"

#include "app/platform/app_error.h"

#include <QSet>

#include <algorithm>

namespace korvina::knowledge {

namespace {

using detail::requireObjectList;
using detail::requireTextList;

void require(bool ok, const QString& message, const QString& detail) {
    if (!ok) throw AppError(message, detail);
}

}  // namespace

const CoatingDefectEntry* CoatingDefectsLibrary::find(const QString& id) const {
    for (const CoatingDefectEntry& e : entries)
        if (e.id == id) return &e;
    return nullptr;
}

CoatingDefectSource parseCoatingDefectSource(const json::object& o) {
    CoatingDefectSource s;
    s.id = base::requireString(o, "id");
    s.publisher = base::requireString(o, "publisher");
    s.title = base::requireString(o, "title");
    s.edition = base::requireString(o, "edition");
    s.rights = base::requireString(o, "rights");
    s.verified = base::requireString(o, "verified");
    s.url = QUrl(base::requireString(o, "url"), QUrl::StrictMode);
    require(s.url.isValid() && s.url.scheme() == QLatin1String("https") && !s.url.host().isEmpty(),
            kBadDefectSourceLink, QStringLiteral("source address: ") + s.url.toString());
    return s;
}

CoatingDefectReference parseCoatingDefectReference(const json::object& o) {
    CoatingDefectReference r;
    r.source = base::requireString(o, "source");
    r.section = base::requireString(o, "section");
    if (const json::value* page = base::findValue(o, "page")) {
        if (!detail::isWholeNumber(*page)) throw base::JsonError("page is not a whole number");
        r.page = detail::requireWholeNumber(o, "page");
    }
    return r;
}

CoatingDefectEntry parseCoatingDefectEntry(const json::object& o) {
    CoatingDefectEntry e;
    e.id = base::requireString(o, "id");
    e.title = base::requireString(o, "title");
    e.category = base::requireString(o, "category");
    e.stages = requireTextList(o, "stages");
    e.substrates = requireTextList(o, "substrates");
    e.aliases = requireTextList(o, "aliases");
    e.summary = base::requireString(o, "summary");
    e.differentiate = base::requireString(o, "differentiate");
    e.causes = requireTextList(o, "causes");
    e.checks = requireTextList(o, "checks");
    e.actions = requireTextList(o, "actions");
    e.prevention = requireTextList(o, "prevention");
    e.escalation = base::requireString(o, "escalation");
    e.warnings = requireTextList(o, "warnings");
    e.related = requireTextList(o, "related");
    e.diagram = base::requireString(o, "diagram");
    e.verified = base::requireString(o, "verified");
    e.photoFigures = requireTextList(o, "photoFigures");
    for (const json::object* r : requireObjectList(o, "references"))
        e.references.append(parseCoatingDefectReference(*r));
    return e;
}

CoatingDefectsLibrary parseCoatingDefectsLibrary(const json::value& document) {
    const json::object& root = detail::objectAt(document, "document");
    (void)base::requireString(root, "editorial");
    (void)base::requireString(root, "verified");
    (void)requireTextList(root, "globalWarnings");

    CoatingDefectsLibrary library;
    library.categories = requireTextList(root, "categories");
    for (const auto& [name, page] : base::requireObject(root, "figurePages")) {
        if (!detail::isWholeNumber(page))
            throw base::JsonError("figurePages holds a value that is not a whole number");
        library.figurePages.insert(base::toQString(name), page.to_number<qint64>());
    }
    for (const json::object* s : requireObjectList(root, "sources")) {
        const QString id = base::requireString(*s, "id");
        library.sources.insert(id, parseCoatingDefectSource(*s));
    }
    for (const json::object* e : requireObjectList(root, "entries"))
        library.entries.append(parseCoatingDefectEntry(*e));

    const json::value* version = root.if_contains("schemaVersion");
    require(version && version->is_number() && version->to_number<double>() == 1.0 &&
                !library.entries.isEmpty(),
            kUnsupportedDefectsCatalogue, QStringLiteral("version or empty entries"));

    QSet<QString> ids;
    for (const CoatingDefectEntry& e : library.entries) ids.insert(e.id);
    require(ids.size() == library.entries.size(), kRepeatedDefectIds,
            QStringLiteral("entry ids repeat"));

    for (const CoatingDefectEntry& e : library.entries) {
        const bool linked =
            library.categories.contains(e.category) && !e.references.isEmpty() &&
            !e.warnings.isEmpty() && !e.checks.isEmpty() &&
            std::all_of(e.references.begin(), e.references.end(),
                        [&](const auto& r) { return library.sources.contains(r.source); }) &&
            std::all_of(e.photoFigures.begin(), e.photoFigures.end(),
                        [&](const auto& f) { return library.figurePages.contains(f); }) &&
            std::all_of(e.related.begin(), e.related.end(),
                        [&](const auto& id) { return ids.contains(id); });
        require(linked, kIncompleteDefectCard, QStringLiteral("entry ") + e.id);
    }
    return library;
}

QCoro::Task<CoatingDefectsLibrary> loadCoatingDefectsLibrary() {
    const QByteArray text = readAsset(kCoatingDefectsAsset);
    co_return parseCoatingDefectsLibrary(base::parseJson(text));
}

QString normalizeSearchKey(const QString& text) {
    static const QString from = QStringLiteral("ąćęłńóśźż");
    static const QString to = QStringLiteral("acelnoszz");
    const QString lower = text.toLower();
    QString out;
    out.reserve(lower.size());
    bool gap = false;
    for (QChar c : lower) {
        const qsizetype at = from.indexOf(c);
        if (at >= 0) c = to.at(at);
        const bool kept = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                          (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
        if (!kept) {
            gap = true;
            continue;
        }
        if (gap && !out.isEmpty()) out += QLatin1Char(' ');
        gap = false;
        out += c;
    }
    return out;
}

const QString& coatingDefectSearchText(const CoatingDefectEntry& e) {
    if (!e.searchText) {
        QStringList parts{e.title};
        parts << e.aliases << e.summary << e.differentiate << e.causes << e.checks << e.actions
              << e.prevention << e.warnings;
        e.searchText = normalizeSearchKey(parts.join(QLatin1Char(' ')));
    }
    return *e.searchText;
}

bool coatingDefectMatches(const CoatingDefectEntry& entry, const QString& query,
                          const QString& category, const QString& substrate, const QString& stage) {
    if (!category.isEmpty() && entry.category != category) return false;
    if (!substrate.isEmpty() && !entry.substrates.contains(substrate)) return false;
    if (!stage.isEmpty() && !entry.stages.contains(stage)) return false;
    const QStringList terms = normalizeSearchKey(query).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString& text = coatingDefectSearchText(entry);
    return std::all_of(terms.begin(), terms.end(),
                       [&](const QString& t) { return text.contains(t); });
}

std::optional<QString> coatingDefectIllustrationAsset(const QString& id) {
    if (!isSafeAssetId(id)) return std::nullopt;
    return QStringLiteral("assets/docs/coating_defects/illustrations/") + id +
           QStringLiteral(".svg");
}

}  // namespace korvina::knowledge
