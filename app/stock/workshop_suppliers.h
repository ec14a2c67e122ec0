#pragma once

// The shop's directory of workshop suppliers (hangers, masking, abrasives, parts, packaging,
// safety): the filter of the list, the editor's checks, storing and deleting.

#include "app/core/records/workshop_supplier.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace korvina::core {
class AppState;
}

namespace korvina::stock {

inline const QString kAllCategories = QStringLiteral("Wszystkie");
inline const QString kDefaultWorkshopCategory = QStringLiteral("Zawieszki lakiernicze");

// "Wszystkie" (the filter only) and the seven categories the editor offers, in this order.
[[nodiscard]] const QStringList& workshopSupplierCategories();

// The suppliers of `category` ("Wszystkie": any) whose name, category, contact person, phone,
// e-mail or notes contain the trimmed search text, ignoring case; in the list's order.
[[nodiscard]] core::RecordList<core::WorkshopSupplier> filterWorkshopSuppliers(
    const core::RecordList<core::WorkshopSupplier>& suppliers, const QString& searchText,
    const QString& category);

// The editor's fields, as typed.
struct WorkshopSupplierForm {
    QString name, category, contactPerson, phone, email, website, taxId, address, notes;
    bool preferred = false;
};
[[nodiscard]] WorkshopSupplierForm workshopSupplierFormFor(
    const std::optional<core::WorkshopSupplier>& supplier);
// The name error ("Wpisz nazwę firmy.") or none.
[[nodiscard]] std::optional<QString> workshopSupplierFormError(const WorkshopSupplierForm& form);
// The supplier to store: the edited one's id or a new one, trimmed texts, "Inne" for an
// unset category.
[[nodiscard]] core::WorkshopSupplier workshopSupplierFromForm(
    const WorkshopSupplierForm& form, const std::optional<core::WorkshopSupplier>& edited);

// Guarded tasks (core::runAppStateTask): nothing on success, else the Polish message.
QCoro::Task<std::optional<QString>> saveWorkshopSupplier(core::AppState& state,
                                                         core::WorkshopSupplier supplier);
QCoro::Task<std::optional<QString>> deleteWorkshopSupplier(core::AppState& state,
                                                           core::WorkshopSupplier supplier);

// A card's contact buttons, each only when its field is not empty: "Zadzwoń" (tel), "SMS"
// (sms), "E-mail" (mailto), "Strona" (https).
struct WorkshopContactButton {
    QString label;
    QString value;
    QString scheme;
};
[[nodiscard]] QList<WorkshopContactButton> workshopContactButtons(const core::WorkshopSupplier& s);
// The card's lines under the category, each only when not empty: "Kontakt: " and the
// contact person, the address, the notes.
[[nodiscard]] QStringList workshopCardLines(const core::WorkshopSupplier& supplier);

// "Firma „<name>” zostanie usunięta z kartoteki."
[[nodiscard]] QString workshopSupplierDeleteQuestion(const core::WorkshopSupplier& supplier);

}  // namespace korvina::stock
