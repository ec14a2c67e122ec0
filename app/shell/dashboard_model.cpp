#include "app/shell/dashboard_model.h"

#include "app/core/permissions.h"
#include "app/shell/navigation.h"

#include <algorithm>
#include <cmath>

namespace korvina::shell {

namespace {

bool filled(const QString& text) {
    return !text.trimmed().isEmpty();
}

// One decimal with "." as the order screens write it; a sum that rounds to zero shows "0.0".
QString oneDecimal(double value) {
    const QString text = QString::number(value, 'f', 1);
    return text == QLatin1String("-0.0") ? QStringLiteral("0.0") : text;
}

}  // namespace

QList<SetupStep> setupSteps(const core::AppData& data) {
    const core::CompanySettings& c = data.company;
    const bool profile = filled(c.companyName.value_or(QString())) && filled(c.taxId) &&
                         filled(c.address) && (filled(c.phone) || filled(c.email));
    return {
        {QStringLiteral("Uzupełnij dane lakierni"),
         QStringLiteral("Nazwa, NIP, adres oraz dane kontaktowe"), profile, SectionId::Account},
        {QStringLiteral("Dodaj pierwszego klienta"),
         QStringLiteral("Kartoteka firmy potrzebna do utworzenia zlecenia"),
         !data.customers.isEmpty(), SectionId::Customers},
        {QStringLiteral("Dodaj farbę do magazynu"),
         QStringLiteral("Kolor, dostawca, ilość i cena zakupu"), !data.powders.isEmpty(),
         SectionId::Paints},
        {QStringLiteral("Ustaw koszt paliwa i zużycie farby"),
         QStringLiteral("Paliwo / energia oraz zużycie proszku na 1 m²"), c.fuelCostPerM2 > 0,
         SectionId::Account},
        {QStringLiteral("Przyjmij pierwsze zlecenie"),
         QStringLiteral("Sprawdź cały przebieg od przyjęcia do wydania"), !data.orders.isEmpty(),
         SectionId::Orders},
    };
}

SetupChecklistSummary summarizeSetupSteps(const QList<SetupStep>& steps) {
    SetupChecklistSummary s;
    s.total = static_cast<int>(steps.size());
    for (const SetupStep& step : steps)
        if (step.done) ++s.done;
    s.allDone = s.done == s.total;
    s.heading = s.allDone ? QStringLiteral("Lakiernia gotowa do pracy")
                          : QStringLiteral("Dokończ konfigurację lakierni");
    s.progressLine = QStringLiteral("%1 z %2 kroków zakończonych").arg(s.done).arg(s.total);
    s.progress = s.total > 0 ? static_cast<double>(s.done) / s.total : 0.0;
    s.startsUnfolded = !s.allDone;
    return s;
}

bool dashboardShowsOwnerCards(const core::MemberPermissions& member) {
    return core::isOwner(member);
}

QString dashboardGreeting(int windowWidth, const std::optional<QString>& companyName) {
    const QString name = companyName.value_or(QString()).trimmed();
    if (windowWidth >= kDashboardGreetingMinWidth && !name.isEmpty())
        return QStringLiteral("Dzień dobry, ") + name + QStringLiteral("!");
    return QStringLiteral("Dzień dobry!");
}

bool isLowPowderStock(const core::Powder& powder) {
    if (!std::isfinite(powder.quantityKg) || !std::isfinite(powder.minimumKg)) return false;
    return powder.quantityKg <= powder.minimumKg;
}

QList<StatTile> dashboardCounters(const core::RecordList<core::Order>& orders,
                                  const core::RecordList<core::Powder>& powders) {
    int active = 0;
    int ready = 0;
    double areaToPaint = 0;
    int piecesToPaint = 0;
    double areaPainted = 0;
    int piecesPainted = 0;
    for (const core::Order& o : orders) {
        if (o.status != core::OrderStatus::collected) ++active;
        if (o.status == core::OrderStatus::painted) ++ready;
        if (o.status == core::OrderStatus::accepted) {
            areaToPaint += o.areaM2;
            piecesToPaint += o.quantity;
        } else {
            areaPainted += o.areaM2;
            piecesPainted += o.quantity;
        }
    }
    int low = 0;
    for (const core::Powder& p : powders)
        if (isLowPowderStock(p)) ++low;

    const auto area = [](double m2) { return oneDecimal(m2) + QStringLiteral(" m²"); };
    const auto pieces = [](int n) { return QString::number(n) + QStringLiteral(" szt."); };
    return {
        {StatTileKind::ActiveOrders, QString::number(active), QStringLiteral("Aktywne zlecenia")},
        {StatTileKind::ReadyForPickup, QString::number(ready), QStringLiteral("Gotowe do odbioru")},
        {StatTileKind::AreaToPaint, area(areaToPaint), QStringLiteral("Do pomalowania • przyjęte")},
        {StatTileKind::PiecesToPaint, pieces(piecesToPaint),
         QStringLiteral("Do pomalowania • sztuki")},
        {StatTileKind::AreaPainted, area(areaPainted), QStringLiteral("Pomalowane • łącznie")},
        {StatTileKind::PiecesPainted, pieces(piecesPainted), QStringLiteral("Pomalowane • sztuki")},
        {StatTileKind::LowPowders, QString::number(low), QStringLiteral("Niski stan farby")},
    };
}

int statTilesPerRow(int availableWidth) {
    if (availableWidth >= 500) return std::max(1, availableWidth / 230);
    if (availableWidth >= 340) return 2;
    return 1;
}

int statTileWidth(int availableWidth, int perRow) {
    if (perRow <= 0) return availableWidth;
    return std::max(0, (availableWidth - kStatTileSpacing * (perRow - 1)) / perRow);
}

core::RecordList<core::Order> recentDashboardOrders(const core::RecordList<core::Order>& orders) {
    return orders.mid(0, kRecentDashboardOrders);
}

}  // namespace korvina::shell
