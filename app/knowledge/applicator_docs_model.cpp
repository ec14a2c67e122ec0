#include "app/knowledge/applicator_docs_model.h"

#include "app/knowledge/asset_files.h"
#include "app/knowledge/library_load.h"

#include "app/platform/app_error.h"
#include "app/platform/url_launcher.h"

#include <QPointer>

namespace korvina::knowledge {

namespace {

SourceOpening openAddress(UrlLauncher& launcher, const QUrl& url) {
    SourceOpening opening{SourceOpening::Outcome::NotOpened, url};
    if (launcher.openUrl(url)) opening.outcome = SourceOpening::Outcome::Opened;
    return opening;
}

}  // namespace

GridColumns gridColumns(int width, int wide, int medium, int gap) {
    GridColumns g;
    g.columns = width >= wide ? 3 : width >= medium ? 2 : 1;
    g.cardWidth = (width - (g.columns - 1) * gap) / g.columns;
    return g;
}

QString chapterCountText(qsizetype n) {
    return polishCount(n, QStringLiteral("rozdział"), QStringLiteral("rozdziały"),
                       QStringLiteral("rozdziałów"));
}

QString cardCountText(qsizetype n) {
    return polishCount(n, QStringLiteral("karta"), QStringLiteral("karty"), QStringLiteral("kart"));
}

SourceOpening openApplicatorDocSource(UrlLauncher& launcher, const ApplicatorDocSource& source,
                                      std::optional<int> page) {
    QUrl url;
    try {
        url = applicatorDocSourceUrl(source, page);
    } catch (const AppError&) {
        return {};
    }
    return openAddress(launcher, url);
}

SourceOpening openManualPublisher(UrlLauncher& launcher, const ApplicatorPdfManual& manual) {
    const QUrl url(manual.publisherUrl, QUrl::StrictMode);
    if (url.scheme() != QLatin1String("https")) return {};
    return openAddress(launcher, url);
}

ApplicatorDocsModel::ApplicatorDocsModel(std::optional<QString> modelKey,
                                         ApplicatorDocsLoader loader, QObject* parent)
    : QObject(parent),
      m_loader(loader ? std::move(loader) : ApplicatorDocsLoader(loadApplicatorDocsLibrary)),
      m_model(std::move(modelKey)) {
    startLoad();
}

ApplicatorDocsModel::~ApplicatorDocsModel() = default;

void ApplicatorDocsModel::startLoad() {
    const std::uint64_t generation = ++m_generation;
    m_library.reset();
    m_failed = false;
    detail::launchLibraryLoad<ApplicatorDocsLibrary>(
        m_loader, this,
        [this, generation](std::shared_ptr<const ApplicatorDocsLibrary> l) {
            finishLoad(generation, std::move(l));
        },
        QStringLiteral("Applicator docs load: "));
}

void ApplicatorDocsModel::finishLoad(std::uint64_t generation,
                                     std::shared_ptr<const ApplicatorDocsLibrary> library) {
    if (generation != m_generation) return;  // a retry replaced this load
    m_failed = !library;
    m_library = std::move(library);
    emit changed();
}

void ApplicatorDocsModel::selectApplicatorModel(std::optional<QString> key) {
    m_model = std::move(key);
    m_chapter.reset();
    m_showSources = false;
    m_quickHelp = true;
    m_confirmed = false;
    m_search.clear();
    emit changed();
    emit scrollToTop();
}

void ApplicatorDocsModel::showQuickHelp() {
    m_quickHelp = true;
    m_showSources = false;
    m_chapter.reset();
    m_search.clear();
    emit changed();
    emit scrollToTop();
}

void ApplicatorDocsModel::selectDocsChapter(std::optional<QString> id) {
    m_chapter = std::move(id);
    m_quickHelp = false;
    m_showSources = false;
    m_search.clear();
    emit changed();
    emit scrollToTop();
}

void ApplicatorDocsModel::showSourcesView() {
    m_showSources = true;
    emit changed();
    emit scrollToTop();
}

void ApplicatorDocsModel::typeSearchText(const QString& text) {
    m_search = text;
    m_quickHelp = false;
    m_chapter.reset();
    emit changed();
}

void ApplicatorDocsModel::clearSearch() {
    m_search.clear();
    emit changed();
}

void ApplicatorDocsModel::setProfileConfirmed(bool confirmed) {
    m_confirmed = confirmed;
    emit changed();
}

void ApplicatorDocsModel::retry() {
    startLoad();
    emit changed();
}

QString ApplicatorDocsModel::title() const {
    if (m_model) {
        if (const auto entry = catalogueEntryByKey(*m_model))
            return entry->maker + QLatin1Char(' ') + entry->model;
    }
    return QStringLiteral("Dokumentacja aplikatorów");
}

ApplicatorDocsModel::Body ApplicatorDocsModel::body() const {
    if (m_failed) return Body::Failed;
    if (!m_library) return Body::Loading;
    if (!m_model) return Body::ModelList;
    if (findPdfManual(*m_model)) return Body::Manual;
    if (m_library->uniqueModel(*m_model)) return Body::Documentation;
    return Body::NoDocumentation;
}

std::optional<ApplicatorPdfManual> ApplicatorDocsModel::manual() const {
    return m_model ? findPdfManual(*m_model) : std::nullopt;
}

const ApplicatorModelDoc* ApplicatorDocsModel::currentModel() const {
    return m_library && m_model ? m_library->uniqueModel(*m_model) : nullptr;
}

QList<DocsModelCard> ApplicatorDocsModel::modelCards() const {
    QList<DocsModelCard> cards;
    for (const ApplicatorCatalogueEntry& entry : applicatorCatalogue()) {
        const auto manual = findPdfManual(catalogueModelKey(entry));
        if (!manual) continue;
        DocsModelCard card;
        card.key = manual->modelKey;
        card.title = entry.maker + QLatin1Char(' ') + entry.model;
        card.pictureAsset = entry.imageAsset;
        card.manual = true;
        card.detailLine = QStringLiteral("Instrukcja producenta po polsku • ") + manual->edition;
        card.actionText = QStringLiteral("Gdzie pobrać instrukcję →");
        cards.append(card);
    }
    if (!m_library) return cards;
    const QString chapters = chapterCountText(m_library->chapters.size());
    for (const ApplicatorModelDoc& model : m_library->models) {
        if (findPdfManual(model.id)) continue;
        DocsModelCard card;
        card.key = model.id;
        card.title = applicatorDisplayName(model);
        if (const auto entry = catalogueEntryByKey(model.id)) card.pictureAsset = entry->imageAsset;
        card.controller = model.controller;
        card.statusLabel = model.statusLabel;
        card.detailLine = cardCountText(model.entries.size()) + QStringLiteral(" • ") + chapters +
                          QStringLiteral(" • po polsku");
        card.actionText = QStringLiteral("Otwórz dokumentację →");
        cards.append(card);
    }
    return cards;
}

bool ApplicatorDocsModel::twoPanes(int width, double textScale) {
    return width >= 1000 && 16.0 * textScale <= 24.0;
}

QList<ApplicatorDocEntry> ApplicatorDocsModel::visibleEntries() const {
    const ApplicatorModelDoc* model = currentModel();
    if (!model) return {};
    return filterApplicatorDocEntries(*model, m_chapter, m_search, m_quickHelp);
}

QString ApplicatorDocsModel::cardsHeading() const {
    const QString count = cardCountText(visibleEntries().size());
    if (m_quickHelp) return QStringLiteral("Skrócona pomoc operatora • ") + count;
    const QString chapter =
        m_chapter && m_library ? m_library->chapterTitle(*m_chapter) : QString();
    return (chapter.isEmpty() ? QStringLiteral("Dokumentacja szczegółowa") : chapter) +
           QStringLiteral(" • ") + count;
}

qsizetype ApplicatorDocsModel::chapterCardCount(const QString& chapterId) const {
    const ApplicatorModelDoc* model = currentModel();
    if (!model) return 0;
    return std::count_if(model->entries.begin(), model->entries.end(),
                         [&](const ApplicatorDocEntry& e) { return e.chapter == chapterId; });
}

QString ApplicatorDocsModel::chapterRowText(const QString& chapterId) const {
    return cardCountText(chapterCardCount(chapterId)) + QStringLiteral(" • opracowanie częściowe");
}

QString ApplicatorDocsModel::shortcutLabel(const QString& chapterId) const {
    if (chapterId == QLatin1String("cleaning")) return QStringLiteral("Czyszczenie");
    if (chapterId == QLatin1String("errors")) return QStringLiteral("Błędy");
    if (chapterId == QLatin1String("programs")) return QStringLiteral("Programy");
    return m_library ? m_library->chapterTitle(chapterId) : QString();
}

QString ApplicatorDocsModel::closingText() const {
    const qsizetype n = m_library ? m_library->chapters.size() : 0;
    return QStringLiteral("Obecność ") + QString::number(n) +
           (n == 1 ? QStringLiteral(" rozdziału") : QStringLiteral(" rozdziałów")) +
           QStringLiteral(
               " nie oznacza kompletnej instrukcji. Otwarte braki muszą zostać "
               "uzupełnione i porównane z dokumentacją właściwego egzemplarza.");
}

}  // namespace korvina::knowledge
