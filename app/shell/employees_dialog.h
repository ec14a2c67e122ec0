#pragma once

#include <QDialog>

class QVBoxLayout;

namespace korvina::ui {
class SnackBar;
}

namespace korvina::shell {

class EmployeesViewModel;

// "Pracownicy i dostęp": every member with role and login code, and per member the copy of
// the login code, the access editor and the removal (none on the owner's row, no removal of
// oneself). Redrawn whenever the list is loaded again.
class EmployeesDialog : public QDialog {
    Q_OBJECT
public:
    explicit EmployeesDialog(EmployeesViewModel& team, QWidget* parent = nullptr);

    [[nodiscard]] ui::SnackBar* snackBar() const { return m_snack; }

private:
    void rebuild();
    void changeAccess(int index);

    EmployeesViewModel& m_team;
    QVBoxLayout* m_rows;
    ui::SnackBar* m_snack;
};

// "Kod dla pracownika": the new invite code and how the employee uses it.
class InviteCodeDialog : public QDialog {
    Q_OBJECT
public:
    explicit InviteCodeDialog(const QString& code, QWidget* parent = nullptr);
};

}  // namespace korvina::shell
