#pragma once

// The "Dostawcy" section: the workshop suppliers with search, category chips and one card per
// supplier. It draws workshop_suppliers.h's filter and starts stock_flows.h's flows.

#include "app/stock/stock_flows.h"
#include "app/stock/workshop_suppliers.h"

#include <QWidget>

class QVBoxLayout;

namespace korvina::ui {
class SnackBar;
}

namespace korvina::stock {

class WorkshopSuppliersScreen : public QWidget {
    Q_OBJECT
public:
    WorkshopSuppliersScreen(core::AppState& state, StockServices services,
                            QWidget* parent = nullptr);

    [[nodiscard]] ui::SnackBar* snackBar() const { return m_snack; }
    void openEditor(std::optional<core::WorkshopSupplier> supplier);
    void openContact(const QString& value, const QString& scheme);

private:
    void rebuild();
    void rebuildChips();
    [[nodiscard]] bool canManage() const;

    core::AppState& m_state;
    StockServices m_services;
    QString m_search;
    QString m_category;
    QWidget* m_chips;
    QVBoxLayout* m_cards;
    ui::SnackBar* m_snack;
};

}  // namespace korvina::stock
