#pragma once

#include <QString>

#include <optional>

namespace korvina::shell {

// What every sign-out path asks first when changes made offline have not reached the
// backend yet: signing out discards them.
struct SignOutQuestion {
    int unsentCount = 0;
    QString title;
    QString text;
    QString confirmLabel;
    QString cancelLabel;
};

// The question for `unsentCount` waiting changes, or nothing when none waits.
[[nodiscard]] inline std::optional<SignOutQuestion> signOutQuestionFor(int unsentCount) {
    if (unsentCount <= 0) return std::nullopt;
    return SignOutQuestion{
        unsentCount,
        QStringLiteral("Niewysłane zmiany"),
        QStringLiteral("Liczba zmian, które nie trafiły jeszcze na serwer: %1. Po wylogowaniu "
                       "zostaną usunięte z tego urządzenia. Połącz się z internetem i poczekaj "
                       "na synchronizację albo wyloguj się mimo to.")
            .arg(unsentCount),
        QStringLiteral("Wyloguj mimo to"),
        QStringLiteral("Anuluj"),
    };
}

}  // namespace korvina::shell
