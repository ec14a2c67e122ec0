#pragma once

#include "app/knowledge/applicator_catalogue.h"
#include "app/knowledge/applicator_docs.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace korvina {
class UrlLauncher;
}

namespace korvina::knowledge {

using ApplicatorDocsLoader = std::function<QCoro::Task<ApplicatorDocsLibrary>()>;

inline const QString kSourceNotOpenedMessage =
    QStringLiteral("Nie udało się otworzyć źródła. Sprawdź połączenie z internetem.");
inline const QString kSourceLinkCopiedMessage = QStringLiteral("Skopiowano odnośnik do źródła.");

// One card of the list of models.
struct DocsModelCard {
    QString key;
    QString title;
    std::optional<QString> pictureAsset;
    bool manual = false;  // the maker's manual, not shipped
    QString controller;
    QString statusLabel;
    QString detailLine;
    QString actionText;
};

// Columns of a wrapping card grid: `wide` or more gives 3, `medium` or more 2, else 1.
struct GridColumns {
    int columns = 1;
    int cardWidth = 0;
};
[[nodiscard]] GridColumns gridColumns(int width, int wide, int medium, int gap);

// "1 rozdział", "3 rozdziały", "12 rozdziałów".
[[nodiscard]] QString chapterCountText(qsizetype n);
// "1 karta", "3 karty", "5 kart".
[[nodiscard]] QString cardCountText(qsizetype n);

// What opening a source ended in: refused (not https, nothing opened), opened, or not opened
// (the screen then offers to copy `url`).
struct SourceOpening {
    enum class Outcome { Refused, Opened, NotOpened } outcome = Outcome::Refused;
    QUrl url;
};
[[nodiscard]] SourceOpening openApplicatorDocSource(UrlLauncher& launcher,
                                                    const ApplicatorDocSource& source,
                                                    std::optional<int> page);
// The maker's page for a model whose manual the program does not include.
[[nodiscard]] SourceOpening openManualPublisher(UrlLauncher& launcher,
                                                const ApplicatorPdfManual& manual);

// The state of the documentation screen and everything it computes; the widget draws it and
// calls the transitions. Every transition emits changed(); those that scroll to the top also
// emit scrollToTop().
class ApplicatorDocsModel : public QObject {
    Q_OBJECT
public:
    enum class Body { Loading, Failed, ModelList, Manual, Documentation, NoDocumentation };

    // Starts loading at once; `loader` defaults to the document shipped with the program.
    ApplicatorDocsModel(std::optional<QString> modelKey, ApplicatorDocsLoader loader = {},
                        QObject* parent = nullptr);
    ~ApplicatorDocsModel() override;

    // State.
    [[nodiscard]] const std::optional<QString>& selectedModelId() const { return m_model; }
    [[nodiscard]] const std::optional<QString>& selectedChapterId() const { return m_chapter; }
    [[nodiscard]] bool quickHelp() const { return m_quickHelp; }
    [[nodiscard]] bool showSources() const { return m_showSources; }
    [[nodiscard]] bool profileConfirmed() const { return m_confirmed; }
    [[nodiscard]] const QString& searchText() const { return m_search; }

    // Transitions.
    void selectApplicatorModel(std::optional<QString> key);
    void showQuickHelp();
    void selectDocsChapter(std::optional<QString> id);
    void showSourcesView();
    void typeSearchText(const QString& text);
    void clearSearch();
    void setProfileConfirmed(bool confirmed);
    void retry();

    // Title bar.
    [[nodiscard]] QString title() const;
    [[nodiscard]] bool showsAllModelsButton() const { return m_model.has_value(); }

    // Body.
    [[nodiscard]] Body body() const;
    [[nodiscard]] const ApplicatorDocsLibrary* library() const { return m_library.get(); }
    [[nodiscard]] std::optional<ApplicatorPdfManual> manual() const;
    [[nodiscard]] const ApplicatorModelDoc* currentModel() const;
    [[nodiscard]] QList<DocsModelCard> modelCards() const;

    // Documentation view.
    [[nodiscard]] static bool twoPanes(int width, double textScale);
    [[nodiscard]] bool quickHelpActive() const { return m_quickHelp && !m_showSources; }
    [[nodiscard]] bool detailedActive() const { return !m_quickHelp && !m_showSources; }
    [[nodiscard]] bool allChaptersActive() const { return detailedActive() && !m_chapter; }
    [[nodiscard]] bool chapterActive(const QString& id) const {
        return !m_showSources && m_chapter == id;
    }
    [[nodiscard]] QList<ApplicatorDocEntry> visibleEntries() const;
    [[nodiscard]] QString cardsHeading() const;
    [[nodiscard]] qsizetype chapterCardCount(const QString& chapterId) const;
    [[nodiscard]] QString chapterRowText(const QString& chapterId) const;
    [[nodiscard]] QString shortcutLabel(const QString& chapterId) const;
    [[nodiscard]] QString closingText() const;

signals:
    void changed();
    void scrollToTop();

private:
    void startLoad();
    void finishLoad(std::uint64_t generation, std::shared_ptr<const ApplicatorDocsLibrary> library);

    ApplicatorDocsLoader m_loader;
    std::uint64_t m_generation = 0;
    bool m_failed = false;
    std::shared_ptr<const ApplicatorDocsLibrary> m_library;
    std::optional<QString> m_model;
    std::optional<QString> m_chapter;
    bool m_quickHelp = true;
    bool m_showSources = false;
    bool m_confirmed = false;
    QString m_search;
};

}  // namespace korvina::knowledge
