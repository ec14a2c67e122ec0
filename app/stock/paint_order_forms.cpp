#include "app/stock/paint_order_forms.h"

#include "app/stock/stock_numbers.h"

#include "app/core/ral_colors.h"

namespace korvina::stock {

QString paintOrderDialogTitle(const core::PaintSupplier& supplier, bool byEmail) {
    return QStringLiteral("Zamówienie ") +
           (byEmail ? QStringLiteral("e-mail") : QStringLiteral("SMS")) + QStringLiteral(" • ") +
           supplier.name;
}

QString paintOrderSendLabel(bool byEmail) {
    return byEmail ? QStringLiteral("Utwórz i wyślij e-mail")
                   : QStringLiteral("Utwórz i wyślij SMS");
}

bool paintOrderCanSend(const PaintOrderDraft& draft) {
    return !draft.selectedPowderIds.isEmpty() || !draft.extraColours.isEmpty();
}

QString extraColourChipLabel(const ExtraColour& c) {
    return c.ralColor + QStringLiteral(" • ") + c.finish + QStringLiteral(" • ") +
           formatFixed(c.quantityKg, 1) + QStringLiteral(" kg");
}

QString paintOrderPowderTitle(const core::Powder& powder) {
    return powder.ralColor + QStringLiteral(" • ") + powder.name;
}

const QStringList& customColourFinishes() {
    static const QStringList finishes{QStringLiteral("Mat"), QStringLiteral("Satyna"),
                                      QStringLiteral("Połysk"), QStringLiteral("Drobna struktura"),
                                      QStringLiteral("Gruba struktura")};
    return finishes;
}

std::optional<ExtraColour> CustomColourForm::confirm() {
    const QString colour = core::normaliseRalColour(ral);
    const double kg = parseDecimalText(quantity).value_or(0.0);
    if (!core::isRalColorName(colour)) {
        error = kUnknownRalMessage;
        return std::nullopt;
    }
    error.reset();
    if (kg <= 0) return std::nullopt;
    return ExtraColour{colour, kg, finish};
}

QStringList CustomColourForm::suggestions() const {
    const QString needle = ral.trimmed().toUpper();
    QStringList names;
    for (const core::RalColor& c : core::ralColorTable()) {
        const QString key = c.key();
        if (key.contains(needle)) names.append(key);
    }
    return names;
}

QString singlePowderOrderTitle(const core::Powder& powder) {
    return QStringLiteral("Zamów ") + powder.ralColor;
}

}  // namespace korvina::stock
