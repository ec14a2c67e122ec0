#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace korvina {

// Desktop notifications shown by the system.
class LocalNotifications {
public:
    virtual ~LocalNotifications() = default;
    // True when the system will show notifications.
    virtual QCoro::Task<bool> requestPermission() = 0;
    // Shows one notification; throws AppError when the system has no notification service.
    virtual void show(int id, const QString& title, const QString& body) = 0;
};

}  // namespace korvina
