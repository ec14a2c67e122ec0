#pragma once

// The "Farby i dostawcy" section: powder tiles with filters and the paint-supplier cards. It
// draws paint_stock_view.h's models and starts stock_flows.h's flows.

#include "app/stock/paint_stock_view.h"
#include "app/stock/stock_flows.h"

#include <QWidget>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace korvina::ui {
class SnackBar;
}

namespace korvina::stock {

class PaintStockScreen : public QWidget {
    Q_OBJECT
public:
    PaintStockScreen(core::AppState& state, StockServices services, QWidget* parent = nullptr);

    [[nodiscard]] const StockFilters& filters() const { return m_filters; }
    [[nodiscard]] ui::SnackBar* snackBar() const { return m_snack; }

    // What the header, the tile menu and the supplier cards start.
    void runPowderMenuAction(const QString& key, const core::Powder& powder);
    void addPowder();
    void addSupplier();
    void importInvoice();
    void orderFromSupplier(const core::PaintSupplier& supplier, bool byEmail);
    void editSupplier(const core::PaintSupplier& supplier);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void rebuildFilters();
    void rebuildTiles();
    void rebuildSuppliers();
    [[nodiscard]] bool canManage() const;
    [[nodiscard]] bool canViewPrices() const;

    core::AppState& m_state;
    StockServices m_services;
    StockFilters m_filters;
    QWidget* m_chips;
    QPushButton* m_toggle;
    QPushButton* m_clear;
    QWidget* m_filterCard;
    QVBoxLayout* m_filterLayout;
    QWidget* m_tiles;
    QPushButton* m_suppliersToggle;
    QWidget* m_suppliers;
    ui::SnackBar* m_snack;
    int m_tileWidth = 330;
    int m_cardWidth = 350;
};

}  // namespace korvina::stock
