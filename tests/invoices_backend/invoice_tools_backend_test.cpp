// The invoice tools against the local backend: the bundle invoice's server check, and the
// settings changed from several devices.
#include "app/invoices/new_invoice_documents.h"

#include "app/base/json.h"
#include "app/base/uuid.h"
#include "app/core/backend/backend_client.h"
#include "app/invoices/invoice_error_messages.h"
#include "app/invoices/invoice_registry.h"
#include "app/invoices/invoice_registry_sync.h"
#include "app/invoices/invoice_saving.h"
#include "app/invoices/invoice_settings.h"
#include "app/invoices/recurring_invoices.h"
#include "app/platform/app_error.h"
#include "app/platform/clock.h"
#include "tests/support/backend_clients.h"
#include "tests/support/local_backend.h"
#include "tests/support/wait.h"

#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvina::invoices {
namespace {

namespace backend = core::backend;

// Each test works with a fresh temporary directory and a client signed in as the company's owner.
// A "device" here is an InvoiceRegistry on its own folder in that directory, so several devices
// can share one backend and one company while keeping separate local files. What one device stores
// is then visible to another only through the backend.
class InvoiceToolsBackend : public test::CompanyBackendTest {
protected:
    void SetUp() override {
        CompanyBackendTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so it has to be checked again
        // here. Without the return, the lines below would use a backend and an owner that may not
        // have been set up.
        if (IsSkipped()) return;
        ASSERT_TRUE(dir.isValid());
        client = test::signedInClient(backend, owner, network, clock);
    }

    // The folder name decides which local files are used. Different names give independent
    // devices; the same name twice gives two registries on the same files, which the offline test
    // uses to meet an old local copy.
    std::unique_ptr<InvoiceRegistry> registryFor(const std::shared_ptr<backend::BackendClient>& c,
                                                 const QString& folder) {
        return std::make_unique<InvoiceRegistry>(invoiceRegistryPath(dir.filePath(folder), company),
                                                 company, c, clock);
    }

    QTemporaryDir dir;
    // The clock starts at the real time, so no expected value may depend on it. Business dates are
    // passed as fixed values, such as 2026-01-20 or 2026-03-01.
    ManualClock clock{QDateTime::currentDateTime()};
    QNetworkAccessManager network;
    // Declared last and so destroyed first, while the network manager and the clock it was built
    // with still exist.
    std::shared_ptr<backend::BackendClient> client;
};

// With one piece of 1 m², the price per m² is also the net total: net 100 gives a gross revenue of
// 123. The id differs from the number by its prefix, so a check can tell whether code used the id
// or the number.
core::Order orderOf(const QString& number, double net) {
    core::Order o;
    o.id = QStringLiteral("id-") + number;
    o.number = number;
    // The orders share this customer, which is also the one put on the screen, so they can go into
    // one bundle.
    o.customerId = QStringLiteral("c1");
    o.itemName = QStringLiteral("Brama");
    o.quantity = 1;
    o.areaM2 = 1;
    o.paintingPricePerM2 = net;
    o.addVat = true;
    o.revenueGross = net * 1.23;
    return o;
}

// The screen is driven through its hooks: the picker, the message and the editor are replaced by
// lambdas that record what they were given. Both runs use the same orders and the same picker;
// just the signed-in user changes between them, so a different result comes from the server's
// answer.
TEST_F(InvoiceToolsBackend, aBundleOpensOnlyWhenTheServerConfirmsIt) {
    core::Customer customer;
    customer.id = QStringLiteral("c1");
    customer.name = QStringLiteral("Stal-Bud");
    NewDocumentScreen screen;
    screen.app.company.companyId = company;
    screen.app.customers = {customer};
    screen.app.orders = {orderOf(QStringLiteral("ZL/2026/1"), 100),
                         orderOf(QStringLiteral("ZL/2026/2"), 200),
                         orderOf(QStringLiteral("ZL/2026/3"), 50)};
    screen.today = QDate(2026, 1, 20);
    // A plain pointer: the fixture keeps ownership, and the client has to outlive the calls made
    // through the screen.
    screen.client = client.get();
    screen.companyId = company;
    qsizetype offered = 0;
    // A coroutine lambda reads its captures from the lambda object, not from the coroutine frame.
    // Storing it in the screen keeps that object alive until the awaited call is done.
    screen.pickBundle =
        [&](core::RecordList<core::Order> candidates) -> QCoro::Task<std::optional<QStringList>> {
        offered = candidates.size();
        // Ids are returned, not numbers, in reverse order and with the second order left out. This
        // shows both that the choice is respected and that the picker's order is not used.
        co_return QStringList{QStringLiteral("id-ZL/2026/3"), QStringLiteral("id-ZL/2026/1")};
    };
    QStringList snacks;
    screen.showSnack = [&](QString text) { snacks.append(text); };
    QList<InvoiceDocument> opened;
    screen.openEditor = [&](InvoiceDocument d) -> QCoro::Task<void> {
        opened.append(d);
        co_return;
    };

    test::waitFor(createBundleInvoice(screen));
    EXPECT_TRUE(snacks.isEmpty());
    // All three orders reached the picker, so the bundle was not stopped before the choice.
    EXPECT_EQ(offered, 3);
    // Fatal on failure, because opened[0] is read next. The 32 characters compared there are the
    // length of the expected opening of the notes, including the blank after the full stop.
    ASSERT_EQ(opened.size(), 1);
    // In candidate order, whatever order the picker gave.
    EXPECT_EQ(opened[0].notes.left(32), QStringLiteral("Zlecenia: ZL/2026/1, ZL/2026/3. "));
    EXPECT_EQ(opened[0].buyer.at("name"), json::value("Stal-Bud"));

    // Someone who is not the company's owner gets no confirmation.
    const test::TestUser other = backend.createUser();
    auto stranger = test::signedInClient(backend, other, network, clock);
    screen.client = stranger.get();
    test::waitFor(createBundleInvoice(screen));
    EXPECT_EQ(snacks, (QStringList{QStringLiteral(
                          "Serwer nie potwierdził obsługi faktur zbiorczych. Połącz się z "
                          "internetem i sprawdź aktualizację zaplecza.")}));
    // Still the one document from the owner's run: the refused run opened no editor.
    EXPECT_EQ(opened.size(), 1);
    // The same question asked directly, with the owner last. The owner is still confirmed after
    // the stranger was turned down, so the refusal belongs to the user and not to the company.
    EXPECT_FALSE(test::waitFor(backendSupportsOrderBundles(stranger.get(), company)));
    EXPECT_TRUE(test::waitFor(backendSupportsOrderBundles(client.get(), company)));
}

// Written out in full so that a change of the shown sentence fails the tests. It is used both
// ways: as the expected refusal of a stale copy, and as the sentence that must not appear when the
// backend could not be reached.
const QString kChangedElsewhere = QStringLiteral(
    "Te ustawienia zmieniono na innym urządzeniu. Zamknij okno i odśwież dane przed ponowną "
    "edycją.");

// An empty result means the task succeeded. The task may already be running when it is passed in,
// but its exception comes out when it is awaited, which happens inside the try block.
QString failureOf(QCoro::Task<json::object> task) {
    try {
        (void)test::waitFor(std::move(task));
    } catch (...) {
        // The exception has to be taken inside the handler; after it, current_exception() would be
        // null.
        return mapInvoiceErrorMessage(std::current_exception());
    }
    return {};
}

// Entries built here share the tax number and the date and differ in requestId alone, so keeping
// two of them means they were not merged as the same check.
json::object vatCheck(const char* requestId) {
    return json::object{{"nip", "5260250274"}, {"date", "2026-01-20"}, {"requestId", requestId}};
}

// An update carries the copy it was based on and the keys it changes. The test expects a conflict
// to be judged by key: another device's change to a different key survives, a change to the same
// key refuses the update, and the vatChecks log is combined.
TEST_F(InvoiceToolsBackend, twoDevicesChangingDifferentSettingsKeepBoth) {
    auto deviceA = registryFor(client, QStringLiteral("a"));
    auto deviceB = registryFor(client, QStringLiteral("b"));
    json::object copyA = test::waitFor(loadInvoiceSettings(*deviceA));
    // Both copies are read before either device writes. copyB is const and stays at this state, so
    // the three updates from B below all start from an outdated copy.
    const json::object copyB = test::waitFor(loadInvoiceSettings(*deviceB));
    const json::array catalog{json::object{{"name", "Malowanie"},
                                           {"quantity", 1000},
                                           {"unit", "m²"},
                                           {"price", 12000},
                                           {"vat", "23"}}};
    // The returned settings replace copyA, so A's next update starts from what is now stored.
    copyA = test::waitFor(
        updateInvoiceSettings(*deviceA, copyA, json::object{{"serviceCatalog", catalog}}));

    // B loaded before A's change: its other key goes through, A's stays.
    const json::array cycles{};
    // An empty list counts as a value: the key has to be present afterwards, as at() throws for a
    // missing key.
    json::object afterB = test::waitFor(
        updateInvoiceSettings(*deviceB, copyB, json::object{{"recurringInvoices", cycles}}));
    EXPECT_EQ(afterB.at("serviceCatalog"), json::value(catalog));
    EXPECT_EQ(afterB.at("recurringInvoices"), json::value(cycles));

    // The same key changed from the stale copy is refused and stores nothing.
    EXPECT_EQ(failureOf(updateInvoiceSettings(*deviceB, copyB,
                                              json::object{{"serviceCatalog", json::array{}}})),
              kChangedElsewhere);
    // Read through the other device, so the value comes from the backend and not from B's files.
    // The refused empty list must not have replaced the catalog.
    EXPECT_EQ(test::waitFor(fetchInvoiceSettings(*deviceA)).at("serviceCatalog"),
              json::value(catalog));

    // Two devices logging white-list checks from their own copies: both entries stay.
    copyA = test::waitFor(updateInvoiceSettings(
        *deviceA, copyA, json::object{{"vatChecks", json::array{vatCheck("r1")}}}));
    // copyB does not contain r1, yet this is not refused like the catalog above. The new entry is
    // added to the stored ones, giving r1 and then r2.
    afterB = test::waitFor(updateInvoiceSettings(
        *deviceB, copyB, json::object{{"vatChecks", json::array{vatCheck("r2")}}}));
    EXPECT_EQ(afterB.at("vatChecks"), json::value(json::array{vatCheck("r1"), vatCheck("r2")}));
}

// Saving a form is stricter than updating a key. A foreign change to a key outside the form is
// kept, but a foreign change to a key the form shows refuses the whole form, even if the user
// edited a different field.
TEST_F(InvoiceToolsBackend, theSettingsFormKeepsWhatAnotherDeviceChangedAndRefusesItsOwnKeys) {
    auto deviceA = registryFor(client, QStringLiteral("a"));
    auto deviceB = registryFor(client, QStringLiteral("b"));
    core::CompanySettings shop;
    shop.companyName = QStringLiteral("Lakiernia Korvina");
    shop.address = QStringLiteral("ul. Polna 1, Warszawa");
    shop.taxId = QStringLiteral("1234563218");
    // Loaded before A stores the logo, so B's form starts from settings without it.
    const json::object copyB = test::waitFor(loadInvoiceSettings(*deviceB));
    json::object copyA = test::waitFor(loadInvoiceSettings(*deviceA));
    const json::object logo{{"invoiceLogo", "iVBORw0KGgo="}};
    copyA = test::waitFor(updateInvoiceSettings(*deviceA, copyA, logo));

    auto form = openInvoiceSettingsForm(copyB, shop);
    // The blanks around the number are intended: the stored value below has to be the number 30,
    // not the typed text.
    form->texts[QStringLiteral("days")] = QStringLiteral(" 30 ");
    std::optional<json::object> saved =
        test::waitFor(saveInvoiceSettingsForm(form, *deviceB, copyB));
    ASSERT_TRUE(saved) << form->error.value_or(QString()).toStdString();
    EXPECT_EQ(saved->at("days"), json::value(30));
    // Nobody typed the seller name; the form took it from the company settings, as the invoice
    // settings had none.
    EXPECT_EQ(saved->at("sellerName"), json::value("Lakiernia Korvina"));
    EXPECT_EQ(saved->at("invoiceLogo"), json::value("iVBORw0KGgo="));
    // The flag has to be cleared after the save, or the form would go on looking busy.
    EXPECT_FALSE(form->saving);

    // A changes a key the form shows; B's form from its old copy is refused and stays open.
    copyA = test::waitFor(
        updateInvoiceSettings(*deviceA, *saved, json::object{{"account", "PL61 1090 1014"}}));
    // Opened from the settings before the account was changed. B edits just the days, but the
    // account is also a key of the form, so its old value must not be sent over the new one.
    form = openInvoiceSettingsForm(*saved, shop);
    form->texts[QStringLiteral("days")] = QStringLiteral("21");
    EXPECT_FALSE(test::waitFor(saveInvoiceSettingsForm(form, *deviceB, *saved)));
    EXPECT_EQ(form->error, kChangedElsewhere);
    // Still 30 and not 21: the refusal covers the whole form, so the field without a conflict is
    // not stored either.
    EXPECT_EQ(test::waitFor(fetchInvoiceSettings(*deviceA)).at("days"), json::value(30));
}

// A local copy cannot show what other devices did, so an update must fail when the backend cannot
// be read, even if the local copy and the passed copy agree.
TEST_F(InvoiceToolsBackend, anUpdateNeedsAConfirmedReadNotTheLocalCopy) {
    auto online = registryFor(client, QStringLiteral("a"));
    const json::object copy = test::waitFor(loadInvoiceSettings(*online));
    // Another device's key, then a device that cannot reach the backend but holds an old copy.
    (void)test::waitFor(
        updateInvoiceSettings(*online, copy, json::object{{"account", "PL61 1090 1014"}}));
    // The same folder as the online registry, so the account stored a moment ago is found in the
    // shared local files without a connection.
    auto offline = registryFor(test::offlineClient(network, clock), QStringLiteral("a"));
    EXPECT_EQ(test::waitFor(loadInvoiceSettings(*offline)).at("account"),
              json::value("PL61 1090 1014"));
    // Puts the older settings back into the local file. The local copy now equals the one passed
    // to the update, so a comparison with the local file alone would find no conflict.
    test::waitFor(storeInvoiceSettingsLocally(*offline, copy));
    const QString failure =
        failureOf(updateInvoiceSettings(*offline, copy, json::object{{"account", "PL27 1140"}}));
    // The update has to fail, but not as a conflict: without a read from the backend nobody can
    // say that another device changed anything.
    EXPECT_NE(failure, QString());
    EXPECT_NE(failure, kChangedElsewhere);
    // Refused before anything was sent: no action waits in the journal to be replayed later.
    EXPECT_FALSE(QFileInfo::exists(pendingActionFile(*offline)));
    EXPECT_EQ(test::waitFor(fetchInvoiceSettings(*online)).at("account"),
              json::value("PL61 1090 1014"));
}

// One device's register screen: its registry and its copy of the settings.
struct Device {
    // A reference: the test owns the registry and has to keep it alive as long as the Device.
    InvoiceRegistry& registry;
    json::object settings;
    QStringList snacks;

    // The hooks capture this, so the Device must neither move nor be destroyed while a screen made
    // here is in use.
    RecurringInvoicesScreen recurringScreen(QDate today) {
        RecurringInvoicesScreen s;
        s.today = today;
        s.syncRegistry = [this] { return syncInvoiceRegistry(registry); };
        s.saveDraft = [this](InvoiceDocument d) { return saveInvoiceDocument(registry, d); };
        s.updateSettings = [this](json::object changes) -> QCoro::Task<void> {
            QCoro::Task<json::object> updating =
                updateInvoiceSettings(registry, settings, std::move(changes));
            // Assigned after the update succeeded. If it throws, the device keeps its old copy,
            // and its next change is still compared from there.
            settings = co_await std::move(updating);
        };
        s.reloadRegistry = []() -> QCoro::Task<void> { co_return; };
        s.showSnack = [this](QString text) { snacks.append(text); };
        return s;
    }
};

// Both devices hold the same cycle and prepare the same draft. The cycle carries the draft's id,
// so the second device can recognise a draft that exists already instead of making another.
TEST_F(InvoiceToolsBackend, aRecurringDraftPreparedOnTwoDevicesIsMadeOnce) {
    auto registryA = registryFor(client, QStringLiteral("a"));
    auto registryB = registryFor(client, QStringLiteral("b"));
    InvoiceDocument source;
    source.id = base::generateUuidV4();
    source.companyId = company;
    // The last day of a 31-day month, chosen so that February has to shorten the date. The due
    // date equals the issue date, so a later due date on the draft is not copied from here.
    source.issueDate = source.saleDate = source.dueDate = QStringLiteral("2026-01-31");
    source.seller = json::object{
        {"name", "Lakiernia Korvina"}, {"address", "ul. Polna 1, Warszawa"}, {"nip", "1234563218"}};
    source.buyer = json::object{{"name", "Stal-Bud"}, {"address", "Kraków"}, {"nip", ""}};
    source.lines = {InvoiceLine{.name = QStringLiteral("Abonament serwisowy"),
                                .quantity = 1000,
                                .unit = QStringLiteral("usł."),
                                .price = 10000,
                                .vat = QStringLiteral("23")}};
    source = test::waitFor(saveInvoiceDocument(*registryA, source, true));
    ASSERT_TRUE(isRecurringSource(source));

    Device a{*registryA, test::waitFor(loadInvoiceSettings(*registryA)), {}};
    auto toolA = openRecurringInvoices(test::waitFor(syncInvoiceRegistry(*registryA)), a.settings);
    // Adds the cycle to the open tool; the save on the next line is what brings it to the settings
    // that B loads.
    addRecurringCycle(*toolA, source);
    test::waitFor(saveRecurringCycles(toolA, a.recurringScreen(QDate(2026, 3, 1))));
    ASSERT_TRUE(a.snacks.isEmpty()) << a.snacks.join('\n').toStdString();

    // B opens the tool with the stored cycle; A then prepares the draft first.
    Device b{*registryB, test::waitFor(loadInvoiceSettings(*registryB)), {}};
    // Opened after the cycle was stored and before A prepares the draft, so B's copy of the cycle
    // becomes outdated by A's next step.
    auto toolB = openRecurringInvoices(test::waitFor(syncInvoiceRegistry(*registryB)), b.settings);
    ASSERT_EQ(toolB->cycles, toolA->cycles);
    // Read before the draft is prepared, because preparing it changes the cycle.
    const QString draftId = toolA->cycles.at(0).draftId;
    test::waitFor(prepareRecurringDraft(toolA, 0, a.recurringScreen(QDate(2026, 3, 1))));
    EXPECT_EQ(a.snacks.last(),
              QStringLiteral("Szkic gotowy na liście faktur. Sprawdź dane przed wystawieniem."));
    // The day comes from the source, not from the shortened draft: 2026-01-31 leads to a draft for
    // 2026-02-28 and then to 2026-03-31, not 2026-03-28.
    EXPECT_EQ(toolA->cycles.at(0).next, QStringLiteral("2026-03-31"));

    // B finds A's draft under the cycle's id, makes none, and is told the cycle moved on.
    test::waitFor(prepareRecurringDraft(toolB, 0, b.recurringScreen(QDate(2026, 3, 1))));
    EXPECT_EQ(b.snacks.last(), kChangedElsewhere);
    const QList<InvoiceDocument> documents = test::waitFor(syncInvoiceRegistry(*registryB));
    // Drafts made from a cycle carry recurringSource in their extras; the source invoice is in the
    // same list and must not be counted.
    const auto drafts = std::count_if(documents.begin(), documents.end(), [](const auto& d) {
        return d.extras.contains("recurringSource");
    });
    EXPECT_EQ(drafts, 1);
    const auto made = std::find_if(documents.begin(), documents.end(),
                                   [&](const InvoiceDocument& d) { return d.id == draftId; });
    ASSERT_NE(made, documents.end());
    EXPECT_EQ(made->state, QStringLiteral("draft"));
    EXPECT_EQ(made->issueDate, QStringLiteral("2026-02-28"));
    // Fourteen days after the issue date: 2026-02-28 plus 14 is 2026-03-14.
    EXPECT_EQ(made->dueDate, QStringLiteral("2026-03-14"));
    // The stored cycles are still A's, so B's refused update did not move the cycle a second time.
    EXPECT_EQ(recurringCyclesOf(test::waitFor(fetchInvoiceSettings(*registryB))), toolA->cycles);
}

}  // namespace
}  // namespace korvina::invoices
