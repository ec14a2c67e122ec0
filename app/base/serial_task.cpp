#include "app/base/serial_task.h"

#include <QFile>

namespace korvina::base {

QCoro::Task<void> runSerialTask(SerialTaskHolder& holder) {
    return holder.chain().enqueue<void>([&holder]() -> QCoro::Task<void> {
        std::exception_ptr failure;
        if (holder.isActive()) {
            try {
                co_await holder.stopActive();
            } catch (...) {
                failure = std::current_exception();
            }
        }
        const QString path = holder.temporaryFilePath();
        if (!path.isEmpty()) QFile::remove(path);
        if (failure) std::rethrow_exception(failure);
    });
}

}  // namespace korvina::base
