/*
 * Builds three modal order forms from code and keeps what the user enters until the caller reads
 * it back. In the multi-powder form, m_draft holds the ticks and extra colours, while typed
 * quantities live in the line edits until pullQuantities() or draft() collects them. Its chips and
 * powder cards are thrown away and rebuilt from that state after a change, so the state has to be
 * updated before a redraw. The custom colour form works the same way around m_form: pull() copies
 * the widgets in, redraw() shows the outcome. The single-powder form has no such state and reads
 * its widgets on request.
 */
#include "app/stock/order_dialogs.h"

#include "app/stock/stock_widgets.h"

#include "app/ui/modal_dialog.h"
#include "app/ui/paint_swatch.h"
#include "app/ui/plain_label.h"
#include "app/ui/ral_picker.h"
#include "app/ui/theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvina::stock {

namespace {

// A quantity field with its unit "kg" after it.
QWidget* withUnit(QLineEdit* field, const QString& unit, QWidget* parent) {
    // Adding the field to this layout makes box its parent, whatever parent it was created with,
    // so the caller places and sizes the returned box instead of the field.
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(field, 1);
    row->addWidget(ui::plainLabel(unit, box));
    return box;
}

}  // namespace

// The draft passed in may already hold ticks, quantities, colours and notes; the widgets are
// filled from it. Both redraws enable or disable m_send, so they can run only after the button
// exists.
PaintOrderDialog::PaintOrderDialog(PaintOrderDraft draft, core::RecordList<core::Powder> powders,
                                   const core::PaintSupplier& supplier, bool byEmail,
                                   QWidget* parent)
    : QDialog(parent), m_draft(std::move(draft)), m_powders(std::move(powders)) {
    QVBoxLayout* outer =
        beginStockDialog(this, "paintOrderDialog", paintOrderDialogTitle(supplier, byEmail), 600);
    resize(width(), 480);
    auto* custom = new QPushButton(QStringLiteral("Dodaj dowolny kolor z palety RAL"), this);
    custom->setObjectName(QStringLiteral("addCustomColour"));
    connect(custom, &QPushButton::clicked, this, &PaintOrderDialog::customColourRequested);
    outer->addWidget(custom);
    m_chips = new QWidget(this);
    // The layout is not kept in a member: redrawChips() reaches it through m_chips->layout().
    new FlowLayout(m_chips, 8);
    outer->addWidget(m_chips);
    auto* lead = ui::plainLabel(QStringLiteral("Lub zaznacz farby posiadane w magazynie:"), this);
    lead->setStyleSheet(QStringLiteral("font-weight: 700;"));
    outer->addWidget(lead);
    m_list = addScrollColumn(outer);
    m_notes = stockTextArea(m_draft.notes, "orderNotes", 2, this);
    addLabelled(outer, QStringLiteral("Dodatkowe uwagi do zamówienia"), m_notes);
    m_send = addDialogButtons(this, outer, paintOrderSendLabel(byEmail), "send");
    // The enabled state was computed from m_draft, which does not yet have quantities or notes
    // typed since the last redraw. The click therefore checks again on draft(), which does, and
    // the dialog stays open if that order cannot be sent.
    connect(m_send, &QPushButton::clicked, this, [this] {
        if (paintOrderCanSend(this->draft())) accept();
    });
    redrawChips();
    redrawPowders();
    ui::keepEnterFromButtons(*this);
}

// Lays the current field texts over a copy of m_draft and leaves m_draft itself unchanged.
// quantityFields may also hold entries for powders that are no longer ticked, so selectedPowderIds
// decides what is ordered.
PaintOrderDraft PaintOrderDialog::draft() const {
    PaintOrderDraft d = m_draft;
    for (auto it = m_quantities.begin(); it != m_quantities.end(); ++it)
        d.quantityFields[it.key()] = it.value()->text();
    d.notes = m_notes->toPlainText();
    return d;
}

// Saves typed quantities into m_draft. It must run while the fields still exist, that is, before
// redrawPowders() discards them.
void PaintOrderDialog::pullQuantities() {
    for (auto it = m_quantities.begin(); it != m_quantities.end(); ++it)
        m_draft.quantityFields[it.key()] = it.value()->text();
}

// Meant for the owner, which learns through customColourRequested that a colour is wanted. Only
// the chips are rebuilt, so quantities being typed are untouched. The same colour added twice
// gives two chips.
void PaintOrderDialog::addExtraColour(const ExtraColour& colour) {
    m_draft.extraColours.append(colour);
    redrawChips();
}

void PaintOrderDialog::redrawChips() {
    clearLayout(m_chips->layout());
    for (int i = 0; i < m_draft.extraColours.size(); ++i) {
        const ExtraColour& c = m_draft.extraColours[i];
        auto* chip = new QFrame(m_chips);
        chip->setObjectName(QStringLiteral("extraColourChip"));
        ui::setStyleRole(chip, "card");
        auto* row = new QHBoxLayout(chip);
        row->setContentsMargins(6, 4, 4, 4);
        row->addWidget(ui::ralSwatch(c.ralColor, c.finish, 22, 22, chip));
        auto* label = new QLabel(extraColourChipLabel(c), chip);
        // Without this, Qt would guess the format and could render text that looks like markup as
        // rich text.
        label->setTextFormat(Qt::PlainText);
        label->setObjectName(QStringLiteral("extraColourLabel"));
        row->addWidget(label);
        auto* remove = new QToolButton(chip);
        remove->setObjectName(QStringLiteral("removeExtraColour"));
        remove->setText(QStringLiteral("✕"));
        remove->setAccessibleName(QStringLiteral("Usuń"));
        // The index is the chip's position at drawing time and stays right because each change of
        // the list redraws all chips. With three colours, removing index 1 moves the last from 2
        // to 1, and the redraw gives its new button index 1.
        connect(remove, &QToolButton::clicked, this, [this, i] {
            if (i < m_draft.extraColours.size()) m_draft.extraColours.removeAt(i);
            redrawChips();
        });
        row->addWidget(remove);
        m_chips->layout()->addWidget(chip);
    }
    m_chips->setVisible(!m_draft.extraColours.isEmpty());
    m_send->setEnabled(paintOrderCanSend(m_draft));
}

// Rebuilds every card from m_draft; a ticked powder gets a quantity field, an unticked one a
// swatch. Typed text survives: enter 40, untick, tick again, and the field shows 40, since the
// redraw after unticking stored it first.
void PaintOrderDialog::redrawPowders() {
    pullQuantities();
    // These pointers refer to fields inside the cards about to be cleared, so the map is emptied
    // before the cards go.
    m_quantities.clear();
    clearLayout(m_list);
    QWidget* host = m_list->parentWidget();
    for (const core::Powder& p : m_powders) {
        auto* card = new QFrame(host);
        card->setObjectName(QStringLiteral("orderPowderCard"));
        ui::setStyleRole(card, "card");
        auto* row = new QHBoxLayout(card);
        auto* tick = new QCheckBox(card);
        tick->setObjectName(QStringLiteral("orderPowderTick"));
        tick->setAccessibleName(paintOrderPowderTitle(p));
        const bool chosen = m_draft.selectedPowderIds.contains(p.id);
        // Set before toggled is connected below; otherwise drawing a ticked card would itself
        // trigger another redraw.
        tick->setChecked(chosen);
        row->addWidget(tick, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->addWidget(ui::plainLabel(paintOrderPowderTitle(p), card));
        texts->addWidget(ui::plainLabel(p.finish, card, "secondary"));
        row->addLayout(texts, 1);
        if (chosen) {
            auto* box = new QWidget(card);
            auto* col = new QVBoxLayout(box);
            col->setContentsMargins(0, 0, 0, 0);
            // A powder ticked for the first time has no stored quantity and starts at 25.
            auto* field = stockLineEdit(m_draft.quantityFields.value(p.id, QStringLiteral("25")),
                                        "orderQuantity", box);
            addLabelled(col, QStringLiteral("Ilość"), withUnit(field, QStringLiteral("kg"), box));
            box->setFixedWidth(95 + 30);
            m_quantities.insert(p.id, field);
            row->addWidget(box);
        } else {
            row->addWidget(ui::ralSwatch(p.ralColor, p.finish, 44, 32, card));
        }
        const QString id = p.id;
        connect(tick, &QCheckBox::toggled, this, [this, id](bool on) {
            if (on)
                m_draft.selectedPowderIds.insert(id);
            else
                m_draft.selectedPowderIds.remove(id);
            // Redrawn after the click has ended: the box is replaced.
            QMetaObject::invokeMethod(
                this, [this] { redrawPowders(); }, Qt::QueuedConnection);
            m_send->setEnabled(paintOrderCanSend(m_draft));
        });
        m_list->addWidget(card);
    }
    // Takes up the spare height, so a few cards stay together at the top.
    m_list->addStretch(1);
    m_send->setEnabled(paintOrderCanSend(m_draft));
}

CustomRalColourDialog::CustomRalColourDialog(QWidget* parent) : QDialog(parent) {
    QVBoxLayout* outer =
        beginStockDialog(this, "customRalColourDialog", QStringLiteral("Dowolny kolor RAL"), 460);
    m_ral = stockLineEdit(m_form.ral, "customRal", this);
    m_ral->setPlaceholderText(QStringLiteral("np. RAL 7016"));
    addLabelled(outer, QStringLiteral("Kolor z palety RAL"), m_ral);
    m_error = ui::plainLabel(QString(), this, "error");
    m_error->setObjectName(QStringLiteral("customRalError"));
    outer->addWidget(m_error);
    m_suggestions = new QListWidget(this);
    m_suggestions->setObjectName(QStringLiteral("ralSuggestions"));
    m_suggestions->setMaximumHeight(200);
    outer->addWidget(m_suggestions);
    m_finish = new QComboBox(this);
    m_finish->setObjectName(QStringLiteral("customFinish"));
    m_finish->addItems(customColourFinishes());
    m_finish->setCurrentText(m_form.finish);
    addLabelled(outer, QStringLiteral("Wykończenie"), m_finish);
    m_quantity = stockLineEdit(m_form.quantity, "customQuantity", this);
    addLabelled(outer, QStringLiteral("Ilość"), withUnit(m_quantity, QStringLiteral("kg"), this));
    QPushButton* add = addDialogButtons(this, outer, QStringLiteral("+ Dodaj"), "add");
    // textEdited fires for typing only, not for setText(), so choosing a suggestion below does not
    // run this handler and has to pull and redraw itself. Any edit also withdraws the previous
    // error.
    connect(m_ral, &QLineEdit::textEdited, this, [this] {
        m_form.error.reset();
        pull();
        redraw();
    });
    connect(m_suggestions, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // The text is taken first because redraw() clears the list and deletes the item.
        m_ral->setText(item->text());
        m_form.error.reset();
        pull();
        redraw();
    });
    connect(add, &QPushButton::clicked, this, [this] {
        pull();
        // Without a value the dialog stays open and redraw() shows the form's error; result() is
        // filled only when the colour was confirmed.
        m_result = m_form.confirm();
        if (m_result)
            accept();
        else
            redraw();
    });
    redraw();
    ui::keepEnterFromButtons(*this);
}

void CustomRalColourDialog::pull() {
    m_form.ral = m_ral->text();
    m_form.quantity = m_quantity->text();
    m_form.finish = m_finish->currentText();
}

void CustomRalColourDialog::redraw() {
    m_error->setText(m_form.error.value_or(QString()));
    m_error->setVisible(m_form.error.has_value());
    m_suggestions->clear();
    m_suggestions->addItems(m_form.suggestions());
}

SinglePowderOrderDialog::SinglePowderOrderDialog(
    const core::Powder& powder, const core::RecordList<core::PaintSupplier>& suppliers,
    QWidget* parent)
    : QDialog(parent) {
    QVBoxLayout* outer =
        beginStockDialog(this, "singlePowderOrderDialog", singlePowderOrderTitle(powder), 480);
    m_supplier = new QComboBox(this);
    m_supplier->setObjectName(QStringLiteral("orderSupplier"));
    // The id travels as the item's data, so suppliers sharing a name remain distinct.
    for (const core::PaintSupplier& s : suppliers) m_supplier->addItem(s.name, s.id);
    addLabelled(outer, QStringLiteral("Dostawca"), m_supplier);
    m_quantity = stockLineEdit(QStringLiteral("25"), "orderQuantity", this);
    addLabelled(outer, QStringLiteral("Ilość"), withUnit(m_quantity, QStringLiteral("kg"), this));
    m_notes = stockTextArea(QString(), "orderNotes", 3, this);
    addLabelled(outer, QStringLiteral("Uwagi do zamówienia"), m_notes);
    QPushButton* send =
        addDialogButtons(this, outer, QStringLiteral("Zapisz i wyślij SMS"), "send");
    // Accepts without looking at the quantity, which is handed over as typed; reading it as a
    // number is up to the caller of quantityText().
    connect(send, &QPushButton::clicked, this, &QDialog::accept);
    ui::keepEnterFromButtons(*this);
}

// With no suppliers in the box there is no current item, and the result is an empty string.
QString SinglePowderOrderDialog::supplierId() const {
    return m_supplier->currentData().toString();
}
QString SinglePowderOrderDialog::quantityText() const {
    return m_quantity->text();
}
QString SinglePowderOrderDialog::notes() const {
    return m_notes->toPlainText();
}

}  // namespace korvina::stock
