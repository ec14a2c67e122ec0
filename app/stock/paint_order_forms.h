#pragma once

// What the paint order dialogs compute: titles, the send button's state, the chips of the
// colours not in stock and the custom colour dialog's check and suggestions.

#include "app/stock/paint_suppliers.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace korvina::stock {

// "Zamówienie e-mail • <name>" / "Zamówienie SMS • <name>".
[[nodiscard]] QString paintOrderDialogTitle(const core::PaintSupplier& supplier, bool byEmail);
// "Utwórz i wyślij e-mail" / "Utwórz i wyślij SMS".
[[nodiscard]] QString paintOrderSendLabel(bool byEmail);
// Something chosen: a powder or a colour not in stock.
[[nodiscard]] bool paintOrderCanSend(const PaintOrderDraft& draft);
// "RAL 7016 • Mat • 25.0 kg".
[[nodiscard]] QString extraColourChipLabel(const ExtraColour& colour);
// "RAL 7016 • Antracyt".
[[nodiscard]] QString paintOrderPowderTitle(const core::Powder& powder);

// "Mat", "Satyna", "Połysk", "Drobna struktura", "Gruba struktura".
[[nodiscard]] const QStringList& customColourFinishes();

inline const QString kUnknownRalMessage = QStringLiteral("Wybierz prawidłowy kolor RAL");

// The "Dowolny kolor RAL" dialog's entries.
struct CustomColourForm {
    QString ral = QStringLiteral("RAL 7016");
    QString quantity = QStringLiteral("25");
    QString finish = QStringLiteral("Mat");
    std::optional<QString> error;

    // "Dodaj": the colour to add, or none (the error names an unknown colour; a bad quantity
    // has no message).
    std::optional<ExtraColour> confirm();
    // The table's names containing the field's text trimmed and upper-cased; all when empty.
    [[nodiscard]] QStringList suggestions() const;
};

// "Zamów RAL 7016".
[[nodiscard]] QString singlePowderOrderTitle(const core::Powder& powder);

}  // namespace korvina::stock
