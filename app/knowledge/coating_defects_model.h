#pragma once

#include "app/knowledge/coating_defects.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace korvina::knowledge {

using CoatingDefectsLoader = std::function<QCoro::Task<CoatingDefectsLibrary>()>;

inline const QString kNoDefectsAccess = QStringLiteral(
    "Brak dostępu do bazy błędów malowania. Właściciel może nadać go w zarządzaniu "
    "pracownikami: Farby, aplikatory i błędy malowania.");

// The state of the coating-defects guide and what it computes; the widget draws it.
class CoatingDefectsModel : public QObject {
    Q_OBJECT
public:
    enum class Body { NoAccess, Loading, Failed, Results, Card };

    CoatingDefectsModel(bool hasAccess, CoatingDefectsLoader loader = {},
                        QObject* parent = nullptr);
    ~CoatingDefectsModel() override;

    // Reads the document once per screen, on the first build with access.
    void ensureLoaded();
    // Drops the held load; the next ensureLoaded reads the document again.
    void retry();

    [[nodiscard]] Body body() const;
    [[nodiscard]] const CoatingDefectsLibrary* library() const { return m_library.get(); }

    // Search and filters.
    [[nodiscard]] const QString& searchText() const { return m_search; }
    [[nodiscard]] const QString& categoryFilter() const { return m_category; }
    [[nodiscard]] const QString& substrateFilter() const { return m_substrate; }
    [[nodiscard]] const QString& stageFilter() const { return m_stage; }
    void setSearchText(const QString& text);
    void setCategoryFilter(const QString& value);
    void setSubstrateFilter(const QString& value);
    void setStageFilter(const QString& value);
    void clearCoatingDefectFilters();

    [[nodiscard]] QStringList categoryOptions() const;
    // Distinct values of all entries, by plain character codes.
    [[nodiscard]] QStringList substrateOptions() const;
    [[nodiscard]] QStringList stageOptions() const;

    [[nodiscard]] QList<const CoatingDefectEntry*> matchingEntries() const;
    [[nodiscard]] QString headerCountLine() const;
    [[nodiscard]] QString resultCountLine() const;

    // Cards.
    [[nodiscard]] const std::optional<QString>& selectedDefectId() const { return m_selected; }
    [[nodiscard]] const QStringList& defectHistory() const { return m_history; }
    [[nodiscard]] double savedListOffset() const { return m_savedOffset; }
    [[nodiscard]] const CoatingDefectEntry* selectedEntry() const;
    // `listOffset`: the list's scroll position now, none while it is not laid out.
    void openCoatingDefect(const QString& id, std::optional<double> listOffset);
    // The scroll position to jump to afterwards: the saved one for the list, 0 for a card.
    double leaveCoatingDefect(bool toResults = false);
    // The system's back action: leaves an open card (to the previous one); false while the
    // list shows, so the screen is left as usual.
    bool handleBack(double* scrollTarget = nullptr);
    // Forgets the open card without redrawing; history, search and scroll stay.
    void clearOpenedCoatingDefect();

    // Layout.
    [[nodiscard]] static int resultColumns(int width);
    [[nodiscard]] static bool filtersSideBySide(int width) { return width >= 950; }
    [[nodiscard]] static int outerMargin(int windowWidth) { return windowWidth >= 600 ? 28 : 16; }

signals:
    void changed();
    void scrollTo(double offset);

private:
    void finishLoad(std::uint64_t generation, std::shared_ptr<const CoatingDefectsLibrary> library);

    bool m_hasAccess;
    CoatingDefectsLoader m_loader;
    bool m_loadStarted = false;
    bool m_failed = false;
    std::uint64_t m_generation = 0;
    std::shared_ptr<const CoatingDefectsLibrary> m_library;
    QString m_search;
    QString m_category;
    QString m_substrate;
    QString m_stage;
    std::optional<QString> m_selected;
    QStringList m_history;
    double m_savedOffset = 0;
};

}  // namespace korvina::knowledge
