#include "app/orders/order_edit_dialog.h"

#include "app/core/app_state.h"
#include "app/core/permissions.h"
#include "app/core/typed_numbers.h"
#include "app/orders/new_order_form.h"
#include "app/orders/order_action_dialogs.h"
#include "app/orders/order_actions.h"
#include "app/orders/order_detail_dialog.h"
#include "app/orders/order_dialog_save.h"
#include "app/orders/order_writes.h"
#include "app/orders/paint_check.h"
#include "app/orders/paint_check_box.h"
#include "app/orders/priced_service_form.h"
#include "app/orders/pricing.h"
#include "app/platform/clock.h"
#include "app/platform/safe_launch.h"
#include "app/ui/billed_service_section.h"
#include "app/ui/day_picker.h"
#include "app/ui/priced_service_section.h"
#include "app/ui/theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

namespace korvina::orders {

namespace {

QLabel* boldLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

}  // namespace

OrderEditDialog::OrderEditDialog(core::AppState& state, core::Order order, QWidget* parent)
    : QDialog(parent),
      m_state(state),
      m_order(std::move(order)),
      m_form(orderPricingFormFor(m_order, state.data().powders)) {
    m_form.pricesHidden = !core::canViewPricesOrOwner(state.data().member);
    setObjectName(QStringLiteral("orderEditDialog"));
    setWindowTitle(QStringLiteral("Edytuj ") + m_order.number);
    setFixedWidth(520);
    // The dialog's due date is never empty: an order without one starts at now.
    if (!m_form.dueAt) m_form.dueAt = state.clock().now().toLocalTime();
    auto* outer = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto* content = new QWidget(scroll);
    auto* col = new QVBoxLayout(content);
    scroll->setWidget(content);
    outer->addWidget(scroll);
    const auto changed = [this] {
        readFields();
        refresh();
    };

    col->addWidget(new QLabel(QStringLiteral("Klient"), content));
    m_client = new QComboBox(content);
    m_client->setObjectName(QStringLiteral("clientChoice"));
    for (const core::Customer& c : state.data().customers) m_client->addItem(c.name, c.id);
    m_client->setCurrentIndex(m_client->findData(m_form.customerId));
    connect(m_client, &QComboBox::activated, this, changed);
    col->addWidget(m_client);

    m_due = new QPushButton(content);
    m_due->setObjectName(QStringLiteral("dueButton"));
    connect(m_due, &QPushButton::clicked, this, [this] {
        const DayRange range =
            orderDueDateRange(m_order, m_form, m_state.clock().now().toLocalTime());
        auto* picker = new ui::DayPickerDialog(range.first, range.last, range.initial, this);
        picker->setAttribute(Qt::WA_DeleteOnClose);
        connect(picker, &QDialog::accepted, this, [this, picker] {
            // The picked day is a local day: the stored moment may be kept in UTC.
            const QTime time = m_form.dueAt ? m_form.dueAt->toLocalTime().time() : QTime(12, 0);
            m_form.dueAt = QDateTime(picker->day(), time);
            refresh();
        });
        picker->open();
    });
    col->addWidget(m_due);

    m_paintPrice = decimalAmountField(QStringLiteral("paintPrice"), m_form.paintingPrice, content);
    m_painting = new ui::PricedServiceSection(
        {QStringLiteral("Malowanie za m²"), QStringLiteral("Malowanie za sztukę")},
        {QStringLiteral("paintPerArea"), QStringLiteral("paintPerItem"), QString()}, m_paintPrice,
        {[this](core::BillingMode mode) {
             readFields();
             PricedServiceForm(PricedService::painting).setMode(m_form, mode);
             refresh();
         },
         [changed](const QString&) { changed(); }},
        content);
    col->addWidget(m_painting);

    m_topCoat = new PowderPicker(
        QStringLiteral("Farba nawierzchniowa z magazynu"),
        [this](const std::optional<QString>& id) {
            readFields();
            m_form.topCoatPowderId = id;
            refresh();
        },
        content);
    m_topCoat->setPowders(powdersOfKind(state.data().powders, false), m_form.topCoatPowderId);
    col->addWidget(m_topCoat);
    m_topCoatLater = new QLabel(QStringLiteral("Farbę możesz przypisać później."), content);
    ui::setStyleRole(m_topCoatLater, "secondary");
    m_topCoatLater->setVisible(powdersOfKind(state.data().powders, false).isEmpty());
    col->addWidget(m_topCoatLater);
    const double kg = plannedPowderKg(state.company().powderKgPerM2, m_order.areaM2);
    m_topCoatUse = boldLabel(QStringLiteral("Planowane zużycie farby: ") +
                                 core::formatDecimal(kg, 3) + QStringLiteral(" kg"),
                             content);
    col->addWidget(m_topCoatUse);

    const auto service = [&](const QString& title, const QString& subtitle, QLineEdit*& rate,
                             QLineEdit*& hours, const QString& rateText, const QString& hoursText,
                             bool surface) {
        rate =
            decimalAmountField(surface ? QStringLiteral("surfaceRate") : QStringLiteral("sandRate"),
                               rateText, content);
        hours = decimalAmountField(
            surface ? QStringLiteral("surfaceHours") : QStringLiteral("sandHours"), hoursText,
            content);
        ui::BilledServiceSection::Callbacks callbacks;
        callbacks.switched = [this, surface](bool on) {
            readFields();
            (surface ? m_form.surfacePreparation : m_form.sandblasting) = on;
            refresh();
        };
        callbacks.modeChosen = [this, surface](core::BillingMode mode) {
            readFields();
            (surface ? m_form.surfacePreparationMode : m_form.sandblastingMode) = mode;
            refresh();
        };
        callbacks.edited = changed;
        auto* section = new ui::BilledServiceSection(title, subtitle, QStringLiteral("◇"), rate,
                                                     hours, callbacks, content);
        col->addWidget(section);
        return section;
    };
    m_surface = service(
        QStringLiteral("Przygotowanie elementu / szlifowanie ocynku"),
        QStringLiteral("Szlifowanie i przygotowanie powierzchni przed piaskowaniem"), m_surfaceRate,
        m_surfaceHours, m_form.surfacePreparationRate, m_form.surfacePreparationHours, true);
    m_sand = service(QStringLiteral("Piaskowanie"),
                     QStringLiteral("Oczyszczenie powierzchni przed malowaniem"), m_sandRate,
                     m_sandHours, m_form.sandblastingRate, m_form.sandblastingHours, false);

    m_primer = new QCheckBox(QStringLiteral("Malowanie z podkładem"), content);
    m_primer->setObjectName(QStringLiteral("primerSwitch"));
    QFont bold = m_primer->font();
    bold.setBold(true);
    m_primer->setFont(bold);
    m_primer->setChecked(m_form.primer);
    connect(m_primer, &QCheckBox::toggled, this, changed);
    col->addWidget(m_primer);
    auto* primerSubtitle = new QLabel(QStringLiteral("Dodatkowa warstwa przed kolorem"), content);
    ui::setStyleRole(primerSubtitle, "secondary");
    col->addWidget(primerSubtitle);

    m_primerBox = new QWidget(content);
    m_primerBox->setObjectName(QStringLiteral("primerControls"));
    auto* primerCol = new QVBoxLayout(m_primerBox);
    primerCol->setContentsMargins(0, 0, 0, 0);
    m_primerPrice =
        decimalAmountField(QStringLiteral("primerPrice"), m_form.primerPrice, m_primerBox);
    m_primerPricing = new ui::PricedServiceSection(
        {QStringLiteral("Podkład za m²"), QStringLiteral("Podkład za sztukę")},
        {QStringLiteral("primerPerArea"), QStringLiteral("primerPerItem"),
         QStringLiteral("primerTotal")},
        m_primerPrice,
        {[this](core::BillingMode mode) {
             readFields();
             PricedServiceForm(PricedService::primer).setMode(m_form, mode);
             refresh();
         },
         [changed](const QString&) { changed(); }},
        m_primerBox);
    primerCol->addWidget(m_primerPricing);
    m_primerPowder = new PowderPicker(
        QStringLiteral("Farba podkładowa z magazynu"),
        [this](const std::optional<QString>& id) {
            readFields();
            m_form.primerPowderId = id;
            refresh();
        },
        m_primerBox);
    m_primerPowder->setPowders(powdersOfKind(state.data().powders, true), m_form.primerPowderId);
    primerCol->addWidget(m_primerPowder);
    m_primerLater = new QLabel(QStringLiteral("Podkład możesz przypisać później."), m_primerBox);
    ui::setStyleRole(m_primerLater, "secondary");
    m_primerLater->setVisible(powdersOfKind(state.data().powders, true).isEmpty());
    primerCol->addWidget(m_primerLater);
    m_primerUse = boldLabel(QStringLiteral("Planowane zużycie podkładu: ") +
                                core::formatDecimal(kg, 3) + QStringLiteral(" kg"),
                            m_primerBox);
    primerCol->addWidget(m_primerUse);
    col->addWidget(m_primerBox);

    m_check = new PaintCheckBox(content);
    col->addWidget(m_check);

    m_vat = new QCheckBox(orderVatSwitchLabel(), content);
    m_vat->setObjectName(QStringLiteral("vatSwitch"));
    m_vat->setFont(bold);
    m_vat->setChecked(m_form.addVat);
    connect(m_vat, &QCheckBox::toggled, this, changed);
    col->addWidget(m_vat);
    m_vatHint = new QLabel(content);
    ui::setStyleRole(m_vatHint, "secondary");
    col->addWidget(m_vatHint);

    col->addWidget(new QLabel(QStringLiteral("Uwagi do zlecenia"), content));
    m_notes = new QPlainTextEdit(m_form.notes, content);
    m_notes->setObjectName(QStringLiteral("notesField"));
    const int line = m_notes->fontMetrics().lineSpacing();
    m_notes->setMinimumHeight(3 * line + 12);
    m_notes->setMaximumHeight(6 * line + 12);
    col->addWidget(m_notes);
    auto* hint = new QLabel(QStringLiteral("Nazwy, ilości, powierzchnie i kolory zmienisz przez "
                                           "menu elementów w szczegółach zlecenia."),
                            content);
    hint->setWordWrap(true);
    ui::setStyleRole(hint, "secondary");
    col->addWidget(hint);
    auto* elements = new QPushButton(QStringLiteral("Edytuj elementy zlecenia"), content);
    elements->setObjectName(QStringLiteral("editElements"));
    connect(elements, &QPushButton::clicked, this, &OrderEditDialog::elementsRequested);
    col->addWidget(elements);

    auto* buttons = new QDialogButtonBox(this);
    auto* cancel = buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    auto* save = buttons->addButton(QStringLiteral("Zapisz zmiany"), QDialogButtonBox::ActionRole);
    save->setObjectName(QStringLiteral("saveButton"));
    ui::setStyleRole(save, "primary");
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save, &QPushButton::clicked, this, [this] {
        readFields();
        emit saveRequested();
    });
    outer->addWidget(buttons);
    refresh();
}

void OrderEditDialog::readFields() {
    // A client missing from the list shows no choice; the order keeps the one it has.
    if (m_client->currentIndex() >= 0) m_form.customerId = m_client->currentData().toString();
    m_form.paintingPrice = m_paintPrice->text();
    m_form.surfacePreparationRate = m_surfaceRate->text();
    m_form.surfacePreparationHours = m_surfaceHours->text();
    m_form.sandblastingRate = m_sandRate->text();
    m_form.sandblastingHours = m_sandHours->text();
    m_form.primer = m_primer->isChecked();
    m_form.primerPrice = m_primerPrice->text();
    m_form.addVat = m_vat->isChecked();
    m_form.notes = m_notes->toPlainText();
}

void OrderEditDialog::refresh() {
    m_due->setText(QStringLiteral("Termin: ") +
                   (m_form.dueAt
                        ? m_form.dueAt->toLocalTime().toString(QStringLiteral("dd.MM.yyyy"))
                        : QString()));
    const PricedServiceForm painting(PricedService::painting);
    m_painting->setState(painting.perItem(m_form), m_form.paintingPrice,
                         painting.label(m_form, false), painting.unit(m_form),
                         painting.baseLine(m_form, m_order.quantity, m_order.areaM2));
    m_surface->setState(m_form.surfacePreparation, m_form.surfacePreparationMode);
    m_sand->setState(m_form.sandblasting, m_form.sandblastingMode);
    m_primerBox->setVisible(m_form.primer);
    const PricedServiceForm primer(PricedService::primer);
    m_primerPricing->setState(
        primer.perItem(m_form), m_form.primerPrice, primer.label(m_form, false),
        primer.unit(m_form),
        QStringLiteral("Razem: ") +
            core::formatDecimal(primer.total(m_form, m_order.quantity, m_order.areaM2), 2) +
            QStringLiteral(" zł"));
    m_check->setShortages(
        checkOrderPaintStock(m_state.data().powders, m_form.topCoatPowderId,
                             m_form.primer ? m_form.primerPowderId : std::nullopt, m_form.primer,
                             m_order.areaM2, m_state.company().powderKgPerM2),
        false);
    m_vatHint->setText(m_form.addVat ? QStringLiteral("Cena końcowa będzie brutto")
                                     : QStringLiteral("Pozostaje cena netto"));
    const bool prices = !m_form.pricesHidden;
    m_painting->setVisible(prices);
    m_primerPricing->setVisible(prices);
    m_surface->setPricesShown(prices);
    m_sand->setPricesShown(prices);
    m_vat->setVisible(prices);
    m_vatHint->setVisible(prices);
}

void showOrderPricingEditor(core::AppState& state, const PlatformRegistry& platform,
                            QWidget* anchor, const core::Order& order) {
    core::AppState* s = &state;
    const PlatformRegistry* p = &platform;
    QPointer<QWidget> window = anchor ? anchor->window() : nullptr;
    auto* dialog = new OrderEditDialog(state, order, window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    OrderDialogSave* save = attachOrderDialogSave(dialog);
    QObject::connect(dialog, &OrderEditDialog::saveRequested, dialog, [s, dialog, save, order] {
        if (save->running()) return;
        save->start(
            [s, order, form = dialog->form()] { return saveOrderPricing(*s, order, form); });
    });
    QObject::connect(dialog, &OrderEditDialog::elementsRequested, dialog,
                     [s, p, dialog, window, order] {
                         dialog->close();
                         const core::Order current = findOrder(*s, order.id).value_or(order);
                         if (window) showOrderDetailSheet(*s, *p, window, current);
                     });
    dialog->open();
}

}  // namespace korvina::orders
