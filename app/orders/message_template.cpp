#include "app/orders/message_template.h"

namespace korvina::orders {

QString fillMessageTemplate(const QString& messageTemplate, const MessageTemplateValues& values) {
    QString text = messageTemplate;
    text.replace(QStringLiteral("{klient}"), values.clientName);
    text.replace(QStringLiteral("{zlecenie}"), values.orderNumber);
    text.replace(QStringLiteral("{elementy}"), values.itemName);
    text.replace(QStringLiteral("{lakiernia}"), values.companyName.trimmed().isEmpty()
                                                    ? QStringLiteral("lakiernia")
                                                    : values.companyName);
    return text;
}

QString fillMessageTemplate(const QString& messageTemplate, const QString& companyName,
                            const core::Customer& customer, const core::Order& order) {
    return fillMessageTemplate(messageTemplate,
                               {customer.name, order.number, order.itemName, companyName});
}

QString fillMessageTemplate(const core::AppState& state, const core::Customer& customer,
                            const core::Order& order) {
    const core::AppData& data = state.data();
    return fillMessageTemplate(data.readySmsTemplate, data.company.companyName.value_or(QString()),
                               customer, order);
}

}  // namespace korvina::orders
