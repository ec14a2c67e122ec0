// The stock operations against the local backend: a real PostgreSQL behind the REST and rpc
// interfaces the program talks to, with the rights of each member checked there.
#include "app/stock/paint_invoice.h"
#include "app/stock/paint_suppliers.h"
#include "app/stock/powder_stock.h"

#include "app/base/json.h"
#include "app/base/uuid.h"
#include "app/core/app_state.h"
#include "app/core/backend/backend_client.h"
#include "app/core/offline_queue.h"
#include "app/platform/clock.h"
#include "tests/support/backend_clients.h"
#include "tests/support/local_backend.h"
#include "tests/support/wait.h"

#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvina::stock {
namespace {

namespace backend = core::backend;

// Gives each test its own user, company and signed-in owner state on the local backend. Tests
// change data through the stock operations and then read the backend again, so the local list
// cannot hide a difference.
class StockBackend : public test::LocalBackendTest {
protected:
    void SetUp() override {
        LocalBackendTest::SetUp();
        // A skip raised in the base SetUp ends only that function, so this one has to return as
        // well before it uses the backend.
        if (IsSkipped()) return;
        ASSERT_TRUE(dir.isValid());
        owner = backend.createUser();
        companyId = backend.createCompany(owner);
        ASSERT_FALSE(companyId.isEmpty());
        // The order matters: the client signs in as the user created above, and the state needs
        // both that client and the company id.
        client = test::signedInClient(backend, owner, network, clock);
        state = stateFor(client, companyId, QStringLiteral("owner.json"));
    }

    // Builds the state of one device. Each caller passes its own file name, so two states of the
    // same user can live side by side in one test. The rights set here exist only in this local
    // state; those the backend checks are kept in its own tables.
    std::unique_ptr<core::AppState> stateFor(const std::shared_ptr<backend::BackendClient>& c,
                                             const QString& company, const QString& file,
                                             bool prices = true) {
        auto s = test::stateWithClient(dir.filePath(file), clock, c, company);
        s->change([prices](core::AppData& d) {
            // The price flag sets the role too, so a state without prices is a worker's and every
            // other one an owner's.
            d.member.memberRole = prices ? core::MemberRole::Owner : core::MemberRole::Worker;
            d.member.canViewPrices = prices;
            d.member.canManageInventory = true;
        });
        return s;
    }

    // A powder stored on the backend and in the owner's list.
    core::Powder addPowder(double kg, double cost, bool primer = false) {
        core::Powder p;
        p.id = base::generateUuidV4();
        p.name = primer ? QStringLiteral("Podkład") : QStringLiteral("Interpon");
        p.ralColor = QStringLiteral("RAL 7035");
        p.finish = QStringLiteral("Gładka matowa");
        p.quantityKg = kg;
        p.minimumKg = 5;
        p.unitCost = cost;
        p.isPrimer = primer;
        // EXPECT is used because a fatal ASSERT cannot stand in a function that returns a value.
        EXPECT_EQ(test::waitFor(savePowder(*state, p)), std::nullopt);
        return p;
    }

    // Reads the row through the owner's client and not from the local list. If no row is found the
    // result is an empty object.
    json::object stored(const QString& id) {
        backend::Query q = backend::Query::from("powders");
        q.select("*").eq("id", id).maybeSingle();
        const json::value row = test::waitFor(client->fetch(q));
        return row.is_object() ? row.as_object() : json::object{};
    }
    double kg(const QString& id) { return base::requireNumber(stored(id), "quantity_kg"); }
    double cost(const QString& id) { return base::requireNumber(stored(id), "unit_cost"); }
    // A table name cannot be bound as an SQL parameter, so it is put into the text and callers
    // pass fixed names; the id is bound. The count comes back as text, hence comparisons with "1"
    // and "0".
    QString sqlCount(const QString& table, const QString& id) {
        return backend.sql(
            QStringLiteral("select count(*) from %1 where powder_id = $1::uuid").arg(table), {id});
    }

    // Members are destroyed in reverse order, so the state and the client go before the network
    // manager, clock and directory they were built with. Keep those declared first.
    QTemporaryDir dir;
    test::TestUser owner;
    ManualClock clock{QDateTime::currentDateTime()};
    QNetworkAccessManager network;
    std::shared_ptr<backend::BackendClient> client;
    QString companyId;
    std::unique_ptr<core::AppState> state;
};

// One state books a delivery without reaching the backend, and another replays the queued entry.
// The entry has to carry enough identity for the backend to recognise a repeat.
TEST_F(StockBackend, aQueuedMovementIsAppliedOnceHoweverOftenItIsReplayed) {
    const core::Powder p = addPowder(10, 30);
    // The client is signed in but talks to a closed address, so the request fails as a lost
    // connection and the movement goes to the queue.
    auto offline =
        stateFor(test::signedInClient(backend, owner, network, clock, test::closedAddress()),
                 companyId, QStringLiteral("offline.json"));
    offline->change([&](core::AppData& d) { d.powders = {p}; });
    ASSERT_EQ(test::waitFor(adjustPowderStock(*offline, QStringLiteral("delivery"),
                                              QStringLiteral("Dostawa"), p, 5)),
              std::nullopt);
    ASSERT_EQ(offline->data().pendingOperations.size(), 1);
    // Copied out of the offline state, so the very same entry is sent on each pass of the loop
    // below.
    const json::object entry = offline->data().pendingOperations.front();
    // Still 10 kg: the delivery exists only in the queue so far.
    EXPECT_DOUBLE_EQ(kg(p.id), 10.0);

    // The answer of the first replay is lost, so the entry goes again, and again.
    for (int i = 0; i < 3; ++i) test::waitFor(core::replayOfflineOperation(*state, entry));
    // 10 + 5 = 15. Applying the entry on every replay would give 25, and would leave three
    // movement rows instead of one.
    EXPECT_DOUBLE_EQ(kg(p.id), 15.0);
    EXPECT_EQ(sqlCount(QStringLiteral("inventory_movements"), p.id), QStringLiteral("1"));

    // Sent at once it is applied once too, and the history shows it newest first.
    ASSERT_EQ(
        test::waitFor(adjustPowderStock(*state, QStringLiteral("loss"), QStringLiteral("Rozsyp"),
                                        *core::findPowderById(state->data().powders, p.id), -2)),
        std::nullopt);
    // 15 - 2 = 13, booked on the quantity the backend holds.
    EXPECT_DOUBLE_EQ(kg(p.id), 13.0);
    const QList<json::object> history = test::waitFor(fetchPowderMovements(*state, p.id));
    // The delivery and the loss only; the 10 kg the powder was created with is no movement.
    ASSERT_EQ(history.size(), 2);
    EXPECT_EQ(history.front().at("movement_type").as_string(), "loss");
    EXPECT_EQ(history.front().at("note").as_string(), "Rozsyp");
    // Pins the number of fields in a history entry, so a column added to the answer shows up here.
    EXPECT_EQ(history.front().size(), 4u);
}

TEST_F(StockBackend, anEditKeepsAStockChangeMadeMeanwhileAndBooksOnlyItsOwnDifference) {
    const core::Powder p = addPowder(20, 24);
    // Another device books a delivery of 5 kg; this one still shows 20 kg.
    auto other = stateFor(test::signedInClient(backend, owner, network, clock), companyId,
                          QStringLiteral("other.json"));
    // Both devices start from the same 20 kg; the delivery below raises the backend to 25 while
    // the owner's state keeps showing 20.
    other->change([&](core::AppData& d) { d.powders = {p}; });
    ASSERT_EQ(test::waitFor(adjustPowderStock(*other, QStringLiteral("delivery"), {}, p, 5)),
              std::nullopt);

    core::Powder edited = p;
    edited.name = QStringLiteral("Interpon 610");
    edited.quantityKg = 22;  // counted 2 kg more than shown
    edited.unitCost = 99;
    // The last argument is the quantity the editor started from. Only the difference is booked: 22
    // - 20 = 2, and 25 + 2 = 27. Writing 22 as it stands would wipe out the other device's
    // delivery.
    ASSERT_EQ(test::waitFor(updatePowder(*state, edited, 20)), std::nullopt);
    EXPECT_DOUBLE_EQ(kg(p.id), 27.0);
    // The edit carried a price of 99, yet the stored one stays at 24: editing a powder changes its
    // name but not its price.
    EXPECT_DOUBLE_EQ(cost(p.id), 24.0);
    EXPECT_EQ(stored(p.id).at("product_name").as_string(), "Interpon 610");

    // A stale copy sent as a whole row, or written straight into the table, changes neither.
    json::object stale = core::powderToRow(p, companyId);
    // Values far from the stored ones, so that either of them getting through would be seen in the
    // checks at the end.
    stale["quantity_kg"] = 1.0;
    stale["unit_cost"] = 1.0;
    test::waitFor(client->rpc("save_company_record",
                              json::object{{"resource", "powders"}, {"record_data", stale}}));
    backend::Query direct = backend::Query::from("powders");
    // Skips the rpc and updates the table itself. The answer is dropped because only the values
    // left in the row count.
    direct.update(json::object{{"quantity_kg", 0.5}, {"unit_cost", 0.5}}).eq("id", p.id);
    (void)test::waitFor(client->execute(direct));
    EXPECT_DOUBLE_EQ(kg(p.id), 27.0);
    EXPECT_DOUBLE_EQ(cost(p.id), 24.0);
}

// The invoice holds a primer that is in stock, a top coat of the same colour that is not, and a
// colour not seen before. Colour alone therefore must not decide which powder a row joins.
TEST_F(StockBackend, theImportBooksEachRowAsAPurchaseOfTheRightKind) {
    const core::Powder primer = addPowder(10, 20, true);
    const QString text = QStringLiteral(
        "FAKTURA VAT FV/2026/117\n1. Podkład RAL 7035 10 kg 26,00 260,00\n"
        "2. Interpon RAL 7035 20 kg 40,00 800,00\n3. Tiger RAL 9005 drobna struktura 5 kg 50,00 "
        "250,00\n");
    PaintInvoiceReview review = paintInvoiceReviewFor({QStringLiteral("fv-117.pdf"), text},
                                                      parsePaintInvoiceText(text), true);
    review.supplier = QStringLiteral("Farby Proszkowe");
    review.invoiceNumber = QStringLiteral("FV/2026/117");
    // Four lines of text give three rows, since the heading is not an item. Later checks depend on
    // this count, so the test stops here if it differs.
    ASSERT_EQ(review.rows.size(), 3);
    const InvoiceImportResult result = test::waitFor(importPaintInvoiceReview(*state, review));
    EXPECT_EQ(result.message, QStringLiteral("Dodano 3 pozycje do magazynu."));
    EXPECT_TRUE(state->data().pendingOperations.isEmpty());

    EXPECT_DOUBLE_EQ(kg(primer.id), 20.0);
    // The price becomes the mean weighted by quantity: (10 * 20 + 10 * 26) / 20 = 23.
    EXPECT_DOUBLE_EQ(cost(primer.id), 23.0);
    // RAL 7035 must appear twice, as the top coat at 40 and the primer at 23. The cast to float8
    // prints quantities without trailing zeros, and false sorts before true.
    EXPECT_EQ(
        backend.sql(
            QStringLiteral(
                "select string_agg(ral_color || ':' || is_primer || ':' || quantity_kg::float8 "
                "|| ':' || unit_cost::float8, ',' order by ral_color, is_primer) from powders "
                "where company_id = $1::uuid"),
            {companyId}),
        QStringLiteral("RAL 7035:false:20:40,RAL 7035:true:20:23,RAL 9005:false:5:50"));
    // All purchases of the primer are joined into one string, so a single group of values also
    // shows that it was bought once.
    EXPECT_EQ(backend.sql(
                  QStringLiteral("select string_agg(supplier_name || '|' || invoice_number || '|' "
                                 "|| source_filename, ',') from powder_purchases where "
                                 "powder_id = $1::uuid"),
                  {primer.id}),
              QStringLiteral("Farby Proszkowe|FV/2026/117|fv-117.pdf"));
}

// The right is tested from both sides: through the program's own operation, then through rpc calls
// that the local state has no part in.
TEST_F(StockBackend, aMemberWithoutThePriceRightNeitherSetsNorMovesThePrice) {
    const core::Powder p = addPowder(10, 30);
    const test::TestUser worker = backend.createUser();
    // These are the rights the backend goes by. They are written with SQL and must agree with the
    // worker state built below.
    backend.sql(QStringLiteral("insert into company_members (company_id, user_id, role, "
                               "can_manage_inventory, can_view_prices) values ($1::uuid, $2::uuid, "
                               "'worker', true, false)"),
                {companyId, worker.id});
    auto workerClient = test::signedInClient(backend, worker, network, clock);
    auto workerState = stateFor(workerClient, companyId, QStringLiteral("worker.json"), false);
    workerState->change([&](core::AppData& d) { d.powders = {p}; });

    ASSERT_EQ(test::waitFor(recordPowderPurchase(*workerState, p, 10, 90, {}, {}, {})),
              std::nullopt);
    // The quantity rises from 10 to 20, but the price stays at 30. Counting the given 90 would
    // have made it (10 * 30 + 10 * 90) / 20 = 60.
    EXPECT_DOUBLE_EQ(kg(p.id), 20.0);
    EXPECT_DOUBLE_EQ(cost(p.id), 30.0);
    // A price sent anyway is ignored.
    json::object args{{"operation_id", base::toJsonString(base::generateUuidV4())},
                      {"target_company_id", base::toJsonString(companyId)},
                      {"target_powder_id", base::toJsonString(p.id)},
                      {"delivered_quantity_kg", 10},
                      {"purchase_unit_cost", 0}};
    // A price of 0 on 10 kg would pull the mean from 30 down to 20 if it were counted.
    test::waitFor(workerClient->rpc("record_powder_purchase", args));
    EXPECT_DOUBLE_EQ(cost(p.id), 30.0);

    core::Powder fresh = p;
    fresh.id = base::generateUuidV4();
    fresh.unitCost = 55;
    json::object row = core::powderToRow(fresh, companyId);
    test::waitFor(workerClient->rpc("save_company_record",
                                    json::object{{"resource", "powders"}, {"record_data", row}}));
    // A new powder has no earlier price to keep, so the 55 sent by the worker is stored as 0.
    EXPECT_DOUBLE_EQ(cost(fresh.id), 0.0);
}

TEST_F(StockBackend, anotherCompanysUserIsRefusedAndChangesNothing) {
    const core::Powder p = addPowder(10, 30);
    const test::TestUser outsider = backend.createUser();
    const QString otherCompany = backend.createCompany(outsider);
    auto outsiderClient = test::signedInClient(backend, outsider, network, clock);
    // Two ways in: from the outsider's own company, which does not hold the powder, and from the
    // owner's company, where the outsider is no member.
    for (const QString& company : {otherCompany, companyId}) {
        auto foreign = stateFor(outsiderClient, company, QStringLiteral("foreign.json"));
        // The powder is put into the local list so that each operation starts from one this state
        // knows.
        foreign->change([&](core::AppData& d) {
            d.powders = {p};
            d.paintSuppliers.clear();
        });
        // The result is empty on success, so a true value here means that an error came back.
        EXPECT_TRUE(test::waitFor(adjustPowderStock(*foreign, QStringLiteral("loss"), {}, p, -10)));
        EXPECT_TRUE(test::waitFor(recordPowderPurchase(*foreign, p, 5, 1, {}, {}, {})));
        core::Powder renamed = p;
        renamed.name = QStringLiteral("Przejęta");
        EXPECT_TRUE(test::waitFor(updatePowder(*foreign, renamed, p.quantityKg)));
        EXPECT_TRUE(test::waitFor(fetchPowderMovements(*foreign, p.id)).isEmpty());
        // A refusal is not a lost connection: it must not be queued for a later replay, and the
        // local quantity must stay at 10.
        EXPECT_TRUE(foreign->data().pendingOperations.isEmpty());
        EXPECT_DOUBLE_EQ(foreign->data().powders.front().quantityKg, 10.0);
    }
    EXPECT_DOUBLE_EQ(kg(p.id), 10.0);
    EXPECT_EQ(stored(p.id).at("product_name").as_string(), "Interpon");
    EXPECT_EQ(sqlCount(QStringLiteral("powder_purchases"), p.id), QStringLiteral("0"));
}

TEST_F(StockBackend, suppliersAndTheirOrdersReachTheBackend) {
    core::PaintSupplier s;
    s.id = base::generateUuidV4();
    // The spaces around the name are removed on saving, as the query below shows.
    s.name = QStringLiteral(" Farby Proszkowe ");
    s.phone = QStringLiteral("600100200");
    ASSERT_EQ(test::waitFor(savePaintSupplier(*state, s)), std::nullopt);
    const core::Powder p = addPowder(1, 30);
    // The quantity is text as typed, with a decimal comma; "12,5" has to reach the backend as the
    // number 12.5.
    const SinglePowderOrderOutcome outcome = test::waitFor(
        orderSinglePowder(*state, p, s.id, QStringLiteral("12,5"), QStringLiteral("pilne")));
    ASSERT_TRUE(outcome.copiedText);
    EXPECT_EQ(
        backend.sql(QStringLiteral("select name from paint_suppliers where id = $1::uuid"), {s.id}),
        QStringLiteral("Farby Proszkowe"));
    EXPECT_EQ(backend.sql(QStringLiteral("select status || ':' || quantity_kg::float8 from "
                                         "powder_purchase_orders where powder_id = $1::uuid"),
                          {p.id}),
              QStringLiteral("sent:12.5"));
}

}  // namespace
}  // namespace korvina::stock
