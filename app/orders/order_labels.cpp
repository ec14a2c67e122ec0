#include "app/orders/order_labels.h"

#include "app/base/iso_time.h"
#include "app/base/polish_plural.h"

namespace korvina::orders {

QDate localDay(const QDateTime& t) {
    // In the zone loaded once: toLocalTime() asks the system for its zone on every call.
    if (!t.isValid()) return t.toLocalTime().date();
    return base::localDateTimeAt(t.toMSecsSinceEpoch()).date();
}

QString dueDateLabel(const QDate& dueDay, const QDate& today) {
    const qint64 days = today.daysTo(dueDay);
    const auto daysText = [](qint64 n) {
        return base::countText(n, QStringLiteral("dzień"), QStringLiteral("dni"),
                               QStringLiteral("dni"));
    };
    if (days < 0) return QStringLiteral("Po terminie o ") + daysText(-days);
    if (days == 0) return QStringLiteral("Termin dzisiaj");
    if (days == 1) return QStringLiteral("Termin jutro");
    return QStringLiteral("Termin za ") + daysText(days);
}

QString dueDateLabel(const QDateTime& dueAt, const QDate& today) {
    return dueDateLabel(localDay(dueAt), today);
}

QString memberRoleLabel(const QString& memberDisplayName, core::MemberRole memberRole,
                        const json::object& userMetadata) {
    if (!memberDisplayName.isEmpty()) return memberDisplayName;
    for (const char* key : {"display_name", "full_name", "name"}) {
        const json::value* v = base::findValue(userMetadata, key);
        if (!v || !v->is_string()) continue;
        const QString name = base::toQString(v->get_string()).trimmed();
        if (name.size() >= 2) return name;
    }
    return memberRole == core::MemberRole::Owner ? QStringLiteral("Właściciel lakierni")
                                                 : QStringLiteral("Pracownik");
}

QString memberRoleLabel(const core::MemberPermissions& member, const json::object& userMetadata) {
    return memberRoleLabel(member.memberDisplayName, member.memberRole, userMetadata);
}

}  // namespace korvina::orders
