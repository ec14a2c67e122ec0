#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace korvina {
class LocalNotifications;
}

namespace korvina::core {
class AppState;
}

namespace korvina::shell {

// The account screen's switches and buttons. Each changes the state and saves the data file;
// the consent and the shop settings also write the backend.

// Stores the switch and saves the data file.
QCoro::Task<void> setNotificationsEnabled(core::AppState& state, bool enabled);

// Shows the test notification when the notification service is there; otherwise nothing.
void sendTestNotification(LocalNotifications* notifications);

// Stores the trimmed text as the ready-for-pickup SMS and saves; an empty text changes nothing.
QCoro::Task<void> saveReadySmsTemplate(core::AppState& state, QString text);

// Files the signed-in user's account deletion request, as a guarded task; on success the
// state's notice says where to follow it.
QCoro::Task<std::optional<QString>> requestAccountDeletion(core::AppState& state);

// Changes the optional product-update consent, as a guarded task. Signed in, the backend row
// is written first and the value changes only when that worked; a failure keeps the old value
// and returns the message. Signed out only the local value and the data file change.
QCoro::Task<std::optional<QString>> setProductUpdatesConsent(core::AppState& state, bool value);

// A picture picked for the shop's logo, uploaded when the settings are saved.
struct PickedLogo {
    QByteArray bytes;
    QString extension;  // without the dot: "png", "jpg"
};

// The shop settings form as typed.
struct ShopSettingsForm {
    QString name;
    QString taxId;
    QString address;
    QString phone;
    QString email;
    QString vatRate;
    QString powderKgPerM2;
    QString fuelCostPerM2;
    QString currency = QStringLiteral("PLN");
    QString areaUnit = QStringLiteral("m²");
    QString weightUnit = QStringLiteral("kg");
    QString fuelUnit = QStringLiteral("m³");
    std::optional<PickedLogo> logo;
};

// The checked values the backend gets.
struct ShopSettingsValues {
    QString name;     // trimmed
    QString taxId;    // digits only, may be empty
    QString address;  // trimmed
    QString phone;    // trimmed
    QString email;    // trimmed
    double vatRate = 23.0;
    double powderKgPerM2 = 0.0;
    double fuelCostPerM2 = 0.0;
    QString currency;
    QString areaUnit;
    QString weightUnit;
    QString fuelUnit;
    std::optional<PickedLogo> logo;
};

// The checked values, or why the form cannot be saved (shown to the user).
struct ShopSettingsCheck {
    std::optional<QString> refusal;
    ShopSettingsValues values;
};

// Reads and checks the form: numbers with "," or "." (unreadable VAT counts as 23, powder use
// as 0, fuel cost as -1); name of at least 2 characters, 0 <= VAT <= 100, 0 < powder <= 10,
// fuel >= 0, and a non-empty tax number must be a valid NIP.
[[nodiscard]] ShopSettingsCheck checkShopSettings(const ShopSettingsForm& form);

// Checks the form and, when it passes, runs updateCompanySettings as a guarded task. Returns
// none when saved (the form closes), else the refusal or the task's message.
QCoro::Task<std::optional<QString>> saveShopSettings(core::AppState& state, ShopSettingsForm form);

// Uploads a newly picked logo to company-assets as "<company>/logo.<ext>", updates the
// company's row and reloads the company. Throws without a company; a failed upload stops
// before the row is written.
QCoro::Task<void> updateCompanySettings(core::AppState& state, ShopSettingsValues values);

}  // namespace korvina::shell
