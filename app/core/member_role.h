#pragma once

#include <QString>

namespace korvina::core {

// A member's role in the company.
enum class MemberRole { Owner, Manager, Worker };

// The stored text ("owner", "manager", "worker"), as the data file and `company_members.role`
// keep it. Any other text reads as a worker: the program never gave such a member more than a
// worker, and so the owner's rights stay with "owner" alone.
[[nodiscard]] MemberRole memberRoleFromText(const QString& text);
[[nodiscard]] QString memberRoleText(MemberRole role);

}  // namespace korvina::core
