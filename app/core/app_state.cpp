#include "app/core/app_state.h"

#include <QLockFile>

#include "app/core/backend/backend_client.h"
#include "app/core/snapshot_file_writer.h"
#include "app/core/workspace.h"
#include "app/platform/clock.h"

namespace korvina::core {

AppState::AppState(QString dataFilePath, Clock& clock, std::shared_ptr<BackendLink> backend,
                   QObject* parent)
    : QObject(parent),
      m_clock(clock),
      m_backend(std::move(backend)),
      m_dataFile(std::make_unique<SnapshotFileWriter>(std::move(dataFilePath))),
      m_workspace(std::make_unique<ProductionWorkspace>(*this)) {}

AppState::~AppState() {
    // Saves still awaited finish now, while the state their callers hold is alive; nobody
    // is told of them any more.
    m_disposed = true;
    m_dataFile->close();
}

void AppState::change(const std::function<void(AppData&)>& edit) {
    const std::optional<QString> companyBefore = m_data.company.companyId;
    edit(m_data);
    ++m_dataGeneration;
    // The channel listens to one company's rows; another company must never reach us
    // through it.
    if (m_data.company.companyId != companyBefore) dropCompanyChannel();
    notify();
}

void AppState::replaceData(AppData data) {
    change([&](AppData& d) { d = std::move(data); });
}

void AppState::changeWorkspaceData(const std::function<void(WorkspaceData&)>& edit) {
    edit(m_data.productionWorkspace);
    ++m_dataGeneration;
}

void AppState::setSyncing(bool syncing) {
    m_syncing = syncing;
    notify();
}

void AppState::setReplayingOperations(bool replaying) {
    m_replayingOperations = replaying;
    notify();
}

void AppState::setLastSyncedAt(std::optional<QDateTime> at) {
    m_lastSyncedAt = std::move(at);
    notify();
}

void AppState::setSyncMessage(std::optional<QString> message) {
    m_syncMessage = std::move(message);
    notify();
}

void AppState::setLastError(std::optional<QString> message) {
    m_lastError = std::move(message);
    notify();
}

void AppState::setLastNotice(std::optional<QString> notice) {
    m_lastNotice = std::move(notice);
    notify();
}

void AppState::keepDataFolderLock(std::unique_ptr<QLockFile> lock) {
    m_dataFolderLock = std::move(lock);
}

void AppState::setDataFileNotice(std::optional<DataFileNotice> notice) {
    m_dataFileNotice = std::move(notice);
    notify();
}

void AppState::beginGuardedTask() {
    ++m_busyCount;
    m_lastError.reset();
    m_lastNotice.reset();
    notify();
}

void AppState::endGuardedTask(std::optional<QString> error) {
    if (m_busyCount > 0) --m_busyCount;
    if (error) m_lastError = std::move(error);
    notify();
}

void AppState::setPartnerContent(RecordList<SupplierAd> adverts,
                                 RecordList<BusinessPartner> partners) {
    m_adverts = std::move(adverts);
    m_partners = std::move(partners);
    notify();
}

bool AppState::isSignedIn() const {
    return m_backend && m_backend->hasSession();
}

QCoro::Task<void> AppState::syncCompany() {
    if (m_disposed || !m_companySync) co_return;
    // Keep the sync alive for the whole run even if it is replaced meanwhile.
    std::shared_ptr<CompanySync> sync = m_companySync;
    co_await sync->syncCompanyFromBackend(*this);
}

void AppState::setCompanyChannel(std::unique_ptr<CompanyChannel> channel) {
    m_companyChannel = std::move(channel);
}

void AppState::dropCompanyChannel() {
    m_companyChannel.reset();
}

void AppState::setAuthSubscription(std::unique_ptr<AuthSubscription> subscription) {
    m_authSubscription = std::move(subscription);
}

void AppState::setSyncTimer(std::unique_ptr<Timer> timer) {
    m_syncTimer = std::move(timer);
}

void AppState::dispose() {
    if (m_disposed) return;
    m_disposed = true;
    m_workspace->dispose();
    m_authSubscription.reset();
    m_syncTimer.reset();
    m_companyChannel.reset();
    if (m_client) m_client->dispose();
    disconnect(this, &AppState::changed, nullptr, nullptr);
    // The last snapshot reaches the file and no caller is left awaiting a save.
    m_dataFile->close();
}

void AppState::notify() {
    if (!m_disposed) emit changed();
}

}  // namespace korvina::core
