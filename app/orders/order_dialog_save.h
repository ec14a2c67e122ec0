#pragma once

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace korvina::orders {

// The save of an order dialog without its widgets: one at a time, so a double click stores
// nothing twice; its end arrives through a signal, never once the model is gone (the dialog
// that owns it may close meanwhile).
class OrderDialogSave : public QObject {
    Q_OBJECT
public:
    explicit OrderDialogSave(QObject* parent = nullptr) : QObject(parent) {}

    // A save returning the failure's message, none on success.
    using Save = std::function<QCoro::Task<std::optional<QString>>()>;

    [[nodiscard]] bool running() const { return m_running; }
    // Starts `save` unless one runs; its end goes to `saved` or `refused`.
    void start(Save save);

signals:
    void saved();
    void refused(const QString& message);

private:
    bool m_running = false;
};

// A save that says nothing on success: what `task` raises becomes the refusal's message.
QCoro::Task<std::optional<QString>> withoutMessage(QCoro::Task<void> task);

}  // namespace korvina::orders
