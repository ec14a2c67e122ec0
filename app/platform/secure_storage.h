#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace korvina {

// Secret values kept by the operating system (the login session). Failures throw AppError.
class SecureStorage {
public:
    virtual ~SecureStorage() = default;
    // The stored value, or nothing when the key holds none.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<void> write(QString key, QString value) = 0;
    // Removing a key that holds nothing succeeds.
    virtual QCoro::Task<void> remove(QString key) = 0;
};

}  // namespace korvina
