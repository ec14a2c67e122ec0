/*
 * Builds and holds the state behind the new-order form: checkNewOrderOpening decides whether the
 * form may open, newOrderStartFor gathers its inputs from the application state, and
 * NewOrderFormModel turns them into starting values. Number fields stay as typed text and are
 * parsed again each time a message, paint line or price needs them, so the setters need no
 * recalculation step. Prices come from pricedDraft, which turns the text into a temporary order
 * for the pricing rules. The due moment is kept both in the model and in the pricing form, and
 * whatever changes one has to change the other.
 */
#include "app/orders/new_order_form.h"

#include "app/base/polish_plural.h"
#include "app/core/app_state.h"
#include "app/core/backend_link.h"
#include "app/core/permissions.h"
#include "app/platform/clock.h"

#include "app/core/typed_numbers.h"
#include "app/orders/order_labels.h"
#include "app/orders/pricing.h"

#include <algorithm>

namespace korvina::orders {

namespace {

inline constexpr int kDueDateDaysAhead = 730;

// A rate of 0 or less gives empty text, so a customer without a rate leaves the price field blank
// instead of showing a zero price.
QString rateText(const core::Customer& customer) {
    return customer.defaultRateM2 > 0 ? core::formatDecimal(customer.defaultRateM2, 2) : QString();
}

std::optional<QString> firstId(const core::RecordList<core::Powder>& powders) {
    if (powders.isEmpty()) return std::nullopt;
    return powders.front().id;
}

// The result points into the given list, so it is usable only while that list lives unchanged. No
// id and an id missing from the list both give nullptr, which lets callers treat them alike.
const core::Powder* findIn(const core::RecordList<core::Powder>& powders,
                           const std::optional<QString>& id) {
    if (!id) return nullptr;
    const auto it = std::find_if(powders.begin(), powders.end(),
                                 [&](const core::Powder& p) { return p.id == *id; });
    return it == powders.end() ? nullptr : &*it;
}

}  // namespace

core::RecordList<core::Powder> powdersOfKind(const core::RecordList<core::Powder>& powders,
                                             bool primers) {
    core::RecordList<core::Powder> result;
    for (const core::Powder& p : powders) {
        if (p.isPrimer == primers) result.append(p);
    }
    return result;
}

QString dueQuickPickLabel(int days) {
    // The three words are the Polish plural forms. Only the singular differs ("dzień"), so the
    // other two are both "dni".
    return QLatin1Char('+') + base::countText(days, QStringLiteral("dzień"), QStringLiteral("dni"),
                                              QStringLiteral("dni"));
}

DayRange newOrderDueDateRange(const QDateTime& dueAt, const QDate& today) {
    DayRange r;
    r.first = today;
    r.last = today.addDays(kDueDateDaysAhead);
    // A due day already past opens the picker on today, and one 800 days ahead opens it on day
    // 730. std::clamp needs its lower bound not to exceed the upper, which holds while
    // kDueDateDaysAhead is not negative.
    r.initial = std::clamp(localDay(dueAt), r.first, r.last);
    return r;
}

QString signedInMemberLabel(const core::AppState& state) {
    // Without a backend there is no session to ask, so the label is built from the member record
    // and empty metadata.
    const json::object metadata =
        state.backend() ? state.backend()->sessionUserMetadata() : json::object{};
    return memberRoleLabel(state.member(), metadata);
}

NewOrderOpening checkNewOrderOpening(const core::AppState& state, bool withDraft,
                                     const std::optional<QString>& customerId) {
    const core::MemberPermissions& m = state.member();
    // The empty result means closed and without a message. This check comes before the customer
    // checks, so a member lacking the right is not told about missing customers.
    if (withDraft && m.memberRole != core::MemberRole::Owner && !m.canEditOrders) return {};
    const core::RecordList<core::Customer>& customers = state.data().customers;
    if (customers.isEmpty()) return {false, QString::fromUtf8(kAddCustomerFirst)};
    if (withDraft) {
        // A draft needs a customer id that is present in the list. Without a draft an unknown id
        // is let through here, and the model then falls back to the first customer.
        const bool listed =
            customerId && std::any_of(customers.begin(), customers.end(),
                                      [&](const core::Customer& c) { return c.id == *customerId; });
        if (!listed) return {false, QString::fromUtf8(kDraftNeedsCustomer)};
    }
    return {true, std::nullopt};
}

NewOrderStart newOrderStartFor(const core::AppState& state, std::optional<AiOrderDraft> draft,
                               std::optional<QString> customerId) {
    NewOrderStart start;
    start.customers = state.data().customers;
    start.powders = state.data().powders;
    start.powderKgPerM2 = state.company().powderKgPerM2;
    // The clock is read once, so the default due date and the time of day given to a draft's date
    // come from the same moment.
    start.now = state.clock().now();
    start.draft = std::move(draft);
    start.customerId = std::move(customerId);
    start.pricesHidden = !core::canViewPricesOrOwner(state.data().member);
    return start;
}

NewOrderFormModel::NewOrderFormModel(NewOrderStart start)
    : m_customers(std::move(start.customers)),
      m_powderKgPerM2(start.powderKgPerM2),
      m_aiDraft(start.draft.has_value()) {
    m_form.pricing.pricesHidden = start.pricesHidden;
    // The stock has to be split before the code below picks a first top coat and a first primer,
    // since both choices look only in these lists.
    m_topCoats = powdersOfKind(start.powders, false);
    m_primers = powdersOfKind(start.powders, true);

    const auto given = std::find_if(
        m_customers.begin(), m_customers.end(),
        [&](const core::Customer& c) { return start.customerId && c.id == *start.customerId; });
    if (given != m_customers.end()) {
        m_form.pricing.customerId = given->id;
        m_form.pricing.paintingPrice = rateText(*given);
    } else if (!m_customers.isEmpty()) {
        m_form.pricing.customerId = m_customers.front().id;
        m_form.pricing.paintingPrice = rateText(m_customers.front());
    }

    m_form.quantity = QStringLiteral("1");
    m_dueAt = start.now.addDays(7);
    if (start.draft) {
        const AiOrderDraft& d = *start.draft;
        m_form.itemName = d.itemName.value_or(QString());
        // A draft without a quantity replaces the default "1" with empty text, so the user has to
        // supply the number instead of accepting one nobody stated.
        m_form.quantity = d.quantity ? QString::number(*d.quantity) : QString();
        // Up to 15 significant digits without padding zeros: 12.5 becomes "12.5".
        if (d.areaM2) m_form.area = QString::number(*d.areaM2, 'g', 15);
        m_form.colour = d.ralColor.value_or(QString());
        // The draft gives only a day, so the time of day is taken from the opening moment.
        if (d.dueDate) m_dueAt = QDateTime(*d.dueDate, start.now.time());
        m_form.pricing.notes = d.notes;
    } else {
        // Runs only without a draft, because choosing a powder also overwrites the colour, which
        // would discard the one the draft named.
        chooseTopCoat(firstId(m_topCoats));
    }
    m_form.pricing.primerPowderId = firstId(m_primers);
    m_form.pricing.addVat = true;
    m_form.pricing.dueAt = m_dueAt;
}

int NewOrderFormModel::customerIndex() const {
    for (int i = 0; i < m_customers.size(); ++i) {
        if (m_customers[i].id == m_form.pricing.customerId) return i;
    }
    return -1;
}

void NewOrderFormModel::chooseCustomer(const QString& customerId) {
    const auto it = std::find_if(m_customers.begin(), m_customers.end(),
                                 [&](const core::Customer& c) { return c.id == customerId; });
    if (it == m_customers.end()) return;
    m_form.pricing.customerId = it->id;
    // The customer's rate is per m², so it must not replace a price typed per item. With a rate of
    // 0 the current price stays as it is.
    if (!billsPerItem(m_form.pricing.paintingMode) && it->defaultRateM2 > 0) {
        m_form.pricing.paintingPrice = rateText(*it);
    }
}

void NewOrderFormModel::setAreaFromCalculator(double areaM2) {
    m_form.area = core::formatDecimal(areaM2, 3);
}

void NewOrderFormModel::setPaintingMode(core::BillingMode mode) {
    PricedServiceForm(PricedService::painting).setMode(m_form.pricing, mode);
}

void NewOrderFormModel::chooseTopCoat(const std::optional<QString>& powderId) {
    // The search covers top coats only, so a primer's id clears the choice just as no id does. The
    // colour text survives clearing and is what the colour field then shows.
    const core::Powder* powder = findIn(m_topCoats, powderId);
    if (!powder) {
        m_form.pricing.topCoatPowderId.reset();
        return;
    }
    m_form.pricing.topCoatPowderId = powder->id;
    m_form.colour = powder->ralColor;
}

void NewOrderFormModel::setPrimerMode(core::BillingMode mode) {
    PricedServiceForm(PricedService::primer).setMode(m_form.pricing, mode);
}

void NewOrderFormModel::choosePrimerPowder(const std::optional<QString>& powderId) {
    const core::Powder* powder = findIn(m_primers, powderId);
    m_form.pricing.primerPowderId = powder ? std::optional<QString>(powder->id) : std::nullopt;
}

void NewOrderFormModel::pickDueInDays(int days, const QDateTime& now) {
    // Counts from the given moment, not from the current due date: "+7" followed by "+3" gives 3
    // days from now, not 10.
    m_dueAt = now.addDays(days);
    m_form.pricing.dueAt = m_dueAt;
}

void NewOrderFormModel::setDueDay(const QDate& day) {
    if (!day.isValid()) return;
    // The constructor reads day and time as local time, so the old due moment is converted to
    // local first. Otherwise a due date held in another zone would shift by the offset.
    m_dueAt = QDateTime(day, m_dueAt.toLocalTime().time());
    m_form.pricing.dueAt = m_dueAt;
}

std::optional<QString> NewOrderFormModel::itemNameMessage() const {
    // A name made only of spaces counts as empty.
    if (!m_submitted || !m_form.itemName.trimmed().isEmpty()) return std::nullopt;
    return QStringLiteral("Podaj nazwę elementu");
}

std::optional<QString> NewOrderFormModel::quantityMessage() const {
    if (!m_submitted || core::readWholeInput(m_form.quantity) > 0) return std::nullopt;
    return QStringLiteral("Minimum 1");
}

std::optional<QString> NewOrderFormModel::areaMessage() const {
    if (!m_submitted || core::readDecimalInput(m_form.area) > 0) return std::nullopt;
    return QStringLiteral("Podaj powierzchnię");
}

PriceFieldTexts NewOrderFormModel::paintingPriceTexts() const {
    const PricedServiceForm painting(PricedService::painting);
    return {painting.label(m_form.pricing, true), painting.multiplierHint(m_form.pricing),
            painting.unit(m_form.pricing)};
}

PriceFieldTexts NewOrderFormModel::primerPriceTexts() const {
    const PricedServiceForm primer(PricedService::primer);
    // The hint needs the whole priced order, not just the primer's own fields, so it follows
    // changes of quantity and area too.
    return {primer.label(m_form.pricing, true), primerTotalHint(pricedDraft()),
            primer.unit(m_form.pricing)};
}

QString NewOrderFormModel::topCoatLine() const {
    if (m_topCoats.isEmpty()) return QString::fromUtf8(kNoTopCoatInStock);
    const double need = plannedPowderKg(m_powderKgPerM2, core::readDecimalInput(m_form.area));
    return topCoatNeedLine(need, m_powderKgPerM2);
}

QString NewOrderFormModel::primerLine() const {
    return primerNeedLine(plannedPowderKg(m_powderKgPerM2, core::readDecimalInput(m_form.area)));
}

std::optional<QString> NewOrderFormModel::primerNote() const {
    if (!m_primers.isEmpty()) return std::nullopt;
    return QString::fromUtf8(kNoPrimerInStock);
}

QList<PaintShortage> NewOrderFormModel::paintShortages() const {
    // Both lists are joined because the check looks up the top coat and the primer in one stock.
    // The primer switch is passed separately, as a primer powder can stay chosen while priming is
    // off.
    core::RecordList<core::Powder> stock = m_topCoats;
    stock.append(m_primers);
    return checkOrderPaintStock(stock, m_form.pricing.topCoatPowderId,
                                m_form.pricing.primerPowderId, m_form.pricing.primer,
                                core::readDecimalInput(m_form.area), m_powderKgPerM2);
}

QString NewOrderFormModel::vatSubtitle() const {
    return m_form.pricing.addVat ? QStringLiteral("Do ceny netto zostanie doliczony VAT")
                                 : QStringLiteral("Cena bez VAT");
}

QString NewOrderFormModel::priceSummary() const {
    return liveOrderPriceSummary(pricedDraft());
}

QString NewOrderFormModel::dueDateLine(const QDate& today) const {
    return localDay(m_dueAt).toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" • ") +
           dueDateLabel(m_dueAt, today);
}

core::Order NewOrderFormModel::pricedDraft() const {
    core::Order base;
    base.quantity = core::readWholeInput(m_form.quantity);
    base.areaM2 = core::readDecimalInput(m_form.area);
    // Prices only: the powders are planned when the order is saved.
    OrderPricingForm pricing = m_form.pricing;
    // The resets touch only the local copy, so the powders chosen in the form remain for the stock
    // check and the save.
    pricing.topCoatPowderId.reset();
    pricing.primerPowderId.reset();
    return editedOrderPricing(base, pricing, {}, m_powderKgPerM2, true);
}

NewOrderForm NewOrderFormModel::formToSave() const {
    NewOrderForm form = m_form;
    form.pricing.dueAt = m_dueAt;
    return form;
}

}  // namespace korvina::orders
