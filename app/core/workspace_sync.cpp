#include "app/core/workspace_sync.h"

#include "app/base/serial_task.h"
#include "app/base/uuid.h"
#include "app/core/app_state.h"
#include "app/core/data_file.h"
#include "app/core/permissions.h"
#include "app/core/sync_backend.h"
#include "app/core/workspace.h"
#include "app/platform/diagnostic_log.h"
#include "app/platform/safe_launch.h"

namespace korvina::core {

namespace {

using backend::Query;

// Thrown when the account changed under a running sync: it ends without touching the store.
struct NoLongerCurrent {};

class WorkspaceSyncRun {
public:
    WorkspaceSyncRun(ProductionWorkspace& ws, QString company, QString user)
        : m_ws(ws), m_company(std::move(company)), m_user(std::move(user)) {}

    QCoro::Task<void> run();

private:
    [[nodiscard]] bool current() const {
        const WorkspaceData& d = m_ws.data();
        return !m_ws.isDisposed() && m_ws.currentCompanyId() == m_company &&
               m_ws.currentUserId() == m_user && d.company == m_company && d.user == m_user;
    }
    void requireCurrent() const {
        if (!current()) throw NoLongerCurrent{};
    }
    [[nodiscard]] SyncBackend& backend() const {
        SyncBackend* b = m_ws.state().syncBackend().get();
        if (!b) throw std::runtime_error("no backend for the production sync");
        return *b;
    }
    QCoro::Task<void> save();
    QCoro::Task<void> push();
    QCoro::Task<void> pull();
    [[nodiscard]] json::object companyArgs() const {
        return json::object{{"target_company", base::toJsonString(m_company)}};
    }

    ProductionWorkspace& m_ws;
    QString m_company;
    QString m_user;
};

QCoro::Task<void> WorkspaceSyncRun::save() {
    QCoro::Task<void> saving = saveAppStateToDataFile(m_ws.state());
    co_await std::move(saving);
    requireCurrent();
}

QCoro::Task<void> WorkspaceSyncRun::run() {
    QCoro::Task<json::value> asking =
        backend().rpc(QStringLiteral("business_production_access"), companyArgs());
    const json::value rights = co_await std::move(asking);
    requireCurrent();
    const json::object& granted = base::asObject(rights, "production access");
    const auto flag = [&](std::string_view key) {
        const json::value* v = base::findValue(granted, key);
        return v && v->is_bool() && v->get_bool();
    };
    const bool readable = flag("read");
    const bool editable = flag("edit");
    m_ws.edit([&](WorkspaceData& d) {
        d.readable = readable;
        d.editable = editable;
    });
    if (!m_ws.canRead()) {
        m_ws.edit([](WorkspaceData& d) {
            d.records.clear();
            d.pending.clear();
            d.flight.reset();
        });
        m_ws.setLineReadings({});
        QCoro::Task<void> saving = save();
        co_await std::move(saving);
        co_return;
    }
    QCoro::Task<void> pushing = push();
    co_await std::move(pushing);
    QCoro::Task<void> pulling = pull();
    co_await std::move(pulling);

    QCoro::Task<json::value> lines =
        backend().rpc(QStringLiteral("business_line_latest"), companyArgs());
    json::value readings = co_await std::move(lines);
    requireCurrent();
    m_ws.setLineReadings(readings.is_array() ? std::move(readings.get_array()) : json::array{});
    m_ws.setLastError(std::nullopt);
    QCoro::Task<void> saving = save();
    co_await std::move(saving);
}

QCoro::Task<void> WorkspaceSyncRun::push() {
    while (!m_ws.data().pending.isEmpty() || m_ws.data().flight) {
        if (!m_ws.canRead() || (!isOwner(m_ws.state()) && !m_ws.data().editable)) co_return;
        if (!m_ws.data().flight) {
            WorkspaceFlight flight{base::generateUuidV4(), {}};
            const QStringList& pending = m_ws.data().pending;
            for (qsizetype i = 0; i < pending.size() && i < kWorkspaceFlightSize; ++i)
                flight.changes.emplace_back(
                    pendingRecordWithExpectedRevision(m_ws.data(), pending[i]));
            m_ws.edit([&](WorkspaceData& d) { d.flight = std::move(flight); });
        }
        // On disk before it is sent: a repeat after a crash carries the same request id.
        QCoro::Task<void> saving = save();
        co_await std::move(saving);

        const WorkspaceFlight flight = *m_ws.data().flight;
        json::object args = companyArgs();
        args["request_id"] = base::toJsonString(flight.requestId);
        args["changes"] = flight.changes;
        QCoro::Task<json::value> sending =
            backend().rpc(QStringLiteral("save_business_production"), std::move(args));
        const json::value answer = co_await std::move(sending);
        requireCurrent();

        // The generation each id was sent with.
        QHash<QString, std::int64_t> sentGeneration;
        for (const json::value& change : flight.changes) {
            const json::object& c = base::asObject(change, "sent change");
            sentGeneration.insert(base::requireString(c, "id"),
                                  base::optionalInt(c, "generation").value_or(0));
        }
        WorkspaceData next = m_ws.data();
        const json::array& accepted = base::asArray(answer, "save answer");
        // An answer naming none of the changes would send the same ones forever.
        if (accepted.empty()) throw std::runtime_error("the backend accepted none of the changes");
        for (const json::value& item : accepted) {
            const json::object& change = base::asObject(item, "accepted change");
            const QString id = base::requireString(change, "id");
            const WorkspaceRecord* record = next.records.find(id);
            if (!record)
                throw std::runtime_error("the backend accepted an unknown record " +
                                         id.toStdString());
            const WorkspaceRevision revision{base::requireInt(change, "revision")};
            const bool unchanged = sentGeneration.contains(id) &&
                                   record->generation().value == sentGeneration.value(id);
            next.records.put(record->withRevision(revision));
            // Edited again while in flight: stays pending with its new data.
            if (unchanged) next.pending.removeAll(id);
        }
        next.flight.reset();
        m_ws.edit([&](WorkspaceData& d) { d = std::move(next); });
        m_ws.notifyChanged();
        QCoro::Task<void> saved = save();
        co_await std::move(saved);
    }
}

QCoro::Task<void> WorkspaceSyncRun::pull() {
    WorkspaceRecords fresh;
    std::optional<QString> cursor;
    for (;;) {
        Query query = Query::from("business_production_records");
        query.select("*").eq("company_id", m_company);
        if (cursor) query.gt("id", *cursor);
        query.order("id", backend::Direction::Ascending).limit(kWorkspacePageSize);
        QCoro::Task<json::value> reading = backend().fetch(std::move(query));
        const json::value page = co_await std::move(reading);
        requireCurrent();
        const json::array& rows = base::asArray(page, "production records");
        for (const json::value& row : rows) {
            try {
                fresh.put(workspaceRecordFromJson(base::asObject(row, "production record")));
            } catch (const std::exception& e) {
                logDiagnostic(QStringLiteral("Production sync skipped a record: ") +
                              QString::fromUtf8(e.what()));
            }
        }
        if (rows.size() < static_cast<std::size_t>(kWorkspacePageSize)) break;
        const json::object& last = base::asObject(rows.back(), "production record");
        cursor = base::requireString(last, "id");
    }
    const WorkspaceData& d = m_ws.data();
    for (const QString& id : d.pending)
        if (const WorkspaceRecord* local = d.records.find(id)) fresh.put(*local);
    m_ws.edit([&](WorkspaceData& data) { data.records = std::move(fresh); });
    m_ws.notifyChanged();
}

QCoro::Task<void> runSync(ProductionWorkspace* ws, QString company, QString user) {
    WorkspaceSyncRun sync(*ws, company, user);
    try {
        QCoro::Task<void> running = sync.run();
        co_await std::move(running);
    } catch (const NoLongerCurrent&) {
    } catch (...) {
        QString text = QStringLiteral("unknown error");
        try {
            throw;
        } catch (const std::exception& e) {
            text = QString::fromUtf8(e.what());
        } catch (...) {
        }
        if (!ws->isDisposed() && ws->currentCompanyId() == company && ws->currentUserId() == user) {
            ws->setLastError(text.contains(QLatin1String("production_conflict"))
                                 ? ProductionWorkspace::kConflictMessage
                                 : ProductionWorkspace::kSyncFailedMessage);
            logDiagnostic(QStringLiteral("Production sync error: ") + text);
        }
    }
}

}  // namespace

QCoro::Task<void> syncProductionWorkspace(ProductionWorkspace& workspace) {
    ProductionWorkspace* ws = &workspace;
    if (ws->isDisposed() || !ws->currentUserId()) co_return;
    if (std::shared_ptr<base::detail::ChainLink> running = ws->runningSync()) {
        co_await base::detail::ChainLink::Awaiter{running.get()};
        co_return;
    }
    ws->resetOnAccountChange();
    const std::optional<QString> company = ws->data().company;
    const std::optional<QString> user = ws->data().user;
    if (!company || !user) co_return;
    auto link = std::make_shared<base::detail::ChainLink>();
    ws->setRunningSync(link);
    ws->notifyChanged();
    QCoro::Task<void> running = runSync(ws, *company, *user);
    co_await std::move(running);
    ws->setRunningSync(nullptr);
    ws->notifyChanged();
    link->finish();
}

WorkspaceRecord storeLocalWorkspaceRecord(ProductionWorkspace& workspace, QString id, QString kind,
                                          json::object data) {
    workspace.resetOnAccountChange();
    const WorkspaceRecord* stored = workspace.data().records.find(id);
    const WorkspaceRevision revision = stored ? stored->revision() : WorkspaceRevision{0};
    const WorkspaceGeneration generation{stored ? stored->generation().value + 1 : 1};
    WorkspaceRecord record =
        newWorkspaceRecord(std::move(id), std::move(kind), std::move(data), revision, generation);
    workspace.edit([&](WorkspaceData& d) {
        d.records.put(record);
        if (!d.pending.contains(record.id())) d.pending << record.id();
    });
    workspace.setLastError(std::nullopt);
    workspace.notifyChanged();
    AppState& state = workspace.state();
    launchDetached(saveAppStateToDataFile(state), QStringLiteral("Data file save error: "));
    if (state.isSignedIn())
        launchDetached(syncProductionWorkspace(workspace),
                       QStringLiteral("Production sync error: "));
    return record;
}

QCoro::Task<void> discardPendingWorkspaceChanges(ProductionWorkspace& workspace) {
    ProductionWorkspace* ws = &workspace;
    ws->edit([](WorkspaceData& d) {
        d.pending.clear();
        d.flight.reset();
    });
    ws->notifyChanged();
    QCoro::Task<void> saving = saveAppStateToDataFile(ws->state());
    co_await std::move(saving);
    QCoro::Task<void> syncing = syncProductionWorkspace(*ws);
    co_await std::move(syncing);
}

}  // namespace korvina::core
