#include "app/orders/orders_screen.h"

#include "app/core/app_state.h"
#include "app/orders/order_card.h"
#include "app/ui/empty_state_card.h"
#include "app/ui/icons.h"
#include "app/ui/ral_picker.h"
#include "app/ui/section_page.h"
#include "app/ui/theme.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace korvina::orders {

OrdersScreen::OrdersScreen(core::AppState& state, const PlatformRegistry& platform,
                           bool internalMode, QWidget* parent)
    : QWidget(parent), m_state(state), m_platform(platform), m_model(internalMode) {
    setObjectName(QStringLiteral("ordersScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* actions = new QHBoxLayout;
    if (!internalMode) {
        m_attention = new QPushButton(this);
        m_attention->setObjectName(QStringLiteral("attentionButton"));
        connect(m_attention, &QPushButton::clicked, this, &OrdersScreen::showAttention);
        actions->addWidget(m_attention);
    }
    actions->addStretch(1);
    column->addLayout(actions);

    const OrderListTexts texts = orderListTexts(internalMode);
    m_empty = new ui::EmptyStateCard(internalMode ? ui::glyph::factory : ui::glyph::receipt,
                                     texts.emptyList, this);
    m_empty->setObjectName(QStringLiteral("emptyList"));
    column->addWidget(m_empty);

    m_list = new QWidget(this);
    auto* list = new QVBoxLayout(m_list);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(12);
    m_search = new QLineEdit(m_list);
    m_search->setObjectName(QStringLiteral("orderSearch"));
    m_search->setPlaceholderText(QString::fromUtf8(kOrderSearchHint));
    m_search->setAccessibleName(QString::fromUtf8(kOrderSearchLabel));
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_model.setSearch(text);
        showModel();
    });
    list->addWidget(new QLabel(QString::fromUtf8(kOrderSearchLabel), m_list));
    list->addWidget(m_search);

    auto* chips = new QHBoxLayout;
    m_chips = new QButtonGroup(this);
    m_chips->setExclusive(true);
    for (const OrderDateChip& chip : m_model.dateChips()) {
        auto* b = new QPushButton(chip.label, m_list);
        b->setCheckable(true);
        b->setObjectName(QStringLiteral("dateChip%1").arg(static_cast<int>(chip.period)));
        m_chips->addButton(b, static_cast<int>(chip.period));
        chips->addWidget(b);
    }
    chips->addStretch(1);
    connect(m_chips, &QButtonGroup::idClicked, this, [this](int id) {
        m_model.setPeriod(static_cast<OrderDateFilter>(id));
        showModel();
    });
    list->addLayout(chips);

    m_filters = new QGridLayout;
    m_stage = new QComboBox(m_list);
    m_stage->setObjectName(QStringLiteral("stageFilter"));
    m_stage->setAccessibleName(QString::fromUtf8(kStageFilterLabel));
    m_stage->addItem(QString::fromUtf8(kAllStages), -1);
    for (const auto s :
         {core::OrderStatus::accepted, core::OrderStatus::painted, core::OrderStatus::collected})
        m_stage->addItem(core::orderStatusLabel(s), static_cast<int>(s));
    connect(m_stage, &QComboBox::activated, this, [this](int index) {
        const int value = m_stage->itemData(index).toInt();
        m_model.setStage(value < 0 ? std::nullopt
                                   : std::optional(static_cast<core::OrderStatus>(value)));
        showModel();
    });
    m_colour = new QComboBox(m_list);
    m_colour->setObjectName(QStringLiteral("colourFilter"));
    m_colour->setAccessibleName(QString::fromUtf8(kColourFilterLabel));
    connect(m_colour, &QComboBox::activated, this, [this](int index) {
        m_model.setColour(index <= 0 ? std::nullopt : std::optional(m_colour->itemText(index)));
        showModel();
    });
    m_stageLabel = new QLabel(QString::fromUtf8(kStageFilterLabel), m_list);
    m_colourLabel = new QLabel(QString::fromUtf8(kColourFilterLabel), m_list);
    placeFilters();
    list->addLayout(m_filters);

    m_summary = new QLabel(m_list);
    m_summary->setObjectName(QStringLiteral("orderSummary"));
    list->addWidget(m_summary);
    m_noMatch = new QLabel(QString::fromUtf8(kNoMatchingOrders), m_list);
    m_noMatch->setObjectName(QStringLiteral("noMatch"));
    list->addWidget(m_noMatch);
    m_cardColumn = new QVBoxLayout;
    m_cardColumn->setSpacing(12);
    list->addLayout(m_cardColumn);
    m_more = new QPushButton(m_list);
    m_more->setObjectName(QStringLiteral("showMore"));
    connect(m_more, &QPushButton::clicked, this, [this] {
        m_model.showMore();
        showModel();
    });
    list->addWidget(m_more);
    column->addWidget(m_list);
    column->addStretch(1);

    connect(&m_state, &core::AppState::changed, this, &OrdersScreen::refreshFromState);
    m_midnight = m_state.clock().createTimer();
    m_midnight->setCallback([this] { refreshFromState(); });
    refreshFromState();
}

QDate OrdersScreen::today() const {
    return m_state.clock().now().toLocalTime().date();
}

// Left open overnight, the list would keep yesterday's "Dziś" and due lines.
void OrdersScreen::armMidnight() {
    const QDateTime now = m_state.clock().now();
    const QDateTime midnight(now.toLocalTime().date().addDays(1), QTime(0, 0));
    m_midnight->start(std::chrono::milliseconds(std::max<qint64>(1, now.msecsTo(midnight))), false);
}

void OrdersScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool side = width() >= kOrderFiltersSideBySideWidth;
    if (side != m_filtersSideBySide) {
        m_filtersSideBySide = side;
        placeFilters();
    }
}

// Side by side from 620 pixels, else one above the other.
void OrdersScreen::placeFilters() {
    for (QWidget* w : {static_cast<QWidget*>(m_stageLabel), static_cast<QWidget*>(m_stage),
                       static_cast<QWidget*>(m_colourLabel), static_cast<QWidget*>(m_colour)})
        m_filters->removeWidget(w);
    if (m_filtersSideBySide) {
        m_filters->addWidget(m_stageLabel, 0, 0);
        m_filters->addWidget(m_stage, 1, 0);
        m_filters->addWidget(m_colourLabel, 0, 1);
        m_filters->addWidget(m_colour, 1, 1);
    } else {
        m_filters->addWidget(m_stageLabel, 0, 0);
        m_filters->addWidget(m_stage, 1, 0);
        m_filters->addWidget(m_colourLabel, 2, 0);
        m_filters->addWidget(m_colour, 3, 0);
    }
}

QList<OrderCard*> OrdersScreen::cards() const {
    QList<OrderCard*> result;
    for (int i = 0; i < m_cardColumn->count(); ++i) {
        if (auto* card = qobject_cast<OrderCard*>(m_cardColumn->itemAt(i)->widget()))
            result.append(card);
    }
    return result;
}

void OrdersScreen::refreshFromState() {
    const core::AppData& data = m_state.data();
    const QDate day = today();
    const bool newDay = day != m_day;
    m_day = day;
    armMidnight();
    m_model.refresh(data.orders, data.customers, day);
    // What every card reads besides its order (and the day its due line counts from): when it
    // changes, every shown card is redrawn.
    if (core::OrderCardInputs inputs = core::orderCardInputs(data);
        !(inputs == m_cardInputs) || newDay) {
        m_cardInputs = std::move(inputs);
        for (OrderCard* card : std::as_const(m_cards)) card->redraw();
    }
    // Colour options follow the orders; the chosen one stays when it is still offered, else the
    // filter goes back to every colour, as the list then says.
    const QString chosen = m_model.filter().colour.value_or(QString());
    m_colour->clear();
    m_colour->addItem(QString::fromUtf8(kAllColours));
    for (const QString& colour : m_model.colourOptions())
        m_colour->addItem(ui::ralSwatchIcon(colour, m_colour->iconSize()), colour);
    const int index = chosen.isEmpty() ? 0 : m_colour->findText(chosen);
    if (index < 0) m_model.setColour(std::nullopt);
    m_colour->setCurrentIndex(std::max(0, index));
    showModel();
}

void OrdersScreen::showModel() {
    const bool any = m_model.hasOrdersOfMode();
    m_empty->setVisible(!any);
    m_empty->setMessage(
        emptyOrderListText(m_model.filter().internalMode, !m_state.data().customers.isEmpty()));
    m_list->setVisible(any);
    if (m_attention) {
        const int n = m_model.attentionCount();
        m_attention->setText(QString::fromUtf8(kDeadlinesButton) +
                             (n > 0 ? QStringLiteral(" • %1").arg(n) : QString()));
    }
    const auto chips = m_model.dateChips();
    for (const OrderDateChip& chip : chips) {
        if (auto* b = m_chips->button(static_cast<int>(chip.period))) {
            b->setText(chip.label);
            b->setChecked(chip.period == m_model.filter().period);
        }
    }
    m_summary->setText(m_model.summary());
    m_noMatch->setVisible(m_model.matchingCount() == 0);
    m_more->setVisible(m_model.canShowMore());
    m_more->setText(m_model.showMoreLabel());
    showCards();
}

void OrdersScreen::showCards() {
    // Take the cards out of the column, keep those still shown, make the missing ones.
    while (m_cardColumn->count() > 0) delete m_cardColumn->takeAt(0);
    QHash<QString, OrderCard*> kept;
    for (int i = 0; i < m_model.shownCount(); ++i) {
        const core::Order& order = m_model.shownOrder(i);
        OrderCard* card = m_cards.take(order.id);
        if (card && !(card->order() == order)) card->setOrder(order);
        if (!card) {
            card = createOrderCard(m_state, m_platform, order, {}, m_list);
        }
        kept.insert(order.id, card);
        m_cardColumn->addWidget(card);
    }
    for (OrderCard* gone : std::as_const(m_cards)) {
        gone->hide();
        gone->deleteLater();
    }
    m_cards = std::move(kept);
}

void OrdersScreen::showAttention() {
    auto* dialog = new QDialog(window());
    dialog->setObjectName(QStringLiteral("attentionDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QString::fromUtf8(kDeadlinesButton));
    auto* layout = new QVBoxLayout(dialog);
    const auto rows = attentionRows(m_state.data().orders, m_state.data().customers, today());
    if (rows.isEmpty())
        layout->addWidget(new QLabel(QString::fromUtf8(kNoAttentionOrders), dialog));
    for (const AttentionRow& r : rows) {
        auto* row =
            new QLabel((r.late ? QStringLiteral("⚠ ") : QStringLiteral("✓ ")) + r.number +
                           QStringLiteral(" • ") + r.client + QStringLiteral(" • ") + r.state,
                       dialog);
        row->setObjectName(QStringLiteral("attentionRow"));
        row->setTextFormat(Qt::PlainText);  // a client's name is shown as typed, never as markup
        layout->addWidget(row);
    }
    auto* buttons = new QDialogButtonBox(dialog);
    auto* close = buttons->addButton(QStringLiteral("Zamknij"), QDialogButtonBox::RejectRole);
    connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog->open();
}

QWidget* createOrdersSectionScreen(core::AppState& state, const PlatformRegistry& platform,
                                   bool internalMode, QWidget* parent) {
    const OrderListTexts texts = orderListTexts(internalMode);
    auto* screen = new OrdersScreen(state, platform, internalMode);
    return new ui::SectionPage(texts.title, texts.subtitle, screen, nullptr, parent);
}

}  // namespace korvina::orders
