#include "app/knowledge/applicator_docs.h"

#include "app/knowledge/asset_files.h"
#include "app/knowledge/doc_reading.h"

#include "app/platform/app_error.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace korvina::knowledge {

namespace {

using detail::objectAt;
using detail::requireObjectList;
using detail::requireTextList;

[[noreturn]] void inconsistent(const QString& detail) {
    throw AppError(kInconsistentDocs, detail);
}

// The audit's values are shown as text whatever their type.
QString shownText(const json::object& o, std::string_view key) {
    const json::value* v = o.if_contains(json::string_view(key.data(), key.size()));
    if (!v) throw base::JsonError(std::string(key) + " is missing");
    if (v->is_string()) return base::toQString(v->get_string());
    if (v->is_null()) return {};
    return QString::fromUtf8(base::serializeJson(*v));
}

int pageNumber(const json::object& o, std::string_view key) {
    const std::int64_t n = detail::requireWholeNumber(o, key);
    if (n < 1 || n > 100000) inconsistent(QStringLiteral("page out of range"));
    return static_cast<int>(n);
}

ApplicatorDocReference parseReference(const json::object& o) {
    ApplicatorDocReference r;
    r.source = base::requireString(o, "source");
    r.page = pageNumber(o, "page");
    r.end = pageNumber(o, "end");
    if (r.end < r.page) inconsistent(QStringLiteral("reference ends before it starts"));
    return r;
}

ApplicatorDocEntry parseEntry(const json::object& o) {
    ApplicatorDocEntry e;
    e.object = o;
    e.id = base::requireString(o, "id");
    e.chapter = base::requireString(o, "chapter");
    e.title = base::requireString(o, "title");
    e.body = requireTextList(o, "body");
    e.warnings = requireTextList(o, "warnings");
    for (const json::object* r : requireObjectList(o, "references"))
        e.references.append(parseReference(*r));
    const json::value* quick = o.if_contains("quick");
    e.quick = quick && quick->is_bool() && quick->get_bool();
    return e;
}

ApplicatorDocSource parseSource(const json::object& o) {
    ApplicatorDocSource s;
    s.object = o;
    s.id = base::requireString(o, "id");
    s.title = base::requireString(o, "title");
    s.number = base::requireString(o, "number");
    s.edition = base::requireString(o, "edition");
    s.scope = base::requireString(o, "scope");
    s.kind = base::requireString(o, "kind");
    s.url = base::requireString(o, "url");
    return s;
}

void checkModel(const ApplicatorModelDoc& m, const ApplicatorDocsLibrary& library) {
    QSet<QString> entryIds;
    for (const ApplicatorDocEntry& e : m.entries) {
        if (entryIds.contains(e.id)) inconsistent(QStringLiteral("card id repeated: ") + e.id);
        entryIds.insert(e.id);
        const bool known = std::any_of(library.chapters.begin(), library.chapters.end(),
                                       [&](const auto& c) { return c.first == e.chapter; });
        if (!known) inconsistent(QStringLiteral("unknown chapter: ") + e.chapter);
        for (const QString& key : e.warnings) {
            const bool has = std::any_of(m.warnings.begin(), m.warnings.end(),
                                         [&](const auto& w) { return w.first == key; });
            if (!has) inconsistent(QStringLiteral("unknown warning: ") + key);
        }
        for (const ApplicatorDocReference& r : e.references)
            if (!findDocSource(m, r)) inconsistent(QStringLiteral("unknown source: ") + r.source);
    }
}

ApplicatorModelDoc parseModel(const json::object& o, const QList<const json::object*>& entries,
                              const QList<const json::object*>& sources) {
    ApplicatorModelDoc m;
    m.object = o;
    m.id = base::requireString(o, "id");
    m.manufacturer = base::requireString(o, "manufacturer");
    m.model = base::requireString(o, "model");
    m.controller = base::requireString(o, "controller");
    m.statusLabel = base::requireString(o, "statusLabel");
    m.compatibility = base::requireString(o, "compatibility");
    m.notice = base::requireString(o, "notice");
    m.gaps = requireTextList(o, "gaps");
    const json::object& audit = base::requireObject(o, "audit");
    m.audit = {shownText(audit, "checked"), shownText(audit, "method"),
               shownText(audit, "reviewed"), shownText(audit, "open")};
    for (const auto& [key, value] : base::requireObject(o, "warnings")) {
        if (!value.is_string()) throw base::JsonError("warnings holds a value that is not text");
        m.warnings.append({base::toQString(key), base::toQString(value.get_string())});
    }
    for (const json::object* e : entries) m.entries.append(parseEntry(*e));
    for (const json::object* s : sources) m.sources.append(parseSource(*s));
    return m;
}

bool isVersionOne(const json::object& document) {
    const json::value* v = document.if_contains("schemaVersion");
    return v && v->is_number() && v->to_number<double>() == 1.0;
}

}  // namespace

const QStringList& shortcutChapterIds() {
    static const QStringList ids = {QStringLiteral("controller"), QStringLiteral("parameters"),
                                    QStringLiteral("programs"),   QStringLiteral("cleaning"),
                                    QStringLiteral("errors"),     QStringLiteral("safety")};
    return ids;
}

QString ApplicatorModelDoc::warningText(const QString& key) const {
    for (const auto& [k, text] : warnings)
        if (k == key) return text;
    return {};
}

QString ApplicatorDocsLibrary::chapterTitle(const QString& id) const {
    for (const auto& [k, title] : chapters)
        if (k == id) return title;
    return {};
}

const ApplicatorModelDoc* ApplicatorDocsLibrary::uniqueModel(const QString& id) const {
    const ApplicatorModelDoc* found = nullptr;
    for (const ApplicatorModelDoc& m : models) {
        if (m.id != id) continue;
        if (found) return nullptr;
        found = &m;
    }
    return found;
}

ApplicatorDocsLibrary parseApplicatorDocsLibrary(const json::value& document) {
    const json::object& root = objectAt(document, "document");
    if (!isVersionOne(root))
        throw AppError(kUnsupportedDocsVersion, QStringLiteral("schemaVersion is not 1"));

    ApplicatorDocsLibrary library;
    for (const json::object* c : requireObjectList(root, "chapters")) {
        const QString id = base::requireString(*c, "id");
        const QString title = base::requireString(*c, "title");
        auto it = std::find_if(library.chapters.begin(), library.chapters.end(),
                               [&](const auto& pair) { return pair.first == id; });
        if (it != library.chapters.end())
            it->second = title;
        else
            library.chapters.append({id, title});
    }
    struct Raw {
        const json::object* model;
        QList<const json::object*> entries;
        QList<const json::object*> sources;
    };
    QList<Raw> raw;
    for (const json::object* m : requireObjectList(root, "documents"))
        raw.append({m, requireObjectList(*m, "entries"), requireObjectList(*m, "sources")});

    // Checked now rather than while drawing: a broken card would otherwise show half a page.
    for (const QString& id : shortcutChapterIds())
        if (std::none_of(library.chapters.begin(), library.chapters.end(),
                         [&](const auto& c) { return c.first == id; }))
            inconsistent(QStringLiteral("missing chapter: ") + id);
    for (const Raw& r : raw) {
        ApplicatorModelDoc model = parseModel(*r.model, r.entries, r.sources);
        checkModel(model, library);
        library.models.append(std::move(model));
    }
    return library;
}

QCoro::Task<ApplicatorDocsLibrary> loadApplicatorDocsLibrary() {
    const QByteArray text = readAsset(kApplicatorDocsAsset);
    co_return parseApplicatorDocsLibrary(base::parseJson(text));
}

QString applicatorDisplayName(const ApplicatorModelDoc& model) {
    return model.manufacturer + QLatin1Char(' ') + model.model;
}

const ApplicatorDocSource* findDocSource(const ApplicatorModelDoc& model,
                                         const ApplicatorDocReference& reference) {
    const ApplicatorDocSource* found = nullptr;
    for (const ApplicatorDocSource& s : model.sources) {
        if (s.id != reference.source) continue;
        if (found) return nullptr;
        found = &s;
    }
    return found;
}

QString foldPolishForSearch(const QString& text) {
    static const QString from = QStringLiteral("ąćęłńóśźżµμ");
    static const QString to = QStringLiteral("acelnoszzuu");
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    QString folded = text.toLower();
    for (QChar& c : folded) {
        const qsizetype at = from.indexOf(c);
        if (at >= 0) c = to.at(at);
    }
    return folded.replace(spaces, QStringLiteral(" ")).trimmed();
}

QString applicatorDocSearchText(const ApplicatorModelDoc& model, const ApplicatorDocEntry& entry) {
    QStringList parts{entry.title};
    parts << entry.body;
    for (const QString& key : entry.warnings) parts << model.warningText(key);
    const QString folded = foldPolishForSearch(parts.join(QLatin1Char(' ')));

    static const QRegularExpression range(
        QStringLiteral("\\b([a-z])(\\d{1,2})[\u2013-](?:[a-z])?(\\d{1,2})\\b"));
    QStringList codes;
    for (auto it = range.globalMatch(folded); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString first = m.captured(2);
        const int start = first.toInt();
        const int end = m.captured(3).toInt();
        if (end < start || end - start > 99) continue;
        for (int n = start; n <= end; ++n)
            codes << m.captured(1) +
                         QStringLiteral("%1").arg(n, first.size(), 10, QLatin1Char('0'));
    }
    return folded + QLatin1Char(' ') + codes.join(QLatin1Char(' '));
}

QList<ApplicatorDocEntry> filterApplicatorDocEntries(const ApplicatorModelDoc& model,
                                                     const std::optional<QString>& chapter,
                                                     const QString& query, bool quickOnly) {
    const QStringList terms =
        foldPolishForSearch(query).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QList<ApplicatorDocEntry> kept;
    for (const ApplicatorDocEntry& e : model.entries) {
        if (chapter && e.chapter != *chapter) continue;
        if (quickOnly && !e.quick) continue;
        if (!terms.isEmpty()) {
            const QString text = applicatorDocSearchText(model, e);
            if (!std::all_of(terms.begin(), terms.end(),
                             [&](const QString& t) { return text.contains(t); }))
                continue;
        }
        kept.append(e);
    }
    return kept;
}

QUrl applicatorDocSourceUrl(const ApplicatorDocSource& source, std::optional<int> page) {
    QUrl url(source.url, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https"))
        throw AppError(kBadSourceAddress, QStringLiteral("source address is not https"));
    if (page && source.kind != QLatin1String("web"))
        url.setFragment(QStringLiteral("page=") + QString::number(*page));
    return url;
}

QString referenceLabel(const ApplicatorDocSource& source, const ApplicatorDocReference& reference) {
    QString label = source.number + QStringLiteral(" • ") + source.edition;
    if (source.kind != QLatin1String("web")) {
        label += QStringLiteral(" • PDF s. ") + QString::number(reference.page);
        if (reference.end != reference.page)
            label += QStringLiteral("–") + QString::number(reference.end);
    }
    return label;
}

}  // namespace korvina::knowledge
