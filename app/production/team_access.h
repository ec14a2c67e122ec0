#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace korvina::core {
class ProductionWorkspace;
}

namespace korvina::production {

namespace message {
inline const QString accessSaved = QStringLiteral("Uprawnienie zapisane.");
inline const QString accessNotSaved = QStringLiteral("Nie udało się zapisać uprawnienia.");
inline const QString accessTitle = QStringLiteral("Dostęp do Centrum produkcji");
}  // namespace message

// The three levels, in the drop-down's order.
enum class AccessLevel { None = 0, Read = 1, Edit = 2 };
[[nodiscard]] QString accessLevelLabel(AccessLevel level);

struct MemberAccess {
    QString userId;
    QString name;  // display name, or the role without one
    AccessLevel saved = AccessLevel::None;
    AccessLevel shown = AccessLevel::None;
};

// The members who are not the owner with the level their access row gives.
QCoro::Task<QList<MemberAccess>> loadProductionAccess(core::ProductionWorkspace& workspace);
// setProductionMemberAccess: owner only.
QCoro::Task<void> setProductionMemberAccess(core::ProductionWorkspace& workspace, QString userId,
                                            bool allowRead, bool allowEdit);

// The access dialog's rows. A choice is sent at once; while one change of a member is on its
// way the next waits, and only the latest wish is sent after it. A row whose change failed
// shows its saved level again.
class TeamAccessEditor final : public QObject {
    Q_OBJECT
public:
    TeamAccessEditor(core::ProductionWorkspace& workspace, QList<MemberAccess> rows,
                     QObject* parent = nullptr);

    [[nodiscard]] const QList<MemberAccess>& rows() const { return m_rows; }
    [[nodiscard]] bool isSending(int row) const;
    void choose(int row, AccessLevel level);

signals:
    void rowChanged(int row);
    void snack(const QString& text);

private:
    QCoro::Task<void> send(int row, AccessLevel level);

    core::ProductionWorkspace& m_ws;
    QList<MemberAccess> m_rows;
    QList<bool> m_sending;
    QList<std::optional<AccessLevel>> m_waiting;
};

}  // namespace korvina::production
