#include "app/stock/paint_suppliers.h"

#include "app/stock/contact_links.h"
#include "app/stock/stock_gate.h"
#include "app/stock/stock_numbers.h"

#include "app/base/uuid.h"
#include "app/core/app_state.h"
#include "app/platform/clock.h"

#include <algorithm>

namespace korvina::stock {

namespace {

const QString kDash = QStringLiteral(" \u2013 ");
const QString kQuantityLabel = QStringLiteral("Ilość");

QString signature(const std::optional<QString>& companyName) {
    return companyName && !companyName->isEmpty() ? *companyName : QStringLiteral("lakiernia");
}

QCoro::Task<void> storeSupplier(core::AppState& state, core::PaintSupplier supplier) {
    json::object row = core::paintSupplierToRow(supplier, requireCompanyId(state));
    return sendThenApply(state, QStringLiteral("upsert"), upsertPayload("paint_suppliers", row),
                         [supplier](core::AppData& d) {
                             d.paintSuppliers.removeIf(
                                 [&](const core::PaintSupplier& s) { return s.id == supplier.id; });
                             d.paintSuppliers.append(supplier);
                             core::sortPaintSuppliersByName(d.paintSuppliers);
                         });
}

QCoro::Task<void> removeSupplier(core::AppState& state, core::PaintSupplier supplier) {
    const QString id = supplier.id;
    return sendThenApply(
        state, QStringLiteral("delete"), deletePayload("paint_suppliers", id),
        [id](core::AppData& d) {
            d.paintSuppliers.removeIf([&](const core::PaintSupplier& s) { return s.id == id; });
        });
}

QCoro::Task<void> storeOrder(core::AppState& state, core::PowderPurchaseOrder order) {
    json::object row = core::powderPurchaseOrderToRow(order, requireCompanyId(state));
    return sendThenApply(state, QStringLiteral("upsert"),
                         upsertPayload("powder_purchase_orders", row),
                         [order](core::AppData& d) { d.powderPurchaseOrders.prepend(order); });
}

core::PowderPurchaseOrder newOrder(const core::AppState& state, const QString& supplierId,
                                   std::optional<QString> powderId, const QString& ralColor,
                                   const QString& finish, double quantityKg, const QString& notes) {
    core::PowderPurchaseOrder o;
    o.id = base::generateUuidV4();
    o.supplierId = supplierId;
    o.powderId = std::move(powderId);
    o.ralColor = ralColor;
    o.finish = finish;
    o.quantityKg = quantityKg;
    o.createdAt = state.clock().now();
    o.notes = notes.trimmed();
    o.status = QStringLiteral("sent");
    return o;
}

}  // namespace

QCoro::Task<std::optional<QString>> savePaintSupplier(core::AppState& state,
                                                      core::PaintSupplier supplier) {
    return guardedTask(state, &storeSupplier, std::move(supplier));
}

QCoro::Task<std::optional<QString>> deletePaintSupplier(core::AppState& state,
                                                        core::PaintSupplier supplier) {
    return guardedTask(state, &removeSupplier, std::move(supplier));
}

QCoro::Task<std::optional<QString>> savePowderPurchaseOrder(core::AppState& state,
                                                            core::PowderPurchaseOrder order) {
    return guardedTask(state, &storeOrder, std::move(order));
}

PaintOrderDraft newPaintOrderDraft(const core::RecordList<core::Powder>& powders) {
    PaintOrderDraft draft;
    for (const core::Powder& p : powders) draft.quantityFields.insert(p.id, QStringLiteral("25"));
    return draft;
}

QString paintOrderSubject(const std::optional<QString>& companyName) {
    return QStringLiteral("Zamówienie farby proszkowej") + kDash + signature(companyName);
}

QString paintOrderMessage(const QStringList& lines, const QString& notes,
                          const std::optional<QString>& companyName) {
    QString text = QStringLiteral("Dzień dobry, proszę o przygotowanie zamówienia:\n");
    text += lines.join(QLatin1Char('\n'));
    if (!notes.trimmed().isEmpty()) text += QStringLiteral("\nUwagi: ") + notes.trimmed();
    text += QStringLiteral("\nPozdrawiam, ") + signature(companyName) + QLatin1Char('.');
    return text;
}

QString singlePowderOrderMessage(double quantityKg, const core::Powder& powder,
                                 const QString& notes, const std::optional<QString>& companyName) {
    QString text = QStringLiteral("Dzień dobry, proszę o zamówienie ") +
                   formatFixed(quantityKg, 1) + QStringLiteral(" kg farby ") + powder.ralColor +
                   QStringLiteral(", ") + powder.name + QStringLiteral(", ") + powder.finish +
                   QLatin1Char('.');
    if (!notes.trimmed().isEmpty()) text += QStringLiteral(" Uwagi: ") + notes.trimmed();
    text += QStringLiteral(" Pozdrawiam, ") + signature(companyName) + QLatin1Char('.');
    return text;
}

PaintOrderPlan planPaintOrder(const core::AppState& state, const core::PaintSupplier& supplier,
                              const PaintOrderDraft& draft) {
    PaintOrderPlan plan;
    for (const core::Powder& p : state.data().powders) {
        if (!draft.selectedPowderIds.contains(p.id)) continue;
        const QString typed = draft.quantityFields.value(p.id);
        const std::optional<double> kg = parseDecimalText(typed);
        if (!kg) {
            plan.lines.clear();
            plan.inputError =
                invalidNumberMessage(kQuantityLabel + QStringLiteral(" ") + p.ralColor, typed);
            return plan;
        }
        if (*kg <= 0) continue;
        plan.lines.append(
            {p.ralColor + QLatin1Char(' ') + p.name + QStringLiteral(" (") + p.finish +
                 QLatin1Char(')') + kDash + formatFixed(*kg, 1) + QStringLiteral(" kg"),
             newOrder(state, supplier.id, p.id, p.ralColor, p.finish, *kg, draft.notes)});
    }
    for (const ExtraColour& c : draft.extraColours) {
        plan.lines.append({c.ralColor + QStringLiteral(" (") + c.finish + QLatin1Char(')') + kDash +
                               formatFixed(c.quantityKg, 1) + QStringLiteral(" kg"),
                           newOrder(state, supplier.id, std::nullopt, c.ralColor, c.finish,
                                    c.quantityKg, draft.notes)});
    }
    return plan;
}

QCoro::Task<PaintOrderOutcome> orderPaintFromSupplier(core::AppState& state,
                                                      core::PaintSupplier supplier,
                                                      PaintOrderDraft draft, bool byEmail,
                                                      UrlLauncher& launcher) {
    PaintOrderOutcome outcome;
    const PaintOrderPlan plan = planPaintOrder(state, supplier, draft);
    outcome.inputError = plan.inputError;
    if (plan.inputError || plan.lines.isEmpty()) co_return outcome;
    QStringList lines;
    for (const PaintOrderLine& line : plan.lines) {
        lines << line.text;
        QCoro::Task<std::optional<QString>> saved = savePowderPurchaseOrder(state, line.order);
        if (!(co_await std::move(saved))) ++outcome.recorded;
    }
    const std::optional<QString>& company = state.company().companyName;
    outcome.message = paintOrderMessage(lines, draft.notes, company);
    if (byEmail)
        outcome.opened = openEmailComposer(launcher, outcome.message, supplier.email,
                                           paintOrderSubject(company));
    else
        copyTextToClipboard(outcome.message);
    co_return outcome;
}

QCoro::Task<SinglePowderOrderOutcome> orderSinglePowder(core::AppState& state, core::Powder powder,
                                                        QString supplierId, QString quantityText,
                                                        QString notes) {
    SinglePowderOrderOutcome outcome;
    const std::optional<double> kg = parseDecimalText(quantityText);
    if (!kg) {
        outcome.inputError = invalidNumberMessage(kQuantityLabel, quantityText);
        co_return outcome;
    }
    if (*kg <= 0) co_return outcome;
    const auto& suppliers = state.data().paintSuppliers;
    const auto it = std::find_if(suppliers.begin(), suppliers.end(),
                                 [&](const core::PaintSupplier& s) { return s.id == supplierId; });
    if (it == suppliers.end()) co_return outcome;
    QCoro::Task<std::optional<QString>> saved = savePowderPurchaseOrder(
        state, newOrder(state, it->id, powder.id, powder.ralColor, powder.finish, *kg, notes));
    if (co_await std::move(saved)) co_return outcome;
    const QString text = singlePowderOrderMessage(*kg, powder, notes, state.company().companyName);
    copyTextToClipboard(text);
    outcome.copiedText = text;
    co_return outcome;
}

}  // namespace korvina::stock
