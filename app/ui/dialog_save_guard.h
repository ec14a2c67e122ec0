#pragma once

#include <QDialog>
#include <QPointer>

namespace korvina::ui {

// Held by a dialog's save while it runs: a second save of the same dialog meanwhile does not
// start (`started` is false), so a double click stores nothing twice.
class DialogSaveGuard {
public:
    explicit DialogSaveGuard(QDialog* dialog);
    ~DialogSaveGuard();
    DialogSaveGuard(const DialogSaveGuard&) = delete;
    DialogSaveGuard& operator=(const DialogSaveGuard&) = delete;
    [[nodiscard]] bool started() const { return m_started; }

private:
    QPointer<QDialog> m_dialog;
    bool m_started = false;
};

}  // namespace korvina::ui
