#pragma once

#include "app/base/json.h"
#include "app/core/app_data.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace korvina::orders {

// The local calendar day of a date-time.
[[nodiscard]] QDate localDay(const QDateTime& t);

// "Po terminie o 3 dni", "Termin dzisiaj", "Termin jutro" or "Termin za 5 dni", by whole
// calendar days between the due day and today.
[[nodiscard]] QString dueDateLabel(const QDate& dueDay, const QDate& today);
[[nodiscard]] QString dueDateLabel(const QDateTime& dueAt, const QDate& today);

// The name recorded as the person who took an order in: the member's display name; else the
// first of the user metadata "display_name", "full_name", "name" (trimmed) with at least 2
// characters; else "Właściciel lakierni" for the owner and "Pracownik" for anyone else.
[[nodiscard]] QString memberRoleLabel(const QString& memberDisplayName, core::MemberRole memberRole,
                                      const json::object& userMetadata);
[[nodiscard]] QString memberRoleLabel(const core::MemberPermissions& member,
                                      const json::object& userMetadata);

}  // namespace korvina::orders
