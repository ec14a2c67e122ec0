#include "app/orders/own_production_form.h"

#include "app/base/uuid.h"
#include "app/core/app_state.h"
#include "app/core/typed_numbers.h"
#include "app/orders/new_order_form.h"
#include "app/orders/order_labels.h"
#include "app/orders/order_writes.h"
#include "app/orders/pricing.h"
#include "app/platform/app_error.h"
#include "app/platform/clock.h"

#include <algorithm>

namespace korvina::orders {

bool mayEnterOwnProduction(const core::AppState& state) {
    const core::MemberPermissions& m = state.member();
    return m.memberRole == core::MemberRole::Owner ||
           (m.canEditOrders && m.canManageInternalProduction);
}

OwnProductionForm::OwnProductionForm(const core::RecordList<core::Powder>& powders,
                                     const QDateTime& now)
    : dueAt(now.addDays(7)) {
    for (const core::Powder& p : powders) {
        if (!p.isPrimer) m_topCoats.append(p);
    }
    if (!m_topCoats.isEmpty()) powderId = m_topCoats.front().id;
}

QString OwnProductionForm::powderEntryText(const core::Powder& powder) {
    return powder.ralColor + QStringLiteral(" • ") + powder.name + QStringLiteral(" • ") +
           core::formatDecimal(powder.quantityKg, 2) + QStringLiteral(" kg");
}

QString OwnProductionForm::dueButtonText() const {
    return QStringLiteral("Termin produkcji: ") +
           dueAt.toLocalTime().date().toString(QStringLiteral("dd.MM.yyyy"));
}

DayRange OwnProductionForm::dueDateRange(const QDateTime& now) const {
    DayRange r = newOrderDueDateRange(dueAt, now.toLocalTime().date());
    r.last = now.addDays(730).toLocalTime().date();
    return r;
}

void OwnProductionForm::setDueDay(const QDate& day) {
    if (day.isValid()) dueAt = QDateTime(day, dueAt.toLocalTime().time());
}

std::optional<QString> OwnProductionForm::check() const {
    const bool powderListed =
        powderId && std::any_of(m_topCoats.begin(), m_topCoats.end(),
                                [&](const core::Powder& p) { return p.id == *powderId; });
    if (product.trimmed().isEmpty() || core::readWholeInput(quantity) <= 0 ||
        core::readDecimalInput(area) <= 0 || !powderListed) {
        return QString::fromUtf8(kOwnProductionIncomplete);
    }
    return std::nullopt;
}

core::Order OwnProductionForm::internalOrder(const QString& id, const QDateTime& now,
                                             const QString& acceptedByName,
                                             double powderKgPerM2) const {
    const auto powder =
        std::find_if(m_topCoats.begin(), m_topCoats.end(),
                     [&](const core::Powder& p) { return powderId && p.id == *powderId; });
    core::Order o;
    o.id = id;
    o.itemName = product.trimmed();
    o.quantity = core::readWholeInput(quantity);
    o.areaM2 = core::readDecimalInput(area);
    o.ralColor = powder != m_topCoats.end() ? powder->ralColor : QString();
    o.receivedAt = now;
    o.status = core::OrderStatus::accepted;
    o.isInternal = true;
    o.acceptedByName = acceptedByName;
    o.notes = notes.trimmed();
    o.items = itemsForNewOrder(o);
    o.dueAt = dueAt;
    o.addVat = false;
    if (powder != m_topCoats.end()) {
        o.reservedPowderId = powder->id;
        o.reservedPowderKg = plannedPowderKg(powderKgPerM2, o.areaM2);
    }
    return o;
}

QCoro::Task<CreatedOrder> saveOwnProduction(core::AppState& state, OwnProductionForm form) {
    if (auto invalid = form.check()) throw AppError(*invalid);
    const core::Order order =
        form.internalOrder(base::generateUuidV4(), state.clock().now(), signedInMemberLabel(state),
                           state.company().powderKgPerM2);
    QCoro::Task<CreatedOrder> create = createOrder(state, order);
    co_return co_await std::move(create);
}

QString ownProductionSavedText(const std::optional<QString>& reservationWarning) {
    QString text = QString::fromUtf8(kOwnProductionSaved);
    // Stored, but the powder is not reserved: the shop must hear it with the success.
    if (reservationWarning) text += QLatin1Char('\n') + *reservationWarning;
    return text;
}

}  // namespace korvina::orders
