#include "app/stock/dialog_wait.h"

#include <QDialog>
#include <QPointer>

#include <qcoro/qcorosignal.h>

namespace korvina::stock {

QCoro::Task<int> openAndWait(QDialog* dialog) {
    auto* waiter = new detail::DialogWaiter;
    QObject::connect(dialog, &QDialog::finished, waiter,
                     [waiter](int result) { Q_EMIT waiter->done(result); });
    QObject::connect(dialog, &QObject::destroyed, waiter,
                     [waiter] { Q_EMIT waiter->done(QDialog::Rejected); });
    dialog->open();
    const int result = co_await qCoro(waiter, &detail::DialogWaiter::done);
    // Not deleted inside its own signal.
    waiter->deleteLater();
    co_return result;
}

}  // namespace korvina::stock
