#include "app/shell/shop_settings_form.h"

#include "app/core/app_state.h"
#include "app/core/error_messages.h"
#include "app/platform/app_error.h"
#include "app/platform/file_dialogs.h"
#include "app/platform/safe_launch.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace korvina::shell {

namespace {

QString withoutTrailingZeros(QString text) {
    if (!text.contains(QLatin1Char('.'))) return text;
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text;
}

// Two decimals as an amount is written, more when the stored rate has them: opening and saving
// the form must not round the cost every painted order is charged.
QString fuelCostText(double value) {
    const QString text = QString::number(value, 'f', 2);
    if (text.toDouble() == value) return text;
    return withoutTrailingZeros(QString::number(value, 'f', 10));
}

}  // namespace

ShopSettingsForm shopSettingsFormFrom(const core::CompanySettings& c) {
    ShopSettingsForm f;
    f.name = c.companyName.value_or(QString());
    f.taxId = c.taxId;
    f.address = c.address;
    f.phone = c.phone;
    f.email = c.email;
    f.powderKgPerM2 = withoutTrailingZeros(QString::number(c.powderKgPerM2, 'f', 3));
    f.fuelCostPerM2 = fuelCostText(c.fuelCostPerM2);
    f.vatRate = QString::number(c.vatRate, 'f', 0);
    f.currency = c.currency;
    f.areaUnit = c.areaUnit;
    f.weightUnit = c.weightUnit;
    f.fuelUnit = c.fuelUnit;
    return f;
}

const QStringList& currencyOptions() {
    static const QStringList o{QStringLiteral("PLN"), QStringLiteral("EUR"), QStringLiteral("USD"),
                               QStringLiteral("CZK")};
    return o;
}
const QStringList& areaUnitOptions() {
    static const QStringList o{QStringLiteral("m²"), QStringLiteral("ft²")};
    return o;
}
const QStringList& weightUnitOptions() {
    static const QStringList o{QStringLiteral("kg"), QStringLiteral("g"), QStringLiteral("lb")};
    return o;
}
const QStringList& fuelUnitOptions() {
    static const QStringList o{QStringLiteral("m³"), QStringLiteral("l"), QStringLiteral("kg"),
                               QStringLiteral("kWh")};
    return o;
}

QStringList optionsKeeping(const QStringList& options, const QString& current) {
    QStringList out = options;
    if (!current.isEmpty() && !out.contains(current)) out.append(current);
    return out;
}

PickedLogo readLogoFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Nie udało się odczytać pliku logo."),
                       QStringLiteral("logo file: ") + file.errorString());
    PickedLogo logo{file.readAll(), QFileInfo(path).suffix().toLower()};
    // Only a picture goes up as the shop's logo, whatever the file is called.
    if (QImage::fromData(logo.bytes).isNull())
        throw AppError(QStringLiteral("Wybrany plik nie jest obrazem."),
                       QStringLiteral("logo file is not a picture"));
    return logo;
}

QCoro::Task<std::optional<PickedLogo>> pickShopLogo(FileDialogs& dialogs) {
    QCoro::Task<std::optional<QString>> picking =
        dialogs.pickFileToOpen(QStringLiteral("Wybierz logo"),
                               QStringList{QStringLiteral("png"), QStringLiteral("jpg"),
                                           QStringLiteral("jpeg"), QStringLiteral("webp")});
    const std::optional<QString> path = co_await std::move(picking);
    if (!path) co_return std::nullopt;
    co_return readLogoFile(*path);
}

}  // namespace korvina::shell

namespace korvina::shell {

namespace {

QCoro::Task<void> pickLogoFor(QPointer<ShopSettingsEditor> editor, FileDialogs* dialogs) {
    std::optional<PickedLogo> logo;
    std::optional<QString> failure;
    try {
        QCoro::Task<std::optional<PickedLogo>> picking = pickShopLogo(*dialogs);
        logo = co_await std::move(picking);
    } catch (...) {
        failure = core::failureMessageText(std::current_exception());
    }
    if (!editor) co_return;
    if (failure) Q_EMIT editor->message(*failure);
    if (logo) editor->setPickedLogo(std::move(*logo));
}

QCoro::Task<void> runSave(QPointer<ShopSettingsEditor> editor, core::AppState* state,
                          ShopSettingsForm form) {
    QCoro::Task<std::optional<QString>> saving = saveShopSettings(*state, std::move(form));
    const std::optional<QString> error = co_await std::move(saving);
    if (editor) editor->finishSave(error);
}

}  // namespace

ShopSettingsEditor::ShopSettingsEditor(core::AppState& state, FileDialogs* dialogs, QObject* parent)
    : QObject(parent),
      m_state(state),
      m_dialogs(dialogs),
      m_initial(shopSettingsFormFrom(state.company())) {
    connect(&m_state, &core::AppState::changed, this, &ShopSettingsEditor::changed);
}

QString ShopSettingsEditor::storedLogoUrl() const {
    return m_state.company().logoUrl;
}

bool ShopSettingsEditor::busy() const {
    return m_state.isBusy() || m_saving;
}

void ShopSettingsEditor::pickLogo() {
    if (!m_dialogs) return;
    launchDetached(pickLogoFor(QPointer(this), m_dialogs), QStringLiteral("Logo pick error: "));
}

void ShopSettingsEditor::setPickedLogo(PickedLogo logo) {
    m_logo = std::move(logo);
    Q_EMIT logoPicked();
}

void ShopSettingsEditor::save(ShopSettingsForm form) {
    if (busy()) return;
    form.logo = m_logo;
    m_saving = true;
    Q_EMIT changed();
    launchDetached(runSave(QPointer(this), &m_state, std::move(form)),
                   QStringLiteral("Shop settings save error: "));
}

void ShopSettingsEditor::finishSave(const std::optional<QString>& error) {
    m_saving = false;
    Q_EMIT changed();
    if (error)
        Q_EMIT message(*error);
    else
        Q_EMIT saved();
}

}  // namespace korvina::shell
