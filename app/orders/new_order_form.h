#pragma once

#include "app/core/records/customer.h"
#include "app/core/records/order.h"
#include "app/core/records/powder.h"
#include "app/orders/ai_order_draft.h"
#include "app/orders/new_order.h"
#include "app/orders/order_pricing_edit.h"
#include "app/orders/paint_check.h"
#include "app/orders/priced_service_form.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace korvina::core {
class AppState;
}

namespace korvina::orders {

inline constexpr auto kNewOrderDialogTitle = "Przyjmij nowe zlecenie";
inline constexpr auto kAiDraftNote =
    "Szkic AI do sprawdzenia. Potwierdź klienta, dane elementu, termin, farbę i cenę. Brak "
    "terminu w wypowiedzi oznacza propozycję za 7 dni. Zapis nastąpi po wybraniu „Przyjmij”.";
inline constexpr auto kNoTopCoatInStock = "Farbę możesz przypisać po przyjęciu zlecenia.";
inline constexpr auto kNoPrimerInStock = "Podkład możesz przypisać po przyjęciu zlecenia.";
inline constexpr auto kPrepareQrLabel = "Przygotuj etykietę QR po zapisaniu";
inline constexpr auto kOrderSaved = "Zlecenie zostało zapisane.";
inline constexpr auto kAddCustomerFirst = "Najpierw dodaj klienta.";
inline constexpr auto kDraftNeedsCustomer =
    "Wskaż aktualnego klienta z kartoteki. Szkic AI nie wybiera klienta automatycznie.";

// The quick due-date choices: days from the present moment.
inline constexpr std::array<int, 4> kDueQuickPickDays{1, 3, 7, 14};
// "+7 dni".
[[nodiscard]] QString dueQuickPickLabel(int days);
// The due-date picker of a new order: today to today + 730 days, opening on the due day
// clamped into that range.
[[nodiscard]] DayRange newOrderDueDateRange(const QDateTime& dueAt, const QDate& today);

// What the new-order form is opened with.
struct NewOrderStart {
    core::RecordList<core::Customer> customers;
    core::RecordList<core::Powder> powders;
    double powderKgPerM2 = 0.25;
    QDateTime now;
    std::optional<AiOrderDraft> draft;
    std::optional<QString> customerId;
    // A member without the price right: the price fields stay hidden and keep their starting
    // values.
    bool pricesHidden = false;
};

// The signed-in person's name as recorded on an order they take in (memberRoleLabel of the
// member and the session's user metadata).
[[nodiscard]] QString signedInMemberLabel(const core::AppState& state);

// Whether the new-order form opens: a draft needs the owner or the edit-orders right (else
// nothing happens, no message); without customers, or with a draft whose customer is not
// listed, the message to show instead.
struct NewOrderOpening {
    bool opens = false;
    std::optional<QString> message;
};
[[nodiscard]] NewOrderOpening checkNewOrderOpening(const core::AppState& state, bool withDraft,
                                                   const std::optional<QString>& customerId);

// The form's inputs from the state: customers, powders, kg per m² and the present moment.
[[nodiscard]] NewOrderStart newOrderStartFor(const core::AppState& state,
                                             std::optional<AiOrderDraft> draft,
                                             std::optional<QString> customerId);

// The powders of one kind, primers or top coats, in their order.
[[nodiscard]] core::RecordList<core::Powder> powdersOfKind(
    const core::RecordList<core::Powder>& powders, bool primers);

// The new-order form's state and every rule of its controls; the dialog only draws what this
// says and forwards the user's changes. Field messages appear once "Przyjmij" was pressed.
class NewOrderFormModel {
public:
    // The starting values: the given (else first) customer and its rate per m², the first top
    // coat (none for a draft) with its colour, the first primer, VAT on, due in 7 days unless
    // the draft says otherwise.
    explicit NewOrderFormModel(NewOrderStart start);

    [[nodiscard]] const NewOrderForm& form() const { return m_form; }
    [[nodiscard]] const core::RecordList<core::Customer>& customers() const { return m_customers; }
    [[nodiscard]] const core::RecordList<core::Powder>& topCoats() const { return m_topCoats; }
    [[nodiscard]] const core::RecordList<core::Powder>& primers() const { return m_primers; }
    [[nodiscard]] double powderKgPerM2() const { return m_powderKgPerM2; }
    [[nodiscard]] bool isAiDraft() const { return m_aiDraft; }
    [[nodiscard]] const QDateTime& dueAt() const { return m_dueAt; }
    [[nodiscard]] bool prepareQrLabel() const { return m_prepareQrLabel; }
    [[nodiscard]] bool submitted() const { return m_submitted; }
    [[nodiscard]] bool saving() const { return m_saving; }
    // Position of the chosen customer in customers(), -1 when none.
    [[nodiscard]] int customerIndex() const;

    // The controls. A customer not in the list keeps the previous one; per m² a customer
    // with a rate above 0 overwrites the painting price.
    void chooseCustomer(const QString& customerId);
    void setItemName(const QString& text) { m_form.itemName = text; }
    void setQuantity(const QString& text) { m_form.quantity = text; }
    void setArea(const QString& text) { m_form.area = text; }
    // The calculator's result, written with 3 decimals.
    void setAreaFromCalculator(double areaM2);
    // Another mode empties the painting price.
    void setPaintingMode(core::BillingMode mode);
    void setPaintingPrice(const QString& text) { m_form.pricing.paintingPrice = text; }
    // A powder of the list overwrites the colour with its RAL; none clears the choice only.
    void chooseTopCoat(const std::optional<QString>& powderId);
    void setColour(const QString& text) { m_form.colour = text; }
    void setSurfacePreparation(bool on) { m_form.pricing.surfacePreparation = on; }
    void setSurfacePreparationMode(core::BillingMode mode) {
        m_form.pricing.surfacePreparationMode = mode;
    }
    void setSurfacePreparationRate(const QString& text) {
        m_form.pricing.surfacePreparationRate = text;
    }
    void setSurfacePreparationHours(const QString& text) {
        m_form.pricing.surfacePreparationHours = text;
    }
    void setSandblasting(bool on) { m_form.pricing.sandblasting = on; }
    void setSandblastingMode(core::BillingMode mode) { m_form.pricing.sandblastingMode = mode; }
    void setSandblastingRate(const QString& text) { m_form.pricing.sandblastingRate = text; }
    void setSandblastingHours(const QString& text) { m_form.pricing.sandblastingHours = text; }
    void setPrimer(bool on) { m_form.pricing.primer = on; }
    // Another mode empties the primer price.
    void setPrimerMode(core::BillingMode mode);
    void setPrimerPrice(const QString& text) { m_form.pricing.primerPrice = text; }
    void choosePrimerPowder(const std::optional<QString>& powderId);
    void setAddVat(bool on) { m_form.pricing.addVat = on; }
    // The present moment plus whole days.
    void pickDueInDays(int days, const QDateTime& now);
    // A day from the picker keeps the due time of day.
    void setDueDay(const QDate& day);
    void setNotes(const QString& text) { m_form.pricing.notes = text; }
    void setPrepareQrLabel(bool on) { m_prepareQrLabel = on; }
    void markSubmitted() { m_submitted = true; }
    void setSaving(bool saving) { m_saving = saving; }

    // Field messages, none before the first "Przyjmij" or while the value is fine.
    [[nodiscard]] std::optional<QString> itemNameMessage() const;
    [[nodiscard]] std::optional<QString> quantityMessage() const;
    [[nodiscard]] std::optional<QString> areaMessage() const;

    [[nodiscard]] PriceFieldTexts paintingPriceTexts() const;
    [[nodiscard]] PriceFieldTexts primerPriceTexts() const;
    // The colour field shows only while no top coat is chosen.
    [[nodiscard]] bool showsColourField() const { return !m_form.pricing.topCoatPowderId; }
    // The note without any top coat in stock, else the planned-use line.
    [[nodiscard]] QString topCoatLine() const;
    // The primer's planned use, and the note while the stock holds no primer at all.
    [[nodiscard]] QString primerLine() const;
    [[nodiscard]] std::optional<QString> primerNote() const;
    [[nodiscard]] QList<PaintShortage> paintShortages() const;
    [[nodiscard]] QString vatSubtitle() const;
    // The live price of the typed values.
    [[nodiscard]] QString priceSummary() const;
    // "dd.MM.yyyy • Termin za 7 dni".
    [[nodiscard]] QString dueDateLine(const QDate& today) const;

    // The order the typed values describe, for the pricing rules (no id, number or powders).
    [[nodiscard]] core::Order pricedDraft() const;
    // The form with the due date, as "Przyjmij" hands it to the save.
    [[nodiscard]] NewOrderForm formToSave() const;

private:
    NewOrderForm m_form;
    core::RecordList<core::Customer> m_customers;
    core::RecordList<core::Powder> m_topCoats;
    core::RecordList<core::Powder> m_primers;
    double m_powderKgPerM2 = 0.25;
    bool m_aiDraft = false;
    QDateTime m_dueAt;
    bool m_prepareQrLabel = false;
    bool m_submitted = false;
    bool m_saving = false;
};

}  // namespace korvina::orders
