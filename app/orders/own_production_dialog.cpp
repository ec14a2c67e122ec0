#include "app/orders/own_production_dialog.h"

#include "app/orders/order_action_dialogs.h"
#include "app/ui/modal_dialog.h"
#include "app/ui/transient_message.h"

#include "app/core/app_state.h"
#include "app/orders/new_order.h"
#include "app/platform/clock.h"
#include "app/platform/safe_launch.h"
#include "app/ui/day_picker.h"
#include "app/ui/theme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvina::orders {

namespace {

QLineEdit* labelled(const QString& label, const char* name, QWidget* parent, QBoxLayout* into) {
    auto* column = new QVBoxLayout;
    column->addWidget(new QLabel(label, parent));
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    column->addWidget(edit);
    into->addLayout(column, 1);
    return edit;
}

}  // namespace

OwnProductionDialog::OwnProductionDialog(core::AppState& state, QWidget* parent)
    : QDialog(parent),
      m_state(state),
      m_form(state.data().powders, state.clock().now()),
      m_save(new CreatedOrderSave(this)) {
    connect(m_save, &CreatedOrderSave::succeeded, this, &OwnProductionDialog::saveSucceeded);
    connect(m_save, &CreatedOrderSave::failed, this, &OwnProductionDialog::saveFailed);
    setObjectName(QStringLiteral("ownProduction"));
    setWindowTitle(QString::fromUtf8(kOwnProductionTitle));
    setMaximumWidth(480);
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(QString::fromUtf8(kOwnProductionNote), this);
    note->setWordWrap(true);
    ui::setStyleRole(note, "secondary");
    layout->addWidget(note);

    auto* productRow = new QHBoxLayout;
    m_product = labelled(QStringLiteral("Produkt lub element *"), "product", this, productRow);
    layout->addLayout(productRow);
    auto* sizes = new QHBoxLayout;
    m_quantity = labelled(QStringLiteral("Liczba sztuk *"), "quantity", this, sizes);
    m_quantity->setText(m_form.quantity);
    m_quantity->setInputMethodHints(Qt::ImhDigitsOnly);
    m_area = labelled(QStringLiteral("Łączna powierzchnia m² *"), "area", this, sizes);
    m_area->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    layout->addLayout(sizes);

    layout->addWidget(new QLabel(QStringLiteral("Farba nawierzchniowa z magazynu *"), this));
    m_powder = new QComboBox(this);
    m_powder->setObjectName(QStringLiteral("powder"));
    for (const core::Powder& p : m_form.topCoats())
        m_powder->addItem(OwnProductionForm::powderEntryText(p), p.id);
    layout->addWidget(m_powder);

    m_due = new QPushButton(m_form.dueButtonText(), this);
    m_due->setObjectName(QStringLiteral("due"));
    layout->addWidget(m_due);
    layout->addWidget(new QLabel(QStringLiteral("Uwagi produkcyjne"), this));
    m_notes = new QPlainTextEdit(this);
    m_notes->setObjectName(QStringLiteral("notes"));
    m_notes->setFixedHeight(80);
    layout->addWidget(m_notes);

    m_message = new ui::TransientMessage(this);
    m_message->setObjectName(QStringLiteral("formMessage"));
    ui::setStyleRole(m_message, "error");
    layout->addWidget(m_message);

    auto* buttons = new QHBoxLayout;
    m_cancel = new QPushButton(QStringLiteral("Anuluj"), this);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_add = new QPushButton(QStringLiteral("⚙ Dodaj produkcję"), this);
    m_add->setObjectName(QStringLiteral("add"));
    ui::setStyleRole(m_add, "primary");
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_add);
    layout->addLayout(buttons);
    ui::keepEnterFromButtons(*this);

    connect(m_product, &QLineEdit::textEdited, this,
            [this](const QString& t) { m_form.product = t; });
    connect(m_quantity, &QLineEdit::textEdited, this,
            [this](const QString& t) { m_form.quantity = t; });
    connect(m_area, &QLineEdit::textEdited, this, [this](const QString& t) { m_form.area = t; });
    connect(m_notes, &QPlainTextEdit::textChanged, this,
            [this] { m_form.notes = m_notes->toPlainText(); });
    connect(m_powder, &QComboBox::activated, this,
            [this](int index) { m_form.powderId = m_powder->itemData(index).toString(); });
    connect(m_due, &QPushButton::clicked, this, &OwnProductionDialog::pickDueDay);
    connect(m_cancel, &QPushButton::clicked, this, &OwnProductionDialog::reject);
    connect(m_add, &QPushButton::clicked, this, &OwnProductionDialog::submit);
}

QString OwnProductionDialog::message() const {
    return m_message->isVisibleTo(this) ? m_message->text() : QString();
}

void OwnProductionDialog::showMessage(const QString& text) {
    m_message->showMessage(text);
}

void OwnProductionDialog::setSaving(bool saving) {
    m_form.saving = saving;
    m_cancel->setEnabled(!saving);
    m_add->setEnabled(!saving);
    m_add->setText(saving ? QStringLiteral("Zapisywanie…") : QStringLiteral("⚙ Dodaj produkcję"));
}

void OwnProductionDialog::pickDueDay() {
    const DayRange range = m_form.dueDateRange(m_state.clock().now());
    ui::whenDone(
        ui::showModal(new ui::DayPickerDialog(range.first, range.last, range.initial, this),
                      [](ui::DayPickerDialog& p) { return p.day(); }),
        this, [this](const std::optional<QDate>& day) {
            if (!day) return;
            m_form.setDueDay(*day);
            m_due->setText(m_form.dueButtonText());
        });
}

void OwnProductionDialog::submit() {
    if (m_form.saving) return;
    if (auto invalid = m_form.check()) {
        showMessage(*invalid);
        return;
    }
    setSaving(true);
    // The failure is read as the new-order form's (and logged there).
    m_save->start(saveOwnProduction(m_state, m_form));
}

void OwnProductionDialog::saveSucceeded(const CreatedOrder& created) {
    setSaving(false);
    m_saved = created.order;
    m_warning = created.reservationWarning;
    accept();
}

void OwnProductionDialog::saveFailed(const QString& failure) {
    setSaving(false);
    showMessage(QString::fromUtf8(kOwnProductionFailedPrefix) + failure);
}

void OwnProductionDialog::reject() {
    if (m_form.saving) return;
    QDialog::reject();
}

namespace {
struct OwnProductionOutcome {
    std::optional<core::Order> order;
    std::optional<QString> warning;
};
}  // namespace

QCoro::Task<std::optional<core::Order>> openOwnProductionEntry(
    QWidget* screen, core::AppState& state, std::function<void(const QString&)> showMessage) {
    if (!mayEnterOwnProduction(state)) co_return std::nullopt;
    const QPointer<QWidget> caller(screen);
    QCoro::Task<std::optional<OwnProductionOutcome>> shown =
        ui::showModal(new OwnProductionDialog(state, screen), [](OwnProductionDialog& d) {
            return OwnProductionOutcome{d.savedOrder(), d.reservationWarning()};
        });
    const std::optional<OwnProductionOutcome> outcome = co_await std::move(shown);
    if (!outcome || !outcome->order) co_return std::nullopt;
    if (caller && showMessage) showMessage(ownProductionSavedText(outcome->warning));
    co_return outcome->order;
}

}  // namespace korvina::orders
