#pragma once

#include "app/core/backend_link.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QUrl>

namespace korvina::test {

// The state's view of the auth client, switched by the test.
class FakeLink final : public core::BackendLink {
public:
    [[nodiscard]] bool hasSession() const override { return session; }
    QCoro::Task<void> signOut() override {
        session = false;
        co_return;
    }
    [[nodiscard]] QString currentUserId() const override { return session ? userId : QString(); }

    bool session = true;
    QString userId = QStringLiteral("u1");
};

// An address on this machine where nothing listens: every call is refused.
inline QUrl closedPortUrl() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
}

}  // namespace korvina::test
