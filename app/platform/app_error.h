#pragma once

#include <QString>

#include <stdexcept>

namespace korvina {

// The program's one error type: carries the message a user may read, in Polish.
// Technical details (status, path) stay in `detail` and go to the log only.
class AppError : public std::runtime_error {
public:
    explicit AppError(const QString& userMessage, const QString& detail = {})
        : std::runtime_error(userMessage.toStdString()),
          m_userMessage(userMessage),
          m_detail(detail) {}

    [[nodiscard]] const QString& userMessage() const { return m_userMessage; }
    [[nodiscard]] const QString& detail() const { return m_detail; }

private:
    QString m_userMessage;
    QString m_detail;
};

}  // namespace korvina
