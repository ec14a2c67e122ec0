#include "app/ui/dialog_save_guard.h"

#include <QVariant>

namespace korvina::ui {

DialogSaveGuard::DialogSaveGuard(QDialog* dialog) : m_dialog(dialog) {
    if (!dialog || dialog->property("saveRunning").toBool()) return;
    dialog->setProperty("saveRunning", true);
    m_started = true;
}

DialogSaveGuard::~DialogSaveGuard() {
    if (m_started && m_dialog) m_dialog->setProperty("saveRunning", false);
}

}  // namespace korvina::ui
