#include "app/stock/workshop_suppliers.h"

#include "app/stock/stock_gate.h"

#include "app/base/uuid.h"
#include "app/core/app_state.h"

namespace korvina::stock {

namespace {

QCoro::Task<void> storeSupplier(core::AppState& state, core::WorkshopSupplier supplier) {
    json::object row = core::workshopSupplierToRow(supplier, requireCompanyId(state));
    return sendThenApply(state, QStringLiteral("upsert"), upsertPayload("workshop_suppliers", row),
                         [supplier](core::AppData& d) {
                             d.workshopSuppliers.removeIf([&](const core::WorkshopSupplier& s) {
                                 return s.id == supplier.id;
                             });
                             d.workshopSuppliers.append(supplier);
                             core::sortWorkshopSuppliers(d.workshopSuppliers);
                         });
}

QCoro::Task<void> removeSupplier(core::AppState& state, core::WorkshopSupplier supplier) {
    const QString id = supplier.id;
    return sendThenApply(state, QStringLiteral("delete"), deletePayload("workshop_suppliers", id),
                         [id](core::AppData& d) {
                             d.workshopSuppliers.removeIf(
                                 [&](const core::WorkshopSupplier& s) { return s.id == id; });
                         });
}

}  // namespace

const QStringList& workshopSupplierCategories() {
    static const QStringList categories{kAllCategories,
                                        kDefaultWorkshopCategory,
                                        QStringLiteral("Taśmy i maskowanie"),
                                        QStringLiteral("Ścierniwo i przygotowanie"),
                                        QStringLiteral("Części i serwis"),
                                        QStringLiteral("Opakowania"),
                                        QStringLiteral("BHP"),
                                        QStringLiteral("Inne")};
    return categories;
}

core::RecordList<core::WorkshopSupplier> filterWorkshopSuppliers(
    const core::RecordList<core::WorkshopSupplier>& suppliers, const QString& searchText,
    const QString& category) {
    const QString needle = searchText.trimmed().toLower();
    core::RecordList<core::WorkshopSupplier> shown;
    for (const core::WorkshopSupplier& s : suppliers) {
        if (category != kAllCategories && s.category != category) continue;
        const QString haystack =
            QStringList{s.name, s.category, s.contactPerson, s.phone, s.email, s.notes}
                .join(QLatin1Char(' '))
                .toLower();
        if (!needle.isEmpty() && !haystack.contains(needle)) continue;
        shown.append(s);
    }
    return shown;
}

WorkshopSupplierForm workshopSupplierFormFor(
    const std::optional<core::WorkshopSupplier>& supplier) {
    WorkshopSupplierForm f;
    if (!supplier) {
        f.category = kDefaultWorkshopCategory;
        return f;
    }
    f = {supplier->name,  supplier->category, supplier->contactPerson, supplier->phone,
         supplier->email, supplier->website,  supplier->taxId,         supplier->address,
         supplier->notes, supplier->preferred};
    return f;
}

std::optional<QString> workshopSupplierFormError(const WorkshopSupplierForm& form) {
    if (form.name.trimmed().isEmpty()) return QStringLiteral("Wpisz nazwę firmy.");
    return std::nullopt;
}

core::WorkshopSupplier workshopSupplierFromForm(
    const WorkshopSupplierForm& form, const std::optional<core::WorkshopSupplier>& edited) {
    core::WorkshopSupplier s;
    s.id = edited ? edited->id : base::generateUuidV4();
    s.name = form.name.trimmed();
    s.category = form.category.isEmpty() ? QStringLiteral("Inne") : form.category;
    s.contactPerson = form.contactPerson.trimmed();
    s.phone = form.phone.trimmed();
    s.email = form.email.trimmed();
    s.website = form.website.trimmed();
    s.taxId = form.taxId.trimmed();
    s.address = form.address.trimmed();
    s.notes = form.notes.trimmed();
    s.preferred = form.preferred;
    return s;
}

QCoro::Task<std::optional<QString>> saveWorkshopSupplier(core::AppState& state,
                                                         core::WorkshopSupplier supplier) {
    return guardedTask(state, &storeSupplier, std::move(supplier));
}

QCoro::Task<std::optional<QString>> deleteWorkshopSupplier(core::AppState& state,
                                                           core::WorkshopSupplier supplier) {
    return guardedTask(state, &removeSupplier, std::move(supplier));
}

QString workshopSupplierDeleteQuestion(const core::WorkshopSupplier& supplier) {
    return QStringLiteral("Firma „") + supplier.name +
           QStringLiteral("” zostanie usunięta z kartoteki.");
}

QList<WorkshopContactButton> workshopContactButtons(const core::WorkshopSupplier& s) {
    QList<WorkshopContactButton> buttons;
    if (!s.phone.isEmpty()) {
        buttons.append({QStringLiteral("Zadzwoń"), s.phone, QStringLiteral("tel")});
        buttons.append({QStringLiteral("SMS"), s.phone, QStringLiteral("sms")});
    }
    if (!s.email.isEmpty())
        buttons.append({QStringLiteral("E-mail"), s.email, QStringLiteral("mailto")});
    if (!s.website.isEmpty())
        buttons.append({QStringLiteral("Strona"), s.website, QStringLiteral("https")});
    return buttons;
}

QStringList workshopCardLines(const core::WorkshopSupplier& s) {
    QStringList lines;
    if (!s.contactPerson.isEmpty()) lines.append(QStringLiteral("Kontakt: ") + s.contactPerson);
    if (!s.address.isEmpty()) lines.append(s.address);
    if (!s.notes.isEmpty()) lines.append(s.notes);
    return lines;
}

}  // namespace korvina::stock
