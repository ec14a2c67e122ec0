/*
 * Lets a test check what one client sends and how it reads the answers, without a real backend.
 * SetUp points the client at the local server, signs a user in with a token and wraps the client
 * in an app state. Tests queue an answer before the call that uses it and move the clock by hand
 * to reach a timeout.
 */
#pragma once

// A signed-in owner's state whose backend is a recording HTTP server with canned answers.

#include "app/core/app_state.h"
#include "app/core/backend/backend_client.h"
#include "app/platform/clock.h"
#include "tests/support/backend_clients.h"
#include "tests/support/test_http_server.h"

#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvina::assistant::test_support {

inline const QString kCompany = QStringLiteral("2f1a7c5e-1111-4c3b-9a55-0d6b0e7a1c01");

class WireTest : public ::testing::Test {
protected:
    void SetUp() override {
        core::backend::BackendConfig config;
        config.baseUrl = server.baseUrl();
        config.apiKey = QStringLiteral("anon-key");
        config.requestTimeout = std::chrono::seconds(10);
        client = std::make_shared<core::backend::BackendClient>(config, network, clock);
        test::TestUser user{QStringLiteral("9d3c1b8e-2222-4f6a-8b77-1e2d3c4b5a60"),
                            QStringLiteral("wlasciciel@lakiernia.test"), QString(), "token"};
        test::signInWithToken(*client, user, clock);
        state = test::stateWithClient(dir.filePath(QStringLiteral("data.json")), clock, client,
                                      kCompany);
        state->change([](core::AppData& d) { d.member.memberRole = core::MemberRole::Owner; });
    }
    // Runs while the client, server and clock still exist.
    void TearDown() override { state->dispose(); }

    void answer(const char* json) {
        server.enqueue(core::backend::test::CannedResponse::json(200, json));
    }

    // Members are destroyed in reverse order, so the state and the client go before what they were
    // built on.
    ManualClock clock;
    QNetworkAccessManager network;
    core::backend::test::TestHttpServer server;
    QTemporaryDir dir;
    std::shared_ptr<core::backend::BackendClient> client;
    std::unique_ptr<core::AppState> state;
};

}  // namespace korvina::assistant::test_support
