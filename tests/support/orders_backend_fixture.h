#pragma once

// A signed-in shop on the local backend for the order tests: the owner's client, a state that
// writes through it, and helpers to read back what the backend holds.

#include "app/base/json.h"
#include "app/base/uuid.h"
#include "app/core/app_state.h"
#include "app/core/backend/backend_client.h"
#include "app/orders/order_writes.h"
#include "app/platform/clock.h"
#include "tests/support/backend_clients.h"
#include "tests/support/local_backend.h"
#include "tests/support/wait.h"

#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvina::orders {

namespace backend = core::backend;

class OrdersBackendTest : public test::LocalBackendTest {
protected:
    void SetUp() override {
        LocalBackendTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(m_dir.isValid());
        owner = backend.createUser();
        companyId = backend.createCompany(owner);
        ASSERT_FALSE(companyId.isEmpty());
        client = test::signedInClient(backend, owner, network, clock);
        state = makeState(client, QStringLiteral("korvina_data_v2.json"));
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    std::unique_ptr<core::AppState> makeState(const std::shared_ptr<backend::BackendClient>& c,
                                              const QString& file) {
        auto s = test::stateWithClient(path(file), clock, c, companyId);
        s->change([](core::AppData& d) {
            d.company.powderKgPerM2 = 0.25;
            d.company.fuelCostPerM2 = 2.0;
            d.member.memberRole = core::MemberRole::Owner;
        });
        return s;
    }

    // A state signed in as the same user, whose backend cannot be reached.
    std::unique_ptr<core::AppState> offlineState() {
        return makeState(
            test::signedInClient(backend, owner, network, clock, test::closedAddress()),
            QStringLiteral("offline.json"));
    }

    core::Powder addPowder(double kg, double unitCost, bool primer = false) {
        core::Powder p;
        p.id = base::generateUuidV4();
        p.name = primer ? QStringLiteral("Podkład") : QStringLiteral("Interpon");
        p.ralColor = QStringLiteral("RAL 9005");
        p.quantityKg = kg;
        p.unitCost = unitCost;
        p.isPrimer = primer;
        json::object args{{"resource", "powders"},
                          {"record_data", core::powderToRow(p, companyId)}};
        (void)test::waitFor(client->rpc("save_company_record", args));
        state->change([&](core::AppData& d) { d.powders.append(p); });
        return p;
    }

    // A new 4 m² order at 20 zł/m² with 1 kg of the top coat reserved.
    core::Order newOrder(const core::Powder& topCoat) const {
        core::Order o;
        o.id = base::generateUuidV4();
        o.itemName = QStringLiteral("Brama");
        o.quantity = 1;
        o.areaM2 = 4.0;
        o.ralColor = QStringLiteral("RAL 9005");
        o.receivedAt = clock.now();
        o.paintingPricePerM2 = 20.0;
        o.revenueGross = 80.0;
        o.reservedPowderId = topCoat.id;
        o.reservedPowderKg = 1.0;
        o.powderCost = 1.0 * topCoat.unitCost;
        return o;
    }

    json::object backendOrder(const QString& id) {
        backend::Query q = backend::Query::from("orders");
        q.select("*").eq("id", id).maybeSingle();
        const json::value row = test::waitFor(client->fetch(q));
        return row.is_object() ? row.as_object() : json::object{};
    }
    int count(const char* table, const char* column, const QString& value) {
        backend::Query q = backend::Query::from(table);
        q.select("id").eq(column, value);
        return static_cast<int>(test::waitFor(client->fetch(q)).as_array().size());
    }
    static double number(const json::object& row, const char* key) {
        return row.at(key).is_null() ? 0.0 : base::requireNumber(row, key);
    }
    core::Order stored(const QString& id) const { return *findOrder(*state, id); }

    QTemporaryDir m_dir;
    test::TestUser owner;
    ManualClock clock{QDateTime(QDate(2026, 3, 10), QTime(9, 0))};
    QNetworkAccessManager network;
    std::shared_ptr<backend::BackendClient> client;
    QString companyId;
    std::unique_ptr<core::AppState> state;
};

}  // namespace korvina::orders
