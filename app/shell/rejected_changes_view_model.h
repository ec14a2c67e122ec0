#pragma once

#include "app/core/rejected_changes.h"

#include <QList>
#include <QObject>
#include <QString>

namespace korvina::core {
class AppState;
}

namespace korvina::shell {

// The list of changes the backend refused: each can be copied, tried again or discarded.
// Follows the state; `changed` after every change of the list.
class RejectedChangesViewModel : public QObject {
    Q_OBJECT
public:
    explicit RejectedChangesViewModel(core::AppState& state, QObject* parent = nullptr);

    [[nodiscard]] const QList<core::RejectedChange>& changes() const { return m_changes; }
    // The text "Kopiuj" puts on the clipboard.
    [[nodiscard]] QString copyText(const QString& id) const;
    [[nodiscard]] QString discardQuestion(const QString& id) const;
    // Back into the queue; the next sync sends it.
    void retry(const QString& id);
    // Call only after the user agreed to discardQuestion().
    void discard(const QString& id);

Q_SIGNALS:
    void changed();

private:
    void update();
    [[nodiscard]] const core::RejectedChange* find(const QString& id) const;

    core::AppState& m_state;
    QList<core::RejectedChange> m_changes;
};

}  // namespace korvina::shell
