#pragma once

#include "app/core/app_state.h"
#include "app/core/records/customer.h"
#include "app/core/records/order.h"

#include <QString>

namespace korvina::orders {

struct MessageTemplateValues {
    QString clientName;
    QString orderNumber;
    QString itemName;
    QString companyName;  // empty when unknown: "lakiernia" stands in
};

// Replaces every "{klient}", "{zlecenie}", "{elementy}" and "{lakiernia}", in this order, each
// pass working on the result of the one before.
[[nodiscard]] QString fillMessageTemplate(const QString& messageTemplate,
                                          const MessageTemplateValues& values);
// The same with the client's name, the order's number and element summary.
[[nodiscard]] QString fillMessageTemplate(const QString& messageTemplate,
                                          const QString& companyName,
                                          const core::Customer& customer, const core::Order& order);

}  // namespace korvina::orders
