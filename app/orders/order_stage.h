#pragma once

#include "app/core/app_data.h"
#include "app/core/records/coating_record.h"
#include "app/core/records/order.h"
#include "app/core/records/powder.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace korvina::core {
class AppState;
}

namespace korvina::orders {

inline constexpr auto kOrderNotFound = "Nie znaleziono zlecenia.";
inline constexpr auto kNoTopCoatAssigned = "Zlecenie nie ma przypisanej farby nawierzchniowej.";
inline constexpr auto kTopCoatGone = "Przypisana farba nie istnieje już w magazynie.";
inline constexpr auto kPrimerNotAssigned =
    "Zlecenie wymaga podkładu, ale nie ma przypisanej farby podkładowej.";
inline constexpr auto kInternalPaintedMessage =
    "Produkcja oznaczona jako pomalowana. Zużycie farby zapisano w magazynie.";

// "Za mało farby <name>. Potrzeba 1.000 kg, dostępne 0.999 kg."
[[nodiscard]] QString powderShortageText(const core::Powder& powder, double needKg);

// Powder taken from stock, kg.
struct PowderTake {
    QString powderId;
    double kg = 0.0;
    friend bool operator==(const PowderTake&, const PowderTake&) = default;
};

// What booking the painting of an order changes: the powder taken (one take per powder), the
// new coating record, and the order painted with its paint and energy costs. The recorded
// labour cost stays.
struct PaintingBooking {
    QList<PowderTake> takes;
    core::CoatingRecord record;
    core::Order order;
};

// Books the painting locally, or raises AppError with the text of the first failed check
// (no top coat, top coat gone, primer missing, too little of a powder); the top coat and a
// primer of the same powder need their amounts together.
[[nodiscard]] PaintingBooking bookOrderPainting(const core::Order& order,
                                                const core::RecordList<core::Powder>& powders,
                                                const core::CompanySettings& company,
                                                const QDateTime& now);

// True when a coating record of the order exists: its painting is booked.
[[nodiscard]] bool hasCoatingRecord(const core::AppData& data, const QString& orderId);

// The order after a stage change other than painting: the stage, its collection time (now for
// collected, none otherwise), and, when it is collected without a coating record, no powder
// reservations left (it never used them).
[[nodiscard]] core::Order orderWithStage(const core::Order& order, core::OrderStatus stage,
                                         const QDateTime& now, bool painted);

// Changes an order's stage on the state's stage-change chain, as a guarded task: "painted"
// books the painting (completeOrderPainting); any other stage sends {status, collected_at}.
// Refused to a member who may not change the order (orderEditRefusal). The message to show, or
// nothing on success.
QCoro::Task<std::optional<QString>> changeOrderStatus(core::AppState& state, QString orderId,
                                                      core::OrderStatus stage);

// Marks the order painted: once per order the powder is taken, a coating record added and the
// costs set ("complete_order_painting"); with a coating record only the stage changes. Raises
// AppError when a check fails; nothing has changed then.
QCoro::Task<void> completeOrderPainting(core::AppState& state, core::Order order);

// What the card does after a successful stage change.
struct StageFollowUp {
    bool openPayment = false;
    bool openClientMessage = false;
    std::optional<QString> message;
};
[[nodiscard]] StageFollowUp stageFollowUp(const core::Order& order, core::OrderStatus stage);

}  // namespace korvina::orders
