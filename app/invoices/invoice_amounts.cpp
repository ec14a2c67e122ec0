#include "app/invoices/invoice_amounts.h"

#include "app/platform/app_error.h"

#include <limits>
#include <stdexcept>

namespace korvina::invoices {

namespace {

// Products of two 64-bit amounts need up to 127 bits.
__extension__ typedef __int128 Wide;

constexpr std::int64_t kMaxPlnMinor = 9000000000000000;

Wide roundedDivideWide(Wide a, Wide d) {
    const Wide magnitude = a < 0 ? -a : a;
    const Wide quotient = (magnitude + d / 2) / d;
    return a < 0 ? -quotient : quotient;
}

// Amounts past 64 bits only come from lines the line check refuses; its message says what
// to correct.
std::int64_t narrow(Wide v) {
    if (v > std::numeric_limits<std::int64_t>::max() ||
        v < std::numeric_limits<std::int64_t>::min())
        throw AppError(QStringLiteral("Sprawdź nazwy, ilości, ceny i VAT pozycji."),
                       QStringLiteral("amount outside 64 bits"));
    return static_cast<std::int64_t>(v);
}

}  // namespace

std::int64_t roundedDivide(std::int64_t a, std::int64_t d) {
    if (d <= 0) throw std::invalid_argument("roundedDivide needs a positive divisor");
    return narrow(roundedDivideWide(a, d));
}

std::int64_t addMinor(std::int64_t a, std::int64_t b) {
    return narrow(Wide{a} + b);
}

std::int64_t subtractMinor(std::int64_t a, std::int64_t b) {
    return narrow(Wide{a} - b);
}

int vatRateValue(const QString& vat) {
    if (vat.isEmpty() || vat.size() > 9) return 0;
    for (const QChar ch : vat) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return 0;
    }
    return vat.toInt();
}

bool isGrossPriced(const InvoiceLine& line) {
    return line.priceMode == QLatin1String("gross");
}

std::int64_t lineBaseAmountMinor(const InvoiceLine& line) {
    return narrow(roundedDivideWide(Wide{line.quantity} * line.price, 1000));
}

std::int64_t lineAmountAfterDiscountMinor(const InvoiceLine& line) {
    const Wide base = lineBaseAmountMinor(line);
    return narrow(roundedDivideWide(base * (Wide{10000} - line.discountBps), 10000));
}

std::int64_t lineNetMinor(const InvoiceLine& line) {
    const std::int64_t discounted = lineAmountAfterDiscountMinor(line);
    if (!isGrossPriced(line)) return discounted;
    return narrow(roundedDivideWide(Wide{discounted} * 100, 100 + vatRateValue(line.vat)));
}

std::int64_t lineVatMinor(const InvoiceLine& line) {
    if (isGrossPriced(line)) {
        return narrow(Wide{lineAmountAfterDiscountMinor(line)} - lineNetMinor(line));
    }
    return narrow(roundedDivideWide(Wide{lineNetMinor(line)} * vatRateValue(line.vat), 100));
}

std::int64_t lineGrossMinor(const InvoiceLine& line) {
    return narrow(Wide{lineNetMinor(line)} + lineVatMinor(line));
}

QStringList vatRatesOf(const QList<InvoiceLine>& lines) {
    QStringList rates;
    for (const InvoiceLine& line : lines) {
        if (!rates.contains(line.vat)) rates.append(line.vat);
    }
    return rates;
}

VatRateTotal vatRateTotal(const QList<InvoiceLine>& lines, const QString& vat) {
    Wide netPriced = 0;
    Wide grossPriced = 0;
    for (const InvoiceLine& line : lines) {
        if (line.vat != vat) continue;
        (isGrossPriced(line) ? grossPriced : netPriced) += lineAmountAfterDiscountMinor(line);
    }
    const int rate = vatRateValue(vat);
    const Wide netPricedVat = roundedDivideWide(netPriced * rate, 100);
    const Wide grossPricedVat = roundedDivideWide(grossPriced * rate, 100 + rate);
    const Wide net = netPriced + grossPriced - grossPricedVat;
    const Wide vatAmount = netPricedVat + grossPricedVat;
    return VatRateTotal{
        .vat = vat,
        .netMinor = narrow(net),
        .vatMinor = narrow(vatAmount),
        .grossMinor = narrow(net + vatAmount),
    };
}

QList<VatRateTotal> vatRateTotals(const QList<InvoiceLine>& lines) {
    QList<VatRateTotal> totals;
    for (const QString& vat : vatRatesOf(lines)) totals.append(vatRateTotal(lines, vat));
    return totals;
}

std::int64_t convertMinorToPln(std::int64_t amountMinor, std::int64_t rateMicros) {
    const Wide product = Wide{amountMinor} * rateMicros;
    const Wide magnitude = product < 0 ? -product : product;
    const Wide rounded = (magnitude + 500000) / 1000000;
    if (rounded > kMaxPlnMinor)
        throw AppError(QStringLiteral("Kwota po przeliczeniu przekracza bezpieczny zakres."));
    const auto result = static_cast<std::int64_t>(rounded);
    return product < 0 ? -result : result;
}

}  // namespace korvina::invoices
