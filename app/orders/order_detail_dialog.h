#pragma once

#include "app/core/records/order.h"
#include "app/orders/order_elements.h"

#include <QDialog>

#include <optional>

class QLineEdit;
class QVBoxLayout;

namespace korvina {
class PlatformRegistry;
}

namespace korvina::core {
class AppState;
}

namespace korvina::orders {

// The order's detail: client, stage, paint warnings, services, elements with their menu,
// notes and the history read from the backend.
class OrderDetailDialog : public QDialog {
    Q_OBJECT
public:
    OrderDetailDialog(core::AppState& state, const PlatformRegistry& platform, core::Order order,
                      QWidget* parent = nullptr);

private:
    void loadHistory();

    core::AppState& m_state;
    core::Order m_order;
    QVBoxLayout* m_history = nullptr;
};

// "Dodaj element do <number>" / "Edytuj element": name, pieces, area and colour.
class OrderElementDialog : public QDialog {
    Q_OBJECT
public:
    OrderElementDialog(const core::Order& order, const std::optional<core::OrderItem>& element,
                       QWidget* parent = nullptr);
    [[nodiscard]] OrderElementForm form() const;

signals:
    void saveRequested();

private:
    QLineEdit* m_name;
    QLineEdit* m_quantity;
    QLineEdit* m_area;
    QLineEdit* m_colour;
};

void showOrderDetailSheet(core::AppState& state, const PlatformRegistry& platform, QWidget* anchor,
                          const core::Order& order);
// The element form for a new element (none given) or the given one, and its save.
void showOrderElementForm(core::AppState& state, QWidget* anchor, const core::Order& order,
                          const std::optional<core::OrderItem>& element);

}  // namespace korvina::orders
