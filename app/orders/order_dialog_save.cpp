#include "app/orders/order_dialog_save.h"

#include "app/core/error_messages.h"
#include "app/platform/safe_launch.h"

#include <QPointer>

namespace korvina::orders {

namespace {

QCoro::Task<void> awaitSave(QPointer<OrderDialogSave> model,
                            QCoro::Task<std::optional<QString>> save, bool* running) {
    std::optional<QString> message;
    try {
        message = co_await std::move(save);
    } catch (...) {
        message = core::failureMessageText(std::current_exception());
    }
    if (!model) co_return;
    *running = false;
    if (message)
        emit model->refused(*message);
    else
        emit model->saved();
}

}  // namespace

QCoro::Task<std::optional<QString>> withoutMessage(QCoro::Task<void> task) {
    co_await std::move(task);
    co_return std::nullopt;
}

void OrderDialogSave::start(Save save) {
    if (m_running || !save) return;
    m_running = true;
    launchDetached(awaitSave(QPointer<OrderDialogSave>(this), save(), &m_running),
                   QStringLiteral("Order dialog save: "));
}

}  // namespace korvina::orders
