#include "app/orders/order_card.h"

#include "app/core/app_state.h"
#include "app/orders/order_action_dialogs.h"
#include "app/orders/order_actions.h"
#include "app/orders/order_card_model.h"
#include "app/orders/photo_gallery.h"
#include "app/platform/clock.h"
#include "app/ui/paint_swatch.h"
#include "app/ui/plain_label.h"
#include "app/ui/ral_picker.h"
#include "app/ui/theme.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvina::orders {

namespace {

QPushButton* actionButton(OrderCardAction action, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QStringLiteral("action_") + orderCardActionName(action));
    return b;
}

}  // namespace

OrderCard::OrderCard(core::AppState& state, core::Order order, OrderCardOptions options,
                     QWidget* parent)
    : QFrame(parent), m_state(state), m_order(std::move(order)), m_options(std::move(options)) {
    ui::setStyleRole(this, "card");
    setObjectName(QStringLiteral("orderCard"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    m_compact = parent ? orderCardCompact(parent->width()) : false;
    build();
}

void OrderCard::setOrder(core::Order order) {
    m_order = std::move(order);
    build();
}

void OrderCard::redraw() {
    build();
}

void OrderCard::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    const bool compact = orderCardCompact(event->size().width());
    if (compact != m_compact) {
        m_compact = compact;
        build();
    }
}

void OrderCard::build() {
    // Later: the old controls may be the ones whose signal led here.
    if (m_body) {
        layout()->removeWidget(m_body);
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = new QWidget(this);
    layout()->addWidget(m_body);

    const core::AppData& data = m_state.data();
    const QDate today = m_state.clock().now().toLocalTime().date();
    const OrderCardContent c = orderCardContent(data, m_order, today);

    // Header: stage bar, photo tile and the lines.
    auto* header = new QWidget(m_body);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QFrame(header);
    bar->setObjectName(QStringLiteral("stageBar"));
    bar->setFixedSize(5, 92);
    bar->setStyleSheet(QStringLiteral("background:%1;border-radius:2px;")
                           .arg(orderStageColour(m_order.status).name()));
    headerRow->addWidget(bar, 0, Qt::AlignTop);
    const int tile = m_compact ? 56 : 92;
    auto* photo = new QToolButton(header);
    photo->setObjectName(QStringLiteral("photoTile"));
    photo->setFixedSize(tile, tile);
    showOrderCover(m_state, m_order, photo);
    connect(photo, &QToolButton::clicked, this,
            [this] { emit actionRequested(OrderCardAction::cover); });
    headerRow->addWidget(photo, 0, Qt::AlignTop);

    auto* lines = new QVBoxLayout;
    auto* title = ui::plainLabel(c.title, header, "heading");
    title->setObjectName(QStringLiteral("cardTitle"));
    lines->addWidget(title);
    lines->addWidget(ui::plainLabel(c.subtitle, header, "secondary"));
    if (!c.colour.isEmpty()) {
        auto* chipRow = new QHBoxLayout;
        chipRow->setSpacing(6);
        // The first colour of the order is the one painted; a list of colours names it first.
        const QString first = c.colour.section(QLatin1Char(','), 0, 0).trimmed();
        auto* swatch = ui::ralSwatch(first, c.finish, 18, 18, header);
        swatch->setObjectName(QStringLiteral("colourSwatch"));
        chipRow->addWidget(swatch);
        auto* chip = ui::plainLabel(
            c.finish.isEmpty() ? c.colour : c.colour + QStringLiteral(" • ") + c.finish, header);
        chip->setObjectName(QStringLiteral("colourChip"));
        chipRow->addWidget(chip, 1);
        lines->addLayout(chipRow);
    }
    for (const QString& w : c.paintWarnings) lines->addWidget(ui::plainLabel(w, header, "error"));
    for (const QString& s : c.serviceLines) lines->addWidget(ui::plainLabel(s, header));
    if (c.priceLine) {
        auto* price = ui::plainLabel(*c.priceLine, header);
        price->setObjectName(QStringLiteral("priceLine"));
        lines->addWidget(price);
    }
    lines->addWidget(ui::plainLabel(c.acceptanceLine, header, "secondary"));
    if (c.dueLine) {
        auto* due = ui::plainLabel(*c.dueLine, header);
        due->setObjectName(QStringLiteral("dueLine"));
        QFont f = due->font();
        f.setBold(c.overdue);
        due->setFont(f);
        due->setStyleSheet(QStringLiteral("color:%1;")
                               .arg((c.overdue ? ui::theme::error : ui::theme::success).name()));
        lines->addWidget(due);
    }
    headerRow->addLayout(lines, 1);

    QLabel* badge = nullptr;
    if (c.paymentBadge) {
        badge = ui::plainLabel(*c.paymentBadge, m_body);
        badge->setObjectName(QStringLiteral("paymentBadge"));
        badge->setWordWrap(false);
        badge->setStyleSheet(QStringLiteral("color:%1;font-weight:800;")
                                 .arg((c.paid ? ui::theme::success : ui::theme::error).name()));
    }

    // Stage and actions.
    auto* actions = new QWidget(m_body);
    auto* grid = new QGridLayout(actions);
    grid->setContentsMargins(0, 0, 0, 0);
    const int columns = m_compact ? 2 : 3;
    int placed = 0;
    auto place = [&](QWidget* w) {
        grid->addWidget(w, placed / columns, placed % columns);
        ++placed;
    };
    if (m_options.dashboardMode) {
        place(ui::plainLabel(c.stageLabel, actions));
        auto* open = new QPushButton(QStringLiteral("Otwórz zlecenia"), actions);
        open->setObjectName(QStringLiteral("openOrders"));
        connect(open, &QPushButton::clicked, this, [this] {
            if (m_options.onOpenOrders) m_options.onOpenOrders();
        });
        place(open);
    } else {
        const OrderCardActions a =
            orderCardActions(data, m_order, m_options.showActions, m_compact);
        if (a.stageBadge) {
            auto* stage = ui::plainLabel(c.stageLabel, actions);
            stage->setObjectName(QStringLiteral("stageBadge"));
            place(stage);
        }
        if (a.stageChoice) {
            auto* choice = new QComboBox(actions);
            choice->setObjectName(QStringLiteral("stageChoice"));
            for (const auto s : {core::OrderStatus::accepted, core::OrderStatus::painted,
                                 core::OrderStatus::collected})
                choice->addItem(core::orderStatusLabel(s), static_cast<int>(s));
            choice->setCurrentIndex(static_cast<int>(m_order.status));
            connect(choice, &QComboBox::activated, this, [this, choice](int index) {
                const auto stage = static_cast<core::OrderStatus>(choice->itemData(index).toInt());
                choice->setCurrentIndex(static_cast<int>(m_order.status));
                if (stage != m_order.status) emit stageChosen(stage);
            });
            place(choice);
        }
        const auto button = [&](bool shown, OrderCardAction action, const QString& text) {
            if (!shown) return static_cast<QPushButton*>(nullptr);
            auto* b = actionButton(action, text, actions);
            connect(b, &QPushButton::clicked, this,
                    [this, action] { emit actionRequested(action); });
            place(b);
            return b;
        };
        button(a.edit, OrderCardAction::edit, QStringLiteral("Edytuj"));
        if (auto* qr = button(a.qrCode, OrderCardAction::qr, QStringLiteral("Kod QR")))
            qr->setToolTip(QStringLiteral("Wyświetl, wydrukuj lub udostępnij kod QR"));
        button(a.addElement, OrderCardAction::element, QStringLiteral("Dodaj element"));
        button(a.settlement, OrderCardAction::settlement, QStringLiteral("Rozliczenie i paliwo"));
        button(a.addPhoto, OrderCardAction::photo, QStringLiteral("Dodaj zdjęcie"));
        button(a.gallery, OrderCardAction::gallery, QStringLiteral("Galeria zdjęć"));
        if (auto* sms = button(a.smsButton, OrderCardAction::sms, a.smsLabel))
            sms->setEnabled(a.smsEnabled);
        button(a.payment, OrderCardAction::payment, QStringLiteral("Płatność"));
        button(a.quality, OrderCardAction::quality, QStringLiteral("Poprawka lub wada"));
        if (a.more) {
            auto* more = new QToolButton(actions);
            more->setObjectName(QStringLiteral("moreButton"));
            more->setText(QStringLiteral("Więcej"));
            more->setPopupMode(QToolButton::InstantPopup);
            auto* menu = new QMenu(more);
            for (const OrderMenuEntry& e : orderMenuEntries(data, m_order, m_compact)) {
                if (e.isDivider()) {
                    menu->addSeparator();
                    continue;
                }
                QAction* act = menu->addAction(e.label);
                act->setData(orderCardActionName(*e.action));
                act->setEnabled(e.enabled);
                const OrderCardAction action = *e.action;
                connect(act, &QAction::triggered, this,
                        [this, action] { emit actionRequested(action); });
            }
            more->setMenu(menu);
            place(more);
        }
    }

    if (m_compact) {
        auto* column = new QVBoxLayout(m_body);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(header);
        column->addWidget(actions);
        if (badge) column->addWidget(badge, 0, Qt::AlignRight);
    } else {
        auto* row = new QHBoxLayout(m_body);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(header, 1);
        auto* side = new QVBoxLayout;
        side->addWidget(actions);
        if (badge) side->addWidget(badge, 0, Qt::AlignRight);
        side->addStretch(1);
        row->addLayout(side);
    }
}

OrderCard* createOrderCard(core::AppState& state, const PlatformRegistry& platform,
                           const core::Order& order, OrderCardOptions options, QWidget* parent) {
    auto* card = new OrderCard(state, order, std::move(options), parent);
    connectOrderCard(state, platform, card);
    return card;
}

}  // namespace korvina::orders
