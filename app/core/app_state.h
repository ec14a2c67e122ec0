#pragma once

#include "app/base/serial_task.h"
#include "app/core/app_data.h"
#include "app/core/backend_link.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QLockFile;

namespace korvina {
class Clock;
class Timer;
}  // namespace korvina

namespace korvina::core {

class ProductionWorkspace;
class SnapshotFileWriter;
class SyncBackend;
namespace backend {
class BackendClient;
}

// What the window tells about the data file: records that could not be read, or a file that
// could not be opened at all (`writesHeld`: nothing is saved until the user chooses).
struct DataFileNotice {
    QString message;
    bool writesHeld = false;
    bool operator==(const DataFileNotice&) const = default;
};

// The one store of the signed-in company's records, settings and permissions, the offline
// queue and the status of background work. Screens read `data()`, change it through
// `change()` (one `changed()` per change) and save with saveAppStateToDataFile (data_file.h).
// Lives on the event-loop thread; nothing here locks.
class AppState final : public QObject {
    Q_OBJECT

public:
    // `dataFilePath` is where the data file lives (see dataFilePath in data_file.h);
    // `backend` may be null (never signed in).
    AppState(QString dataFilePath, Clock& clock, std::shared_ptr<BackendLink> backend = {},
             QObject* parent = nullptr);
    ~AppState() override;

    // Everything the data file keeps, as it is now.
    [[nodiscard]] const AppData& data() const { return m_data; }
    [[nodiscard]] const CompanySettings& company() const { return m_data.company; }
    [[nodiscard]] const MemberPermissions& member() const { return m_data.member; }
    // Counts the edits of the data, so that what is derived from it can be kept until the
    // next one (a notice alone leaves the data as it was).
    [[nodiscard]] std::uint64_t dataGeneration() const { return m_dataGeneration; }

    // Applies `edit` to the data and notifies once. A new company id also drops the realtime
    // channel of the old company. Does not save: follow with saveAppStateToDataFile.
    void change(const std::function<void(AppData&)>& edit);
    // Replaces the whole data (loading, reset) with the same rules as change().
    void replaceData(AppData data);
    // Changes the saved part of the production workspace without notifying the state's
    // listeners; the workspace notifies its own (ProductionWorkspace::edit).
    void changeWorkspaceData(const std::function<void(WorkspaceData&)>& edit);

    // The production centre's store, made with the state and closed with it.
    [[nodiscard]] ProductionWorkspace& productionWorkspace() const { return *m_workspace; }

    // Background status, never saved. Each setter notifies.
    [[nodiscard]] bool isSyncing() const { return m_syncing; }
    void setSyncing(bool syncing);
    [[nodiscard]] bool isReplayingOperations() const { return m_replayingOperations; }
    void setReplayingOperations(bool replaying);
    [[nodiscard]] const std::optional<QDateTime>& lastSyncedAt() const { return m_lastSyncedAt; }
    void setLastSyncedAt(std::optional<QDateTime> at);
    [[nodiscard]] const std::optional<QString>& syncMessage() const { return m_syncMessage; }
    void setSyncMessage(std::optional<QString> message);
    [[nodiscard]] const std::optional<QString>& lastError() const { return m_lastError; }
    void setLastError(std::optional<QString> message);
    [[nodiscard]] const std::optional<QString>& lastNotice() const { return m_lastNotice; }
    void setLastNotice(std::optional<QString> notice);
    // What the window says about the data file after loading it; stays until dealt with.
    [[nodiscard]] const std::optional<DataFileNotice>& dataFileNotice() const {
        return m_dataFileNotice;
    }
    void setDataFileNotice(std::optional<DataFileNotice> notice);

    // Busy while at least one guarded task runs (runAppStateTask counts them), so the first
    // of two overlapping tasks to finish does not clear it for the other.
    [[nodiscard]] bool isBusy() const { return m_busyCount > 0; }
    [[nodiscard]] int runningTaskCount() const { return m_busyCount; }
    // A task starts: counts it, clears lastError and lastNotice, notifies once.
    void beginGuardedTask();
    // A task ends: uncounts it, stores `error` (when given) as lastError, notifies once.
    void endGuardedTask(std::optional<QString> error = std::nullopt);

    // Lists kept only for this run (replaced at every company sync).
    [[nodiscard]] const RecordList<SupplierAd>& supplierAdvertisements() const { return m_adverts; }
    [[nodiscard]] const RecordList<BusinessPartner>& businessPartners() const { return m_partners; }
    void setPartnerContent(RecordList<SupplierAd> adverts, RecordList<BusinessPartner> partners);

    // True when the backend's auth client holds a current session.
    [[nodiscard]] bool isSignedIn() const;
    [[nodiscard]] BackendLink* backend() const { return m_backend.get(); }
    // The backend client for tables, procedures, storage and functions; null in tests and
    // before start-up installs it. Disposed with the state.
    [[nodiscard]] backend::BackendClient* backendClient() const { return m_client.get(); }
    // The same client for objects that outlive a call (an open invoice registry).
    [[nodiscard]] std::shared_ptr<backend::BackendClient> sharedBackendClient() const {
        return m_client;
    }
    void setBackendClient(std::shared_ptr<backend::BackendClient> client) {
        m_client = std::move(client);
    }

    // The backend calls of the company and workspace syncs; none until start-up installs it.
    [[nodiscard]] const std::shared_ptr<SyncBackend>& syncBackend() const { return m_syncBackend; }
    void setSyncBackend(std::shared_ptr<SyncBackend> backend) {
        m_syncBackend = std::move(backend);
    }

    // The company sync the timer, start-up and screens run; none until one is installed.
    void setCompanySync(std::shared_ptr<CompanySync> sync) { m_companySync = std::move(sync); }
    [[nodiscard]] bool hasCompanySync() const { return m_companySync != nullptr; }
    // Runs the installed sync unless disposed or none is installed.
    QCoro::Task<void> syncCompany();

    void setCompanyChannel(std::unique_ptr<CompanyChannel> channel);
    [[nodiscard]] bool hasCompanyChannel() const { return m_companyChannel != nullptr; }
    void dropCompanyChannel();
    void setAuthSubscription(std::unique_ptr<AuthSubscription> subscription);

    // The 20-second sync timer belongs to the state; startPeriodicSync replaces it.
    void setSyncTimer(std::unique_ptr<Timer> timer);
    [[nodiscard]] Clock& clock() const { return m_clock; }

    // Order status changes run one after another on this chain.
    [[nodiscard]] base::SerialChain& statusChangeChain() { return m_statusChangeChain; }

    [[nodiscard]] SnapshotFileWriter& dataFile() { return *m_dataFile; }
    [[nodiscard]] const SnapshotFileWriter& dataFile() const { return *m_dataFile; }
    // Keeps this copy of the program's hold on the data folder for the state's life.
    void keepDataFolderLock(std::unique_ptr<QLockFile> lock);

    // Ends the state's background life: no more notifications, saves or syncs; drops the
    // auth subscription, the sync timer and the realtime channel; disposes the backend client;
    // finishes the data file's writes (every awaited save completes) and closes it.
    void dispose();
    [[nodiscard]] bool isDisposed() const { return m_disposed; }

    // Tells the listeners that something changed, unless disposed.
    void notify();

    // Told by the reset to defaults: caches held outside the data are emptied with it.
    void announceReset() { emit wasReset(); }

signals:
    void changed();
    void wasReset();

private:
    AppData m_data;
    std::uint64_t m_dataGeneration = 0;
    bool m_disposed = false;
    bool m_syncing = false;
    bool m_replayingOperations = false;
    std::optional<QDateTime> m_lastSyncedAt;
    std::optional<QString> m_syncMessage;
    std::optional<QString> m_lastError;
    std::optional<QString> m_lastNotice;
    std::optional<DataFileNotice> m_dataFileNotice;
    int m_busyCount = 0;
    RecordList<SupplierAd> m_adverts;
    RecordList<BusinessPartner> m_partners;

    Clock& m_clock;
    std::shared_ptr<BackendLink> m_backend;
    std::shared_ptr<backend::BackendClient> m_client;
    std::shared_ptr<SyncBackend> m_syncBackend;
    std::shared_ptr<CompanySync> m_companySync;
    std::unique_ptr<CompanyChannel> m_companyChannel;
    std::unique_ptr<AuthSubscription> m_authSubscription;
    std::unique_ptr<Timer> m_syncTimer;
    base::SerialChain m_statusChangeChain;
    // Declared before the data file, so it is released only after the file has been closed.
    std::unique_ptr<QLockFile> m_dataFolderLock;
    std::unique_ptr<SnapshotFileWriter> m_dataFile;
    std::unique_ptr<ProductionWorkspace> m_workspace;
};

}  // namespace korvina::core
