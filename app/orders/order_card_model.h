#pragma once

#include "app/core/app_data.h"
#include "app/core/records/order.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace korvina::orders {

// The card is compact below this width.
inline constexpr double kOrderCardWideMinWidth = 720.0;
[[nodiscard]] bool orderCardCompact(double width);

// The stage colours of the card's bar.
[[nodiscard]] QColor orderStageColour(core::OrderStatus stage);

// Net total of an order: painting, primer, surface preparation and sandblasting.
[[nodiscard]] double orderNetTotal(const core::Order& order);
// What the client still owes: gross minus paid, never below 0.
[[nodiscard]] double orderAmountDue(const core::Order& order);

// What a card shows of one order.
struct OrderCardContent {
    QString title;     // "<number> • <itemName>"
    QString subtitle;  // client (or "Produkcja własna") • pieces • area
    QString colour;    // the RAL colour chip, empty: none
    QString finish;    // the first element's finish
    QStringList paintWarnings;
    QStringList serviceLines;
    std::optional<QString> priceLine;
    QString acceptanceLine;
    std::optional<QString> dueLine;
    bool overdue = false;
    std::optional<QString> paymentBadge;
    bool paid = false;
    QString stageLabel;
};

[[nodiscard]] OrderCardContent orderCardContent(const core::AppData& data, const core::Order& order,
                                                const QDate& today);

// The customer of an order, or none.
[[nodiscard]] const core::Customer* findCustomer(const core::AppData& data, const QString& id);
// The order's client exists and has a phone number: a message can be sent.
[[nodiscard]] bool orderClientHasPhone(const core::AppData& data, const core::Order& order);

// The member may change this order: edit-orders, and for own production also its own right.
// Deleting and corrections are offered only then.
[[nodiscard]] bool mayChangeOrder(const core::MemberPermissions& member, const core::Order& order);

// Which controls the card's action row holds.
struct OrderCardActions {
    bool stageBadge = false;
    bool stageChoice = false;
    bool edit = false;
    bool qrCode = false;
    bool addElement = false;
    bool settlement = false;
    bool addPhoto = false;
    bool gallery = false;
    bool smsButton = false;
    bool smsEnabled = false;
    QString smsLabel;
    bool payment = false;
    bool quality = false;
    bool more = false;
};

[[nodiscard]] OrderCardActions orderCardActions(const core::AppData& data, const core::Order& order,
                                                bool showActions, bool compact);

// What a card's buttons, menu entries and photo tile ask for.
enum class OrderCardAction {
    edit,
    qr,
    element,
    settlement,
    photo,
    gallery,
    sms,
    payment,
    quality,
    remove,
    acceptance,
    release,
    cover,
};
// "edit", "qr", "element", "settlement", "photo", "gallery", "sms", "payment", "quality",
// "delete", "acceptance", "release", "cover": the name the card's controls carry.
[[nodiscard]] QString orderCardActionName(OrderCardAction action);

// One entry of the "Więcej" menu; a divider has no action.
struct OrderMenuEntry {
    std::optional<OrderCardAction> action;
    QString label;
    bool enabled = true;
    [[nodiscard]] bool isDivider() const { return !action; }
    friend bool operator==(const OrderMenuEntry&, const OrderMenuEntry&) = default;
};

inline constexpr auto kSmsLabel = "Wyślij SMS do klienta";
inline constexpr auto kNoPhoneLabel = "Klient nie ma numeru telefonu";

[[nodiscard]] QList<OrderMenuEntry> orderMenuEntries(const core::AppData& data,
                                                     const core::Order& order, bool compact);

}  // namespace korvina::orders
