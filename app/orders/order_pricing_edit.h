#pragma once

#include "app/base/json.h"
#include "app/core/app_data.h"
#include "app/core/records/billing_mode.h"
#include "app/core/records/order.h"
#include "app/core/records/powder.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace korvina::core {
class AppState;
}

namespace korvina::orders {

// The price and process editor's values while it is open. Numbers are the texts typed.
struct OrderPricingForm {
    QString customerId;
    // None keeps the order without a due date; a picked day sets one.
    std::optional<QDateTime> dueAt;
    QString notes;
    bool surfacePreparation = false;
    core::BillingMode surfacePreparationMode = core::BillingMode::perM2;
    QString surfacePreparationRate;
    QString surfacePreparationHours;
    bool sandblasting = false;
    core::BillingMode sandblastingMode = core::BillingMode::perM2;
    QString sandblastingRate;
    QString sandblastingHours;
    bool primer = false;
    core::BillingMode primerMode = core::BillingMode::perM2;
    QString primerPrice;
    std::optional<QString> primerPowderId;
    std::optional<QString> topCoatPowderId;
    bool addVat = false;
    core::BillingMode paintingMode = core::BillingMode::perM2;
    QString paintingPrice;
    // A member without the price right sees no price field: the order keeps its stored prices
    // and only the hours of an hourly service are asked for.
    bool pricesHidden = false;

    friend bool operator==(const OrderPricingForm&, const OrderPricingForm&) = default;
};

// The editor filled from the order: every number with two decimals, empty when 0; a powder
// only when it is in stock and of the slot's kind.
[[nodiscard]] OrderPricingForm orderPricingFormFor(const core::Order& order,
                                                   const core::RecordList<core::Powder>& powders);

// The due-date picker: from the order's received day to now + 730 days, opening on the form's
// due date, or on today without one.
struct DayRange {
    QDate first;
    QDate last;
    QDate initial;
};
[[nodiscard]] DayRange orderDueDateRange(const core::Order& order, const OrderPricingForm& form,
                                         const QDateTime& now);

// The first failed check's text, or nothing.
[[nodiscard]] std::optional<QString> checkOrderPricingForm(const OrderPricingForm& form);

// The edited order: prices, processes, gross revenue and, unless `keepPowders`, the planned
// powders with their reservations and the powder cost moved by the change. Raises AppError
// with the powder-kind text for a top coat or primer of the wrong kind or not in stock.
[[nodiscard]] core::Order editedOrderPricing(const core::Order& order, const OrderPricingForm& form,
                                             const core::RecordList<core::Powder>& powders,
                                             double powderKgPerM2, bool keepPowders);

// An order whose painting is booked or that left "accepted": its powder is used or given back,
// so an edit leaves reservations and powder cost alone.
[[nodiscard]] bool orderPowdersSettled(const core::AppData& data, const core::Order& order);

// The patch of an edit: the 22 price and process columns, and `powder_cost` when it changed.
[[nodiscard]] json::object pricingChanges(const core::Order& edited, bool withPowderCost);

// Checks the form (message shown, nothing sent) and saves as a guarded task: sends the patch,
// moves the primer and top-coat reservations that changed, replaces the order and saves. The
// message, or nothing on success.
QCoro::Task<std::optional<QString>> saveOrderPricing(core::AppState& state, core::Order order,
                                                     OrderPricingForm form);

}  // namespace korvina::orders
