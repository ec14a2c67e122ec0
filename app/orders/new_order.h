#pragma once

#include "app/orders/order_pricing_edit.h"
#include "app/orders/order_writes.h"

#include <QDateTime>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>

namespace korvina::core {
class AppState;
}

namespace korvina::orders {

inline constexpr auto kNewOrderIncomplete = "Uzupełnij wymagane dane zlecenia.";
inline constexpr auto kColourToBeAgreed = "Kolor do ustalenia";

// What the new-order form holds when "Przyjmij" is pressed: the element and, as in the price
// editor, the customer, due date, notes, processes, prices and powders.
struct NewOrderForm {
    OrderPricingForm pricing;
    QString itemName;
    QString quantity;
    QString area;
    QString colour;
};

// The first failed check's text, or nothing: the element's name, pieces and area first, then
// the checks of the price editor.
[[nodiscard]] std::optional<QString> checkNewOrderForm(const NewOrderForm& form);

// The order the form describes, without a number: accepted now, its gross revenue, planned
// powders and their cost. AppError with the powder-kind text for a powder of the wrong kind.
[[nodiscard]] core::Order newOrderFromForm(const NewOrderForm& form, const QString& id,
                                           const QDateTime& now, const QString& acceptedByName,
                                           const core::RecordList<core::Powder>& powders,
                                           double powderKgPerM2);

// "Przyjmij": checks the form (AppError with its text), builds the order and stores it with
// createOrder, which numbers it.
QCoro::Task<CreatedOrder> saveNewOrderFromDialog(core::AppState& state, NewOrderForm form,
                                                 QString acceptedByName);

// The form's message for a failed save: a rule's own text, the backend's refusal after
// "Baza nie przyjęła zlecenia: ", or the connection text. Logs the failure.
[[nodiscard]] QString newOrderFailureText(const std::exception_ptr& error);

}  // namespace korvina::orders
