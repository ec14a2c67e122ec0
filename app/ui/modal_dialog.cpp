#include "app/ui/modal_dialog.h"

#include <QMessageBox>
#include <QMetaObject>

namespace korvina::ui {

namespace {

// Lives from open() to the resumption: hears the end or the destruction of the dialog, whichever
// comes first, and resumes the waiting coroutine once, from the event loop.
class DialogWait : public QObject {
public:
    DialogWait(QDialog* dialog, std::coroutine_handle<> waiting, int* result)
        : m_waiting(waiting), m_result(result) {
        connect(dialog, &QDialog::finished, this, [this](int r) { finish(r); });
        connect(dialog, &QObject::destroyed, this, [this] { finish(QDialog::Rejected); });
    }

private:
    void finish(int result) {
        if (m_finished) return;
        m_finished = true;
        *m_result = result;
        QMetaObject::invokeMethod(
            this,
            [this] {
                const std::coroutine_handle<> waiting = m_waiting;
                delete this;
                waiting.resume();
            },
            Qt::QueuedConnection);
    }

    std::coroutine_handle<> m_waiting;
    int* m_result;
    bool m_finished = false;
};

}  // namespace

void detail::DialogFinished::await_suspend(std::coroutine_handle<> waiting) {
    new DialogWait(dialog, waiting, result);
}

QCoro::Task<int> showDialog(QDialog* dialog) {
    int result = QDialog::Rejected;
    if (!dialog) co_return result;
    dialog->open();
    co_await detail::DialogFinished{dialog, &result};
    co_return result;
}

QCoro::Task<bool> askToConfirm(QWidget* parent, ConfirmQuestion question) {
    const QPointer<QMessageBox> box =
        new QMessageBox(question.warning ? QMessageBox::Warning : QMessageBox::Question,
                        question.title, question.text, QMessageBox::NoButton, parent);
    QPushButton* no = box->addButton(question.cancelLabel, QMessageBox::RejectRole);
    QPushButton* yes = box->addButton(question.confirmLabel, QMessageBox::DestructiveRole);
    if (question.cancelDefault) box->setDefaultButton(no);
    QCoro::Task<int> shown = showDialog(box);
    co_await std::move(shown);
    if (!box) co_return false;
    const bool confirmed = box->clickedButton() == yes;
    delete box.data();
    co_return confirmed;
}

}  // namespace korvina::ui
