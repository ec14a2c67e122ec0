#include "app/stock/powder_form.h"

#include "app/stock/powder_stock.h"
#include "app/stock/stock_numbers.h"

#include "app/base/uuid.h"
#include "app/core/app_state.h"

#include <algorithm>

namespace korvina::stock {

namespace {

// A required number: none read gives the message.
std::optional<double> readRequired(const QString& text, const QString& label,
                                   std::optional<QString>& error) {
    const std::optional<double> value = parseDecimalText(text);
    if (!value && !error)
        error = text.trimmed().isEmpty()
                    ? QStringLiteral("Uzupełnij pole „") + label + QStringLiteral("”.")
                    : invalidNumberMessage(label, text);
    return value;
}

}  // namespace

const QStringList& powderFinishChoices() {
    static const QStringList finishes{
        QStringLiteral("Gładka matowa"), QStringLiteral("Gładka satynowa"),
        QStringLiteral("Gładka połysk"), QStringLiteral("Drobna struktura"),
        QStringLiteral("Gruba struktura")};
    return finishes;
}

QString PowderForm::title() const {
    return edited ? QStringLiteral("Edytuj farbę") : QStringLiteral("Nowa farba proszkowa");
}

PowderForm powderFormFor(const std::optional<core::Powder>& powder, bool canViewPrices) {
    PowderForm f;
    f.edited = powder;
    f.canViewPrices = canViewPrices;
    if (!powder) {
        f.ralColor = QStringLiteral("RAL ");
        f.finish = powderFinishChoices().front();
        f.minimum = QStringLiteral("5");
        return f;
    }
    f.isPrimer = powder->isPrimer;
    f.supplierId = powder->supplierId.value_or(QString());
    f.name = powder->name;
    f.ralColor = powder->ralColor;
    f.finish = powder->finish;
    f.stock = formatShortestDecimal(powder->quantityKg);
    f.minimum = formatShortestDecimal(powder->minimumKg);
    if (canViewPrices && powder->unitCost != 0) f.price = formatFixed(powder->unitCost, 2);
    return f;
}

QString shownSupplierId(const PowderForm& form,
                        const core::RecordList<core::PaintSupplier>& suppliers) {
    const bool exists =
        std::any_of(suppliers.begin(), suppliers.end(),
                    [&](const core::PaintSupplier& s) { return s.id == form.supplierId; });
    return exists ? form.supplierId : QString();
}

PowderFormResult readPowderForm(const PowderForm& form, const QString& newId) {
    PowderFormResult r;
    std::optional<QString> error;
    const std::optional<double> stock = readRequired(form.stock, QStringLiteral("Stan kg"), error);
    const std::optional<double> minimum =
        readRequired(form.minimum, QStringLiteral("Minimum kg"), error);
    double price = form.edited ? form.edited->unitCost : 0.0;
    if (form.priceEditable() && !form.price.trimmed().isEmpty()) {
        const std::optional<double> typed = parseDecimalText(form.price);
        if (!typed && !error)
            error = invalidNumberMessage(QStringLiteral("Cena zakupu za kg"), form.price);
        if (typed && *typed < 0 && !error)
            error = QStringLiteral("Cena zakupu nie może być ujemna.");
        if (typed) price = *typed;
    }
    if (form.name.trimmed().isEmpty() || form.ralColor.trimmed().isEmpty() ||
        (stock && *stock < 0) || (minimum && *minimum < 0)) {
        r.incomplete = true;
        return r;
    }
    if (error) {
        r.error = error;
        return r;
    }
    core::Powder p = form.edited.value_or(core::Powder{});
    if (!form.edited) p.id = newId;
    p.name = form.name.trimmed();
    p.ralColor = form.ralColor.trimmed();
    p.finish = form.finish.trimmed();
    p.quantityKg = *stock;
    p.minimumKg = *minimum;
    p.unitCost = form.canViewPrices ? price : (form.edited ? form.edited->unitCost : 0.0);
    p.isPrimer = form.isPrimer;
    // The form starts with the stored id, also of a supplier that is gone, so saving without a
    // choice keeps it; choosing "Bez przypisanego dostawcy" empties it.
    p.supplierId =
        form.supplierId.isEmpty() ? std::nullopt : std::optional<QString>(form.supplierId);
    r.powder = p;
    return r;
}

QCoro::Task<PowderFormSaveResult> savePowderForm(core::AppState& state, PowderForm form) {
    PowderFormSaveResult result;
    const PowderFormResult read = readPowderForm(form, base::generateUuidV4());
    if (read.error) {
        result.outcome = PowderFormSave::Refused;
        result.message = *read.error;
        co_return result;
    }
    if (read.incomplete || state.isBusy()) co_return result;
    std::optional<QString> refusal;
    if (form.edited) {
        QCoro::Task<std::optional<QString>> update =
            updatePowder(state, *read.powder, form.edited->quantityKg);
        refusal = co_await std::move(update);
    } else {
        QCoro::Task<std::optional<QString>> save = savePowder(state, *read.powder);
        refusal = co_await std::move(save);
    }
    result.outcome = refusal ? PowderFormSave::Refused : PowderFormSave::Saved;
    result.message = refusal.value_or(QString());
    co_return result;
}

}  // namespace korvina::stock
