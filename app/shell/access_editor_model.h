#pragma once

#include "app/core/app_data.h"

#include <QList>
#include <QString>

#include <optional>

namespace korvina::shell {

struct TeamMember;

// The seven permission flags in the editor's order.
enum class AccessFlag {
    EditOrders,
    InternalProduction,
    Customers,
    Inventory,
    Statistics,
    Prices,
    Employees,
};

// One switch of the access editor.
struct AccessSwitch {
    AccessFlag flag = AccessFlag::EditOrders;
    QString title;
    QString subtitle;
};
[[nodiscard]] const QList<AccessSwitch>& accessSwitches();

// The role drop-down's choices: (label, role).
struct AccessProfile {
    QString label;
    core::MemberRole role = core::MemberRole::Worker;
};
[[nodiscard]] const QList<AccessProfile>& accessProfiles();

// The editor behind "Dostęp nowego pracownika" and "Uprawnienia pracownika": a role with its
// presets and the seven flags with their one dependency (own production needs order editing).
class AccessEditorModel {
public:
    // A new invite: a worker with customers and order editing.
    AccessEditorModel();
    // An existing member: its role and flags (anything but a manager edits as a worker).
    explicit AccessEditorModel(const TeamMember& member);

    [[nodiscard]] bool editsMember() const { return m_editsMember; }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString confirmLabel() const;

    [[nodiscard]] core::MemberRole role() const { return m_access.memberRole; }
    // Sets the role and applies its preset to all seven flags; the owner's role is ignored.
    void setRole(core::MemberRole role);

    [[nodiscard]] bool flag(AccessFlag flag) const;
    // Switching order editing off also switches own production off; own production cannot be
    // switched on without order editing.
    void setFlag(AccessFlag flag, bool on);
    [[nodiscard]] bool isFlagEnabled(AccessFlag flag) const;

    // The access set the editor returns: the role and the seven flags.
    [[nodiscard]] core::MemberPermissions result() const;

private:
    core::MemberPermissions m_access;
    bool m_editsMember = false;
};

// The flags a role starts with.
[[nodiscard]] core::MemberPermissions accessPreset(core::MemberRole role);

}  // namespace korvina::shell
