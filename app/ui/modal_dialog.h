#pragma once

#include <QDialog>
#include <QPointer>
#include <QPushButton>

#include <optional>
#include <type_traits>

namespace korvina::ui {

// Shows a dialog made with `new` modally and reads it with `read` once accepted. The screen
// behind may be replaced while the dialog runs and take the dialog with it; that reads as a
// cancel. The dialog is gone afterwards.
template <typename Dialog, typename Read>
auto execModal(Dialog* dialog, Read read) -> std::optional<std::invoke_result_t<Read, Dialog&>> {
    QPointer<Dialog> guard(dialog);
    const int result = dialog->exec();
    if (!guard) return std::nullopt;
    std::optional<std::invoke_result_t<Read, Dialog&>> value;
    if (result == QDialog::Accepted) value = read(*dialog);
    delete dialog;
    return value;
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
