#include "app/orders/priced_service_form.h"

#include "app/core/records/record_fields.h"
#include "app/core/typed_numbers.h"

namespace korvina::orders {

core::BillingMode PricedServiceForm::mode(const OrderPricingForm& form) const {
    return m_service == PricedService::painting ? form.paintingMode : form.primerMode;
}

bool PricedServiceForm::perItem(const OrderPricingForm& form) const {
    return mode(form) == core::BillingMode::perItem;
}

const QString& PricedServiceForm::price(const OrderPricingForm& form) const {
    return m_service == PricedService::painting ? form.paintingPrice : form.primerPrice;
}

void PricedServiceForm::setMode(OrderPricingForm& form, core::BillingMode mode) const {
    auto& current = m_service == PricedService::painting ? form.paintingMode : form.primerMode;
    if (current == mode) return;
    current = mode;
    setPrice(form, QString());
}

void PricedServiceForm::setPrice(OrderPricingForm& form, const QString& text) const {
    (m_service == PricedService::painting ? form.paintingPrice : form.primerPrice) = text;
}

QString PricedServiceForm::label(const OrderPricingForm& form, bool marked) const {
    const QString what = m_service == PricedService::painting ? QStringLiteral("Cena malowania")
                                                              : QStringLiteral("Cena podkładu");
    const QString per = perItem(form) ? QStringLiteral(" za sztukę") : QStringLiteral(" za m²");
    return what + per + (marked ? QStringLiteral(" *") : QString());
}

QString PricedServiceForm::unit(const OrderPricingForm& form) const {
    return perItem(form) ? QStringLiteral("zł/szt.") : QStringLiteral("zł/m²");
}

QString PricedServiceForm::multiplierHint(const OrderPricingForm& form) const {
    return perItem(form) ? QStringLiteral("Cena zostanie pomnożona przez liczbę sztuk.")
                         : QStringLiteral("Cena zostanie pomnożona przez łączną powierzchnię.");
}

QString PricedServiceForm::baseLine(const OrderPricingForm& form, int quantity,
                                    double areaM2) const {
    return perItem(form) ? QString::number(quantity) + QStringLiteral(" szt. × stawka")
                         : core::formatDecimal(areaM2, 2) + QStringLiteral(" m² × stawka");
}

double PricedServiceForm::total(const OrderPricingForm& form, int quantity, double areaM2) const {
    const double base = perItem(form) ? quantity : areaM2;
    return core::roundToGrosze(base * core::readMoneyInput(price(form)));
}

}  // namespace korvina::orders
