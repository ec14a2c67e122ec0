#pragma once

// What the powder form computes: its starting texts, what it shows of prices, and the powder
// its entries make. The dialog only draws these and forwards the user's entries.

#include "app/core/records/paint_supplier.h"
#include "app/core/records/powder.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace korvina::core {
class AppState;
}

namespace korvina::stock {

// "Gładka matowa", "Gładka satynowa", "Gładka połysk", "Drobna struktura", "Gruba struktura".
[[nodiscard]] const QStringList& powderFinishChoices();

struct PowderForm {
    std::optional<core::Powder> edited;  // none for a new powder
    bool canViewPrices = false;
    bool isPrimer = false;
    QString supplierId;  // empty: "Bez przypisanego dostawcy"
    QString name;
    QString ralColor;
    QString finish;
    QString stock;
    QString minimum;
    QString price;  // empty while prices are hidden

    [[nodiscard]] QString title() const;
    // The price field is shown only to a member with the price right.
    [[nodiscard]] bool priceVisible() const { return canViewPrices; }
    // A stored powder's price is the average its purchases made; only a new one takes a price.
    [[nodiscard]] bool priceEditable() const { return canViewPrices && !edited; }
};

[[nodiscard]] PowderForm powderFormFor(const std::optional<core::Powder>& powder,
                                       bool canViewPrices);

// The supplier choice the drop-down shows: the powder's supplier when it still exists, else
// none (saving without a choice keeps the old id).
[[nodiscard]] QString shownSupplierId(const PowderForm& form,
                                      const core::RecordList<core::PaintSupplier>& suppliers);

// The entries read: the powder, or the reason they cannot be saved. `incomplete` (empty name
// or colour, negative stock or minimum) has no message: "Zapisz" then does nothing. A number
// that cannot be read is an input error with a message; an empty price means 0.
struct PowderFormResult {
    std::optional<core::Powder> powder;
    bool incomplete = false;
    std::optional<QString> error;
};
// `newId` is the id of a new powder.
[[nodiscard]] PowderFormResult readPowderForm(const PowderForm& form, const QString& newId);

// "Zapisz": reads the form and stores the powder (savePowder, or updatePowder with the stock
// the form opened with). Nothing happens while incomplete or while the state is busy.
enum class PowderFormSave { Saved, NothingDone, Refused };
struct PowderFormSaveResult {
    PowderFormSave outcome = PowderFormSave::NothingDone;
    QString message;  // Refused: what to show for 4 seconds
};
QCoro::Task<PowderFormSaveResult> savePowderForm(core::AppState& state, PowderForm form);

}  // namespace korvina::stock
