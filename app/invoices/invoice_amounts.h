#pragma once

#include "app/invoices/invoice_document.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace korvina::invoices {

// Exact integer money. Every division rounds half away from zero; products are taken in 128
// bits, and a result that does not fit 64 bits throws AppError with the line check's message.

// a / d rounded half away from zero (5/10 = 1, −5/10 = −1, −15/10 = −2). Throws
// std::invalid_argument when d is not positive.
[[nodiscard]] std::int64_t roundedDivide(std::int64_t a, std::int64_t d);

// a + b and a − b, throwing AppError past 64 bits like every amount here.
[[nodiscard]] std::int64_t addMinor(std::int64_t a, std::int64_t b);
[[nodiscard]] std::int64_t subtractMinor(std::int64_t a, std::int64_t b);

// The whole number a VAT text names ("23" → 23); 0 for "zw", "np" and anything else.
[[nodiscard]] int vatRateValue(const QString& vat);
// Only a `priceMode` of exactly "gross" means the price includes VAT.
[[nodiscard]] bool isGrossPriced(const InvoiceLine& line);

// roundedDivide(quantity × price, 1000).
[[nodiscard]] std::int64_t lineBaseAmountMinor(const InvoiceLine& line);
// roundedDivide(base × (10000 − discountBps), 10000).
[[nodiscard]] std::int64_t lineAmountAfterDiscountMinor(const InvoiceLine& line);
// Net lines: the amount after discount; gross lines: roundedDivide(that × 100, 100 + rate).
[[nodiscard]] std::int64_t lineNetMinor(const InvoiceLine& line);
// Net lines: roundedDivide(net × rate, 100); gross lines: the amount after discount − net.
// The line's own share, for display; the document's VAT is vatRateTotals.
[[nodiscard]] std::int64_t lineVatMinor(const InvoiceLine& line);
[[nodiscard]] std::int64_t lineGrossMinor(const InvoiceLine& line);

// The amounts of one VAT rate, rounded once over the summed lines: for net-priced lines
// VAT = round(Σ net × r / 100), for gross-priced lines VAT = round(Σ gross × r / (100 + r))
// and their net is that gross − VAT. gross = net + vat.
struct VatRateTotal {
    QString vat{};
    std::int64_t netMinor = 0;
    std::int64_t vatMinor = 0;
    std::int64_t grossMinor = 0;

    friend bool operator==(const VatRateTotal&, const VatRateTotal&) = default;
};

// The distinct VAT texts of the lines, in the order first seen.
[[nodiscard]] QStringList vatRatesOf(const QList<InvoiceLine>& lines);
// The total of the lines whose `vat` is `vat` (all zero when none is).
[[nodiscard]] VatRateTotal vatRateTotal(const QList<InvoiceLine>& lines, const QString& vat);
// One total per rate, in the order of vatRatesOf.
[[nodiscard]] QList<VatRateTotal> vatRateTotals(const QList<InvoiceLine>& lines);

// An amount in minor units at a rate in millionths of PLN per unit, in grosze, rounded half
// away from zero. Throws AppError("Kwota po przeliczeniu przekracza bezpieczny zakres.") when
// the result exceeds 9000000000000000 in magnitude.
[[nodiscard]] std::int64_t convertMinorToPln(std::int64_t amountMinor, std::int64_t rateMicros);

}  // namespace korvina::invoices
