#pragma once

#include <QLabel>

class QTimer;

namespace korvina::ui {

// A short note at the bottom of its parent that goes away after 4 seconds.
class SnackBar : public QLabel {
    Q_OBJECT
public:
    explicit SnackBar(QWidget* parent);

    static constexpr int kShownMs = 4000;

    // Shows `text` (in the error colour when `error`); a new note replaces the old one.
    void showMessage(const QString& text, bool error = false);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QTimer* m_timer;
};

}  // namespace korvina::ui
