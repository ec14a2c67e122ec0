#pragma once

#include <QString>

namespace korvina::base {

// The Polish form for a count: `one` for 1, `few` when the last digit is 2-4 (but not for
// 12-14), else `many` ("1 zlecenie", "3 zlecenia", "5 zleceń", "12 zleceń", "22 zlecenia").
[[nodiscard]] QString pluralForm(qint64 n, const QString& one, const QString& few,
                                 const QString& many);

// The count followed by its form: "1 zlecenie", "2 zlecenia", "5 zleceń".
[[nodiscard]] QString countText(qint64 n, const QString& one, const QString& few,
                                const QString& many);

}  // namespace korvina::base
