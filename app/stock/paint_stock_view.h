#pragma once

// What the paint stock screen computes: its filters, the category chips, the tiles of the
// powders and the cards of the paint suppliers. The screen only draws these.

#include "app/core/records/paint_supplier.h"
#include "app/core/records/powder.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace korvina::stock {

// The screen's filters; a new screen starts with "all" and nothing else.
struct StockFilters {
    QString searchText;
    QString category = QStringLiteral("all");  // "all", "topcoat", "primer", "low"
    QString finishFilter;                      // empty: any finish
    QString supplierFilter;                    // empty: any; "unassigned"; else a supplier id
    bool moreFiltersOpen = false;
    QString kgFrom, kgTo, priceFrom, priceTo;
};

inline const QString kUnassignedSupplier = QStringLiteral("unassigned");
inline const QString kNoSupplierName = QStringLiteral("Bez przypisanego dostawcy");

// Trimmed, "," read as "."; none for a text that is no number.
[[nodiscard]] std::optional<double> parseOptionalDecimal(const QString& text);

// Without the price right the price range is neither shown nor applied.
[[nodiscard]] bool powderMatchesStockFilters(const core::Powder& powder,
                                             const StockFilters& filters, bool canViewPrices);
[[nodiscard]] core::RecordList<core::Powder> filteredStockPowders(
    const core::RecordList<core::Powder>& powders, const StockFilters& filters, bool canViewPrices);
// The search text and the category do not count.
[[nodiscard]] bool stockFiltersActive(const StockFilters& filters, bool canViewPrices);
// "Wyczyść": the finish, supplier and ranges; search and category stay.
void clearStockFilters(StockFilters& filters);

[[nodiscard]] QString powderSupplierName(const core::Powder& powder,
                                         const core::RecordList<core::PaintSupplier>& suppliers);

struct StockCategoryChip {
    QString category;
    QString label;  // "Wszystkie (3)"
};
// Counted over all powders.
[[nodiscard]] QList<StockCategoryChip> stockCategoryChips(
    const core::RecordList<core::Powder>& powders);

// The finishes of all powders, empty ones dropped, each once, by character codes.
[[nodiscard]] QStringList stockFinishChoices(const core::RecordList<core::Powder>& powders);

struct StockChoice {
    QString value;
    QString label;
};
// "Wszyscy dostawcy", "Bez przypisanego dostawcy", then the suppliers in list order.
[[nodiscard]] QList<StockChoice> stockSupplierChoices(
    const core::RecordList<core::PaintSupplier>& suppliers);

// "Filtry aktywne" or "Więcej filtrów".
[[nodiscard]] QString moreFiltersLabel(bool active);
// "Wyniki: <shown> z <all>".
[[nodiscard]] QString stockResultsLine(int shown, int all);

inline const QString kStockBarBlue = QStringLiteral("#1656E8");
inline const QString kStockWarning = QStringLiteral("#B32045");

// One powder tile as drawn.
struct PowderTile {
    core::Powder powder;
    QString kindLabel;  // "Farba podkładowa" / "Farba nawierzchniowa"
    QString nameLine;   // name • finish
    QString supplierLine;
    std::optional<QString> priceLine;  // only with the price right
    bool low = false;
    double barValue = 0;
    QString barColour;
    QString quantityLine;
};
[[nodiscard]] PowderTile powderTile(const core::Powder& powder,
                                    const core::RecordList<core::PaintSupplier>& suppliers,
                                    bool canViewPrices);

// One paint-supplier card as drawn.
struct PaintSupplierCard {
    core::PaintSupplier supplier;
    std::optional<QString> contactLine;
    std::optional<QString> phoneLine;  // "tel. …"
    bool emailOrder = false;           // "Zamów przez e-mail" shows
};
[[nodiscard]] PaintSupplierCard paintSupplierCard(const core::PaintSupplier& supplier);

// 330 wide, the window width less 32 under 390; the supplier card 350, under 410.
[[nodiscard]] int powderTileWidth(int windowWidth);
[[nodiscard]] int paintSupplierCardWidth(int windowWidth);

struct PowderMenuEntry {
    QString key;
    QString label;
};
// "order", "delivery", "correction", "history", "edit", "delete", in this order.
[[nodiscard]] const QList<PowderMenuEntry>& powderMenuEntries();

// The deletion question's text: ralColor • name.
[[nodiscard]] QString powderDeleteQuestion(const core::Powder& powder);

}  // namespace korvina::stock
