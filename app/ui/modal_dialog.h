#pragma once

#include "app/platform/safe_launch.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QString>

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <optional>
#include <type_traits>
#include <utility>

namespace korvina::ui {

namespace detail {

// Waits for one dialog's end without a nested event loop. Holds only plain pointers, so a
// second destruction by the compiler does nothing (see docs/coroutines.md).
struct DialogFinished {
    QDialog* dialog;
    int* result;
    [[nodiscard]] bool await_ready() const noexcept { return dialog == nullptr; }
    void await_suspend(std::coroutine_handle<> waiting);
    void await_resume() const noexcept {}
};

}  // namespace detail

// Opens `dialog` window-modally with open() and completes with its result once it finishes.
// A dialog destroyed meanwhile (the screen behind replaced, taking the dialog along) completes
// with QDialog::Rejected. The waiting coroutine resumes from the event loop, never inside the
// dialog's own signal, so it may delete the dialog. The dialog is not deleted here.
QCoro::Task<int> showDialog(QDialog* dialog);

// A yes-or-no question in a message box.
struct ConfirmQuestion {
    QString title;
    QString text;
    QString confirmLabel;  // the destructive answer
    QString cancelLabel;
    bool warning = false;        // the warning icon, else the question mark
    bool cancelDefault = false;  // Enter answers with the cancel button
};

// Asks `question` over `parent` (see showDialog); true only when the confirm button was
// pressed. A box taken along by its parent reads as a no.
QCoro::Task<bool> askToConfirm(QWidget* parent, ConfirmQuestion question);

// Shows a dialog made with `new` (see showDialog) and reads it with `read` once accepted; a
// dialog gone meanwhile reads as a cancel. The dialog is gone afterwards.
template <typename Dialog, typename Read>
auto showModal(Dialog* dialog, Read read)
    -> QCoro::Task<std::optional<std::invoke_result_t<Read, Dialog&>>> {
    const QPointer<Dialog> guard(dialog);
    QCoro::Task<int> shown = showDialog(dialog);
    const int result = co_await std::move(shown);
    if (!guard) co_return std::nullopt;
    std::optional<std::invoke_result_t<Read, Dialog&>> value;
    if (result == QDialog::Accepted) value = read(*guard);
    delete guard.data();
    co_return value;
}

namespace detail {
template <typename T, typename Then>
QCoro::Task<void> deliverResult(QCoro::Task<T> task, QPointer<QObject> context, Then then) {
    T value = co_await std::move(task);
    if (context) then(std::move(value));
}
}  // namespace detail

// How a widget waits for a dialog without a coroutine of its own: runs `task` detached and
// hands its result to `then`, unless `context` is gone by then. What it throws is logged.
template <typename T, typename Then>
void whenDone(QCoro::Task<T>&& task, QObject* context, Then then) {
    launchDetached(detail::deliverResult<T, Then>(std::move(task), QPointer<QObject>(context),
                                                  std::move(then)),
                   QStringLiteral("Dialog: "));
}

// Enter in a text field of the dialog presses none of its buttons: in a long form the first
// button would open a picker or save what the user did not mean to save yet.
inline void keepEnterFromButtons(QDialog& dialog) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
}

}  // namespace korvina::ui
