#include "app/orders/created_order_save.h"

#include "app/orders/new_order.h"
#include "app/platform/safe_launch.h"

#include <QPointer>

#include <optional>

namespace korvina::orders {

namespace {

QCoro::Task<void> awaitSave(QPointer<CreatedOrderSave> model, QCoro::Task<CreatedOrder> save,
                            bool* running) {
    std::optional<CreatedOrder> created;
    QString failure;
    try {
        created = co_await std::move(save);
    } catch (...) {
        failure = newOrderFailureText(std::current_exception());
    }
    if (!model) co_return;
    *running = false;
    if (created)
        emit model->succeeded(*created);
    else
        emit model->failed(failure);
}

}  // namespace

void CreatedOrderSave::start(QCoro::Task<CreatedOrder>&& save) {
    if (m_running) return;
    m_running = true;
    launchDetached(awaitSave(QPointer<CreatedOrderSave>(this), std::move(save), &m_running),
                   QStringLiteral("Order save: "));
}

}  // namespace korvina::orders
