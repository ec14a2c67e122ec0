// A shop's day through the whole program on the local backend: the real start-up and main
// window, then what the owner's screens do (customer, powder, an order measured with the
// calculator, its label, painting and release), an employee with a PIN who sees only what the
// role allows, the same order taken without a connection and sent once it is back, and its
// invoice: issued, exported as FA(3) XML, sent to KSeF TEST with its receipt, paid from a bank
// statement and counted in the owner's day.
#include "app/base/uuid.h"
#include "app/core/app_state.h"
#include "app/core/backend/backend_client.h"
#include "app/core/offline_queue.h"
#include "app/customers/customer_editor.h"
#include "app/invoices/bank_import.h"
#include "app/invoices/invoice_registry.h"
#include "app/invoices/invoice_registry_sync.h"
#include "app/invoices/invoice_saving.h"
#include "app/invoices/invoice_settlement.h"
#include "app/invoices/invoice_totals.h"
#include "app/invoices/ksef_client.h"
#include "app/invoices/ksef_upo.h"
#include "app/invoices/new_invoice_documents.h"
#include "app/invoices/output/fa3_xml_writer.h"
#include "app/orders/area_calculator.h"
#include "app/orders/new_order.h"
#include "app/orders/new_order_form.h"
#include "app/orders/order_label_export.h"
#include "app/orders/order_stage.h"
#include "app/platform/clock.h"
#include "app/production/owner_daily_report.h"
#include "app/shell/main_shell_view_model.h"
#include "app/shell/navigation.h"
#include "app/shell/team_operations.h"
#include "app/stock/powder_stock.h"
#include "tests/support/backend_clients.h"
#include "tests/support/fa3_schema.h"
#include "tests/support/program_run.h"
#include "tests/support/wait.h"

#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace korvina {
namespace {

using shell::RootScreen;
using shell::SectionId;
using test::child;
using test::click;
using test::type;

namespace backend = core::backend;

class ShopDayTest : public test::ProgramTest {
protected:
    // The shop's first customer and powder, as their forms store them.
    void stockTheShop(core::AppState& state) {
        customer.id = base::generateUuidV4();
        customer.name = QStringLiteral("Stal-Bud S.A.");
        customer.taxId = QStringLiteral("5260250274");
        customer.address = QStringLiteral("ul. Hutnicza 7, 30-001 Kraków");
        customer.defaultRateM2 = 40.0;
        ASSERT_EQ(test::waitFor(customers::createCustomer(state, customer)), std::nullopt);
        powder.id = base::generateUuidV4();
        powder.name = QStringLiteral("Interpon 610");
        powder.ralColor = QStringLiteral("RAL 9005");
        powder.quantityKg = 10.0;
        powder.unitCost = 40.0;
        ASSERT_EQ(test::waitFor(stock::savePowder(state, powder)), std::nullopt);
    }

    // Two sheets of 2000 × 1000 mm measured with the calculator, priced at the customer's
    // rate, with the powder reserved.
    orders::NewOrderForm gateOrder(const core::AppState& state) const {
        orders::AreaInput sheet;
        sheet.lengthMm = 2000;
        sheet.widthMm = 1000;
        sheet.pieces = 2;
        const double area = orders::computeShapeAreaM2(u"sheet", sheet);
        EXPECT_GT(area, 0.0);
        orders::NewOrderFormModel form(orders::newOrderStartFor(state, std::nullopt, customer.id));
        form.setItemName(QStringLiteral("Brama przesuwna"));
        form.setQuantity(QStringLiteral("2"));
        form.setAreaFromCalculator(area);
        return form.formToSave();
    }

    // The order measured, painted and collected, as the owner's screens do it.
    core::Order releasedOrder(core::AppState& state) {
        const orders::CreatedOrder created = test::waitFor(
            orders::saveNewOrderFromDialog(state, gateOrder(state), QStringLiteral("Właściciel")));
        EXPECT_TRUE(created.sent);
        const QString id = created.order.id;
        EXPECT_EQ(test::waitFor(orders::changeOrderStatus(state, id, core::OrderStatus::painted)),
                  std::nullopt);
        EXPECT_EQ(test::waitFor(orders::changeOrderStatus(state, id, core::OrderStatus::collected)),
                  std::nullopt);
        for (const core::Order& o : state.data().orders)
            if (o.id == id) return o;
        ADD_FAILURE() << "the order is not in the state";
        return created.order;
    }

    // The signed-in owner of `run` as the test backend knows accounts.
    test::TestUser ownerOf(const test::ProgramRun& run) {
        const auto& session = run.state().backendClient()->auth().currentSession();
        EXPECT_TRUE(session);
        test::TestUser user;
        if (!session) return user;
        user.id = session->user.id;
        user.email = session->user.email;
        user.accessToken = backend.accessTokenFor(user.id, user.email);
        return user;
    }

    // A hook of the KSeF TEST stand-in, with the service key.
    void ksefHook(const QString& companyId, const QString& route, const QByteArray& body) {
        const auto answer = backend.call(
            "PUT",
            QStringLiteral("functions/v1/ksef-test/test/companies/%1/%2").arg(companyId, route),
            backend.info().serviceKey, body, {{"Content-Type", "application/json"}});
        ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
    }

    json::object backendRow(core::AppState& state, const char* table, const QString& id) {
        backend::Query q = backend::Query::from(table);
        q.select("*").eq("id", id).maybeSingle();
        const json::value row = test::waitFor(state.backendClient()->rest().fetch(q));
        return row.is_object() ? row.as_object() : json::object{};
    }

    core::Customer customer;
    core::Powder powder;
};

TEST_F(ShopDayTest, anOwnerTakesPaintsAndReleasesAnOrderAndAnEmployeeSeesOnlyTheirPart) {
    auto run = ownerWithShop(QStringLiteral("Lakiernia Dzień Pracy"));
    core::AppState& state = run->state();
    const QString companyId = state.company().companyId.value_or(QString());
    ASSERT_FALSE(companyId.isEmpty());
    stockTheShop(state);

    const orders::CreatedOrder created = test::waitFor(
        orders::saveNewOrderFromDialog(state, gateOrder(state), QStringLiteral("Właściciel")));
    ASSERT_TRUE(created.sent);
    const core::Order order = created.order;
    EXPECT_FALSE(order.number.isEmpty());
    EXPECT_GT(order.revenueGross, 0.0);
    EXPECT_EQ(order.reservedPowderId, powder.id);
    EXPECT_EQ(base::requireString(backendRow(state, "orders", order.id), "status"),
              QStringLiteral("accepted"));

    // Its label goes to the printer as a 50 × 50 mm page.
    EXPECT_TRUE(test::waitFor(orders::tryExportOrderLabel(run->platform.registry, order, companyId,
                                                          orders::LabelExport::print)));
    ASSERT_EQ(run->platform.printer->printed.size(), 1);
    EXPECT_TRUE(run->platform.printer->printed[0].startsWith("%PDF"));

    // Painted: the powder is taken from the stock; then the customer collects it.
    EXPECT_EQ(test::waitFor(orders::changeOrderStatus(state, order.id, core::OrderStatus::painted)),
              std::nullopt);
    const json::object stocked = backendRow(state, "powders", powder.id);
    EXPECT_LT(base::requireNumber(stocked, "quantity_kg"), 10.0);
    EXPECT_EQ(
        test::waitFor(orders::changeOrderStatus(state, order.id, core::OrderStatus::collected)),
        std::nullopt);
    const json::object released = backendRow(state, "orders", order.id);
    EXPECT_EQ(base::requireString(released, "status"), QStringLiteral("collected"));
    EXPECT_FALSE(released.at("collected_at").is_null());
    run->snap(QStringLiteral("day-orders"));

    // An employee who may edit orders signs in with the owner's code and a PIN.
    core::MemberPermissions access;
    access.canEditOrders = true;
    const QString code = test::waitFor(shell::createEmployeeInvite(state, access));
    test::ProgramRun staff(backend.info());
    QWidget* login = staff.screen();
    click(login, "loginToggle");
    type(login, "employeeCode", code);
    type(login, "fullName", QStringLiteral("Jan Kowalski"));
    type(login, "pin", QStringLiteral("246810"));
    click(login, "acceptTerms");
    click(login, "acceptPrivacy");
    click(login, "loginPrimary");
    ASSERT_TRUE(staff.reaches(RootScreen::Main))
        << staff.state().lastError().value_or(QString()).toStdString();
    ASSERT_TRUE(staff.idle());
    const QList<SectionId> sections = staff.mainShell()->viewModel().visibleSections();
    EXPECT_TRUE(sections.contains(SectionId::Orders));
    EXPECT_FALSE(sections.contains(SectionId::Invoices));
    EXPECT_FALSE(sections.contains(SectionId::Paints));
    EXPECT_FALSE(sections.contains(SectionId::Statistics));
    // The shop's order is there for the employee too.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const core::Order& o : staff.state().data().orders)
                if (o.id == order.id) return true;
            return false;
        },
        test::kProgramWaitMs));
    staff.snap(QStringLiteral("day-employee"));
}

TEST_F(ShopDayTest, anOrderTakenWithoutAConnectionIsSentOnceItIsBack) {
    auto run = ownerWithShop(QStringLiteral("Lakiernia Bez Zasięgu"));
    stockTheShop(run->state());
    const QString companyId = run->state().company().companyId.value_or(QString());
    const auto& session = run->state().backendClient()->auth().currentSession();
    ASSERT_TRUE(session);
    test::TestUser owner;
    owner.id = session->user.id;
    owner.email = session->user.email;
    owner.accessToken = backend.accessTokenFor(owner.id, owner.email);

    // The same owner's copy on a computer whose backend cannot be reached.
    QTemporaryDir dir;
    QNetworkAccessManager network;
    SystemClock clock;
    auto offline = test::stateWithClient(
        dir.filePath(QStringLiteral("offline.json")), clock,
        test::signedInClient(backend, owner, network, clock, test::closedAddress()), companyId);
    offline->change([&](core::AppData& d) { d = run->state().data(); });
    const orders::CreatedOrder taken = test::waitFor(orders::saveNewOrderFromDialog(
        *offline, gateOrder(*offline), QStringLiteral("Właściciel")));
    EXPECT_FALSE(taken.sent);
    EXPECT_FALSE(offline->data().pendingOperations.empty());
    EXPECT_TRUE(backendRow(run->state(), "orders", taken.order.id).empty());

    // Back online: the queue is sent and the order is on the backend, numbered.
    auto online =
        test::stateWithClient(dir.filePath(QStringLiteral("online.json")), clock,
                              test::signedInClient(backend, owner, network, clock), companyId);
    online->change([&](core::AppData& d) { d = offline->data(); });
    offline->dispose();
    test::waitFor(core::replayPendingOperations(*online));
    EXPECT_TRUE(online->data().pendingOperations.empty());
    const json::object stored = backendRow(run->state(), "orders", taken.order.id);
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(base::requireString(stored, "status"), QStringLiteral("accepted"));
    EXPECT_FALSE(base::requireString(stored, "order_number").isEmpty());
    online->dispose();
}

TEST_F(ShopDayTest, theReleasedOrdersInvoiceGoesToKsefTestAndIsPaidFromTheBankStatement) {
    auto run = ownerWithShop(QStringLiteral("Lakiernia Fakturująca"));
    core::AppState& state = run->state();
    const QString companyId = state.company().companyId.value_or(QString());
    stockTheShop(state);
    const core::Order order = releasedOrder(state);

    // The invoice for the order, issued and numbered by the backend.
    SystemClock clock;
    QTemporaryDir dir;
    auto registry = std::make_shared<invoices::InvoiceRegistry>(
        invoices::invoiceRegistryPath(dir.path(), companyId), companyId,
        state.sharedBackendClient(), clock);
    const json::object settings{{"sellerAddress", "ul. Polna 1, 00-001 Warszawa"},
                                {"sellerNip", "1234563218"},
                                {"account", "PL61109010140000071219812874"}};
    const QDate today = clock.now().toLocalTime().date();
    const invoices::InvoiceDocument issued = test::waitFor(invoices::saveInvoiceDocument(
        *registry, invoices::invoiceForOrder(settings, state.data(), today, order), true));
    ASSERT_FALSE(issued.number.isEmpty());
    EXPECT_EQ(issued.orderId, order.id);
    const std::int64_t gross = invoices::documentGrossMinor(issued);
    EXPECT_EQ(gross, std::llround(order.revenueGross * 100));

    // Its FA(3) XML is valid against the official schema.
    const QString xml = invoices::buildFa3Xml(issued, clock.now(), true);
    const test::SchemaResult schema =
        test::validateFa3(xml, QStringLiteral(KORVINA_FA3_SCHEMA_DIR));
    EXPECT_TRUE(schema.valid) << schema.output.toStdString();

    // Sent to the KSeF TEST stand-in over https, accepted, with a receipt naming it.
    QNetworkAccessManager network;
    const QUrl https = backend.trustedHttpsUrl();
    ASSERT_FALSE(https.isEmpty());
    auto secure = test::signedInClient(backend, ownerOf(*run), network, clock, https);
    invoices::KsefTestClient ksef(*secure, invoices::ksefTestServiceAddress(https), companyId,
                                  clock);
    (void)test::waitFor(ksef.saveConnection(QStringLiteral("1234563218"), QStringLiteral("t")));
    ksefHook(companyId, QStringLiteral("invoices/%1/prepared-xml").arg(issued.id), xml.toUtf8());
    (void)test::waitFor(ksef.send(invoices::ksefDocumentPath(issued.id)));
    ksefHook(companyId, QStringLiteral("clock"),
             base::serializeJson(json::object{{"advanceSeconds", 10}}));
    const json::object status =
        test::waitFor(ksef.readStatus(invoices::ksefDocumentPath(issued.id)));
    const json::value* state_ = status.if_contains("state");
    ASSERT_TRUE(state_ && state_->is_string()) << base::serializeJson(status).toStdString();
    EXPECT_EQ(state_->as_string(), "accepted");
    const QString ksefNumber = base::requireString(status, "ksefNumber");
    const QByteArray upo = test::waitFor(ksef.downloadUpo(issued.id));
    EXPECT_EQ(invoices::parseUpoSummary(upo, ksefNumber).invoiceNumber, issued.number);
    ksef.close();

    // Paid from the bank statement: the transfer names the invoice and settles it.
    const QString amount =
        QStringLiteral("%1,%2").arg(gross / 100).arg(gross % 100, 2, 10, QLatin1Char('0'));
    const QList<invoices::BankTransfer> transfers =
        invoices::parseBankCsv(QStringLiteral("id;data;kwota;tytul\nop-1;%1;%2;\"Zapłata za %3\"\n")
                                   .arg(today.toString(Qt::ISODate), amount, issued.number));
    ASSERT_EQ(transfers.size(), 1);
    QList<invoices::InvoiceDocument> documents =
        test::waitFor(invoices::syncInvoiceRegistry(*registry));
    QString refused;
    invoices::BankImportReview::Hooks hooks;
    hooks.documents = [&documents] { return documents; };
    hooks.today = [today] { return today; };
    hooks.reload = [&documents, registry]() -> QCoro::Task<void> {
        QCoro::Task<QList<invoices::InvoiceDocument>> syncing =
            invoices::syncInvoiceRegistry(*registry);
        documents = co_await std::move(syncing);
    };
    hooks.showMessage = [&refused](const QString& text) { refused = text; };
    invoices::BankImportReview review(registry, transfers, hooks);
    test::waitFor(review.save(transfers.first()));
    EXPECT_TRUE(refused.isEmpty()) << refused.toStdString();
    documents = test::waitFor(invoices::syncInvoiceRegistry(*registry));
    bool settled = false;
    for (const invoices::InvoiceDocument& d : documents)
        if (d.id == issued.id) settled = invoices::balanceDueMinor(d) == 0;
    EXPECT_TRUE(settled) << "the transfer settles the invoice";

    // The owner's day counts the order received and painted today.
    const production::OwnerDailyFigures day =
        production::ownerDailyFigures(state.data(), today, QTimeZone::systemTimeZone());
    EXPECT_GE(day.receivedToday, 1);
    EXPECT_GE(day.paintedToday, 1);
}

}  // namespace
}  // namespace korvina
