#include "app/orders/new_order_dialog.h"

#include "app/orders/order_action_dialogs.h"
#include "app/ui/modal_dialog.h"

#include "app/ui/transient_message.h"

#include "app/core/app_state.h"
#include "app/core/typed_numbers.h"
#include "app/orders/area_calculator_dialog.h"
#include "app/orders/order_label_dialog.h"
#include "app/orders/paint_check_box.h"
#include "app/orders/pricing.h"
#include "app/platform/clock.h"
#include "app/platform/safe_launch.h"
#include "app/ui/billed_service_section.h"
#include "app/ui/day_picker.h"
#include "app/ui/dialog_frame.h"
#include "app/ui/icons.h"
#include "app/ui/plain_label.h"
#include "app/ui/priced_service_section.h"
#include "app/ui/ral_picker.h"
#include "app/ui/theme.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace korvina::orders {

namespace {

QLineEdit* field(const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

// Replaces a field's text only when it differs, so the cursor stays where the user types.
void display(QLineEdit* edit, const QString& value) {
    if (edit->text() != value) {
        const QSignalBlocker block(edit);
        edit->setText(value);
    }
}

void display(QLabel* label, const std::optional<QString>& message) {
    label->setVisible(message.has_value());
    if (message) label->setText(*message);
}

// A switch row: bold title, subtitle under it and the check box at the right.
QCheckBox* switchRow(const QString& title, QLabel*& subtitle, QWidget* parent, QLayout* into) {
    // One widget for the row, so that it can be hidden whole.
    auto* holder = new QWidget(parent);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    auto* head = ui::plainLabel(title, holder);
    head->setStyleSheet(QStringLiteral("font-weight: 800;"));
    subtitle = ui::plainLabel(QString(), holder, "secondary");
    texts->addWidget(head);
    texts->addWidget(subtitle);
    auto* box = new QCheckBox(holder);
    box->setAccessibleName(title);
    row->addLayout(texts, 1);
    row->addWidget(box);
    into->addWidget(holder);
    return box;
}

}  // namespace

NewOrderDialog::NewOrderDialog(core::AppState& state, NewOrderStart start, QWidget* parent)
    : QDialog(parent),
      m_state(state),
      m_model(std::move(start)),
      m_save(new CreatedOrderSave(this)) {
    connect(m_save, &CreatedOrderSave::succeeded, this, &NewOrderDialog::saveSucceeded);
    connect(m_save, &CreatedOrderSave::failed, this, &NewOrderDialog::saveFailed);
    setObjectName(QStringLiteral("newOrder"));
    setWindowTitle(QString::fromUtf8(kNewOrderDialogTitle));
    resize(480, 760);
    auto* outer = new QVBoxLayout(this);
    auto* scroll = m_scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* layout = new QVBoxLayout(body);
    layout->setSpacing(10);
    scroll->setWidget(body);
    ui::keepContentWidth(scroll);
    outer->addWidget(scroll, 1);

    // 1. The draft's note.
    if (m_model.isAiDraft()) {
        auto* note = ui::plainLabel(QString::fromUtf8(kAiDraftNote), body);
        note->setObjectName(QStringLiteral("aiDraftNote"));
        note->setStyleSheet(QStringLiteral(
            "background: #EEE9FB; border-radius: 6px; padding: 8px; color: #171E26;"));
        layout->addWidget(note);
    }

    // 2. The customer.
    layout->addWidget(ui::plainLabel(QStringLiteral("Klient"), body));
    m_customer = new QComboBox(body);
    m_customer->setObjectName(QStringLiteral("customer"));
    for (const core::Customer& c : m_model.customers()) m_customer->addItem(c.name, c.id);
    layout->addWidget(m_customer);
    connect(m_customer, &QComboBox::activated, this, [this](int index) {
        m_model.chooseCustomer(m_customer->itemData(index).toString());
        refresh();
    });

    // 3. The element's name.
    layout->addWidget(ui::plainLabel(QStringLiteral("Nazwa elementu *"), body));
    m_itemName = field("itemName", body);
    layout->addWidget(m_itemName);
    m_itemNameMessage = ui::plainLabel(QString(), body, "error");
    layout->addWidget(m_itemNameMessage);
    connect(m_itemName, &QLineEdit::textEdited, this, [this](const QString& t) {
        m_model.setItemName(t);
        refresh();
    });

    // 4. Pieces and area, with the calculator.
    auto* sizes = new QHBoxLayout;
    auto* pieces = new QVBoxLayout;
    pieces->addWidget(ui::plainLabel(QStringLiteral("Liczba sztuk"), body));
    m_quantity = field("quantity", body);
    m_quantity->setInputMethodHints(Qt::ImhDigitsOnly);
    pieces->addWidget(m_quantity);
    m_quantityMessage = ui::plainLabel(QString(), body, "error");
    pieces->addWidget(m_quantityMessage);
    auto* area = new QVBoxLayout;
    area->addWidget(ui::plainLabel(QStringLiteral("Łącznie m²"), body));
    auto* areaLine = new QHBoxLayout;
    m_area = field("area", body);
    m_area->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    auto* calculator = new QPushButton(ui::glyph::calculator, body);
    calculator->setObjectName(QStringLiteral("openCalculator"));
    calculator->setToolTip(QStringLiteral("Otwórz kalkulator powierzchni"));
    calculator->setAccessibleName(calculator->toolTip());
    areaLine->addWidget(m_area, 1);
    areaLine->addWidget(calculator);
    area->addLayout(areaLine);
    m_areaMessage = ui::plainLabel(QString(), body, "error");
    area->addWidget(m_areaMessage);
    sizes->addLayout(pieces, 1);
    sizes->addLayout(area, 1);
    layout->addLayout(sizes);
    connect(m_quantity, &QLineEdit::textEdited, this, [this](const QString& t) {
        m_model.setQuantity(t);
        refresh();
    });
    connect(m_area, &QLineEdit::textEdited, this, [this](const QString& t) {
        m_model.setArea(t);
        refresh();
    });
    connect(calculator, &QPushButton::clicked, this, [this] {
        ui::whenDone(openAreaCalculator(this), this, [this](const std::optional<double>& m2) {
            if (!m2) return;
            m_model.setAreaFromCalculator(*m2);
            refresh();
        });
    });

    // 5-6. The painting mode and price.
    m_price = field("paintingPrice", body);
    m_painting = new ui::PricedServiceSection(
        {QStringLiteral("Malowanie za m²"), QStringLiteral("Malowanie za sztukę")},
        {QStringLiteral("paintPerM2"), QStringLiteral("paintPerItem"), QString()}, m_price,
        {[this](core::BillingMode mode) {
             m_model.setPaintingMode(mode);
             refresh();
         },
         [this](const QString& t) {
             m_model.setPaintingPrice(t);
             refresh();
         }},
        body);
    layout->addWidget(m_painting);

    // 7-9. The top coat, or a colour.
    m_topCoat = new PowderPicker(
        QStringLiteral("Farba nawierzchniowa z magazynu"),
        [this](const std::optional<QString>& id) {
            m_model.chooseTopCoat(id);
            refresh();
        },
        body);
    m_topCoat->comboBox()->setObjectName(QStringLiteral("topCoat"));
    m_topCoat->setPowders(m_model.topCoats(), m_model.form().pricing.topCoatPowderId);
    layout->addWidget(m_topCoat);
    m_colourRow = new QWidget(body);
    auto* colour = new QVBoxLayout(m_colourRow);
    colour->setContentsMargins(0, 0, 0, 0);
    colour->addWidget(ui::plainLabel(QStringLiteral("Kolor lub RAL (jeśli znany)"), m_colourRow));
    auto* colourLine = new QHBoxLayout;
    m_colour = field("colour", m_colourRow);
    auto* palette = new QPushButton(QStringLiteral("◐"), m_colourRow);
    palette->setObjectName(QStringLiteral("openRalPicker"));
    palette->setToolTip(QStringLiteral("Wybierz z palety RAL"));
    palette->setAccessibleName(palette->toolTip());
    colourLine->addWidget(m_colour, 1);
    colourLine->addWidget(palette);
    colour->addLayout(colourLine);
    colour->addWidget(
        ui::plainLabel(QStringLiteral("Wpisanie koloru nie przypisuje farby z magazynu."),
                       m_colourRow, "secondary"));
    layout->addWidget(m_colourRow);
    connect(m_colour, &QLineEdit::textEdited, this, [this](const QString& t) {
        m_model.setColour(t);
        refresh();
    });
    connect(palette, &QPushButton::clicked, this, [this] {
        ui::whenDone(ui::newRalPickerPage(this), this, [this](const std::optional<QString>& key) {
            if (!key || key->isEmpty()) return;
            m_model.setColour(*key);
            refresh();
        });
    });
    m_topCoatLine = ui::plainLabel(QString(), body, "secondary");
    m_topCoatLine->setObjectName(QStringLiteral("topCoatLine"));
    layout->addWidget(m_topCoatLine);

    // 10-11. Surface preparation and sandblasting.
    m_preparationRate = field("preparationRate", body);
    m_preparationHours = field("preparationHours", body);
    m_preparation = new ui::BilledServiceSection(
        QStringLiteral("Przygotowanie elementu / szlifowanie ocynku"),
        QStringLiteral("Szlifowanie i przygotowanie powierzchni przed piaskowaniem"),
        QStringLiteral("✦"), m_preparationRate, m_preparationHours,
        {[this](bool on) {
             m_model.setSurfacePreparation(on);
             refresh();
         },
         [this](core::BillingMode mode) {
             m_model.setSurfacePreparationMode(mode);
             refresh();
         },
         [this] {
             m_model.setSurfacePreparationRate(m_preparationRate->text());
             m_model.setSurfacePreparationHours(m_preparationHours->text());
             refresh();
         }},
        body);
    layout->addWidget(m_preparation);
    m_sandblastingRate = field("sandblastingRate", body);
    m_sandblastingHours = field("sandblastingHours", body);
    m_sandblasting = new ui::BilledServiceSection(
        QStringLiteral("Piaskowanie"), QStringLiteral("Oczyszczenie powierzchni przed malowaniem"),
        QStringLiteral("✧"), m_sandblastingRate, m_sandblastingHours,
        {[this](bool on) {
             m_model.setSandblasting(on);
             refresh();
         },
         [this](core::BillingMode mode) {
             m_model.setSandblastingMode(mode);
             refresh();
         },
         [this] {
             m_model.setSandblastingRate(m_sandblastingRate->text());
             m_model.setSandblastingHours(m_sandblastingHours->text());
             refresh();
         }},
        body);
    layout->addWidget(m_sandblasting);

    // 12-13. The primer.
    QLabel* primerSubtitle = nullptr;
    m_primer = switchRow(QStringLiteral("Malowanie z podkładem"), primerSubtitle, body, layout);
    m_primer->setObjectName(QStringLiteral("primer"));
    primerSubtitle->setText(
        QStringLiteral("Zaznacz, jeśli przed kolorem nakładana jest warstwa podkładu"));
    connect(m_primer, &QCheckBox::toggled, this, [this](bool on) {
        m_model.setPrimer(on);
        refresh();
    });
    m_primerPanel = new QWidget(body);
    auto* primer = new QVBoxLayout(m_primerPanel);
    primer->setContentsMargins(0, 0, 0, 0);
    m_primerPrice = field("primerPrice", m_primerPanel);
    m_primerPricing = new ui::PricedServiceSection(
        {QStringLiteral("Podkład za m²"), QStringLiteral("Podkład za sztukę")},
        {QStringLiteral("primerPerM2"), QStringLiteral("primerPerItem"), QString()}, m_primerPrice,
        {[this](core::BillingMode mode) {
             m_model.setPrimerMode(mode);
             refresh();
         },
         [this](const QString& t) {
             m_model.setPrimerPrice(t);
             refresh();
         }},
        m_primerPanel);
    primer->addWidget(m_primerPricing);
    m_primerPowder = new PowderPicker(
        QStringLiteral("Farba podkładowa z magazynu"),
        [this](const std::optional<QString>& id) {
            m_model.choosePrimerPowder(id);
            refresh();
        },
        m_primerPanel);
    m_primerPowder->comboBox()->setObjectName(QStringLiteral("primerPowder"));
    m_primerPowder->setPowders(m_model.primers(), m_model.form().pricing.primerPowderId);
    primer->addWidget(m_primerPowder);
    m_primerNote = ui::plainLabel(QString::fromUtf8(kNoPrimerInStock), m_primerPanel, "secondary");
    primer->addWidget(m_primerNote);
    m_primerLine = ui::plainLabel(QString(), m_primerPanel, "secondary");
    primer->addWidget(m_primerLine);
    layout->addWidget(m_primerPanel);

    // 14. The paint check.
    m_paintCheck = new PaintCheckBox(body);
    layout->addWidget(m_paintCheck);

    // 15-16. VAT and the live price.
    m_vat = switchRow(orderVatSwitchLabel(), m_vatSubtitle, body, layout);
    m_vat->setObjectName(QStringLiteral("addVat"));
    connect(m_vat, &QCheckBox::toggled, this, [this](bool on) {
        m_model.setAddVat(on);
        refresh();
    });
    m_summary = ui::plainLabel(QString(), body);
    m_summary->setObjectName(QStringLiteral("priceSummary"));
    m_summary->setStyleSheet(QStringLiteral(
        "background: #E8EEFD; border-radius: 6px; padding: 10px; font-weight: 800;"));
    layout->addWidget(m_summary);

    // 17. The due date.
    auto* due = new QFrame(body);
    ui::setStyleRole(due, "card");
    auto* dueLayout = new QVBoxLayout(due);
    auto* dueHead = ui::plainLabel(QStringLiteral("Deadline – pomalować dla klienta do *"), due);
    dueHead->setStyleSheet(QStringLiteral("font-weight: 800;"));
    dueLayout->addWidget(dueHead);
    auto* picks = new QHBoxLayout;
    for (int days : kDueQuickPickDays) {
        auto* pick = new QPushButton(dueQuickPickLabel(days), due);
        pick->setObjectName(QStringLiteral("due%1").arg(days));
        connect(pick, &QPushButton::clicked, this, [this, days] {
            m_model.pickDueInDays(days, m_state.clock().now());
            refresh();
        });
        picks->addWidget(pick);
    }
    dueLayout->addLayout(picks);
    m_dueLine = new QPushButton(due);
    m_dueLine->setObjectName(QStringLiteral("dueLine"));
    ui::setStyleRole(m_dueLine, "text");
    connect(m_dueLine, &QPushButton::clicked, this, &NewOrderDialog::pickDueDay);
    dueLayout->addWidget(m_dueLine);
    layout->addWidget(due);

    // 18-19. Notes and the label wish.
    layout->addWidget(ui::plainLabel(QStringLiteral("Uwagi"), body));
    m_notes = new QPlainTextEdit(body);
    m_notes->setObjectName(QStringLiteral("notes"));
    m_notes->setFixedHeight(80);
    m_notes->setPlainText(m_model.form().pricing.notes);
    layout->addWidget(m_notes);
    connect(m_notes, &QPlainTextEdit::textChanged, this,
            [this] { m_model.setNotes(m_notes->toPlainText()); });
    m_qrLabel = new QCheckBox(QString::fromUtf8(kPrepareQrLabel), body);
    m_qrLabel->setObjectName(QStringLiteral("prepareQrLabel"));
    layout->addWidget(m_qrLabel);
    layout->addWidget(
        ui::plainLabel(QStringLiteral("Kod będzie dostępny również później w szczegółach "
                                      "zlecenia."),
                       body, "secondary"));
    connect(m_qrLabel, &QCheckBox::toggled, this,
            [this](bool on) { m_model.setPrepareQrLabel(on); });
    layout->addStretch(1);

    m_message = new ui::TransientMessage(this);
    m_message->setObjectName(QStringLiteral("formMessage"));
    ui::setStyleRole(m_message, "error");
    outer->addWidget(m_message);

    auto* buttons = new QHBoxLayout;
    m_cancel = new QPushButton(QStringLiteral("Anuluj"), this);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_accept = new QPushButton(QStringLiteral("Przyjmij"), this);
    m_accept->setObjectName(QStringLiteral("accept"));
    ui::setStyleRole(m_accept, "primary");
    auto* acceptLayout = new QHBoxLayout(m_accept);
    acceptLayout->setContentsMargins(0, 0, 0, 0);
    // The progress ring while saving: a busy indicator in the button's place of its text.
    m_progress = new QProgressBar(m_accept);
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedSize(20, 20);
    m_progress->hide();
    acceptLayout->addWidget(m_progress, 0, Qt::AlignCenter);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_accept);
    outer->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &NewOrderDialog::reject);
    connect(m_accept, &QPushButton::clicked, this, &NewOrderDialog::submit);
    ui::keepEnterFromButtons(*this);

    m_itemName->setText(m_model.form().itemName);
    m_quantity->setText(m_model.form().quantity);
    refresh();
}

QString NewOrderDialog::message() const {
    return m_message->isVisibleTo(this) ? m_message->text() : QString();
}

void NewOrderDialog::showMessage(const QString& value) {
    m_message->showMessage(value);
}

void NewOrderDialog::refresh() {
    const NewOrderForm& f = m_model.form();
    const OrderPricingForm& p = f.pricing;
    {
        const QSignalBlocker block(m_customer);
        m_customer->setCurrentIndex(m_model.customerIndex());
    }
    display(m_itemName, f.itemName);
    display(m_itemNameMessage, m_model.itemNameMessage());
    display(m_quantity, f.quantity);
    display(m_quantityMessage, m_model.quantityMessage());
    display(m_area, f.area);
    display(m_areaMessage, m_model.areaMessage());

    const PriceFieldTexts price = m_model.paintingPriceTexts();
    m_painting->setState(billsPerItem(p.paintingMode), p.paintingPrice, price.label, price.unit,
                         price.hint);

    {
        const QSignalBlocker block(m_topCoat->comboBox());
        const int index =
            p.topCoatPowderId ? m_topCoat->comboBox()->findData(*p.topCoatPowderId) : 0;
        m_topCoat->comboBox()->setCurrentIndex(std::max(index, 0));
    }
    m_colourRow->setVisible(m_model.showsColourField());
    display(m_colour, f.colour);
    m_topCoatLine->setText(m_model.topCoatLine());

    m_preparation->setState(p.surfacePreparation, p.surfacePreparationMode);
    display(m_preparationRate, p.surfacePreparationRate);
    display(m_preparationHours, p.surfacePreparationHours);
    m_sandblasting->setState(p.sandblasting, p.sandblastingMode);
    display(m_sandblastingRate, p.sandblastingRate);
    display(m_sandblastingHours, p.sandblastingHours);

    {
        const QSignalBlocker block(m_primer);
        m_primer->setChecked(p.primer);
    }
    m_primerPanel->setVisible(p.primer);
    const PriceFieldTexts primerPrice = m_model.primerPriceTexts();
    m_primerPricing->setState(billsPerItem(p.primerMode), p.primerPrice, primerPrice.label,
                              primerPrice.unit, primerPrice.hint);
    m_primerNote->setVisible(m_model.primerNote().has_value());
    m_primerLine->setText(m_model.primerLine());

    m_paintCheck->setShortages(m_model.paintShortages(), true);
    {
        const QSignalBlocker block(m_vat);
        m_vat->setChecked(p.addVat);
    }
    m_vatSubtitle->setText(m_model.vatSubtitle());
    m_summary->setText(m_model.priceSummary());
    const bool prices = !p.pricesHidden;
    m_painting->setVisible(prices);
    m_primerPricing->setVisible(prices);
    m_preparation->setPricesShown(prices);
    m_sandblasting->setPricesShown(prices);
    m_vat->parentWidget()->setVisible(prices);
    m_summary->setVisible(prices);
    m_dueLine->setText(m_model.dueDateLine(m_state.clock().now().toLocalTime().date()));
    {
        const QSignalBlocker block(m_qrLabel);
        m_qrLabel->setChecked(m_model.prepareQrLabel());
    }

    const bool saving = m_model.saving();
    m_cancel->setEnabled(!saving);
    m_accept->setEnabled(!saving);
    m_accept->setText(saving ? QString() : QStringLiteral("Przyjmij"));
    m_progress->setVisible(saving);
}

void NewOrderDialog::pickDueDay() {
    const QDate today = m_state.clock().now().toLocalTime().date();
    const DayRange range = newOrderDueDateRange(m_model.dueAt(), today);
    ui::whenDone(
        ui::showModal(new ui::DayPickerDialog(range.first, range.last, range.initial, this),
                      [](ui::DayPickerDialog& p) { return p.day(); }),
        this, [this](const std::optional<QDate>& day) {
            if (!day) return;
            m_model.setDueDay(*day);
            refresh();
        });
}

QLineEdit* NewOrderDialog::fieldToFill(const QString& message) const {
    if (m_model.itemNameMessage()) return m_itemName;
    if (m_model.quantityMessage()) return m_quantity;
    if (m_model.areaMessage()) return m_area;
    const OrderPricingForm& p = m_model.form().pricing;
    const auto rateOrHours = [&p](QLineEdit* rate, QLineEdit* hours, const QString& typed) {
        return p.pricesHidden || core::readMoneyInput(typed) > 0 ? hours : rate;
    };
    if (message.contains(QStringLiteral("przygotowania")))
        return rateOrHours(m_preparationRate, m_preparationHours, p.surfacePreparationRate);
    if (message.contains(QStringLiteral("piaskowania")))
        return rateOrHours(m_sandblastingRate, m_sandblastingHours, p.sandblastingRate);
    if (message.contains(QStringLiteral("malowania"))) return m_price;
    if (message.contains(QStringLiteral("podkładu"))) return m_primerPrice;
    return nullptr;
}

void NewOrderDialog::submit() {
    if (m_model.saving()) return;
    m_message->hide();
    m_model.markSubmitted();
    const NewOrderForm form = m_model.formToSave();
    if (auto invalid = checkNewOrderForm(form)) {
        refresh();
        showMessage(*invalid);
        // The field to fill may be far up or down the form: bring it into view.
        if (QLineEdit* field = fieldToFill(*invalid)) {
            m_scroll->ensureWidgetVisible(field);
            field->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    m_model.setSaving(true);
    refresh();
    m_save->start(saveNewOrderFromDialog(m_state, form, signedInMemberLabel(m_state)));
}

void NewOrderDialog::saveSucceeded(const CreatedOrder& created) {
    m_model.setSaving(false);
    const auto listed = findOrder(m_state, created.order.id);
    m_saved = listed ? *listed : created.order;
    m_warning = created.reservationWarning;
    accept();
}

void NewOrderDialog::saveFailed(const QString& value) {
    m_model.setSaving(false);
    refresh();
    showMessage(value);
}

void NewOrderDialog::reject() {
    // A running save finishes first: its order may already be stored.
    if (m_model.saving()) return;
    QDialog::reject();
}

namespace {
struct NewOrderOutcome {
    std::optional<core::Order> order;
    std::optional<QString> warning;
    bool wantsLabel = false;
};
}  // namespace

QCoro::Task<std::optional<core::Order>> showNewOrderDialog(
    QWidget* screen, core::AppState& state, const PlatformRegistry& platform,
    std::optional<AiOrderDraft> draft, std::optional<QString> customerId,
    std::function<void(const QString&)> showMessage) {
    const NewOrderOpening opening = checkNewOrderOpening(state, draft.has_value(), customerId);
    if (!opening.opens) {
        if (opening.message && showMessage) showMessage(*opening.message);
        co_return std::nullopt;
    }
    const QPointer<QWidget> caller(screen);
    core::AppState* s = &state;
    const PlatformRegistry* p = &platform;
    QCoro::Task<std::optional<NewOrderOutcome>> shown = ui::showModal(
        new NewOrderDialog(state, newOrderStartFor(state, std::move(draft), std::move(customerId)),
                           screen),
        [](NewOrderDialog& d) {
            return NewOrderOutcome{d.savedOrder(), d.reservationWarning(),
                                   d.model().prepareQrLabel()};
        });
    const std::optional<NewOrderOutcome> outcome = co_await std::move(shown);
    if (!outcome || !outcome->order) co_return std::nullopt;
    const core::Order order = *outcome->order;
    if (!caller || s->isDisposed()) co_return order;
    if (showMessage) {
        QString saved = QString::fromUtf8(kOrderSaved);
        // A reservation refused after the order was stored is told with the success.
        if (outcome->warning) saved += QLatin1Char('\n') + *outcome->warning;
        showMessage(saved);
    }
    if (outcome->wantsLabel && s->company().companyId) {
        showOrderLabelDialog(caller, *p, order, *s->company().companyId);
    }
    co_return order;
}

QCoro::Task<std::optional<core::Order>> showNewOrderDialogForCustomer(
    QWidget* screen, core::AppState& state, const PlatformRegistry& platform,
    const QString& customerId, std::function<void(const QString&)> showMessage) {
    return showNewOrderDialog(screen, state, platform, std::nullopt, customerId,
                              std::move(showMessage));
}

}  // namespace korvina::orders
