#include "app/services/bounded_get.h"

#include "app/core/backend/reply_awaiter.h"

#include "app/platform/app_error.h"
#include "app/platform/clock.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

#include <coroutine>
#include <memory>

namespace korvina::services {

namespace {

using core::backend::DeleteLater;
using core::backend::ReplyFinished;

[[noreturn]] void fail(const QString& reason) {
    throw AppError(QStringLiteral("Nie udało się pobrać danych."), reason);
}

}  // namespace

QCoro::Task<BoundedAnswer> boundedGet(QNetworkAccessManager& network, Clock& clock,
                                      BoundedGet get) {
    QNetworkRequest request = get.request;
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    QNetworkReply* raw = network.get(request);
    const std::unique_ptr<QNetworkReply, DeleteLater> reply(raw);

    // Shared with the reply's handlers, which may outlive this frame until deleteLater runs.
    struct Progress {
        bool timedOut = false;
        std::optional<QString> failure;
        QByteArray body;
    };
    auto progress = std::make_shared<Progress>();
    auto cancel = [raw] {
        QMetaObject::invokeMethod(
            raw, [raw] { raw->abort(); }, Qt::QueuedConnection);
    };
    QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, [=] {
        const int status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QVariant length = raw->header(QNetworkRequest::ContentLengthHeader);
        if (status == 200 && get.maxBytes && length.isValid() &&
            length.toLongLong() > *get.maxBytes && !progress->failure) {
            progress->failure = get.tooLargeDeclared;
            cancel();
        }
    });
    QObject::connect(raw, &QNetworkReply::readyRead, raw, [=] {
        if (progress->failure) return;
        progress->body += raw->readAll();
        if (get.maxBytes && progress->body.size() > *get.maxBytes) {
            progress->failure = get.tooLarge;
            progress->body.clear();
            cancel();
        }
    });
    const auto timer = clock.createTimer();
    timer->setCallback([progress, cancel] {
        progress->timedOut = true;
        cancel();
    });
    timer->start(get.timeout, false);

    co_await ReplyFinished{raw};
    timer->stop();

    if (progress->timedOut) fail(QStringLiteral("Timed out"));
    if (progress->failure) fail(*progress->failure);
    BoundedAnswer answer;
    answer.status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (raw->error() != QNetworkReply::NoError && answer.status == 0)
        fail(QStringLiteral("Network error: ") + raw->errorString());
    if (answer.status != 200) co_return answer;
    progress->body += raw->readAll();
    if (get.maxBytes && progress->body.size() > *get.maxBytes) fail(get.tooLarge);
    answer.body = std::move(progress->body);
    co_return answer;
}

}  // namespace korvina::services
