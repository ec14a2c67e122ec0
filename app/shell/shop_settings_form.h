#pragma once

#include "app/core/app_data.h"
#include "app/shell/account_settings.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <QPointer>

#include <optional>

namespace korvina {
class FileDialogs;
}

namespace korvina::core {
class AppState;
}

namespace korvina::shell {

// The form prefilled from the company's settings: powder use with up to 3 decimals (trailing
// zeros and point dropped), fuel cost with 2 (or as many as the stored rate has), VAT without
// decimals; no new logo.
[[nodiscard]] ShopSettingsForm shopSettingsFormFrom(const core::CompanySettings& company);

// The drop-downs' choices.
[[nodiscard]] const QStringList& currencyOptions();
[[nodiscard]] const QStringList& areaUnitOptions();
[[nodiscard]] const QStringList& weightUnitOptions();
[[nodiscard]] const QStringList& fuelUnitOptions();
// `options`, with `current` appended when a stored value is not among them, so opening and
// saving the form never changes it unasked.
[[nodiscard]] QStringList optionsKeeping(const QStringList& options, const QString& current);

// "Wybierz logo": lets the user choose one picture and returns its bytes and extension; none
// when cancelled. Throws AppError when the file cannot be read or is not a picture.
QCoro::Task<std::optional<PickedLogo>> pickShopLogo(FileDialogs& dialogs);

// The bytes of a chosen picture file with its lower-case extension. Throws AppError as above.
[[nodiscard]] PickedLogo readLogoFile(const QString& path);

// The shop settings dialog's logic: the form it starts with, the picked logo and the save.
class ShopSettingsEditor : public QObject {
    Q_OBJECT
public:
    // `dialogs` may be null (no logo can be chosen then).
    ShopSettingsEditor(core::AppState& state, FileDialogs* dialogs, QObject* parent = nullptr);

    [[nodiscard]] const ShopSettingsForm& initialForm() const { return m_initial; }
    [[nodiscard]] QString storedLogoUrl() const;
    [[nodiscard]] const std::optional<PickedLogo>& pickedLogo() const { return m_logo; }
    [[nodiscard]] bool busy() const;
    [[nodiscard]] bool saving() const { return m_saving; }

    // "Wybierz logo": `logoPicked` when a picture was chosen, `message` when it cannot be used;
    // cancelling changes nothing.
    void pickLogo();
    void setPickedLogo(PickedLogo logo);
    // "Zapisz ustawienia": checks `form` (with the picked logo) and saves it: `saved` when it
    // went through, else `message` with the refusal or the failure; the form stays open.
    void save(ShopSettingsForm form);
    // The end of a save started by save(): none when it went through.
    void finishSave(const std::optional<QString>& error);

Q_SIGNALS:
    void changed();
    void logoPicked();
    void saved();
    void message(const QString& text);

private:
    core::AppState& m_state;
    FileDialogs* m_dialogs;
    ShopSettingsForm m_initial;
    std::optional<PickedLogo> m_logo;
    bool m_saving = false;
};

}  // namespace korvina::shell
