#pragma once

#include <QLabel>

class QTimer;

namespace korvina::ui {

// A message line that hides itself after four seconds.
class TransientMessage : public QLabel {
    Q_OBJECT
public:
    explicit TransientMessage(QWidget* parent = nullptr);
    void showMessage(const QString& text);

private:
    QTimer* m_timer;
};

}  // namespace korvina::ui
