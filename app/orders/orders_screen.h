#pragma once

#include "app/core/app_data.h"
#include "app/orders/order_list_model.h"
#include "app/platform/clock.h"

#include <QDate>
#include <QHash>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <memory>

class QButtonGroup;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace korvina {
class PlatformRegistry;
}

namespace korvina::ui {
class EmptyStateCard;
}

namespace korvina::core {
class AppState;
}

namespace korvina::orders {

class OrderCard;

// The screen of "Zlecenia" (customer orders) and "Produkcja własna" (internal orders): search,
// date chips, stage and colour filters, the summary and the orders as cards, fifty at a time.
// Only the shown page has cards; a card whose order did not change is kept as it is.
class OrdersScreen : public QWidget {
    Q_OBJECT
public:
    OrdersScreen(core::AppState& state, const PlatformRegistry& platform, bool internalMode,
                 QWidget* parent = nullptr);

    [[nodiscard]] const OrderListModel& model() const { return m_model; }
    [[nodiscard]] QList<OrderCard*> cards() const;
    // "Terminy i odbiory" (customer orders only): the section puts it into its action row.
    [[nodiscard]] QPushButton* attentionButton() const { return m_attention; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeFilters();
    void refreshFromState();
    void showModel();
    void showCards();
    void showAttention();
    // The program's calendar day; the screen goes over to the next one at midnight.
    [[nodiscard]] QDate today() const;
    void armMidnight();

    core::AppState& m_state;
    const PlatformRegistry& m_platform;
    OrderListModel m_model;

    QWidget* m_list = nullptr;
    ui::EmptyStateCard* m_empty = nullptr;
    // The action row that holds it may go before the screen does.
    QPointer<QPushButton> m_attention;
    QLineEdit* m_search = nullptr;
    QButtonGroup* m_chips = nullptr;
    QComboBox* m_stage = nullptr;
    QComboBox* m_colour = nullptr;
    QGridLayout* m_filters = nullptr;
    QLabel* m_stageLabel = nullptr;
    QLabel* m_colourLabel = nullptr;
    bool m_filtersSideBySide = true;
    QLabel* m_summary = nullptr;
    QLabel* m_noMatch = nullptr;
    QVBoxLayout* m_cardColumn = nullptr;
    QPushButton* m_more = nullptr;
    QHash<QString, OrderCard*> m_cards;
    core::OrderCardInputs m_cardInputs;
    QDate m_day;
    std::unique_ptr<Timer> m_midnight;
};

// The section screen (the shell's frame around OrdersScreen).
[[nodiscard]] QWidget* createOrdersSectionScreen(core::AppState& state,
                                                 const PlatformRegistry& platform,
                                                 bool internalMode, QWidget* parent);

}  // namespace korvina::orders
