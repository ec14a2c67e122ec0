#include "app/customers/customer_search.h"

#include <QStringList>

namespace korvina::customers {

namespace {

QString digitsOf(const QString& text) {
    QString digits;
    for (const QChar ch : text) {
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) digits.append(ch);
    }
    return digits;
}

bool isNumberQuery(const QString& query) {
    bool anyDigit = false;
    for (const QChar ch : query) {
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) {
            anyDigit = true;
        } else if (ch != QLatin1Char(' ') && ch != QLatin1Char('-')) {
            return false;
        }
    }
    return anyDigit;
}

}  // namespace

bool customerMatchesSearch(const core::Customer& customer, const QString& query) {
    const QString q = query.trimmed().toLower();
    if (q.isEmpty()) return true;
    if (customer.name.toLower().contains(q)) return true;
    if (isNumberQuery(q) && digitsOf(customer.taxId).contains(digitsOf(q))) return true;
    if (customer.phone.toLower().contains(q)) return true;
    return customer.email.toLower().contains(q);
}

core::RecordList<core::Customer> searchCustomers(const core::RecordList<core::Customer>& customers,
                                                 const QString& query) {
    core::RecordList<core::Customer> found;
    for (const core::Customer& c : customers) {
        if (customerMatchesSearch(c, query)) found.append(c);
    }
    return found;
}

QString customerSearchSubtitle(const core::Customer& customer) {
    QStringList parts;
    if (!customer.phone.isEmpty()) parts << customer.phone;
    if (!customer.email.isEmpty()) parts << customer.email;
    if (!customer.taxId.isEmpty()) parts << QStringLiteral("NIP ") + customer.taxId;
    return parts.join(QStringLiteral(" • "));
}

}  // namespace korvina::customers
