#include "app/shell/shop_settings_dialog.h"

#include "app/shell/shop_settings_form.h"
#include "app/ui/dialog_frame.h"
#include "app/ui/logo_view.h"
#include "app/ui/snack_bar.h"
#include "app/ui/theme.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvina::shell {

namespace {

// A labelled field: the label, the field with its unit beside it, and the hint under it.
QWidget* field(const QString& label, QWidget* input, const QString& unit = {},
               const QString& hint = {}) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(new QLabel(label, box));
    auto* row = new QHBoxLayout;
    row->addWidget(input, 1);
    if (!unit.isEmpty()) {
        auto* suffix = new QLabel(unit, box);
        ui::setStyleRole(suffix, "secondary");
        row->addWidget(suffix);
    }
    layout->addLayout(row);
    if (!hint.isEmpty()) {
        auto* h = new QLabel(hint, box);
        ui::setStyleRole(h, "secondary");
        h->setWordWrap(true);
        layout->addWidget(h);
    }
    return box;
}

QLineEdit* lineEdit(const char* name, const QString& text, Qt::InputMethodHints hints = {}) {
    auto* edit = new QLineEdit(text);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setInputMethodHints(hints);
    return edit;
}

QComboBox* comboBox(const char* name, const QStringList& options, const QString& current) {
    auto* box = new QComboBox;
    box->setObjectName(QString::fromLatin1(name));
    box->addItems(optionsKeeping(options, current));
    box->setCurrentText(current);
    return box;
}

QHBoxLayout* sideBySide(std::initializer_list<QWidget*> widgets) {
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    for (QWidget* w : widgets) row->addWidget(w, 1);
    return row;
}

}  // namespace

ShopSettingsDialog::ShopSettingsDialog(core::AppState& state, FileDialogs* dialogs, QWidget* parent)
    : QDialog(parent), m_editor(new ShopSettingsEditor(state, dialogs, this)) {
    const ShopSettingsForm& f = m_editor->initialForm();
    QVBoxLayout* outer =
        ui::beginDialog(this, "shopSettingsDialog", QStringLiteral("Ustawienia lakierni"));
    QVBoxLayout* layout = ui::addScrollingColumn(outer, 560, 12);
    QWidget* content = layout->parentWidget();

    auto* logoRow = new QHBoxLayout;
    m_logo = new ui::LogoView(72, content);
    m_logo->setLogoUrl(m_editor->storedLogoUrl());
    m_chooseLogo = new QPushButton(QStringLiteral("Wybierz logo"), content);
    m_chooseLogo->setObjectName(QStringLiteral("chooseLogo"));
    m_chooseLogo->setEnabled(dialogs != nullptr);
    logoRow->addWidget(m_logo);
    logoRow->addWidget(m_chooseLogo);
    logoRow->addStretch(1);
    layout->addLayout(logoRow);

    m_name = lineEdit("shopName", f.name);
    m_taxId = lineEdit("shopTaxId", f.taxId, Qt::ImhDigitsOnly);
    m_address = new QPlainTextEdit(f.address);
    m_address->setObjectName(QStringLiteral("shopAddress"));
    m_address->setFixedHeight(QFontMetrics(m_address->font()).lineSpacing() * 2 + 24);
    m_powder = lineEdit("shopPowder", f.powderKgPerM2, Qt::ImhFormattedNumbersOnly);
    m_fuel = lineEdit("shopFuel", f.fuelCostPerM2, Qt::ImhFormattedNumbersOnly);
    m_phone = lineEdit("shopPhone", f.phone, Qt::ImhDialableCharactersOnly);
    m_email = lineEdit("shopEmail", f.email, Qt::ImhEmailCharactersOnly);
    m_vat = lineEdit("shopVat", f.vatRate, Qt::ImhFormattedNumbersOnly);
    m_currency = comboBox("shopCurrency", currencyOptions(), f.currency);
    m_areaUnit = comboBox("shopAreaUnit", areaUnitOptions(), f.areaUnit);
    m_weightUnit = comboBox("shopWeightUnit", weightUnitOptions(), f.weightUnit);
    m_fuelUnit = comboBox("shopFuelUnit", fuelUnitOptions(), f.fuelUnit);

    layout->addWidget(field(QStringLiteral("Nazwa lakierni *"), m_name));
    layout->addWidget(field(QStringLiteral("NIP"), m_taxId));
    layout->addWidget(field(QStringLiteral("Adres"), m_address));
    layout->addWidget(field(QStringLiteral("Zużycie farby na 1 m²"), m_powder,
                            QStringLiteral("kg/m²"),
                            QStringLiteral("Przykład: 0,25 kg × 20 m² = 5 kg odjęte z magazynu")));
    layout->addWidget(field(QStringLiteral("Średni koszt paliwa / energii na 1 m²"), m_fuel,
                            QStringLiteral("zł/m²"),
                            QStringLiteral("Automatycznie doliczany po zakończeniu malowania.")));
    layout->addLayout(sideBySide(
        {field(QStringLiteral("Telefon"), m_phone), field(QStringLiteral("E-mail"), m_email)}));
    layout->addLayout(sideBySide({field(QStringLiteral("VAT"), m_vat, QStringLiteral("%")),
                                  field(QStringLiteral("Waluta"), m_currency)}));
    layout->addLayout(sideBySide({field(QStringLiteral("Powierzchnia"), m_areaUnit),
                                  field(QStringLiteral("Masa"), m_weightUnit),
                                  field(QStringLiteral("Paliwo"), m_fuelUnit)}));
    layout->addStretch(1);

    auto* buttons = new QDialogButtonBox(this);
    auto* cancel = buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("shopSettingsCancel"));
    m_save = buttons->addButton(QStringLiteral("Zapisz ustawienia"), QDialogButtonBox::ActionRole);
    m_save->setObjectName(QStringLiteral("saveShopSettings"));
    ui::setStyleRole(m_save, "primary");
    // Enter in a field saves: without this the first button of the form, "Wybierz logo",
    // would take Enter and open the picker.
    m_chooseLogo->setAutoDefault(false);
    m_save->setDefault(true);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    outer->addWidget(buttons);
    m_snack = new ui::SnackBar(this);

    connect(m_chooseLogo, &QPushButton::clicked, m_editor, &ShopSettingsEditor::pickLogo);
    connect(m_save, &QPushButton::clicked, this, [this] { m_editor->save(form()); });
    connect(m_editor, &ShopSettingsEditor::logoPicked, this, [this] {
        if (m_editor->pickedLogo()) m_logo->setLogoBytes(m_editor->pickedLogo()->bytes);
    });
    connect(m_editor, &ShopSettingsEditor::message, this,
            [this](const QString& text) { m_snack->showMessage(text, true); });
    connect(m_editor, &ShopSettingsEditor::saved, this, &QDialog::accept);
    connect(m_editor, &ShopSettingsEditor::changed, this, &ShopSettingsDialog::refresh);
    resize(620, 720);
    refresh();
}

ShopSettingsForm ShopSettingsDialog::form() const {
    ShopSettingsForm f;
    f.name = m_name->text();
    f.taxId = m_taxId->text();
    f.address = m_address->toPlainText();
    f.phone = m_phone->text();
    f.email = m_email->text();
    f.vatRate = m_vat->text();
    f.powderKgPerM2 = m_powder->text();
    f.fuelCostPerM2 = m_fuel->text();
    f.currency = m_currency->currentText();
    f.areaUnit = m_areaUnit->currentText();
    f.weightUnit = m_weightUnit->currentText();
    f.fuelUnit = m_fuelUnit->currentText();
    f.logo = m_editor->pickedLogo();
    return f;
}

void ShopSettingsDialog::refresh() {
    m_save->setEnabled(!m_editor->busy());
}

}  // namespace korvina::shell
