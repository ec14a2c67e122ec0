#include "app/stock/paint_supplier_editor.h"

#include "app/stock/paint_suppliers.h"
#include "app/stock/powder_makers.h"

#include "app/base/uuid.h"
#include "app/core/tax_number.h"

namespace korvina::stock {

namespace {

QString digitsOf(const QString& text) {
    QString digits;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits.append(c);
    return digits;
}

}  // namespace

PaintSupplierEditor::PaintSupplierEditor(std::optional<core::PaintSupplier> edited)
    : m_edited(std::move(edited)) {
    if (!m_edited) return;
    nip = m_edited->taxId;
    name = m_edited->name;
    address = m_edited->address;
    contactPerson = m_edited->contactPerson;
    phone = m_edited->phone;
    email = m_edited->email;
    notes = m_edited->notes;
    logoId = m_edited->logoId;
}

QString PaintSupplierEditor::title() const {
    return m_edited ? QStringLiteral("Edytuj dostawcę") : QStringLiteral("Dodaj dostawcę");
}

bool PaintSupplierEditor::complete() const {
    return !name.trimmed().isEmpty() && !phone.trimmed().isEmpty();
}

bool PaintSupplierEditor::confirm() {
    const QString digits = digitsOf(nip);
    if (!complete()) {
        infoMessage = QStringLiteral("Uzupełnij nazwę firmy i numer telefonu.");
        return false;
    }
    if (!nip.trimmed().isEmpty() && !core::isValidPolishNip(digits)) {
        infoMessage = QStringLiteral("Popraw NIP lub pozostaw to pole puste.");
        return false;
    }
    nip = digits;
    return true;
}

std::optional<QString> PaintSupplierEditor::beginLookup() {
    const QString digits = digitsOf(nip);
    if (!core::isValidPolishNip(digits)) {
        infoMessage = QStringLiteral("Podaj prawidłowy, 10-cyfrowy NIP.");
        return std::nullopt;
    }
    lookupInProgress = true;
    infoMessage.reset();
    return digits;
}

void PaintSupplierEditor::finishLookup(const core::CompanyLookupResult& result) {
    name = result.name;
    nip = result.nip;
    address = result.address;
    infoMessage = QStringLiteral("Dane pobrane: ") + result.source +
                  QStringLiteral(
                      ". Sprawdź je przed zapisaniem. Telefon i osobę kontaktową "
                      "uzupełnij samodzielnie.");
}

void PaintSupplierEditor::failLookup() {
    infoMessage = QStringLiteral(
        "Nie udało się pobrać danych. Sprawdź NIP i połączenie. Możesz wpisać dane ręcznie.");
}

core::PaintSupplier PaintSupplierEditor::supplier(const QString& newId) const {
    core::PaintSupplier s;
    s.id = m_edited ? m_edited->id : newId;
    s.name = name.trimmed();
    s.contactPerson = contactPerson.trimmed();
    s.phone = phone.trimmed();
    s.email = email.trimmed();
    s.notes = notes.trimmed();
    s.address = address.trimmed();
    s.taxId = nip.trimmed();
    s.logoId = logoId;
    return s;
}

QList<SupplierLogoChoice> paintSupplierLogoChoices() {
    QList<SupplierLogoChoice> choices{{QString(), QStringLiteral("Bez logo / inny dostawca")}};
    for (const PowderMaker& maker : powderMakers()) choices.append({maker.id, maker.displayName});
    return choices;
}

QString paintSupplierDetailsLine(const core::PaintSupplier& s) {
    QStringList parts;
    for (const QString& part : {s.contactPerson, s.phone, s.email})
        if (!part.isEmpty()) parts.append(part);
    return parts.join(QStringLiteral(" • "));
}

QCoro::Task<std::optional<QString>> saveEditedPaintSupplier(core::AppState& state,
                                                            PaintSupplierEditor editor) {
    if (!editor.complete()) co_return std::nullopt;
    QCoro::Task<std::optional<QString>> saving =
        savePaintSupplier(state, editor.supplier(base::generateUuidV4()));
    const std::optional<QString> refusal = co_await std::move(saving);
    co_return refusal.value_or(kSupplierSavedMessage);
}

QCoro::Task<void> lookUpPaintSupplier(core::CompanyLookup lookup, PaintSupplierEditor* editor,
                                      std::function<bool()> alive, std::function<void()> redraw) {
    const std::optional<QString> digits = editor->beginLookup();
    redraw();
    if (!digits) co_return;
    bool found = false;
    core::CompanyLookupResult result;
    try {
        QCoro::Task<core::CompanyLookupResult> asking = lookup(*digits);
        result = co_await std::move(asking);
        found = true;
    } catch (...) {
        found = false;
    }
    // A lookup that ends after the dialog closed changes nothing.
    if (!alive()) co_return;
    if (found)
        editor->finishLookup(result);
    else
        editor->failLookup();
    editor->endLookup();
    redraw();
}

}  // namespace korvina::stock
