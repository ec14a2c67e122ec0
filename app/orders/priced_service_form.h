#pragma once

#include "app/core/records/billing_mode.h"
#include "app/orders/order_pricing_edit.h"

#include <QString>

namespace korvina::orders {

// The services of an order priced per m² or per piece.
enum class PricedService { painting, primer };

// Texts of one priced field: label, hint under it and unit beside it.
struct PriceFieldTexts {
    QString label;
    QString hint;
    QString unit;
};

// The rules of one priced service's controls (its billing mode and typed price) on the values
// of an order form; the new-order form and the order editor both follow them.
class PricedServiceForm {
public:
    explicit PricedServiceForm(PricedService service) : m_service(service) {}

    [[nodiscard]] core::BillingMode mode(const OrderPricingForm& form) const;
    [[nodiscard]] bool perItem(const OrderPricingForm& form) const;
    [[nodiscard]] const QString& price(const OrderPricingForm& form) const;

    // Another mode empties the price, which was typed for the other unit.
    void setMode(OrderPricingForm& form, core::BillingMode mode) const;
    void setPrice(OrderPricingForm& form, const QString& text) const;

    // "Cena malowania za m²" or "Cena podkładu za sztukę", with " *" where the form marks the
    // fields it requires.
    [[nodiscard]] QString label(const OrderPricingForm& form, bool marked) const;
    // "zł/m²" or "zł/szt.".
    [[nodiscard]] QString unit(const OrderPricingForm& form) const;
    // "Cena zostanie pomnożona przez liczbę sztuk." or "… przez łączną powierzchnię.".
    [[nodiscard]] QString multiplierHint(const OrderPricingForm& form) const;
    // "4 szt. × stawka" or "12.50 m² × stawka".
    [[nodiscard]] QString baseLine(const OrderPricingForm& form, int quantity, double areaM2) const;
    // The price times the pieces or the area, rounded to grosze.
    [[nodiscard]] double total(const OrderPricingForm& form, int quantity, double areaM2) const;

private:
    PricedService m_service;
};

}  // namespace korvina::orders
