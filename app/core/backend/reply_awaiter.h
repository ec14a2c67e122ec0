#pragma once

#include <QNetworkReply>
#include <QObject>

#include <coroutine>

namespace korvina::core::backend {

// Resumes the awaiting coroutine when the reply has finished. Holds only a plain pointer so it
// stays trivially destructible inside co_await (docs/coroutines.md).
struct ReplyFinished {
    QNetworkReply* reply;
    bool await_ready() const noexcept { return reply->isFinished(); }
    void await_suspend(std::coroutine_handle<> h) const {
        QObject::connect(
            reply, &QNetworkReply::finished, reply, [h] { h.resume(); }, Qt::SingleShotConnection);
    }
    void await_resume() const noexcept {}
};

// Deleter for a reply held in a smart pointer: deleted from the event loop, never mid-signal.
struct DeleteLater {
    void operator()(QObject* o) const {
        if (o) o->deleteLater();
    }
};

}  // namespace korvina::core::backend
