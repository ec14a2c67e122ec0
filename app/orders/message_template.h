#pragma once

#include <QString>

namespace korvina::orders {

// The shop's text to a client whose order is ready, until the user changes it in the settings.
inline constexpr auto kDefaultReadySmsTemplate =
    "Dzień dobry {klient}, zlecenie {zlecenie} ({elementy}) jest już pomalowane i gotowe do "
    "odbioru. Pozdrawiamy, {lakiernia}.";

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

}  // namespace korvina::orders
