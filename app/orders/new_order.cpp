#include "app/orders/new_order.h"

#include "app/base/uuid.h"
#include "app/core/app_state.h"
#include "app/core/backend/backend_error.h"
#include "app/core/typed_numbers.h"
#include "app/platform/app_error.h"
#include "app/platform/clock.h"
#include "app/platform/diagnostic_log.h"

namespace korvina::orders {

std::optional<QString> checkNewOrderForm(const NewOrderForm& form) {
    if (form.itemName.trimmed().isEmpty() || core::readWholeInput(form.quantity) <= 0 ||
        core::readDecimalInput(form.area) <= 0) {
        return QString::fromUtf8(kNewOrderIncomplete);
    }
    return checkOrderPricingForm(form.pricing);
}

core::Order newOrderFromForm(const NewOrderForm& form, const QString& id, const QDateTime& now,
                             const QString& acceptedByName,
                             const core::RecordList<core::Powder>& powders, double powderKgPerM2) {
    core::Order base;
    base.id = id;
    base.itemName = form.itemName.trimmed();
    base.quantity = core::readWholeInput(form.quantity);
    base.areaM2 = core::readDecimalInput(form.area);
    const QString colour = form.colour.trimmed();
    base.ralColor = colour.isEmpty() ? QString::fromUtf8(kColourToBeAgreed) : colour;
    base.receivedAt = now;
    base.acceptedByName = acceptedByName;
    // The editor's rules price a new order as well: it starts with no powder and no cost.
    // Hidden price fields keep their starting values (the customer's rate): they price it.
    OrderPricingForm pricing = form.pricing;
    pricing.pricesHidden = false;
    core::Order order = editedOrderPricing(base, pricing, powders, powderKgPerM2, false);
    order.notes = form.pricing.notes.trimmed();
    return order;
}

QCoro::Task<CreatedOrder> saveNewOrderFromDialog(core::AppState& state, NewOrderForm form,
                                                 QString acceptedByName) {
    if (auto invalid = checkNewOrderForm(form)) throw AppError(*invalid);
    core::Order order =
        newOrderFromForm(form, base::generateUuidV4(), state.clock().now(), acceptedByName,
                         state.data().powders, state.company().powderKgPerM2);
    QCoro::Task<CreatedOrder> create = createOrder(state, order);
    co_return co_await std::move(create);
}

QString newOrderFailureText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const AppError& e) {
        logDiagnostic(QStringLiteral("Nie udało się zapisać zlecenia: ") + e.userMessage());
        return e.userMessage();
    } catch (const core::backend::BackendError& e) {
        logDiagnostic(QStringLiteral("Nie udało się zapisać zlecenia: ") +
                      QString::fromUtf8(e.what()));
        if (e.kind() == core::backend::ErrorKind::Answered &&
            e.service() == core::backend::Service::Rest) {
            return QStringLiteral("Baza nie przyjęła zlecenia: ") + e.message();
        }
    } catch (const std::exception& e) {
        logDiagnostic(QStringLiteral("Nie udało się zapisać zlecenia: ") +
                      QString::fromUtf8(e.what()));
    } catch (...) {
        logDiagnostic(QStringLiteral("Nie udało się zapisać zlecenia: nieznany błąd"));
    }
    return QStringLiteral("Nie udało się zapisać zlecenia. Sprawdź połączenie i spróbuj ponownie.");
}

}  // namespace korvina::orders
