#pragma once

#include <QByteArray>
#include <QNetworkRequest>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

class QNetworkAccessManager;

namespace korvina {
class Clock;
}

namespace korvina::services {

// What came back from a bounded GET: the status and the body (read only for status 200).
struct BoundedAnswer {
    int status = 0;
    QByteArray body;
};

// One GET with no automatic redirects, bounded as a whole by `timeout` on `clock`. With
// `maxBytes`, a declared length above it gives `tooLargeDeclared` and a body growing past it is
// cancelled with `tooLarge`. Failures throw AppError with the English reason as the detail.
struct BoundedGet {
    QNetworkRequest request;
    std::chrono::milliseconds timeout{10000};
    std::optional<qint64> maxBytes;
    QString tooLargeDeclared = QStringLiteral("Response too large");
    QString tooLarge = QStringLiteral("Response too large");
};
QCoro::Task<BoundedAnswer> boundedGet(QNetworkAccessManager& network, Clock& clock, BoundedGet get);

}  // namespace korvina::services
