#include "app/core/workspace.h"

#include "app/base/serial_task.h"
#include "app/core/app_state.h"
#include "app/core/permissions.h"

namespace korvina::core {

ProductionWorkspace::ProductionWorkspace(AppState& state) : m_state(state) {}

ProductionWorkspace::~ProductionWorkspace() = default;

const WorkspaceData& ProductionWorkspace::data() const {
    return m_state.data().productionWorkspace;
}

void ProductionWorkspace::edit(const std::function<void(WorkspaceData&)>& change) {
    m_state.changeWorkspaceData(change);
}

std::optional<QString> ProductionWorkspace::currentCompanyId() const {
    return m_state.company().companyId;
}

std::optional<QString> ProductionWorkspace::currentUserId() const {
    BackendLink* backend = m_state.backend();
    if (!backend || !backend->hasSession()) return std::nullopt;
    QString id = backend->currentUserId();
    if (id.isEmpty()) return std::nullopt;
    return id;
}

bool ProductionWorkspace::canRead() const {
    return isOwner(m_state) || data().readable;
}

void ProductionWorkspace::resetOnAccountChange() {
    const std::optional<QString> company = currentCompanyId();
    const std::optional<QString> user = currentUserId();
    if (data().company == company && data().user == user) return;
    edit([&](WorkspaceData& d) {
        d = WorkspaceData{};
        d.company = company;
        d.user = user;
    });
    m_lineReadings.clear();
}

void ProductionWorkspace::reset() {
    edit([](WorkspaceData& d) { d = WorkspaceData{}; });
    m_lineReadings.clear();
    m_lastError.reset();
    notifyChanged();
}

void ProductionWorkspace::notifyChanged() {
    if (!m_disposed) emit changed();
}

void ProductionWorkspace::dispose() {
    m_disposed = true;
    disconnect(this, &ProductionWorkspace::changed, nullptr, nullptr);
}

void ProductionWorkspace::setRunningSync(std::shared_ptr<base::detail::ChainLink> link) {
    m_running = std::move(link);
    m_syncing = m_running != nullptr;
}

bool canReadProductionWorkspace(const ProductionWorkspace& workspace) {
    return workspace.canRead();
}

}  // namespace korvina::core
