#pragma once

// What the paint-supplier editor and the suppliers list compute: the entries, the NIP check
// and lookup, and the supplier the entries make.

#include "app/core/company_lookup.h"
#include "app/core/records/paint_supplier.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace korvina::core {
class AppState;
}

namespace korvina::stock {

inline const QString kSupplierSavedMessage = QStringLiteral("Dostawca został zapisany.");

class PaintSupplierEditor {
public:
    explicit PaintSupplierEditor(std::optional<core::PaintSupplier> edited);

    [[nodiscard]] QString title() const;  // "Dodaj dostawcę" / "Edytuj dostawcę"
    [[nodiscard]] const std::optional<core::PaintSupplier>& edited() const { return m_edited; }

    QString nip, name, address, contactPerson, phone, email, notes, logoId;
    bool lookupInProgress = false;
    std::optional<QString> infoMessage;

    // "Zapisz": true when the dialog may close (the NIP field then holds its digits), else the
    // info message says why not.
    bool confirm();
    // "Pobierz dane po NIP": the digits to look up, or none with the info message set.
    std::optional<QString> beginLookup();
    void finishLookup(const core::CompanyLookupResult& result);
    void failLookup();
    void endLookup() { lookupInProgress = false; }

    // The supplier to store: trimmed texts, the kept id or `newId`.
    [[nodiscard]] core::PaintSupplier supplier(const QString& newId) const;
    // Name and phone both given, the condition of saving at all.
    [[nodiscard]] bool complete() const;

private:
    std::optional<core::PaintSupplier> m_edited;
};

// The logo drop-down: "Bez logo / inny dostawca" (empty id), then the paint makers.
struct SupplierLogoChoice {
    QString id;
    QString label;
};
[[nodiscard]] QList<SupplierLogoChoice> paintSupplierLogoChoices();

// The list row's second line: contact person, phone and e-mail, the empty ones left out,
// joined with " • ".
[[nodiscard]] QString paintSupplierDetailsLine(const core::PaintSupplier& supplier);

// Saves what the editor holds (only when complete): the message to show, the success
// sentence included; none when nothing was saved.
QCoro::Task<std::optional<QString>> saveEditedPaintSupplier(core::AppState& state,
                                                            PaintSupplierEditor editor);

// Runs the lookup for the editor at `editor` (while `alive` says it is still open) and
// applies its outcome. `redraw` after each change.
QCoro::Task<void> lookUpPaintSupplier(core::CompanyLookup lookup, PaintSupplierEditor* editor,
                                      std::function<bool()> alive, std::function<void()> redraw);

}  // namespace korvina::stock
