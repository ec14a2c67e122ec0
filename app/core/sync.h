#pragma once

#include "app/core/app_data.h"
#include "app/core/backend/rest_query.h"
#include "app/core/backend_link.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace korvina::core {

class AppState;

inline const QString kSyncFailedMessage = QStringLiteral("Nie udało się zsynchronizować danych.");

// What the company sync needs beyond the backend calls (SyncBackend).
struct CompanySyncHooks {
    // Sends the offline queue, oldest first; a failure stops the sync before anything is read.
    std::function<QCoro::Task<void>(AppState&)> replayPendingOperations;
    // Opens the realtime channel "powder-shop-<companyId>" on order_items, applicators and
    // coating_runs of the company; `onChange` runs for every change it reports
    // (realtimeCompanyChannels in sync_realtime.h).
    using OpenChannel = std::function<std::unique_ptr<CompanyChannel>(
        const QString& companyId, std::function<void()> onChange)>;
    OpenChannel openCompanyChannel;
};

// syncCompanyFromBackend: replaces the local copy of the signed-in user's company with the
// backend's. Sends the offline queue first; reads membership and company profile, then the
// company's lists all at once; replaces the lists only when every read succeeded (unreadable
// rows are skipped and logged); syncs the production workspace, saves, opens the realtime
// channel. Without a membership row, or when another user signed in than the one the local
// data came from, the company's data is cleared. Never fails: reports through syncMessage,
// lastSyncedAt and the diagnostic log.
class BackendCompanySync final : public CompanySync {
public:
    explicit BackendCompanySync(CompanySyncHooks hooks) : m_hooks(std::move(hooks)) {}
    QCoro::Task<void> syncCompanyFromBackend(AppState& state) override;

private:
    CompanySyncHooks m_hooks;
};

// The membership read of the signed-in user.
[[nodiscard]] backend::Query membershipQuery(const QString& userId);
// The company profile from the embedded `companies` row; null columns take their defaults,
// the signed logo address is left empty. Keeps companyId. Throws JsonError.
[[nodiscard]] CompanySettings companySettingsFromRow(const json::object& company,
                                                     std::optional<QString> companyId);

// Opens the company's realtime channel unless the state is disposed, one is open or no company
// is set; each change it reports starts a company sync.
void subscribeToCompanyChanges(AppState& state, const CompanySyncHooks& hooks);
// Starts a company sync, not awaited (the reaction to one realtime change).
void syncCompanyOnRealtimeChange(AppState& state);

// Returns the company part of the data to its defaults: company, membership, lists, the
// production workspace and the notification keys; keeps the login preferences, consents, the
// message template and the queue.
void clearCompanyData(AppData& data);

}  // namespace korvina::core
