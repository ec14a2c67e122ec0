#include "app/stock/paint_stock_view.h"

#include "app/stock/powder_stock.h"
#include "app/stock/stock_numbers.h"

#include <algorithm>

namespace korvina::stock {

namespace {

const QString kBullet = QStringLiteral(" • ");

bool inRange(double value, const QString& from, const QString& to) {
    const std::optional<double> low = parseOptionalDecimal(from);
    const std::optional<double> high = parseOptionalDecimal(to);
    return (!low || value >= *low) && (!high || value <= *high);
}

bool notBlank(const QString& text) {
    return !text.trimmed().isEmpty();
}

}  // namespace

std::optional<double> parseOptionalDecimal(const QString& text) {
    return parseDecimalText(text);
}

bool powderMatchesStockFilters(const core::Powder& p, const StockFilters& f, bool canViewPrices) {
    if (f.supplierFilter == kUnassignedSupplier) {
        if (p.supplierId) return false;
    } else if (!f.supplierFilter.isEmpty() && p.supplierId != f.supplierFilter) {
        return false;
    }
    if (f.category == QLatin1String("topcoat")) {
        if (p.isPrimer) return false;
    } else if (f.category == QLatin1String("primer")) {
        if (!p.isPrimer) return false;
    } else if (f.category == QLatin1String("low")) {
        if (!isLowStock(p)) return false;
    } else if (f.category != QLatin1String("all")) {
        return false;
    }
    if (!f.finishFilter.isEmpty() && p.finish != f.finishFilter) return false;
    if (!inRange(p.quantityKg, f.kgFrom, f.kgTo)) return false;
    if (canViewPrices && !inRange(p.unitCost, f.priceFrom, f.priceTo)) return false;
    const QString haystack =
        (p.ralColor + QLatin1Char(' ') + p.name + QLatin1Char(' ') + p.finish).toLower();
    return haystack.contains(f.searchText.trimmed().toLower());
}

core::RecordList<core::Powder> filteredStockPowders(const core::RecordList<core::Powder>& powders,
                                                    const StockFilters& filters,
                                                    bool canViewPrices) {
    core::RecordList<core::Powder> shown;
    for (const core::Powder& p : powders)
        if (powderMatchesStockFilters(p, filters, canViewPrices)) shown.append(p);
    return shown;
}

bool stockFiltersActive(const StockFilters& f, bool canViewPrices) {
    return !f.finishFilter.isEmpty() || !f.supplierFilter.isEmpty() || notBlank(f.kgFrom) ||
           notBlank(f.kgTo) || (canViewPrices && (notBlank(f.priceFrom) || notBlank(f.priceTo)));
}

void clearStockFilters(StockFilters& f) {
    f.finishFilter.clear();
    f.supplierFilter.clear();
    f.kgFrom.clear();
    f.kgTo.clear();
    f.priceFrom.clear();
    f.priceTo.clear();
}

QString powderSupplierName(const core::Powder& powder,
                           const core::RecordList<core::PaintSupplier>& suppliers) {
    if (!powder.supplierId) return kNoSupplierName;
    for (const core::PaintSupplier& s : suppliers)
        if (s.id == *powder.supplierId) return s.name;
    return kNoSupplierName;
}

QList<StockCategoryChip> stockCategoryChips(const core::RecordList<core::Powder>& powders) {
    const auto count = [&](auto pass) {
        return QString::number(std::count_if(powders.begin(), powders.end(), pass));
    };
    const auto all = [](const core::Powder&) { return true; };
    const auto topcoat = [](const core::Powder& p) { return !p.isPrimer; };
    const auto primer = [](const core::Powder& p) { return p.isPrimer; };
    const auto low = [](const core::Powder& p) { return isLowStock(p); };
    return {
        {QStringLiteral("all"), QStringLiteral("Wszystkie (") + count(all) + QLatin1Char(')')},
        {QStringLiteral("topcoat"),
         QStringLiteral("Nawierzchniowe (") + count(topcoat) + QLatin1Char(')')},
        {QStringLiteral("primer"),
         QStringLiteral("Podkładowe (") + count(primer) + QLatin1Char(')')},
        {QStringLiteral("low"), QStringLiteral("Niski stan (") + count(low) + QLatin1Char(')')}};
}

QStringList stockFinishChoices(const core::RecordList<core::Powder>& powders) {
    QStringList finishes;
    for (const core::Powder& p : powders)
        if (!p.finish.isEmpty() && !finishes.contains(p.finish)) finishes.append(p.finish);
    std::sort(finishes.begin(), finishes.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseSensitive) < 0;
    });
    return finishes;
}

QList<StockChoice> stockSupplierChoices(const core::RecordList<core::PaintSupplier>& suppliers) {
    QList<StockChoice> choices{{QString(), QStringLiteral("Wszyscy dostawcy")},
                               {kUnassignedSupplier, kNoSupplierName}};
    for (const core::PaintSupplier& s : suppliers) choices.append({s.id, s.name});
    return choices;
}

QString moreFiltersLabel(bool active) {
    return active ? QStringLiteral("Filtry aktywne") : QStringLiteral("Więcej filtrów");
}

QString stockResultsLine(int shown, int all) {
    return QStringLiteral("Wyniki: %1 z %2").arg(shown).arg(all);
}

PowderTile powderTile(const core::Powder& p, const core::RecordList<core::PaintSupplier>& suppliers,
                      bool canViewPrices) {
    PowderTile t;
    t.powder = p;
    t.kindLabel =
        p.isPrimer ? QStringLiteral("Farba podkładowa") : QStringLiteral("Farba nawierzchniowa");
    t.nameLine = p.name + kBullet + p.finish;
    t.supplierLine = QStringLiteral("Dostawca: ") + powderSupplierName(p, suppliers);
    if (canViewPrices)
        t.priceLine = QStringLiteral("Średnia cena zakupu: ") + formatFixed(p.unitCost, 2) +
                      QStringLiteral(" zł/kg");
    t.low = isLowStock(p);
    t.barValue = stockBarValue(p);
    t.barColour = p.quantityKg > p.minimumKg ? kStockBarBlue : kStockWarning;
    t.quantityLine = formatFixed(p.quantityKg, 1) + QStringLiteral(" kg dostępne • minimum ") +
                     formatFixed(p.minimumKg, 1) + QStringLiteral(" kg");
    return t;
}

PaintSupplierCard paintSupplierCard(const core::PaintSupplier& s) {
    PaintSupplierCard c;
    c.supplier = s;
    if (!s.contactPerson.isEmpty()) c.contactLine = s.contactPerson;
    if (!s.phone.isEmpty()) c.phoneLine = QStringLiteral("tel. ") + s.phone;
    c.emailOrder = notBlank(s.email);
    return c;
}

int powderTileWidth(int windowWidth) {
    return windowWidth < 390 ? windowWidth - 32 : 330;
}
int paintSupplierCardWidth(int windowWidth) {
    return windowWidth < 410 ? windowWidth - 32 : 350;
}

const QList<PowderMenuEntry>& powderMenuEntries() {
    static const QList<PowderMenuEntry> entries{
        {QStringLiteral("order"), QStringLiteral("Zamów u dostawcy")},
        {QStringLiteral("delivery"), QStringLiteral("Dodaj dostawę")},
        {QStringLiteral("correction"), QStringLiteral("Korekta lub strata")},
        {QStringLiteral("history"), QStringLiteral("Historia magazynu")},
        {QStringLiteral("edit"), QStringLiteral("Edytuj dane")},
        {QStringLiteral("delete"), QStringLiteral("Usuń farbę")}};
    return entries;
}

QString powderDeleteQuestion(const core::Powder& powder) {
    return powder.ralColor + kBullet + powder.name;
}

}  // namespace korvina::stock
