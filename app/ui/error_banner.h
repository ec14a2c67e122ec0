#pragma once

#include <QFrame>

#include <functional>

class QLabel;
class QPushButton;

namespace korvina::ui {

// A full-width error box: red left edge, icon, message and, when a retry is given, "Ponów".
class ErrorBanner : public QFrame {
    Q_OBJECT
public:
    explicit ErrorBanner(QWidget* parent = nullptr);

    // Shows `message`; `retry` empty hides "Ponów".
    void show(const QString& message, std::function<void()> retry);

    [[nodiscard]] QString message() const;
    [[nodiscard]] bool offersRetry() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_message;
    QPushButton* m_retry;
    std::function<void()> m_retryAction;
};

}  // namespace korvina::ui
