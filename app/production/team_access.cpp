#include "app/production/team_access.h"

#include "app/core/app_state.h"
#include "app/core/member_role.h"
#include "app/core/sync_backend.h"
#include "app/core/workspace.h"
#include "app/platform/app_error.h"
#include "app/platform/safe_launch.h"
#include "app/production/production_access.h"
#include "app/production/production_centre.h"
#include "app/production/production_lines.h"
#include "app/production/production_records.h"

#include <QHash>
#include <QPointer>

namespace korvina::production {

QString accessLevelLabel(AccessLevel level) {
    switch (level) {
        case AccessLevel::Read:
            return QStringLiteral("Podgląd");
        case AccessLevel::Edit:
            return QStringLiteral("Podgląd i edycja");
        case AccessLevel::None:
            break;
    }
    return QStringLiteral("Brak dostępu");
}

QCoro::Task<QList<MemberAccess>> loadProductionAccess(core::ProductionWorkspace& workspace) {
    const QString company = productionRecordContext(workspace).companyId;
    QList<MemberAccess> rows;
    if (company.isEmpty()) co_return rows;
    core::SyncBackend& backend = productionBackend(workspace);
    QCoro::Task<json::value> members =
        backend.rpc(QStringLiteral("list_company_members_for_management"),
                    json::object{{"target_company_id", base::toJsonString(company)}});
    const json::value memberList = co_await std::move(members);
    core::backend::Query query = core::backend::Query::from("business_production_access");
    query.select("*").eq("company_id", company);
    QCoro::Task<json::value> access = backend.fetch(std::move(query));
    const json::value accessRows = co_await std::move(access);

    QHash<QString, bool> canEdit;
    for (const json::value& v : base::asArray(accessRows, "production access rows")) {
        if (!v.is_object()) continue;
        const json::value* edit = base::findValue(v.get_object(), "can_edit");
        canEdit.insert(jsonText(v.get_object(), "user_id"),
                       edit && edit->is_bool() && edit->get_bool());
    }
    for (const json::value& v : base::asArray(memberList, "members")) {
        if (!v.is_object()) continue;
        const json::object& m = v.get_object();
        const QString role = jsonText(m, "role");
        if (core::memberRoleFromText(role) == core::MemberRole::Owner) continue;
        MemberAccess row;
        row.userId = jsonText(m, "user_id");
        row.name = jsonText(m, "display_name");
        if (row.name.isEmpty()) row.name = role;
        if (canEdit.contains(row.userId))
            row.saved = canEdit.value(row.userId) ? AccessLevel::Edit : AccessLevel::Read;
        row.shown = row.saved;
        rows << row;
    }
    co_return rows;
}

QCoro::Task<void> setProductionMemberAccess(core::ProductionWorkspace& workspace, QString userId,
                                            bool allowRead, bool allowEdit) {
    if (!productionAccess(workspace).owner) throw AppError(message::noAccess);
    const QString company = productionRecordContext(workspace).companyId;
    QCoro::Task<json::value> setting = productionBackend(workspace).rpc(
        QStringLiteral("set_business_production_access"),
        json::object{{"target_company", base::toJsonString(company)},
                     {"target_user", base::toJsonString(userId)},
                     {"allow_read", allowRead},
                     {"allow_edit", allowEdit}});
    co_await std::move(setting);
}

TeamAccessEditor::TeamAccessEditor(core::ProductionWorkspace& workspace, QList<MemberAccess> rows,
                                   QObject* parent)
    : QObject(parent),
      m_ws(workspace),
      m_rows(std::move(rows)),
      m_sending(m_rows.size(), false),
      m_waiting(m_rows.size()) {}

bool TeamAccessEditor::isSending(int row) const {
    return row >= 0 && row < m_sending.size() && m_sending[row];
}

void TeamAccessEditor::choose(int row, AccessLevel level) {
    if (row < 0 || row >= m_rows.size()) return;
    m_rows[row].shown = level;
    if (m_sending[row]) {
        m_waiting[row] = level;
    } else {
        launchDetached(send(row, level), QStringLiteral("Production access error: "));
    }
    emit rowChanged(row);
}

QCoro::Task<void> TeamAccessEditor::send(int row, AccessLevel level) {
    QPointer<TeamAccessEditor> self(this);
    m_sending[row] = true;
    std::optional<AccessLevel> next = level;
    while (next) {
        const AccessLevel wanted = *next;
        bool saved = false;
        try {
            QCoro::Task<void> setting = setProductionMemberAccess(
                m_ws, m_rows[row].userId, wanted != AccessLevel::None, wanted == AccessLevel::Edit);
            co_await std::move(setting);
            saved = true;
        } catch (...) {
        }
        if (!self) co_return;
        if (saved) m_rows[row].saved = wanted;
        emit snack(saved ? message::accessSaved : message::accessNotSaved);
        next = std::exchange(m_waiting[row], std::nullopt);
        if (next && *next == m_rows[row].saved) next.reset();
    }
    m_sending[row] = false;
    m_rows[row].shown = m_rows[row].saved;
    emit rowChanged(row);
}

}  // namespace korvina::production
