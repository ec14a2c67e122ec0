#include "app/shell/account_rules.h"

#include "app/base/build_settings.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <cstring>

namespace korvina::shell {

QString normalizeEmployeeCode(const QString& text) {
    const QString upper = text.trimmed().toUpper();
    QString code;
    code.reserve(upper.size());
    for (const QChar ch : upper) {
        if ((ch >= QLatin1Char('A') && ch <= QLatin1Char('Z')) ||
            (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))) {
            code.append(ch);
        }
    }
    return code;
}

bool isValidEmployeeCode(const QString& normalizedCode) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Z2-9]{10}$"));
    return pattern.match(normalizedCode).hasMatch();
}

bool isValidStaffPin(const QString& pin) {
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{6}$"));
    return pattern.match(pin.trimmed()).hasMatch();
}

QString generateInviteCode() {
    const auto alphabetSize = static_cast<quint32>(std::strlen(kInviteCodeAlphabet));
    QRandomGenerator* rng = QRandomGenerator::system();
    QString code;
    code.reserve(kEmployeeCodeLength);
    for (int i = 0; i < kEmployeeCodeLength; ++i) {
        // bounded() draws without modulo bias.
        code.append(QLatin1Char(kInviteCodeAlphabet[rng->bounded(alphabetSize)]));
    }
    return code;
}

QString staffAccountEmail(const QString& employeeCode) {
    return QStringLiteral("staff-") + normalizeEmployeeCode(employeeCode).toLower() +
           QLatin1Char('@') + QLatin1String(kStaffAccountDomain);
}

QString buildStaffAccountPassword(const QString& employeeCode, const QString& pin,
                                  const QString& passwordPrefix) {
    return passwordPrefix + normalizeEmployeeCode(employeeCode) +
           QLatin1Char(kStaffPasswordSeparator) + pin.trimmed();
}

QString buildStaffAccountPassword(const QString& employeeCode, const QString& pin) {
    return buildStaffAccountPassword(employeeCode, pin, base::buildSettings().staffPasswordPrefix);
}

}  // namespace korvina::shell
