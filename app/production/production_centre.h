#pragma once

#include "app/production/production_access.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace korvina::core {
class ProductionWorkspace;
}

namespace korvina::production {

namespace message {
inline const QString operationFailed =
    QStringLiteral("Operacja nie została zakończona. Sprawdź połączenie i synchronizację.");
inline const QString exportFirst = QStringLiteral(
    "Przed uzgodnieniem konfliktu wyeksportuj dane. Zmiany oczekujące nie są jeszcze "
    "potwierdzone przez serwer.");
}  // namespace message

// The section selector shows chips from this width, a drop-down below it.
inline constexpr int kSectionChipsMinWidth = 680;

// Sections by index.
namespace section {
inline constexpr int Plan = 0;
inline constexpr int Batches = 1;
inline constexpr int Quality = 2;
inline constexpr int Shifts = 3;
inline constexpr int Lines = 4;
inline constexpr int Analysis = 5;
inline constexpr int Portal = 6;
inline constexpr int Settings = 7;
inline constexpr int Count = 8;
}  // namespace section
[[nodiscard]] const QStringList& productionSectionNames();

// An add button of a section header: the kind it opens the editor for.
struct SectionAdd {
    QString kind;
    QString label;
    bool enabled = false;
};
// One record's card.
struct RecordCard {
    QString recordId;
    QString kind;
    QString title;
    QString body;
    bool editable = false;  // "Edytuj" enabled
};
struct SectionContent {
    QString title;
    QString description;
    QList<SectionAdd> adds;
    QList<RecordCard> cards;
    // Shown in a notice panel when there are no cards, or always for sections without records.
    QString notice;
    // "Rozwiąż konflikt: pobierz wersję zespołu" at the end of "Ustawienia".
    bool offersConflictResolution = false;
};

// The production centre's screen state and what it shows, from the workspace and the app
// state; the screen draws it. Notifies on every change of either.
class ProductionCentre final : public QObject {
    Q_OBJECT
public:
    explicit ProductionCentre(core::ProductionWorkspace& workspace, QObject* parent = nullptr);

    [[nodiscard]] core::ProductionWorkspace& workspace() const { return m_ws; }
    [[nodiscard]] ProductionAccess access() const;
    // Without read access only the centred block is shown.
    [[nodiscard]] bool showsSections() const { return access().canRead(); }

    [[nodiscard]] int section() const { return m_section; }
    void setSection(int index);
    [[nodiscard]] const QDateTime& day() const { return m_day; }
    [[nodiscard]] bool isBusy() const { return m_busy; }

    // "Lokalnie: n zmian" while changes are pending.
    [[nodiscard]] std::optional<QString> pendingChip() const;
    // The conflict message, a line break and the export hint.
    [[nodiscard]] std::optional<QString> conflictNotice() const;
    [[nodiscard]] bool isSyncing() const;
    [[nodiscard]] SectionContent content(int index) const;

    // "Odśwież": the workspace sync, straight (not through the runner).
    void refresh();
    // runProductionOperation: one operation at a time; a second call while busy does nothing.
    // A failure becomes one snack message: an AppError's own, otherwise the general one.
    QCoro::Task<void> runOperation(std::function<QCoro::Task<void>()> operation);
    // After "Pobierz wersję zespołu" was confirmed: drops the pending changes, saves and syncs.
    QCoro::Task<void> discardLocalChanges();

signals:
    void changed();
    void snack(const QString& text);

private:
    core::ProductionWorkspace& m_ws;
    int m_section = section::Plan;
    QDateTime m_day;
    bool m_busy = false;
};

}  // namespace korvina::production
