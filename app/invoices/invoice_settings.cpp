#include "app/invoices/invoice_settings.h"

#include "app/base/uuid.h"
#include "app/invoices/invoice_actions.h"
#include "app/invoices/invoice_error_messages.h"
#include "app/invoices/invoice_formats.h"
#include "app/invoices/vat_white_list.h"
#include "app/platform/app_error.h"

#include <QSet>

#include <cmath>

namespace korvina::invoices {

namespace {

constexpr int kDefaultPaymentDays = 14;
constexpr qlonglong kLargestStartNumber = 999999999;

const QString kChangedElsewhere = QStringLiteral(
    "Te ustawienia zmieniono na innym urządzeniu. Zamknij okno i odśwież dane przed ponowną "
    "edycją.");

const char* const kStartKeys[] = {"numberStartFV", "numberStartPF", "numberStartKOR",
                                  "numberStartZAL", "numberStartROZ"};

// Absent and null read alike: both are "not set".
QByteArray jsonTextOf(const json::object& o, std::string_view key) {
    const json::value* v = base::findValue(o, key);
    return v ? base::serializeJson(*v) : QByteArrayLiteral("null");
}

std::optional<qlonglong> wholeNumber(const QString& text) {
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qlonglong>(n) : std::nullopt;
}

QString numberText(const json::object& settings, std::string_view key, qlonglong fallback) {
    const json::value* v = base::findValue(settings, key);
    if (!v || v->is_null()) return QString::number(fallback);
    if (v->is_int64()) return QString::number(v->as_int64());
    if (v->is_uint64()) return QString::number(v->as_uint64());
    if (v->is_double()) return QString::number(v->as_double());
    if (v->is_string()) return base::toQString(v->as_string());
    return QString::number(fallback);
}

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

QCoro::Task<json::object> saveInvoiceSettings(InvoiceRegistry& registry, json::object settings) {
    QCoro::Task<json::object> sending =
        runInvoiceAction(registry, QStringLiteral("settings"), std::move(settings));
    json::object stored = co_await std::move(sending);
    QCoro::Task<void> storing = storeInvoiceSettingsLocally(registry, stored);
    co_await std::move(storing);
    co_return stored;
}

json::array mergeVatChecks(const json::value* stored, const json::value* added) {
    json::array log;
    QSet<QByteArray> known;
    if (stored && stored->is_array()) {
        log = stored->as_array();
        for (const json::value& entry : log) known.insert(base::serializeJson(entry));
    }
    if (!added || !added->is_array()) return log;
    for (const json::value& entry : added->as_array()) {
        if (!entry.is_object() || known.contains(base::serializeJson(entry))) continue;
        const json::value current(log);
        log = appendVatCheck(&current, entry.as_object());
    }
    return log;
}

QCoro::Task<json::object> updateInvoiceSettings(InvoiceRegistry& registry, json::object loaded,
                                                json::object changes) {
    QCoro::Task<json::object> reading = fetchInvoiceSettings(registry);
    const json::object fresh = co_await std::move(reading);
    for (const auto& entry : changes) {
        const std::string_view key = entry.key();
        if (key == "vatChecks") continue;
        if (jsonTextOf(fresh, key) != jsonTextOf(loaded, key)) throw AppError(kChangedElsewhere);
    }
    json::object merged = fresh;
    for (const auto& entry : changes) {
        if (entry.key() == "vatChecks") {
            merged["vatChecks"] =
                mergeVatChecks(base::findValue(fresh, "vatChecks"), &entry.value());
        } else {
            merged[entry.key()] = entry.value();
        }
    }
    QCoro::Task<json::object> saving = saveInvoiceSettings(registry, std::move(merged));
    (void)co_await std::move(saving);
    QCoro::Task<json::object> reloading = loadInvoiceSettings(registry);
    co_return co_await std::move(reloading);
}

const QList<InvoiceSettingsField>& invoiceSettingsFields() {
    static const QList<InvoiceSettingsField> fields{
        {QStringLiteral("sellerName"), QStringLiteral("Nazwa sprzedawcy")},
        {QStringLiteral("sellerAddress"), QStringLiteral("Adres sprzedawcy")},
        {QStringLiteral("sellerNip"), QStringLiteral("NIP sprzedawcy")},
        {QStringLiteral("account"), QStringLiteral("Rachunek bankowy")},
        {QStringLiteral("days"), QStringLiteral("Termin płatności — dni")},
        {QStringLiteral("exemption"), QStringLiteral("Podstawa zwolnienia z VAT (jeśli dotyczy)")},
        {QStringLiteral("numberStartFV"), QStringLiteral("Numer początkowy faktur FV")},
        {QStringLiteral("numberStartPF"), QStringLiteral("Numer początkowy proform PF")},
        {QStringLiteral("numberStartKOR"), QStringLiteral("Numer początkowy korekt KOR")},
        {QStringLiteral("numberStartZAL"), QStringLiteral("Numer początkowy zaliczek ZAL")},
        {QStringLiteral("numberStartROZ"), QStringLiteral("Numer początkowy końcowych ROZ")}};
    return fields;
}

const QStringList& invoiceSettingsVatChoices() {
    static const QStringList choices{QStringLiteral("23"), QStringLiteral("8"),
                                     QStringLiteral("5"),  QStringLiteral("0"),
                                     QStringLiteral("zw"), QStringLiteral("np")};
    return choices;
}

const QStringList& invoiceSettingsMethodChoices() {
    static const QStringList choices{QStringLiteral("Przelew"), QStringLiteral("Gotówka"),
                                     QStringLiteral("Karta")};
    return choices;
}

std::shared_ptr<InvoiceSettingsForm> openInvoiceSettingsForm(const json::object& settings,
                                                             const core::CompanySettings& company) {
    auto form = std::make_shared<InvoiceSettingsForm>();
    form->texts = {
        {QStringLiteral("sellerName"), settingsSellerName(settings, company)},
        {QStringLiteral("sellerAddress"), settingsSellerAddress(settings, company)},
        {QStringLiteral("sellerNip"), settingsSellerNip(settings, company)},
        {QStringLiteral("account"), invoiceSettingsText(settings, "account", QString())},
        {QStringLiteral("days"), numberText(settings, "days", kDefaultPaymentDays)},
        {QStringLiteral("exemption"), invoiceSettingsText(settings, "exemption", QString())}};
    for (const char* key : kStartKeys)
        form->texts.insert(QString::fromLatin1(key), numberText(settings, key, 1));
    form->vat = invoiceSettingsVat(settings);
    form->method = invoiceSettingsText(settings, "method", QStringLiteral("Przelew"));
    form->numberingMode = invoiceSettingsText(settings, "numberingMode", QStringLiteral("annual"));
    return form;
}

std::optional<QString> validateInvoiceSettingsField(const QString& key, const QString& text) {
    if (key.startsWith(QLatin1String("numberStart"))) {
        const std::optional<qlonglong> n = wholeNumber(text);
        if (!n || *n < 1 || *n > kLargestStartNumber)
            return QStringLiteral("Podaj liczbę od 1 do 999999999.");
        return std::nullopt;
    }
    if (key == QLatin1String("days")) {
        const std::optional<qlonglong> n = wholeNumber(text);
        if (!n || *n < 0 || *n > 365) return QStringLiteral("Podaj od 0 do 365 dni.");
        return std::nullopt;
    }
    if (key == QLatin1String("sellerNip") && !isValidPolishNip(text))
        return QStringLiteral("Sprawdź NIP.");
    if (key.startsWith(QLatin1String("seller")) && text.trimmed().isEmpty())
        return QStringLiteral("Uzupełnij dane sprzedawcy.");
    return std::nullopt;
}

QString invoiceNumberingExample(const QString& numberingMode) {
    return numberingMode == QLatin1String("monthly") ? QStringLiteral("Przykład: FV/0001/10/2026")
                                                     : QStringLiteral("Przykład: FV/0001/2026");
}

json::object invoiceSettingsFormValues(const InvoiceSettingsForm& form) {
    json::object values;
    for (const InvoiceSettingsField& field : invoiceSettingsFields()) {
        const QString text = form.texts.value(field.key).trimmed();
        const std::string key = field.key.toStdString();
        if (field.key == QLatin1String("days") ||
            field.key.startsWith(QLatin1String("numberStart")))
            values[key] = wholeNumber(text).value_or(0);
        else
            values[key] = base::toJsonString(text);
    }
    values["vat"] = base::toJsonString(form.vat);
    values["method"] = base::toJsonString(form.method);
    values["numberingMode"] = base::toJsonString(form.numberingMode);
    return values;
}

QCoro::Task<std::optional<json::object>> saveInvoiceSettingsForm(
    std::shared_ptr<InvoiceSettingsForm> form, InvoiceRegistry& registry, json::object loaded) {
    if (form->saving) co_return std::nullopt;
    form->fieldErrors.clear();
    for (const InvoiceSettingsField& field : invoiceSettingsFields()) {
        if (const std::optional<QString> message =
                validateInvoiceSettingsField(field.key, form->texts.value(field.key)))
            form->fieldErrors.insert(field.key, *message);
    }
    if (!form->fieldErrors.isEmpty()) co_return std::nullopt;
    form->saving = true;
    form->error.reset();
    std::optional<json::object> saved;
    std::exception_ptr failure;
    try {
        QCoro::Task<json::object> updating =
            updateInvoiceSettings(registry, std::move(loaded), invoiceSettingsFormValues(*form));
        saved = co_await std::move(updating);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && form->shown) form->error = mapInvoiceErrorMessage(failure);
    form->saving = false;
    co_return saved;
}

}  // namespace korvina::invoices
