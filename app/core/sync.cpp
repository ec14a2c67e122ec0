#include "app/core/sync.h"

#include "app/core/app_state.h"
#include "app/core/backend/backend_error.h"
#include "app/core/data_file.h"
#include "app/core/permissions.h"
#include "app/core/sign_out.h"
#include "app/core/sync_backend.h"
#include "app/core/workspace.h"
#include "app/core/workspace_sync.h"
#include "app/platform/clock.h"
#include "app/platform/diagnostic_log.h"
#include "app/platform/safe_launch.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <vector>

namespace korvina::core {

namespace {

using backend::Direction;
using backend::Nulls;
using backend::Query;

constexpr std::chrono::seconds kLogoUrlValidity{3600};

const QString kSyncErrorPrefix = QStringLiteral("Sync error: ");

json::object companyIdArg(const QString& companyId, const char* resource) {
    return json::object{{"target_company_id", base::toJsonString(companyId)},
                        {"resource", resource}};
}

// Every ordering of the reads: descending, nulls last.
Query& newestFirst(Query& q, std::string_view column) {
    return q.order(column, Direction::Descending, Nulls::Last);
}

// Reads every row on its own: one its reader rejects is skipped and logged, the rest stay.
template <typename T, typename Reader>
RecordList<T> readRows(const json::value& answer, std::string_view what, Reader reader) {
    const json::array& rows = base::asArray(answer, what);
    RecordList<T> out;
    out.reserve(static_cast<qsizetype>(rows.size()));
    std::size_t index = 0;
    for (const json::value& row : rows) {
        try {
            out.append(reader(base::asObject(row, "row")));
        } catch (const std::exception& e) {
            logDiagnostic(
                QStringLiteral("Sync skipped %1[%2]: %3")
                    .arg(QString::fromUtf8(what.data(), static_cast<qsizetype>(what.size())))
                    .arg(index)
                    .arg(QString::fromUtf8(e.what())));
        }
        ++index;
    }
    return out;
}

// The eleven reads, in the order their answers are applied.
enum Read {
    Customers,
    Orders,
    Powders,
    Applicators,
    CoatingRuns,
    LegalAcceptances,
    PaintSuppliers,
    PurchaseOrders,
    Adverts,
    WorkshopSuppliers,
    Partners,
    ReadCount
};

// A read of one company table: these columns of the company's rows, newest first by each
// ordering column in turn.
Query companyRead(std::string_view table, std::string_view columns, const QString& companyId,
                  std::initializer_list<std::string_view> ordering) {
    Query q = Query::from(table);
    q.select(columns).eq("company_id", companyId);
    for (std::string_view column : ordering) newestFirst(q, column);
    return q;
}

std::vector<Query> tableQueries(const QString& companyId, const QString& userId) {
    std::vector<Query> q;
    q.push_back(companyRead("applicators", "*", companyId, {"name"}));
    q.push_back(companyRead("coating_runs", "order_id, created_at, area_m2, powder_used_kg",
                            companyId, {"created_at"}));
    Query legal = Query::from("legal_acceptances");
    legal.select("*").eq("user_id", userId).maybeSingle();
    q.push_back(std::move(legal));
    q.push_back(companyRead("paint_suppliers", "*", companyId, {"name"}));
    q.push_back(companyRead("powder_purchase_orders", "*", companyId, {"created_at"}));
    // Shown to every shop: no company filter.
    Query adverts = Query::from("supplier_advertisements");
    adverts.select("*");
    newestFirst(newestFirst(adverts, "display_order"), "created_at");
    q.push_back(std::move(adverts));
    q.push_back(companyRead("workshop_suppliers", "*", companyId, {"preferred", "name"}));
    Query partners = Query::from("business_partners");
    partners.select("id, name, description, logo_url, website_url").eq("active", true);
    newestFirst(newestFirst(partners, "display_order"), "name");
    q.push_back(std::move(partners));
    return q;
}

// A hosted gateway answers at most this many rows (its max-rows setting): a full answer may
// have more rows behind it.
constexpr std::size_t kGatewayRowCap = 1000;

// A table read whole: while an answer comes back full, the rows after it are asked for, so a
// shop's growing lists (coating runs, purchase orders) are never cut at the cap.
QCoro::Task<json::value> fetchWhole(std::shared_ptr<SyncBackend> backend, Query query) {
    QCoro::Task<json::value> reading = backend->fetch(query);
    json::value answer = co_await std::move(reading);
    if (!answer.is_array()) co_return answer;
    json::array all = std::move(answer.get_array());
    for (std::size_t page = all.size(); page == kGatewayRowCap;) {
        Query next = query;
        const auto from = static_cast<std::int64_t>(all.size());
        next.range(from, from + static_cast<std::int64_t>(kGatewayRowCap) - 1);
        QCoro::Task<json::value> more = backend->fetch(std::move(next));
        json::value rows = co_await std::move(more);
        if (!rows.is_array()) break;
        page = rows.get_array().size();
        for (json::value& row : rows.get_array()) all.push_back(std::move(row));
    }
    co_return all;
}

// Runs every read at once and waits for all of them; the first failure is passed on only
// after the others have ended, so nothing is left running against a finished sync.
QCoro::Task<std::vector<json::value>> readAll(std::shared_ptr<SyncBackend> backend,
                                              QString companyId, QString userId) {
    std::vector<QCoro::Task<json::value>> tasks;
    tasks.reserve(ReadCount);
    for (const char* resource : {"customers", "orders", "powders"})
        tasks.push_back(backend->rpc(QStringLiteral("read_company_records"),
                                     companyIdArg(companyId, resource)));
    for (Query& q : tableQueries(companyId, userId))
        tasks.push_back(fetchWhole(backend, std::move(q)));
    std::vector<json::value> answers(tasks.size());
    std::exception_ptr first;
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        try {
            answers[i] = co_await std::move(tasks[i]);
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
    co_return answers;
}

struct CompanyLists {
    RecordList<Customer> customers;
    RecordList<Order> orders;
    RecordList<Powder> powders;
    RecordList<Applicator> applicators;
    RecordList<CoatingRecord> coatingRecords;
    std::optional<json::object> legal;
    RecordList<PaintSupplier> paintSuppliers;
    RecordList<PowderPurchaseOrder> purchaseOrders;
    RecordList<SupplierAd> adverts;
    RecordList<WorkshopSupplier> workshopSuppliers;
    RecordList<BusinessPartner> partners;
};

// Reads every answer before anything is replaced: an answer of the wrong shape fails the
// sync with every local list untouched.
CompanyLists readLists(const std::vector<json::value>& a) {
    CompanyLists l;
    l.customers = readRows<Customer>(a[Customers], "customers", customerFromBackendRow);
    // Each list in the order a local save gives it, so it looks the same after either.
    sortCustomersByName(l.customers);
    l.orders = readRows<Order>(a[Orders], "orders", orderFromBackendRow);
    l.powders = readRows<Powder>(a[Powders], "powders", powderFromBackendRow);
    sortPowdersByRalColor(l.powders);
    l.applicators = readRows<Applicator>(a[Applicators], "applicators", applicatorFromBackendRow);
    l.coatingRecords =
        readRows<CoatingRecord>(a[CoatingRuns], "coating_runs", coatingRecordFromBackendRow);
    if (a[LegalAcceptances].is_object()) l.legal = a[LegalAcceptances].get_object();
    l.paintSuppliers =
        readRows<PaintSupplier>(a[PaintSuppliers], "paint_suppliers", paintSupplierFromBackendRow);
    sortPaintSuppliersByName(l.paintSuppliers);
    l.purchaseOrders = readRows<PowderPurchaseOrder>(a[PurchaseOrders], "powder_purchase_orders",
                                                     powderPurchaseOrderFromBackendRow);
    l.adverts =
        readRows<SupplierAd>(a[Adverts], "supplier_advertisements", supplierAdFromBackendRow);
    l.workshopSuppliers = readRows<WorkshopSupplier>(a[WorkshopSuppliers], "workshop_suppliers",
                                                     workshopSupplierFromBackendRow);
    sortWorkshopSuppliers(l.workshopSuppliers);
    l.partners =
        readRows<BusinessPartner>(a[Partners], "business_partners", businessPartnerFromBackendRow);
    return l;
}

// The logo only decorates the screens: one the storage refuses to sign (its file removed or
// unreadable) is left empty instead of stopping the company's data. No connection still
// fails the sync.
QCoro::Task<QString> signedLogoUrl(std::shared_ptr<SyncBackend> backend, QString path) {
    try {
        QCoro::Task<QString> signing =
            backend->signedUrl(QStringLiteral("company-assets"), path, kLogoUrlValidity);
        co_return co_await std::move(signing);
    } catch (const backend::BackendError& e) {
        if (e.kind() != backend::ErrorKind::Answered) throw;
        logDiagnostic(QStringLiteral("Sync: the company logo cannot be signed: ") +
                      QString::fromUtf8(e.what()));
    }
    co_return QString();
}

// Ends a sync whose state went away meanwhile, or whose user signed out.
struct Disposed {};

// True while the state lives and the user the sync started for is still signed in.
bool syncStillCurrent(const AppState& state, const QString& userId) {
    const BackendLink* link = state.backend();
    return !state.isDisposed() && link && link->currentUserId() == userId;
}

class CompanySyncRun {
public:
    CompanySyncRun(AppState& state, const CompanySyncHooks& hooks, QString userId)
        : m_state(state), m_hooks(hooks), m_userId(std::move(userId)) {}
    QCoro::Task<void> run();

private:
    // An answer that comes after a sign-out belongs to the user who left: it must not land in
    // the reset state nor in the data file.
    void requireLive() const {
        if (!syncStillCurrent(m_state, m_userId)) throw Disposed{};
    }
    QCoro::Task<void> forgetOtherUsersData(const QString& userId);

    AppState& m_state;
    const CompanySyncHooks& m_hooks;
    QString m_userId;
};

QCoro::Task<void> CompanySyncRun::forgetOtherUsersData(const QString& userId) {
    const QString& synced = m_state.data().syncedUserId;
    if (synced.isEmpty() || synced == userId) co_return;
    // The lists, rights and workspace are the other user's. Their queued changes stay: the
    // queue sends only the signed-in user's own entries.
    logDiagnostic(
        QStringLiteral("Sync: another user signed in; the previous user's data is cleared"));
    m_state.change([&](AppData& d) {
        AppData fresh = defaultsKeepingPreferences(d);
        fresh.pendingOperations = d.pendingOperations;
        fresh.rejectedOperations = d.rejectedOperations;
        fresh.syncedUserId = userId;
        d = std::move(fresh);
    });
    m_state.productionWorkspace().reset();
    QCoro::Task<void> saving = saveAppStateToDataFile(m_state);
    co_await std::move(saving);
}

QCoro::Task<void> CompanySyncRun::run() {
    std::shared_ptr<SyncBackend> backend = m_state.syncBackend();
    if (!m_state.backend() || !backend) throw std::runtime_error("no backend for the company sync");
    const QString& userId = m_userId;
    if (userId.isEmpty()) throw std::runtime_error("the session has no user id");

    QCoro::Task<void> forgetting = forgetOtherUsersData(userId);
    co_await std::move(forgetting);
    requireLive();

    if (!m_state.data().pendingOperations.isEmpty()) {
        // Reading first would replace the lists while their queued changes are still unsent.
        if (!m_hooks.replayPendingOperations)
            throw std::runtime_error("queued operations but no way to send them");
        QCoro::Task<void> replay = m_hooks.replayPendingOperations(m_state);
        co_await std::move(replay);
        requireLive();
    }

    QCoro::Task<json::value> membershipRead = backend->fetch(membershipQuery(userId));
    const json::value membership = co_await std::move(membershipRead);
    requireLive();
    if (!membership.is_object()) {
        // No longer a member: nothing of the company stays on this computer.
        m_state.change([&](AppData& d) {
            clearCompanyData(d);
            d.syncedUserId = userId;
        });
        m_state.productionWorkspace().reset();
        QCoro::Task<void> saving = saveAppStateToDataFile(m_state);
        co_await std::move(saving);
        co_return;
    }
    const json::object& row = membership.get_object();
    const QString companyId = base::requireString(row, "company_id");
    const MemberPermissions member = memberPermissionsFromRow(row);
    std::optional<CompanySettings> company;
    if (const json::value* embedded = base::findValue(row, "companies");
        embedded && embedded->is_object())
        company = companySettingsFromRow(embedded->get_object(), companyId);
    if (company && !company->logoPath.isEmpty()) {
        QCoro::Task<QString> signing = signedLogoUrl(backend, company->logoPath);
        company->logoUrl = co_await std::move(signing);
        requireLive();
    }
    // Another company than the one the local lists came from: none of them may be shown, or
    // saved, under the new company should a read below fail.
    const std::optional<QString>& localCompany = m_state.company().companyId;
    if (localCompany && *localCompany != companyId) {
        m_state.change(clearCompanyData);
        m_state.productionWorkspace().reset();
    }
    m_state.change([&](AppData& d) {
        d.member = member;
        if (company)
            d.company = *company;
        else
            d.company.companyId = companyId;
        d.syncedUserId = userId;
    });

    QCoro::Task<std::vector<json::value>> reading = readAll(backend, companyId, userId);
    std::vector<json::value> answers = co_await std::move(reading);
    requireLive();
    CompanyLists lists = readLists(answers);
    m_state.change([&](AppData& d) {
        d.customers = std::move(lists.customers);
        d.orders = std::move(lists.orders);
        d.powders = std::move(lists.powders);
        d.applicators = std::move(lists.applicators);
        d.coatingRecords = std::move(lists.coatingRecords);
        if (lists.legal) {
            d.login.legalAcceptedTermsVersion =
                base::optionalString(*lists.legal, "terms_version").value_or(QString());
            d.login.legalAcceptedPrivacyVersion =
                base::optionalString(*lists.legal, "privacy_version").value_or(QString());
            d.login.productUpdatesConsent =
                base::optionalBool(*lists.legal, "optional_product_updates").value_or(false);
        }
        d.paintSuppliers = std::move(lists.paintSuppliers);
        d.powderPurchaseOrders = std::move(lists.purchaseOrders);
        d.workshopSuppliers = std::move(lists.workshopSuppliers);
    });
    m_state.setPartnerContent(std::move(lists.adverts), std::move(lists.partners));

    QCoro::Task<void> workspace = syncProductionWorkspace(m_state.productionWorkspace());
    co_await std::move(workspace);
    requireLive();
    QCoro::Task<void> saving = saveAppStateToDataFile(m_state);
    co_await std::move(saving);
    requireLive();
    subscribeToCompanyChanges(m_state, m_hooks);
    m_state.setLastSyncedAt(m_state.clock().now());
    m_state.setSyncMessage(std::nullopt);
}

QCoro::Task<void> runCompanySync(AppState* state, CompanySyncHooks hooks) {
    if (state->isDisposed() || !state->isSignedIn() || state->isSyncing()) co_return;
    state->setSyncing(true);
    const QString userId = state->backend() ? state->backend()->currentUserId() : QString();
    try {
        CompanySyncRun sync(*state, hooks, userId);
        QCoro::Task<void> running = sync.run();
        co_await std::move(running);
    } catch (const Disposed&) {
    } catch (...) {
        // A read refused because the user signed out meanwhile is no failure to show.
        if (syncStillCurrent(*state, userId)) {
            logDiagnosticError(kSyncErrorPrefix, std::current_exception());
            state->setSyncMessage(kSyncFailedMessage);
        }
    }
    state->setSyncing(false);
}

}  // namespace

QCoro::Task<void> BackendCompanySync::syncCompanyFromBackend(AppState& state) {
    return runCompanySync(&state, m_hooks);
}

Query membershipQuery(const QString& userId) {
    Query q = Query::from("company_members");
    q.select(
         "company_id, role, can_view_statistics, can_view_prices, can_manage_customers, "
         "can_manage_inventory, can_edit_orders, can_manage_internal_production, "
         "display_name, can_manage_employees, companies(*)")
        .eq("user_id", userId)
        .limit(1)
        .maybeSingle();
    return q;
}

CompanySettings companySettingsFromRow(const json::object& c, std::optional<QString> companyId) {
    CompanySettings s;
    s.companyId = std::move(companyId);
    s.companyName = base::optionalString(c, "name");
    s.taxId = base::optionalString(c, "tax_id").value_or(QString());
    s.address = base::optionalString(c, "address").value_or(QString());
    s.phone = base::optionalString(c, "phone").value_or(QString());
    s.email = base::optionalString(c, "email").value_or(QString());
    s.vatRate = base::optionalNumber(c, "vat_rate").value_or(23.0);
    s.powderKgPerM2 = base::optionalNumber(c, "powder_kg_per_m2").value_or(0.25);
    s.fuelCostPerM2 = base::optionalNumber(c, "fuel_cost_per_m2").value_or(0.0);
    s.laborCostPerM2 = 0.0;
    s.currency = base::optionalString(c, "currency").value_or(QStringLiteral("PLN"));
    s.areaUnit = base::optionalString(c, "area_unit").value_or(QStringLiteral("m²"));
    s.weightUnit = base::optionalString(c, "weight_unit").value_or(QStringLiteral("kg"));
    s.fuelUnit = base::optionalString(c, "fuel_unit").value_or(QStringLiteral("m³"));
    s.logoPath = base::optionalString(c, "logo_path").value_or(QString());
    return s;
}

void subscribeToCompanyChanges(AppState& state, const CompanySyncHooks& hooks) {
    const std::optional<QString>& companyId = state.company().companyId;
    if (state.isDisposed() || state.hasCompanyChannel() || !companyId || !hooks.openCompanyChannel)
        return;
    AppState* s = &state;
    // The channel belongs to the state, so the state outlives every call of `onChange`.
    state.setCompanyChannel(
        hooks.openCompanyChannel(*companyId, [s] { syncCompanyOnRealtimeChange(*s); }));
}

void syncCompanyOnRealtimeChange(AppState& state) {
    launchDetached(state.syncCompany(), kSyncErrorPrefix);
}

void clearCompanyData(AppData& data) {
    AppData fresh = defaultsKeepingPreferences(data);
    // Still this user's: the consents given and the changes not sent yet.
    fresh.login = data.login;
    fresh.pendingOperations = data.pendingOperations;
    fresh.rejectedOperations = data.rejectedOperations;
    fresh.syncedUserId = data.syncedUserId;
    data = std::move(fresh);
}

}  // namespace korvina::core
