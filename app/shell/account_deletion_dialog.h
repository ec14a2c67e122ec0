#pragma once

#include <QDialog>

namespace korvina::shell {

// "Rozpocząć usunięcie konta?": accepted with "Rozpocznij proces".
class AccountDeletionDialog : public QDialog {
    Q_OBJECT
public:
    explicit AccountDeletionDialog(QWidget* parent = nullptr);
};

}  // namespace korvina::shell
