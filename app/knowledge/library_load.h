#pragma once

// The load of a shipped document that a screen's state holds: run once, its result (or none on
// any failure) handed back only while the state still lives.

#include "app/platform/safe_launch.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace korvina::knowledge::detail {

template <typename Library>
QCoro::Task<void> runLibraryLoad(std::function<QCoro::Task<Library>()> loader,
                                 QPointer<QObject> owner,
                                 std::function<void(std::shared_ptr<const Library>)> done) {
    std::shared_ptr<const Library> library;
    try {
        QCoro::Task<Library> task = loader();
        library = std::make_shared<const Library>(co_await std::move(task));
    } catch (...) {
        library.reset();
    }
    if (owner) done(std::move(library));
}

template <typename Library>
void launchLibraryLoad(std::function<QCoro::Task<Library>()> loader, QObject* owner,
                       std::function<void(std::shared_ptr<const Library>)> done,
                       const QString& logPrefix) {
    launchDetached(
        runLibraryLoad<Library>(std::move(loader), QPointer<QObject>(owner), std::move(done)),
        logPrefix);
}

}  // namespace korvina::knowledge::detail
