#pragma once

#include "app/shell/account_settings.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace korvina::ui {
class LogoView;
class SnackBar;
}  // namespace korvina::ui

namespace korvina {
class FileDialogs;
}
namespace korvina::core {
class AppState;
}

namespace korvina::shell {

class ShopSettingsEditor;

// "Ustawienia lakierni": the shop's profile and cost rates, filled from the company's settings.
// "Zapisz ustawienia" checks and saves them; the dialog closes (accepted) once saved.
class ShopSettingsDialog : public QDialog {
    Q_OBJECT
public:
    // `dialogs` may be null: no logo can be chosen then.
    ShopSettingsDialog(core::AppState& state, FileDialogs* dialogs, QWidget* parent = nullptr);

    // The form as typed now.
    [[nodiscard]] ShopSettingsForm form() const;
    [[nodiscard]] ShopSettingsEditor& editor() const { return *m_editor; }
    [[nodiscard]] ui::SnackBar* snackBar() const { return m_snack; }

private:
    void refresh();

    ShopSettingsEditor* m_editor;
    ui::LogoView* m_logo;
    QLineEdit* m_name;
    QLineEdit* m_taxId;
    QPlainTextEdit* m_address;
    QLineEdit* m_powder;
    QLineEdit* m_fuel;
    QLineEdit* m_phone;
    QLineEdit* m_email;
    QLineEdit* m_vat;
    QComboBox* m_currency;
    QComboBox* m_areaUnit;
    QComboBox* m_weightUnit;
    QComboBox* m_fuelUnit;
    QPushButton* m_chooseLogo;
    QPushButton* m_save;
    ui::SnackBar* m_snack;
};

}  // namespace korvina::shell
