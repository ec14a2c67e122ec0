#pragma once

#include "app/core/app_state.h"
#include "app/core/backend/backend_client.h"
#include "app/platform/clock.h"
#include "tests/support/backend_clients.h"
#include "tests/support/fake_backend_link.h"
#include "tests/support/temp_dir.h"

#include <QNetworkAccessManager>

#include <chrono>
#include <memory>

namespace korvina::customers::test {

inline core::Customer customer(const QString& id, const QString& name, const QString& nip = {}) {
    core::Customer c;
    c.id = id;
    c.name = name;
    c.taxId = nip;
    return c;
}

// A state of company "c1" whose backend cannot be reached: every change is queued.
class OfflineStateTest : public korvina::test::TempDirTest {
protected:
    OfflineStateTest()
        : link(std::make_shared<korvina::test::FakeLink>()),
          client(korvina::test::offlineClient(network, clock)),
          state(path(QStringLiteral("data.json")), clock, link) {
        state.setBackendClient(client);
        state.change([](core::AppData& d) { d.company.companyId = QStringLiteral("c1"); });
    }

    void setCustomers(core::RecordList<core::Customer> customers) {
        state.change([&](core::AppData& d) { d.customers = std::move(customers); });
    }

    QNetworkAccessManager network;
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC)};
    std::shared_ptr<korvina::test::FakeLink> link;
    std::shared_ptr<core::backend::BackendClient> client;
    core::AppState state;
};

}  // namespace korvina::customers::test
