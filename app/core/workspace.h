#pragma once

#include "app/core/workspace_data.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace korvina::base::detail {
struct ChainLink;
}

namespace korvina::core {

class AppState;

// The production centre's shared store, part of the application state: its saved part lives
// in the state's data (saved with the data file), the rest here. Notifies its own listeners;
// the state's listeners hear of it through the save that follows a change.
class ProductionWorkspace final : public QObject {
    Q_OBJECT
public:
    static inline const QString kConflictMessage = QStringLiteral(
        "Konflikt zmian. Twoje dane lokalne zachowano. Pobierz wersję zespołu albo wyeksportuj "
        "lokalne dane przed uzgodnieniem zmian.");
    static inline const QString kSyncFailedMessage = QStringLiteral(
        "Nie udało się zsynchronizować Centrum produkcji. Zmiany zachowano lokalnie.");

    explicit ProductionWorkspace(AppState& state);
    ~ProductionWorkspace() override;

    [[nodiscard]] AppState& state() const { return m_state; }
    [[nodiscard]] const WorkspaceData& data() const;
    // Changes the saved part; does not notify or save.
    void edit(const std::function<void(WorkspaceData&)>& change);

    // The account the store should belong to now.
    [[nodiscard]] std::optional<QString> currentCompanyId() const;
    [[nodiscard]] std::optional<QString> currentUserId() const;

    [[nodiscard]] bool isSyncing() const { return m_syncing; }
    [[nodiscard]] bool isDisposed() const { return m_disposed; }
    [[nodiscard]] const std::optional<QString>& lastError() const { return m_lastError; }
    [[nodiscard]] const json::array& lineReadings() const { return m_lineReadings; }
    void setLastError(std::optional<QString> message) { m_lastError = std::move(message); }
    void setLineReadings(json::array readings) { m_lineReadings = std::move(readings); }

    // The owner, or the read right the backend granted.
    [[nodiscard]] bool canRead() const;

    // When the current company or user is not the one the records belong to: drops records,
    // pending ids, the flight, the line readings and the rights, and adopts the current ids.
    void resetOnAccountChange();
    // Sign-out: everything back to empty, then notifies.
    void reset();
    // Notifies the listeners unless disposed.
    void notifyChanged();
    // Closes the store: no more notifications, a running sync touches nothing.
    void dispose();

    // The sync in flight, for a second caller to wait for (workspace_sync.h).
    [[nodiscard]] std::shared_ptr<base::detail::ChainLink> runningSync() const { return m_running; }
    void setRunningSync(std::shared_ptr<base::detail::ChainLink> link);

signals:
    void changed();

private:
    AppState& m_state;
    bool m_syncing = false;
    bool m_disposed = false;
    std::optional<QString> m_lastError;
    json::array m_lineReadings;
    std::shared_ptr<base::detail::ChainLink> m_running;
};

// canReadProductionWorkspace
[[nodiscard]] bool canReadProductionWorkspace(const ProductionWorkspace& workspace);

}  // namespace korvina::core
