#pragma once

#include <QString>

namespace korvina::shell {

// The 32 characters of invite and employee codes: no I, O, 0 or 1, which read alike.
inline constexpr auto kInviteCodeAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
inline constexpr int kEmployeeCodeLength = 10;

// Where staff accounts live: "staff-<code>@<domain>". The backend function that creates staff
// accounts uses the same domain, separator and password prefix (a build setting).
inline constexpr auto kStaffAccountDomain = "konta.korvina.invalid";
inline constexpr char kStaffPasswordSeparator = '#';

// Trimmed, in capitals, every character outside A-Z and 0-9 removed.
[[nodiscard]] QString normalizeEmployeeCode(const QString& text);
// Whether a normalised code has the shape of an employee code (^[A-Z2-9]{10}$).
[[nodiscard]] bool isValidEmployeeCode(const QString& normalizedCode);
// Whether the trimmed PIN is exactly 6 digits.
[[nodiscard]] bool isValidStaffPin(const QString& pin);

// A new invite code: 10 characters drawn independently and uniformly from the alphabet by the
// system's cryptographically secure generator.
[[nodiscard]] QString generateInviteCode();

// The login e-mail of the staff account of a code (normalised here).
[[nodiscard]] QString staffAccountEmail(const QString& employeeCode);

// The password of a staff account: the prefix, the normalised code, the separator and the
// trimmed PIN. Built when signing in; never stored, shown or logged.
[[nodiscard]] QString buildStaffAccountPassword(const QString& employeeCode, const QString& pin,
                                                const QString& passwordPrefix);
// The same with the prefix of the build settings.
[[nodiscard]] QString buildStaffAccountPassword(const QString& employeeCode, const QString& pin);

}  // namespace korvina::shell
