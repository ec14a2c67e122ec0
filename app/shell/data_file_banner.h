#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

namespace korvina::shell {

class MainShellViewModel;

// The data file's notice above the sections: a file read only in part (with "Zamknij"), or one
// that could not be opened (with "Spróbuj ponownie" and "Zacznij od nowa", which asks first).
class DataFileBanner : public QFrame {
    Q_OBJECT
public:
    explicit DataFileBanner(MainShellViewModel& vm, QWidget* parent = nullptr);

    // Shows or hides itself after the view model's notice.
    void refresh();

private:
    void askToStartAnew();

    MainShellViewModel& m_vm;
    QLabel* m_message;
    QPushButton* m_retry;
    QPushButton* m_startAnew;
    QPushButton* m_dismiss;
};

}  // namespace korvina::shell
