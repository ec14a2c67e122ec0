#pragma once

#include "app/core/backend_link.h"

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

}  // namespace korvina::test
