#pragma once

#include "app/core/records/order.h"
#include "app/core/records/powder.h"
#include "app/orders/order_pricing_edit.h"
#include "app/orders/order_writes.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace korvina::core {
class AppState;
}

namespace korvina::orders {

inline constexpr auto kOwnProductionTitle = "Nowa produkcja własna";
inline constexpr auto kOwnProductionNote =
    "Zlecenie dla własnej produkcji lakierni. Bez klienta, ceny, płatności i faktury.";
inline constexpr auto kOwnProductionIncomplete =
    "Uzupełnij produkt, liczbę sztuk, powierzchnię i farbę.";
inline constexpr auto kOwnProductionSaved = "Produkcja własna została zapisana.";
inline constexpr auto kOwnProductionFailedPrefix = "Nie udało się zapisać produkcji: ";

// Both rights own production needs (the owner holds every right).
[[nodiscard]] bool mayEnterOwnProduction(const core::AppState& state);

// The own-production dialog's values; numbers are the texts typed.
class OwnProductionForm {
public:
    // The top coats of the stock in list order, the first one chosen, due in 7 days.
    OwnProductionForm(const core::RecordList<core::Powder>& powders, const QDateTime& now);

    QString product;
    QString quantity = QStringLiteral("1");
    QString area;
    QString notes;
    std::optional<QString> powderId;
    QDateTime dueAt;
    bool saving = false;

    [[nodiscard]] const core::RecordList<core::Powder>& topCoats() const { return m_topCoats; }
    // "RAL 9005 • Interpon • 12.50 kg".
    [[nodiscard]] static QString powderEntryText(const core::Powder& powder);
    // "Termin produkcji: 17.03.2026".
    [[nodiscard]] QString dueButtonText() const;
    // First day today, last now + 730 days, opening on the due day.
    [[nodiscard]] DayRange dueDateRange(const QDateTime& now) const;
    // A picked day keeps the due time of day.
    void setDueDay(const QDate& day);

    // kOwnProductionIncomplete, or nothing when the form can be saved.
    [[nodiscard]] std::optional<QString> check() const;
    // The internal order: no customer, price or payment; the chosen powder's colour and its
    // planned need reserved. Expects check() to pass.
    [[nodiscard]] core::Order internalOrder(const QString& id, const QDateTime& now,
                                            const QString& acceptedByName,
                                            double powderKgPerM2) const;

private:
    core::RecordList<core::Powder> m_topCoats;
};

// "Dodaj produkcję": checks (AppError with kOwnProductionIncomplete) and stores the internal
// order through createOrder, which checks the rights and numbers it. The stored order, with the
// warning of a reservation refused after it was stored.
QCoro::Task<CreatedOrder> saveOwnProduction(core::AppState& state, OwnProductionForm form);

// The message after a stored entry: kOwnProductionSaved, and the reservation warning under it.
[[nodiscard]] QString ownProductionSavedText(const std::optional<QString>& reservationWarning);

}  // namespace korvina::orders
