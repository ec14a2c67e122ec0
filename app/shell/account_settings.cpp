#include "app/shell/account_settings.h"

#include "app/core/app_state.h"
#include "app/core/app_state_task.h"
#include "app/core/backend/backend_client.h"
#include "app/core/data_file.h"
#include "app/core/tax_number.h"
#include "app/platform/app_error.h"
#include "app/platform/diagnostic_log.h"
#include "app/platform/notifications.h"
#include "app/shell/account_operations.h"

#include <cmath>

namespace korvina::shell {

namespace {

using json::object;
namespace be = core::backend;

QCoro::Task<void> save(core::AppState* state) {
    QCoro::Task<void> saving = core::saveAppStateToDataFile(*state);
    co_await std::move(saving);
}

// A number typed with "," or "." as the decimal point; none when it is not a finite number.
std::optional<double> readTypedNumber(const QString& text) {
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

QString contentTypeOf(const QString& extension) {
    const QString ext = extension.toLower();
    if (ext == QLatin1String("png")) return QStringLiteral("image/png");
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
        return QStringLiteral("image/jpeg");
    if (ext == QLatin1String("webp")) return QStringLiteral("image/webp");
    if (ext == QLatin1String("gif")) return QStringLiteral("image/gif");
    return QStringLiteral("application/octet-stream");
}

QCoro::Task<void> fileDeletionRequest(core::AppState* state) {
    auto* client = state->backendClient();
    if (!client || !client->auth().hasSession())
        throw AppError(QStringLiteral("Zaloguj się, aby złożyć wniosek."));
    QCoro::Task<json::value> calling = client->rpc("request_account_deletion");
    co_await std::move(calling);
    state->setLastNotice(QStringLiteral(
        "Wniosek został zapisany. Status znajdziesz w Pomoc → Moje zgłoszenia. Konto pozostaje "
        "aktywne do obsługi wniosku."));
}

QCoro::Task<void> writeConsent(core::AppState* state, bool value) {
    auto* client = state->backendClient();
    if (client && client->auth().hasSession()) {
        const QString userId = requireSignedInUserId(*state);
        auto query =
            be::Query::from("legal_acceptances")
                .update(object{{"optional_product_updates", value},
                               {"updated_at",
                                base::toJsonString(base::formatIsoDateTime(state->clock().now()))}})
                .eq("user_id", userId)
                .select("user_id");
        QCoro::Task<json::value> writing = client->fetch(query);
        const json::value rows = co_await std::move(writing);
        // Without an acceptance row nothing was written: the switch must not pretend it was.
        if (!rows.is_array() || rows.as_array().empty())
            throw AppError(QStringLiteral("Nie udało się zapisać zgody. Najpierw zaakceptuj "
                                          "aktualne dokumenty."),
                           QStringLiteral("no legal_acceptances row"));
    }
    state->change([value](core::AppData& d) { d.login.productUpdatesConsent = value; });
    co_await save(state);
}

QCoro::Task<void> updateCompany(core::AppState* state, ShopSettingsValues values) {
    const std::optional<QString> companyId = state->company().companyId;
    if (!companyId) throw AppError(QStringLiteral("Brak połączenia z lakiernią."));
    auto& client = requireBackendClient(*state);
    QString logoPath = state->company().logoPath;
    if (values.logo) {
        logoPath = *companyId + QStringLiteral("/logo.") + values.logo->extension;
        be::UploadOptions options;
        options.contentType = contentTypeOf(values.logo->extension);
        options.cacheControl = QStringLiteral("3600");
        options.upsert = true;
        QCoro::Task<QString> uploading =
            client.storage().upload("company-assets", logoPath, values.logo->bytes, options);
        co_await std::move(uploading);
    }
    const object changes{
        {"name", base::toJsonString(values.name)},
        {"tax_id", base::toJsonString(values.taxId)},
        {"address", base::toJsonString(values.address)},
        {"phone", base::toJsonString(values.phone)},
        {"email", base::toJsonString(values.email)},
        {"vat_rate", values.vatRate},
        {"powder_kg_per_m2", values.powderKgPerM2},
        {"fuel_cost_per_m2", values.fuelCostPerM2},
        {"labor_cost_per_m2", 0},
        {"currency", base::toJsonString(values.currency)},
        {"area_unit", base::toJsonString(values.areaUnit)},
        {"weight_unit", base::toJsonString(values.weightUnit)},
        {"fuel_unit", base::toJsonString(values.fuelUnit)},
        {"logo_path", base::toJsonString(logoPath)},
        {"updated_at", base::toJsonString(base::formatIsoDateTime(state->clock().now()))}};
    auto query = be::Query::from("companies").update(changes).eq("id", *companyId).select("id");
    QCoro::Task<json::value> writing = client.fetch(query);
    const json::value rows = co_await std::move(writing);
    // The row is out of reach (not the owner any more): nothing was saved.
    if (!rows.is_array() || rows.as_array().empty())
        throw AppError(QStringLiteral("Ustawienia lakierni zmienia tylko jej właściciel."),
                       QStringLiteral("companies update matched no row"));
    co_await state->syncCompany();
}

}  // namespace

QCoro::Task<void> setNotificationsEnabled(core::AppState& state, bool enabled) {
    state.change([enabled](core::AppData& d) { d.notificationsEnabled = enabled; });
    return save(&state);
}

void sendTestNotification(LocalNotifications* notifications) {
    if (!notifications) return;
    try {
        notifications->show(4199, QStringLiteral("Korvina"),
                            QStringLiteral("Powiadomienia działają prawidłowo."));
    } catch (const AppError& e) {
        logDiagnostic(QStringLiteral("Test notification: ") + e.detail());
    }
}

QCoro::Task<void> saveReadySmsTemplate(core::AppState& state, QString text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) co_return;
    core::AppState* s = &state;
    s->change([&](core::AppData& d) { d.readySmsTemplate = trimmed; });
    co_await save(s);
}

QCoro::Task<std::optional<QString>> requestAccountDeletion(core::AppState& state) {
    core::AppState* s = &state;
    return core::runAppStateTask(state, [s]() { return fileDeletionRequest(s); });
}

QCoro::Task<std::optional<QString>> setProductUpdatesConsent(core::AppState& state, bool value) {
    core::AppState* s = &state;
    return core::runAppStateTask(state, [s, value]() { return writeConsent(s, value); });
}

ShopSettingsCheck checkShopSettings(const ShopSettingsForm& form) {
    ShopSettingsCheck check;
    ShopSettingsValues& v = check.values;
    v.name = form.name.trimmed();
    v.vatRate = readTypedNumber(form.vatRate).value_or(23.0);
    v.powderKgPerM2 = readTypedNumber(form.powderKgPerM2).value_or(0.0);
    v.fuelCostPerM2 = readTypedNumber(form.fuelCostPerM2).value_or(-1.0);
    v.taxId = core::digitsOnly(form.taxId);
    v.address = form.address.trimmed();
    v.phone = form.phone.trimmed();
    v.email = form.email.trimmed();
    v.currency = form.currency;
    v.areaUnit = form.areaUnit;
    v.weightUnit = form.weightUnit;
    v.fuelUnit = form.fuelUnit;
    v.logo = form.logo;

    if (v.name.size() < 2)
        check.refusal = QStringLiteral("Nazwa lakierni powinna mieć co najmniej 2 znaki.");
    else if (v.vatRate < 0 || v.vatRate > 100)
        check.refusal =
            QStringLiteral("Stawka VAT powinna mieścić się w przedziale od 0 do 100 %.");
    else if (v.powderKgPerM2 <= 0 || v.powderKgPerM2 > 10)
        check.refusal = QStringLiteral(
            "Zużycie farby na 1 m² powinno być większe od 0 i nie większe niż 10 kg/m².");
    else if (v.fuelCostPerM2 < 0)
        check.refusal =
            QStringLiteral("Podaj koszt paliwa / energii na 1 m² (liczba 0 lub większa).");
    else if (!v.taxId.isEmpty() && !core::isValidPolishNip(v.taxId))
        check.refusal = QStringLiteral("Podaj prawidłowy NIP lakierni.");
    return check;
}

QCoro::Task<std::optional<QString>> saveShopSettings(core::AppState& state, ShopSettingsForm form) {
    ShopSettingsCheck check = checkShopSettings(form);
    if (check.refusal) co_return check.refusal;
    core::AppState* s = &state;
    ShopSettingsValues values = std::move(check.values);
    QCoro::Task<std::optional<QString>> task =
        core::runAppStateTask(state, [s, values]() { return updateCompany(s, values); });
    co_return co_await std::move(task);
}

QCoro::Task<void> updateCompanySettings(core::AppState& state, ShopSettingsValues values) {
    return updateCompany(&state, std::move(values));
}

}  // namespace korvina::shell
