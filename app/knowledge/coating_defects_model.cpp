#include "app/knowledge/coating_defects_model.h"

#include "app/knowledge/asset_files.h"
#include "app/knowledge/library_load.h"

#include <QPointer>

#include <algorithm>

namespace korvina::knowledge {

namespace {

QStringList distinctSorted(const CoatingDefectsLibrary* library,
                           QStringList CoatingDefectEntry::*field) {
    QStringList values;
    if (!library) return values;
    for (const CoatingDefectEntry& e : library->entries)
        for (const QString& v : e.*field)
            if (!values.contains(v)) values.append(v);
    std::sort(values.begin(), values.end());
    return values;
}

}  // namespace

CoatingDefectsModel::CoatingDefectsModel(bool hasAccess, CoatingDefectsLoader loader,
                                         QObject* parent)
    : QObject(parent),
      m_hasAccess(hasAccess),
      m_loader(loader ? std::move(loader) : CoatingDefectsLoader(loadCoatingDefectsLibrary)) {
    // The state a screen is made with: no card open, whatever was opened on an earlier one.
    clearOpenedCoatingDefect();
}

CoatingDefectsModel::~CoatingDefectsModel() = default;

void CoatingDefectsModel::ensureLoaded() {
    if (!m_hasAccess || m_loadStarted) return;
    m_loadStarted = true;
    m_failed = false;
    const std::uint64_t generation = ++m_generation;
    detail::launchLibraryLoad<CoatingDefectsLibrary>(
        m_loader, this,
        [this, generation](std::shared_ptr<const CoatingDefectsLibrary> l) {
            finishLoad(generation, std::move(l));
        },
        QStringLiteral("Coating defects load: "));
}

void CoatingDefectsModel::finishLoad(std::uint64_t generation,
                                     std::shared_ptr<const CoatingDefectsLibrary> library) {
    if (generation != m_generation) return;
    m_failed = !library;
    m_library = std::move(library);
    emit changed();
}

void CoatingDefectsModel::retry() {
    ++m_generation;
    m_loadStarted = false;
    m_failed = false;
    m_library.reset();
    emit changed();
    ensureLoaded();
}

CoatingDefectsModel::Body CoatingDefectsModel::body() const {
    if (!m_hasAccess) return Body::NoAccess;
    if (m_failed) return Body::Failed;
    if (!m_library) return Body::Loading;
    return selectedEntry() ? Body::Card : Body::Results;
}

void CoatingDefectsModel::setSearchText(const QString& text) {
    if (text == m_search) return;
    m_search = text;
    emit changed();
}

void CoatingDefectsModel::setCategoryFilter(const QString& value) {
    m_category = value;
    emit changed();
}

void CoatingDefectsModel::setSubstrateFilter(const QString& value) {
    m_substrate = value;
    emit changed();
}

void CoatingDefectsModel::setStageFilter(const QString& value) {
    m_stage = value;
    emit changed();
}

void CoatingDefectsModel::clearCoatingDefectFilters() {
    m_search.clear();
    m_category.clear();
    m_substrate.clear();
    m_stage.clear();
    emit changed();
}

QStringList CoatingDefectsModel::categoryOptions() const {
    return m_library ? m_library->categories : QStringList();
}

QStringList CoatingDefectsModel::substrateOptions() const {
    return distinctSorted(m_library.get(), &CoatingDefectEntry::substrates);
}

QStringList CoatingDefectsModel::stageOptions() const {
    return distinctSorted(m_library.get(), &CoatingDefectEntry::stages);
}

QList<const CoatingDefectEntry*> CoatingDefectsModel::matchingEntries() const {
    QList<const CoatingDefectEntry*> found;
    if (!m_library) return found;
    for (const CoatingDefectEntry& e : m_library->entries)
        if (coatingDefectMatches(e, m_search, m_category, m_substrate, m_stage)) found.append(&e);
    return found;
}

QString CoatingDefectsModel::headerCountLine() const {
    const qsizetype n = m_library ? m_library->entries.size() : 0;
    return polishCount(n, QStringLiteral("opracowanie"), QStringLiteral("opracowania"),
                       QStringLiteral("opracowań")) +
           QStringLiteral(" po polsku • teksty i ilustracje próbek offline");
}

QString CoatingDefectsModel::resultCountLine() const {
    const qsizetype all = m_library ? m_library->entries.size() : 0;
    return QString::number(matchingEntries().size()) + QStringLiteral(" z ") +
           QString::number(all) +
           (all == 1 ? QStringLiteral(" problemu") : QStringLiteral(" problemów"));
}

const CoatingDefectEntry* CoatingDefectsModel::selectedEntry() const {
    return m_library && m_selected ? m_library->find(*m_selected) : nullptr;
}

void CoatingDefectsModel::openCoatingDefect(const QString& id, std::optional<double> listOffset) {
    if (!m_selected)
        m_savedOffset = listOffset.value_or(0);
    else
        m_history.append(*m_selected);
    m_selected = id;
    emit changed();
    emit scrollTo(0);
}

double CoatingDefectsModel::leaveCoatingDefect(bool toResults) {
    if (!toResults && !m_history.isEmpty()) {
        m_selected = m_history.takeLast();
    } else {
        m_selected.reset();
        m_history.clear();
    }
    emit changed();
    const double target = m_selected ? 0 : m_savedOffset;
    emit scrollTo(target);
    return target;
}

bool CoatingDefectsModel::handleBack(double* scrollTarget) {
    if (body() != Body::Card) return false;
    const double target = leaveCoatingDefect(false);
    if (scrollTarget) *scrollTarget = target;
    return true;
}

void CoatingDefectsModel::clearOpenedCoatingDefect() {
    m_selected.reset();
}

int CoatingDefectsModel::resultColumns(int width) {
    return width >= 1100 ? 3 : width >= 700 ? 2 : 1;
}

}  // namespace korvina::knowledge
