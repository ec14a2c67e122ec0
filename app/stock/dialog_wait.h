#pragma once

// Dialogs of the stock screens are opened with open() and awaited here, so no nested event
// loop runs while they are shown.

#include <QObject>

#include <qcoro/qcorotask.h>

class QDialog;

namespace korvina::stock {

namespace detail {
// Outlives the dialog, so a dialog deleted with its screen still ends the wait.
class DialogWaiter : public QObject {
    Q_OBJECT
signals:
    void done(int result);
};
}  // namespace detail

// Opens `dialog` (window-modal) and completes with its result when it finished. A dialog
// destroyed first, with the screen that owns it, reads as rejected.
QCoro::Task<int> openAndWait(QDialog* dialog);

}  // namespace korvina::stock
