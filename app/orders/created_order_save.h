#pragma once

#include "app/orders/order_writes.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

namespace korvina::orders {

// The save of the new-order and own-production dialogs without their widgets: it runs the
// save and tells its end through a signal, never once the model is gone (the dialog that owns
// it may close meanwhile).
class CreatedOrderSave : public QObject {
    Q_OBJECT
public:
    explicit CreatedOrderSave(QObject* parent = nullptr) : QObject(parent) {}

    [[nodiscard]] bool running() const { return m_running; }
    // Awaits `save`; its order arrives through `succeeded`, its failure read by
    // newOrderFailureText through `failed`. Nothing while a save runs.
    void start(QCoro::Task<CreatedOrder>&& save);

signals:
    void succeeded(const korvina::orders::CreatedOrder& created);
    void failed(const QString& message);

private:
    bool m_running = false;
};

}  // namespace korvina::orders
