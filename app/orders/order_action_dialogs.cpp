#include "app/orders/order_action_dialogs.h"

#include "app/core/typed_numbers.h"
#include "app/ui/day_picker.h"
#include "app/ui/theme.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace korvina::orders {

namespace {

// A field with its unit after it.
QWidget* withUnit(QLineEdit* field, const QString& unit, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(field, 1);
    if (!unit.isEmpty()) row->addWidget(new QLabel(unit, box));
    return box;
}

QDialogButtonBox* saveCancel(QDialog* dialog, const QString& saveText, QPushButton** save) {
    auto* buttons = new QDialogButtonBox(dialog);
    auto* cancel = buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    auto* ok = buttons->addButton(saveText, QDialogButtonBox::ActionRole);
    ok->setObjectName(QStringLiteral("saveButton"));
    ui::setStyleRole(ok, "primary");
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    if (save) *save = ok;
    return buttons;
}

QString day(const QDate& d) {
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

}  // namespace

QLineEdit* decimalAmountField(const QString& objectName, const QString& text, QWidget* parent) {
    auto* field = new QLineEdit(text, parent);
    field->setObjectName(objectName);
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    field->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^[0-9]*([.,][0-9]*)?$")), field));
    return field;
}

OrderPaymentDialog::OrderPaymentDialog(const core::Order& order, const QDateTime& now,
                                       QWidget* parent)
    : QDialog(parent), m_due(order.paymentDueAt) {
    setObjectName(QStringLiteral("orderPaymentDialog"));
    setWindowTitle(QStringLiteral("Płatność ") + order.number);
    setFixedWidth(420);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Do zapłaty: ") +
                                     core::formatDecimal(order.revenueGross, 2) +
                                     QStringLiteral(" zł"),
                                 this));
    m_paid = decimalAmountField(QStringLiteral("paidField"), paidAmountText(order), this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Zapłacono"), withUnit(m_paid, QStringLiteral("zł"), this));
    layout->addLayout(form);
    auto* full = new QPushButton(QStringLiteral("Klient zapłacił całość"), this);
    full->setObjectName(QStringLiteral("fullPaymentButton"));
    const QString fullText = fullPaymentText(order);
    connect(full, &QPushButton::clicked, this, [this, fullText] { m_paid->setText(fullText); });
    layout->addWidget(full);
    m_dueButton = new QPushButton(this);
    m_dueButton->setObjectName(QStringLiteral("paymentDueButton"));
    connect(m_dueButton, &QPushButton::clicked, this, [this, now] {
        auto* picker = new ui::DayPickerDialog(kPaymentPickerFirst, kPaymentPickerLast,
                                               paymentPickerInitialDay(m_due, now), this);
        picker->setAttribute(Qt::WA_DeleteOnClose);
        connect(picker, &QDialog::accepted, this, [this, picker] { setDueDay(picker->day()); });
        picker->open();
    });
    layout->addWidget(m_dueButton);
    setDueDay(m_due);
    QPushButton* save = nullptr;
    layout->addWidget(saveCancel(this, QStringLiteral("Zapisz"), &save));
    connect(save, &QPushButton::clicked, this, &OrderPaymentDialog::saveRequested);
}

QString OrderPaymentDialog::paidText() const {
    return m_paid->text();
}

void OrderPaymentDialog::setDueDay(std::optional<QDate> d) {
    m_due = d;
    m_dueButton->setText(m_due ? day(*m_due) : QStringLiteral("Termin płatności"));
}

OrderSettlementDialog::OrderSettlementDialog(const core::Order& order, bool busy, QWidget* parent)
    : QDialog(parent), m_previousUnit(order.fuelUnit) {
    setObjectName(QStringLiteral("orderSettlementDialog"));
    setWindowTitle(QStringLiteral("Rozliczenie ") + order.number);
    setMinimumWidth(430);
    const SettlementForm start = settlementFormFor(order);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_revenue = decimalAmountField(QStringLiteral("revenueField"), start.revenueGross, this);
    form->addRow(QStringLiteral("Przychód brutto"),
                 withUnit(m_revenue, QStringLiteral("zł"), this));
    auto* hint = new QLabel(QStringLiteral("Kwota zaliczana do statystyk miesiąca wydania."), this);
    ui::setStyleRole(hint, "secondary");
    form->addRow(hint);
    auto* fuelRow = new QWidget(this);
    auto* fuelLayout = new QHBoxLayout(fuelRow);
    fuelLayout->setContentsMargins(0, 0, 0, 0);
    m_fuel = decimalAmountField(QStringLiteral("fuelField"), start.fuelUsed, fuelRow);
    m_unit = new QComboBox(fuelRow);
    m_unit->setObjectName(QStringLiteral("fuelUnit"));
    m_unit->setFixedWidth(112);
    for (const char* u : {"m³", "l", "kg", "kWh"}) m_unit->addItem(QString::fromUtf8(u));
    const int unitIndex = m_unit->findText(order.fuelUnit);
    if (unitIndex >= 0) m_unit->setCurrentIndex(unitIndex);
    fuelLayout->addWidget(m_fuel, 1);
    fuelLayout->addWidget(m_unit);
    form->addRow(QStringLiteral("Zużyte paliwo lub energia / Jednostka"), fuelRow);
    auto* costs = new QLabel(QStringLiteral("Koszty zlecenia"), this);
    QFont bold = costs->font();
    bold.setBold(true);
    costs->setFont(bold);
    form->addRow(costs);
    m_powder = decimalAmountField(QStringLiteral("powderCostField"), start.powderCost, this);
    m_energy = decimalAmountField(QStringLiteral("energyCostField"), start.energyCost, this);
    m_labor = decimalAmountField(QStringLiteral("laborCostField"), start.laborCost, this);
    m_other = decimalAmountField(QStringLiteral("otherCostField"), start.otherCost, this);
    form->addRow(QStringLiteral("Koszt: Farba"), withUnit(m_powder, QStringLiteral("zł"), this));
    form->addRow(QStringLiteral("Koszt: Energia lub paliwo"),
                 withUnit(m_energy, QStringLiteral("zł"), this));
    form->addRow(QStringLiteral("Koszt: Robocizna"), withUnit(m_labor, QStringLiteral("zł"), this));
    form->addRow(QStringLiteral("Koszt: Pozostałe"), withUnit(m_other, QStringLiteral("zł"), this));
    layout->addLayout(form);
    layout->addWidget(saveCancel(this, QStringLiteral("Zapisz rozliczenie"), &m_save));
    connect(m_save, &QPushButton::clicked, this, &OrderSettlementDialog::saveRequested);
    setBusy(busy);
}

SettlementForm OrderSettlementDialog::form() const {
    const QString unit = m_unit->currentText().isEmpty() ? m_previousUnit : m_unit->currentText();
    return {m_revenue->text(), m_fuel->text(),  unit,           m_powder->text(),
            m_energy->text(),  m_labor->text(), m_other->text()};
}

void OrderSettlementDialog::setBusy(bool busy) {
    m_save->setEnabled(!busy);
}

OrderCorrectionDialog::OrderCorrectionDialog(const core::Order& order, const QString& kind,
                                             QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("orderCorrectionDialog"));
    setWindowTitle(QStringLiteral("Poprawka ") + order.number);
    setFixedWidth(440);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("issueKind"));
    m_kind->addItem(QStringLiteral("Wada"), QStringLiteral("defect"));
    m_kind->addItem(QStringLiteral("Ponowne malowanie"), QStringLiteral("rework"));
    m_kind->addItem(QStringLiteral("Odrzucone"), QStringLiteral("rejected"));
    m_kind->setCurrentIndex(std::max(0, m_kind->findData(kind)));
    form->addRow(QStringLiteral("Rodzaj"), m_kind);
    m_description = new QLineEdit(this);
    m_description->setObjectName(QStringLiteral("issueDescription"));
    form->addRow(QStringLiteral("Opis"), m_description);
    auto* extras = new QWidget(this);
    auto* row = new QHBoxLayout(extras);
    row->setContentsMargins(0, 0, 0, 0);
    m_powder = decimalAmountField(QStringLiteral("extraPowderField"), {}, extras);
    m_cost = decimalAmountField(QStringLiteral("extraCostField"), {}, extras);
    row->addWidget(new QLabel(QStringLiteral("Dodatkowa farba"), extras));
    row->addWidget(withUnit(m_powder, QStringLiteral("kg"), extras));
    row->addWidget(new QLabel(QStringLiteral("Dodatkowy koszt"), extras));
    row->addWidget(withUnit(m_cost, QStringLiteral("zł"), extras));
    form->addRow(extras);
    layout->addLayout(form);
    QPushButton* save = nullptr;
    layout->addWidget(saveCancel(this, QStringLiteral("Zapisz"), &save));
    connect(save, &QPushButton::clicked, this, &OrderCorrectionDialog::saveRequested);
}

QString OrderCorrectionDialog::kind() const {
    return m_kind->currentData().toString();
}
QString OrderCorrectionDialog::description() const {
    return m_description->text();
}
QString OrderCorrectionDialog::extraPowderText() const {
    return m_powder->text();
}
QString OrderCorrectionDialog::extraCostText() const {
    return m_cost->text();
}

QDialog* createOrderDeletionDialog(const core::Order& order, QWidget* parent) {
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("orderDeletionDialog"));
    dialog->setWindowTitle(QStringLiteral("Usunąć zlecenie?"));
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(new QLabel(QStringLiteral("Zlecenie ") + order.number +
                                     QStringLiteral(" i jego elementy zostaną usunięte."),
                                 dialog));
    QPushButton* remove = nullptr;
    layout->addWidget(saveCancel(dialog, QStringLiteral("Usuń"), &remove));
    QObject::connect(remove, &QPushButton::clicked, dialog, &QDialog::accept);
    return dialog;
}

}  // namespace korvina::orders
