#include "app/stock/powder_stock.h"

#include "app/stock/stock_gate.h"

#include "app/base/uuid.h"
#include "app/core/app_state.h"
#include "app/core/app_state_task.h"
#include "app/core/backend/backend_client.h"
#include "app/core/data_file.h"
#include "app/core/records/order_status.h"
#include "app/platform/app_error.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace korvina::stock {

namespace {

constexpr std::array<const char*, 4> kClientKinds{"delivery", "return", "correction", "loss"};

bool isClientKind(const QString& kind) {
    return std::any_of(kClientKinds.begin(), kClientKinds.end(),
                       [&](const char* k) { return kind == QLatin1String(k); });
}

core::Powder currentPowder(const core::AppState& state, const core::Powder& given) {
    return core::findPowderById(state.data().powders, given.id).value_or(given);
}

// Replaces the powder with the id at its position by `edit` of it; nothing when it is gone.
void changeStoredPowder(core::AppState& state, const QString& id,
                        const std::function<void(core::Powder&)>& edit, bool sort) {
    state.change([&](core::AppData& d) {
        const qsizetype at =
            d.powders.indexWhere([&](const core::Powder& p) { return p.id == id; });
        if (at >= 0) edit(d.powders[at]);
        if (sort) core::sortPowdersByRalColor(d.powders);
    });
}

QCoro::Task<void> saveState(core::AppState& state) {
    QCoro::Task<void> save = core::saveAppStateToDataFile(state);
    co_await std::move(save);
}

QCoro::Task<void> sendMovement(core::AppState& state, QString kind, QString note,
                               core::Powder powder, double deltaKg) {
    const core::Powder current = currentPowder(state, powder);
    const bool wrongSign =
        ((kind == QLatin1String("delivery") || kind == QLatin1String("return")) && deltaKg < 0) ||
        (kind == QLatin1String("loss") && deltaKg > 0);
    if (!std::isfinite(deltaKg) || deltaKg == 0 || !isClientKind(kind) || wrongSign ||
        current.quantityKg + deltaKg < 0)
        throw AppError(kInvalidMovementMessage, QStringLiteral("movement refused locally"));

    const std::optional<QString>& company = state.company().companyId;
    json::object params{
        {"operation_id", base::toJsonString(base::generateUuidV4())},
        {"target_company_id",
         company ? json::value(base::toJsonString(*company)) : json::value(nullptr)},
        {"target_powder_id", base::toJsonString(powder.id)},
        {"delta_kg", deltaKg},
        {"movement_kind", base::toJsonString(kind)},
        {"movement_note", base::toJsonString(note)},
    };
    QCoro::Task<bool> sent =
        sendOrQueue(state, QStringLiteral("adjust_powder_stock_once"), std::move(params));
    co_await std::move(sent);
    // Looked up again: the list may have changed while the call ran.
    changeStoredPowder(
        state, powder.id, [&](core::Powder& p) { p.quantityKg += deltaKg; }, false);
}

QCoro::Task<void> storeNewPowder(core::AppState& state, core::Powder powder) {
    if (!state.member().canViewPrices) powder.unitCost = 0;
    return sendThenApply(
        state, QStringLiteral("upsert"),
        upsertPayload("powders", powderToBackendRow(state, powder)), [powder](core::AppData& d) {
            d.powders.removeIf([&](const core::Powder& p) { return p.id == powder.id; });
            d.powders.append(powder);
            core::sortPowdersByRalColor(d.powders);
        });
}

QCoro::Task<void> storeChangedPowder(core::AppState& state, core::Powder powder,
                                     double shownQuantityKg) {
    const double delta = powder.quantityKg - shownQuantityKg;
    const bool stockChanged = std::isfinite(delta) && std::abs(delta) > 1e-9;
    if (!std::isfinite(powder.quantityKg) || powder.quantityKg < 0)
        throw AppError(kInvalidMovementMessage, QStringLiteral("edited stock not a number"));
    if (stockChanged && currentPowder(state, powder).quantityKg + delta < 0)
        throw AppError(kInvalidMovementMessage, QStringLiteral("correction below zero"));

    QCoro::Task<bool> sent =
        sendOrQueue(state, QStringLiteral("upsert"),
                    upsertPayload("powders", storedPowderBackendRow(state, powder)));
    co_await std::move(sent);
    changeStoredPowder(
        state, powder.id,
        [&](core::Powder& p) {
            const double quantity = p.quantityKg;
            const double cost = p.unitCost;
            p = powder;
            p.quantityKg = quantity;
            p.unitCost = cost;
        },
        true);
    if (stockChanged) {
        QCoro::Task<void> movement =
            sendMovement(state, QStringLiteral("correction"), kEditCorrectionNote, powder, delta);
        co_await std::move(movement);
    }
    QCoro::Task<void> saved = saveState(state);
    co_await std::move(saved);
}

QCoro::Task<void> removePowder(core::AppState& state, core::Powder powder) {
    const QString id = powder.id;
    return sendThenApply(state, QStringLiteral("delete"), deletePayload("powders", id),
                         [id](core::AppData& d) {
                             d.powders.removeIf([&](const core::Powder& p) { return p.id == id; });
                         });
}

QCoro::Task<void> movePowderStock(core::AppState& state, QString kind, QString note,
                                  core::Powder powder, double deltaKg) {
    QCoro::Task<void> movement = sendMovement(state, kind, note, powder, deltaKg);
    co_await std::move(movement);
    QCoro::Task<void> saved = saveState(state);
    co_await std::move(saved);
}

QCoro::Task<void> bookPurchase(core::AppState& state, core::Powder powder, double deliveredKg,
                               double unitCost, QString supplierName, QString invoiceNumber,
                               QString sourceFileName) {
    const bool withPrice = state.member().canViewPrices;
    if (!std::isfinite(deliveredKg) || deliveredKg <= 0 ||
        (withPrice && (!std::isfinite(unitCost) || unitCost < 0)))
        throw AppError(kInvalidPurchaseMessage, QStringLiteral("purchase refused locally"));
    json::object params{
        {"operation_id", base::toJsonString(base::generateUuidV4())},
        {"target_company_id", base::toJsonString(requireCompanyId(state))},
        {"target_powder_id", base::toJsonString(powder.id)},
        {"delivered_quantity_kg", deliveredKg},
    };
    // A member who may not see prices sends none; the backend keeps the average.
    if (withPrice) params["purchase_unit_cost"] = unitCost;
    params["supplier_name"] = base::toJsonString(supplierName.trimmed());
    params["invoice_number"] = base::toJsonString(invoiceNumber.trimmed());
    params["source_filename"] = base::toJsonString(sourceFileName.trimmed());
    QCoro::Task<bool> sent =
        sendOrQueue(state, QStringLiteral("record_powder_purchase"), std::move(params));
    co_await std::move(sent);
    changeStoredPowder(
        state, powder.id,
        [&](core::Powder& p) {
            const double q = p.quantityKg;
            if (withPrice) {
                const double total = q + deliveredKg;
                p.unitCost =
                    total == 0 ? unitCost : (q * p.unitCost + deliveredKg * unitCost) / total;
            }
            p.quantityKg = q + deliveredKg;
        },
        false);
    QCoro::Task<void> saved = saveState(state);
    co_await std::move(saved);
}

}  // namespace

json::object powderToBackendRow(const core::AppState& state, const core::Powder& powder) {
    json::object row = core::powderToRow(powder, requireCompanyId(state));
    if (!state.member().canViewPrices) row.erase("unit_cost");
    return row;
}

json::object storedPowderBackendRow(const core::AppState& state, const core::Powder& powder) {
    json::object row = core::powderToRow(powder, requireCompanyId(state));
    row.erase("quantity_kg");
    row.erase("unit_cost");
    return row;
}

QCoro::Task<std::optional<QString>> savePowder(core::AppState& state, core::Powder powder) {
    return guardedTask(state, &storeNewPowder, std::move(powder));
}

QCoro::Task<std::optional<QString>> updatePowder(core::AppState& state, core::Powder powder,
                                                 double shownQuantityKg) {
    core::AppState* s = &state;
    return core::runAppStateTask(state, [s, powder, shownQuantityKg]() {
        return storeChangedPowder(*s, powder, shownQuantityKg);
    });
}

QCoro::Task<std::optional<QString>> deletePowder(core::AppState& state, core::Powder powder) {
    return guardedTask(state, &removePowder, std::move(powder));
}

QCoro::Task<std::optional<QString>> adjustPowderStock(core::AppState& state, QString kind,
                                                      QString note, core::Powder powder,
                                                      double deltaKg) {
    core::AppState* s = &state;
    return core::runAppStateTask(state, [s, kind, note, powder, deltaKg]() {
        return movePowderStock(*s, kind, note, powder, deltaKg);
    });
}

QCoro::Task<std::optional<QString>> recordPowderPurchase(core::AppState& state, core::Powder powder,
                                                         double deliveredKg, double unitCost,
                                                         QString supplierName,
                                                         QString invoiceNumber,
                                                         QString sourceFileName) {
    core::AppState* s = &state;
    return core::runAppStateTask(state, [=]() {
        return bookPurchase(*s, powder, deliveredKg, unitCost, supplierName, invoiceNumber,
                            sourceFileName);
    });
}

QCoro::Task<QList<json::object>> fetchPowderMovements(core::AppState& state, QString powderId) {
    QList<json::object> movements;
    core::backend::BackendClient* client = state.backendClient();
    if (!state.isSignedIn() || !client) co_return movements;
    core::backend::Query query = core::backend::Query::from("inventory_movements");
    query.select("movement_type, quantity_delta_kg, note, created_at")
        .eq("powder_id", powderId)
        .order("created_at", core::backend::Direction::Descending, core::backend::Nulls::Last)
        .limit(100);
    QCoro::Task<json::value> read = client->fetch(query);
    const json::value rows = co_await std::move(read);
    for (const json::value& row : base::asArray(rows, "inventory_movements"))
        movements.append(base::asObject(row, "inventory_movements"));
    co_return movements;
}

QString movementKindLabel(const QString& kind) {
    if (kind == QLatin1String("delivery")) return QStringLiteral("Dostawa");
    if (kind == QLatin1String("return")) return QStringLiteral("Zwrot");
    if (kind == QLatin1String("loss")) return QStringLiteral("Strata");
    if (kind == QLatin1String("usage")) return QStringLiteral("Zużycie");
    return QStringLiteral("Korekta");
}

bool isLowStock(const core::Powder& powder) {
    return powder.quantityKg <= powder.minimumKg;
}

double stockBarValue(const core::Powder& powder) {
    if (powder.minimumKg == 0) return 1.0;
    return std::clamp(powder.quantityKg / (3 * powder.minimumKg), 0.0, 1.0);
}

PowderReservation powderReservation(const core::Powder& powder,
                                    const core::RecordList<core::Order>& orders) {
    PowderReservation r;
    for (const core::Order& o : orders) {
        if (o.status == core::OrderStatus::collected) continue;
        double held = 0;
        if (o.reservedPowderId == powder.id && o.reservedPowderKg > 0) held += o.reservedPowderKg;
        if (o.primerPowderId == powder.id && o.primerPowderKg > 0) held += o.primerPowderKg;
        if (held <= 0) continue;
        r.reservedKg += held;
        ++r.orderCount;
    }
    r.freeKg = std::max(0.0, powder.quantityKg - r.reservedKg);
    return r;
}

}  // namespace korvina::stock
