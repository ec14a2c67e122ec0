#include "app/invoices/invoice_settings.h"

#include "app/base/uuid.h"
#include "app/invoices/invoice_formats.h"
#include "app/platform/app_error.h"

#include <cmath>

namespace korvina::invoices {

namespace {
constexpr int kDefaultPaymentDays = 14;
}  // namespace

std::optional<QString> invoiceSettingsText(const json::object& settings, std::string_view key) {
    const json::value* v = base::findValue(settings, key);
    if (!v || !v->is_string()) return std::nullopt;
    return base::toQString(v->as_string());
}

QString invoiceSettingsText(const json::object& settings, std::string_view key,
                            const QString& fallback) {
    return invoiceSettingsText(settings, key).value_or(fallback);
}

int invoiceSettingsDays(const json::object& settings) {
    const json::value* v = base::findValue(settings, "days");
    if (!v) return kDefaultPaymentDays;
    double number = 0;
    if (v->is_int64()) {
        number = static_cast<double>(v->as_int64());
    } else if (v->is_uint64()) {
        number = static_cast<double>(v->as_uint64());
    } else if (v->is_double()) {
        number = v->as_double();
    } else if (v->is_string()) {
        bool ok = false;
        number = base::toQString(v->as_string()).trimmed().toDouble(&ok);
        if (!ok) return kDefaultPaymentDays;
    } else {
        return kDefaultPaymentDays;
    }
    // Far outside any payment term; keeps the conversion defined.
    if (!std::isfinite(number) || std::fabs(number) > 100000) return kDefaultPaymentDays;
    return static_cast<int>(std::trunc(number));
}

QString invoiceSettingsVat(const json::object& settings) {
    return invoiceSettingsText(settings, "vat", QStringLiteral("23"));
}

QString settingsSellerName(const json::object& settings, const core::CompanySettings& company) {
    return invoiceSettingsText(settings, "sellerName", company.companyName.value_or(QString()));
}

QString settingsSellerAddress(const json::object& settings, const core::CompanySettings& company) {
    return invoiceSettingsText(settings, "sellerAddress", company.address);
}

QString settingsSellerNip(const json::object& settings, const core::CompanySettings& company) {
    return invoiceSettingsText(settings, "sellerNip", company.taxId);
}

InvoiceDocument newInvoiceFromSettings(const json::object& settings,
                                       const core::CompanySettings& company, const QDate& today,
                                       const QString& kind) {
    if (!company.companyId || company.companyId->isEmpty())
        throw AppError(QStringLiteral("Najpierw wybierz lakiernię."));
    InvoiceDocument d;
    d.id = base::generateUuidV4();
    d.companyId = *company.companyId;
    d.issueDate = formatIsoDate(today);
    d.saleDate = d.issueDate;
    // Calendar days: a term counted in 24-hour steps lands a day off across a clock change.
    d.dueDate = formatIsoDate(today.addDays(invoiceSettingsDays(settings)));
    d.kind = kind;
    d.state = QStringLiteral("draft");
    d.seller =
        json::object{{"name", base::toJsonString(settingsSellerName(settings, company))},
                     {"address", base::toJsonString(settingsSellerAddress(settings, company))},
                     {"nip", base::toJsonString(settingsSellerNip(settings, company))}};
    d.buyer = json::object{{"name", ""}, {"address", ""}, {"nip", ""}};
    d.account = invoiceSettingsText(settings, "account", QString());
    d.method = invoiceSettingsText(settings, "method", QStringLiteral("Przelew"));
    return d;
}

}  // namespace korvina::invoices
