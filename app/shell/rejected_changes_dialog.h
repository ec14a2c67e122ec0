#pragma once

#include <QDialog>

class QVBoxLayout;

namespace korvina::shell {

class RejectedChangesViewModel;

// "Zmiany odrzucone przez serwer": each refused change with what it was, when and why, and
// "Kopiuj", "Spróbuj ponownie" and "Odrzuć" (which asks first). Opened with open().
class RejectedChangesDialog : public QDialog {
    Q_OBJECT
public:
    RejectedChangesDialog(RejectedChangesViewModel& vm, QWidget* parent = nullptr);

private:
    void rebuild();
    void askToDiscard(const QString& id);

    RejectedChangesViewModel& m_vm;
    QVBoxLayout* m_rows;
};

}  // namespace korvina::shell
