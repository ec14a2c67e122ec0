#include "app/shell/rejected_changes_view_model.h"

#include "app/core/app_state.h"
#include "app/platform/safe_launch.h"

namespace korvina::shell {

RejectedChangesViewModel::RejectedChangesViewModel(core::AppState& state, QObject* parent)
    : QObject(parent), m_state(state) {
    connect(&m_state, &core::AppState::changed, this, &RejectedChangesViewModel::update);
    update();
}

void RejectedChangesViewModel::update() {
    QList<core::RejectedChange> now = core::rejectedChanges(m_state.data());
    const auto same = [](const core::RejectedChange& a, const core::RejectedChange& b) {
        return a.id == b.id && a.what == b.what && a.rejectedAt == b.rejectedAt &&
               a.message == b.message;
    };
    if (std::equal(now.begin(), now.end(), m_changes.begin(), m_changes.end(), same)) return;
    m_changes = std::move(now);
    Q_EMIT changed();
}

const core::RejectedChange* RejectedChangesViewModel::find(const QString& id) const {
    for (const core::RejectedChange& c : m_changes)
        if (c.id == id) return &c;
    return nullptr;
}

QString RejectedChangesViewModel::copyText(const QString& id) const {
    const core::RejectedChange* c = find(id);
    return c ? core::rejectedChangeText(*c) : QString();
}

QString RejectedChangesViewModel::discardQuestion(const QString& id) const {
    const core::RejectedChange* c = find(id);
    return c ? core::discardRejectedChangeQuestion(*c) : QString();
}

void RejectedChangesViewModel::retry(const QString& id) {
    launchDetached(core::retryRejectedChange(m_state, id),
                   QStringLiteral("Refused change retry: "));
}

void RejectedChangesViewModel::discard(const QString& id) {
    launchDetached(core::discardRejectedChange(m_state, id),
                   QStringLiteral("Refused change discard: "));
}

}  // namespace korvina::shell
