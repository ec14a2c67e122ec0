#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace korvina::services {

class UpdateChecker;

// The update dialog, redrawn on every change of the checker; open it with open().
class UpdateDialog final : public QDialog {
    Q_OBJECT
public:
    explicit UpdateDialog(UpdateChecker& checker, QWidget* parent = nullptr);

private:
    void redraw();

    UpdateChecker& m_checker;
    QLabel* m_body;
    QProgressBar* m_progress;
    QLabel* m_snack;
    QPushButton* m_retry;
    QPushButton* m_update;
};

// Shows the dialog bound to `checker` (deleted when closed).
void showUpdateDialog(UpdateChecker& checker, QWidget* parent);

}  // namespace korvina::services
