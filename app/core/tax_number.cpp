#include "app/core/tax_number.h"

#include <array>

namespace korvina::core {

QString digitsOnly(const QString& text) {
    QString digits;
    for (const QChar ch : text) {
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) digits.append(ch);
    }
    return digits;
}

bool isValidPolishNip(const QString& text) {
    const QString digits = digitsOnly(text);
    if (digits.size() != 10) return false;
    static constexpr std::array<int, 9> kWeights{6, 5, 7, 2, 3, 4, 5, 6, 7};
    int sum = 0;
    for (int i = 0; i < 9; ++i) sum += kWeights[i] * digits.at(i).digitValue();
    const int check = sum % 11;
    return check != 10 && check == digits.at(9).digitValue();
}

}  // namespace korvina::core
