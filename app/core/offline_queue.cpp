#include "app/core/offline_queue.h"

#include <QRegularExpression>

#include "app/core/app_state.h"
#include "app/core/backend/backend_client.h"
#include "app/core/data_file.h"
#include "app/core/error_messages.h"
#include "app/core/offline_operation.h"
#include "app/core/order_numbers.h"
#include "app/platform/app_error.h"
#include "app/platform/clock.h"
#include "app/platform/diagnostic_log.h"
#include "app/platform/safe_launch.h"

#include <algorithm>
#include <array>
#include <utility>

namespace korvina::core {

namespace {

constexpr int kOrderAttempts = 5;
constexpr std::string_view kPhotoBucket = "order-photos";

// Tables written through the procedure `save_company_record`, which checks the member's rights.
constexpr std::array<std::string_view, 4> kProcedureTables{"orders", "customers", "powders",
                                                           "quality_issues"};

// Queued types replayed by calling the backend procedure of this name with the payload.
constexpr std::array<std::pair<OfflineOperationType, std::string_view>, 7> kProcedureTypes{{
    {OfflineOperationType::PatchOrder, "patch_order"},
    {OfflineOperationType::RecordCoating, "record_coating_run_reconciled"},
    {OfflineOperationType::CompleteOrderPainting, "complete_order_painting"},
    {OfflineOperationType::ReserveOrderPowder, "set_order_powder_reservation"},
    {OfflineOperationType::ReserveOrderPrimerPowder, "set_order_primer_powder_reservation"},
    {OfflineOperationType::AdjustPowderStockOnce, "adjust_powder_stock_once"},
    {OfflineOperationType::RecordPowderPurchase, "record_powder_purchase"},
}};

QLatin1String latin1(std::string_view s) {
    return QLatin1String(s.data(), static_cast<qsizetype>(s.size()));
}

backend::BackendClient& clientOf(const AppState& state) {
    backend::BackendClient* client = state.backendClient();
    if (!client) throw backend::BackendError::noSession(backend::Service::Rest);
    return *client;
}

QCoro::Task<void> upsertRows(backend::BackendClient* client, QString table, json::value rows) {
    backend::Query query = backend::Query::from(table.toStdString());
    query.upsert(std::move(rows));
    QCoro::Task<backend::RestResult> run = client->execute(query);
    co_await std::move(run);
}

QCoro::Task<void> callProcedure(backend::BackendClient* client, std::string_view name,
                                json::object args) {
    QCoro::Task<json::value> call = client->rpc(name, std::move(args));
    co_await std::move(call);
}

QCoro::Task<void> replayOrderCreation(AppState& state, json::object payload) {
    json::object order = base::requireObject(payload, "order");
    json::array items;
    if (const json::array* queued = base::optionalArray(payload, "items")) {
        for (const json::value& item : *queued) items.push_back(base::asObject(item, "items"));
    }
    const QString orderId = base::requireString(order, "id");
    QCoro::Task<QString> save = saveOrderWithRenumbering(state, std::move(order), std::move(items));
    const QString number = co_await std::move(save);
    if (number.isEmpty()) co_return;
    const auto& orders = state.data().orders;
    const bool renumbered = std::any_of(orders.begin(), orders.end(), [&](const Order& o) {
        return o.id == orderId && o.number != number;
    });
    if (!renumbered) co_return;
    state.change([&](AppData& d) {
        d.orders.editWhere([&](const Order& o) { return o.id == orderId; },
                           [&](Order& o) { o.number = number; });
    });
}

QCoro::Task<void> replayPhoto(AppState& state, json::object payload) {
    const QString base64 = base::requireString(payload, "bytes");
    const auto decoded =
        QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw AppError(QStringLiteral("Zdjęcie w zmianie offline jest uszkodzone."),
                       QStringLiteral("queued photo bytes are not base64"));
    const QString path = base::requireString(payload, "storage_path");
    json::object row;
    for (std::string_view key : {"id", "company_id", "order_id", "storage_path", "photo_type"})
        row[key] = base::toJsonString(base::requireString(payload, key));

    backend::BackendClient& client = clientOf(state);
    backend::UploadOptions options;
    options.cacheControl = QStringLiteral("3600");
    options.upsert = true;
    QCoro::Task<QString> upload = client.storage().upload(kPhotoBucket, path, *decoded, options);
    co_await std::move(upload);
    QCoro::Task<void> insert =
        upsertRows(&client, QStringLiteral("order_photos"), json::value(std::move(row)));
    co_await std::move(insert);
}

// A failure after which the entry may well go through later: the backend out of reach, the
// session gone, or passing trouble of the backend. The replay stops and keeps the entry.
// SQLSTATE classes a database gives for trouble that passes: serialisation and deadlocks,
// resources, lost connections, a cancelled statement, an operator's shutdown, a busy lock.
bool isPassingDatabaseCode(const QString& code) {
    static const QStringList passing = {QStringLiteral("40001"), QStringLiteral("40P01"),
                                        QStringLiteral("57014"), QStringLiteral("57P01"),
                                        QStringLiteral("57P02"), QStringLiteral("57P03"),
                                        QStringLiteral("55P03")};
    return passing.contains(code) || code.startsWith(QStringLiteral("53")) ||
           code.startsWith(QStringLiteral("08"));
}

// A code the database itself raised: five digits or capitals, not the gateway's own PGRST….
bool isDatabaseCode(const QString& code) {
    static const QRegularExpression sqlState(QStringLiteral("^[0-9A-Z]{5}$"));
    return sqlState.match(code).hasMatch() && !code.startsWith(QStringLiteral("PGRST"));
}

bool isPassingFailure(const std::exception_ptr& error) {
    if (isConnectionFailure(error)) return true;
    try {
        std::rethrow_exception(error);
    } catch (const backend::BackendError& e) {
        if (e.kind() == backend::ErrorKind::NoSession) return true;
        // The gateway answers a procedure's own refusal ("not found" among them) with 500; the
        // code tells it from a server in trouble, and a refusal stays a refusal however often
        // it is sent.
        if (isDatabaseCode(e.code())) return isPassingDatabaseCode(e.code());
        const int status = e.httpStatus();
        return e.kind() == backend::ErrorKind::Answered &&
               (status == 401 || backend::isRetryableStatus(status));
    } catch (...) {
        return false;
    }
}

// A server that keeps answering with trouble for an entry (not a lost connection: offline
// entries wait as long as it takes) blocks the queue and the sync behind it. After this long
// the entry goes to the refused changes, where it can be tried again.
constexpr std::chrono::hours kAnsweredTroubleBound{24};
constexpr std::string_view kFailingSinceKey = "failingSince";

// The first queued entry of this user and company, or nothing.
std::optional<json::object> firstOwnEntry(const AppState& state, const QString& userId,
                                          const QString& companyId) {
    for (const json::object& entry : state.data().pendingOperations)
        if (offlineOperationBelongsTo(entry, userId, companyId)) return entry;
    return std::nullopt;
}

void removeEntry(AppData& data, const json::object& entry) {
    auto& queue = data.pendingOperations;
    const auto it = std::find(queue.begin(), queue.end(), entry);
    if (it != queue.end()) queue.erase(it);
}

std::optional<OfflineOperationType> entryType(const json::object& entry) {
    const json::value* type = entry.if_contains("type");
    if (!type || !type->is_string()) return std::nullopt;
    return offlineOperationTypeFromName(base::toQString(type->get_string()));
}

class ReplayingFlag {
public:
    explicit ReplayingFlag(AppState& state) : m_state(state) {
        m_state.setReplayingOperations(true);
    }
    ~ReplayingFlag() { m_state.setReplayingOperations(false); }
    ReplayingFlag(const ReplayingFlag&) = delete;
    ReplayingFlag& operator=(const ReplayingFlag&) = delete;

private:
    AppState& m_state;
};

QString signedInUserId(const AppState& state) {
    return state.isSignedIn() && state.backend() ? state.backend()->currentUserId() : QString();
}

}  // namespace

QCoro::Task<bool> runOrQueueOfflineOperation(AppState& state, QString type, json::object payload,
                                             BackendAction action) {
    const QString companyId = state.company().companyId.value_or(QString());
    // An entry without its user would never be sent (replay takes only the signed-in user's
    // entries): without a session it belongs to the member the company's data was loaded for,
    // and with neither nothing is queued for nobody.
    const QString owner = state.isSignedIn() ? signedInUserId(state) : state.data().syncedUserId;
    if (owner.isEmpty() || companyId.isEmpty())
        throw AppError(kSignInToSaveMessage, QStringLiteral("change without a member"));
    // Sent now, the change would overtake the user's older queued changes, and their replay
    // would then overwrite it (or refer to records the backend does not have yet).
    const bool behindQueued = firstOwnEntry(state, signedInUserId(state), companyId).has_value();
    if (state.isSignedIn() && !behindQueued) {
        std::exception_ptr failure;
        try {
            QCoro::Task<void> sent = action();
            co_await std::move(sent);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!failure) co_return true;
        if (!isConnectionFailure(failure)) std::rethrow_exception(failure);
    }
    const OfflineOperation op =
        newOfflineOperation(type, std::move(payload), state.clock().now(), owner, companyId);
    state.change([&](AppData& d) { d.pendingOperations.push_back(offlineOperationToJson(op)); });
    // Online behind older entries: not offline, and the queue goes out now, not at the next tick.
    const bool online = state.isSignedIn() && behindQueued;
    if (!online) state.setSyncMessage(kOfflineQueuedMessage);
    QCoro::Task<void> save = saveAppStateToDataFile(state);
    co_await std::move(save);
    if (online) launchDetached(state.syncCompany(), QStringLiteral("Sync after a queued change: "));
    co_return false;
}

QCoro::Task<void> saveCompanyRecord(AppState& state, QString table, json::object row) {
    backend::BackendClient& client = clientOf(state);
    const bool throughProcedure =
        std::any_of(kProcedureTables.begin(), kProcedureTables.end(),
                    [&](std::string_view t) { return table == latin1(t); });
    if (throughProcedure) {
        json::object args;
        args["resource"] = base::toJsonString(table);
        args["record_data"] = std::move(row);
        QCoro::Task<void> call = callProcedure(&client, "save_company_record", std::move(args));
        co_await std::move(call);
    } else {
        QCoro::Task<void> upsert = upsertRows(&client, table, json::value(std::move(row)));
        co_await std::move(upsert);
    }
}

QCoro::Task<void> deleteCompanyRecord(AppState& state, QString table, QString id) {
    backend::Query query = backend::Query::from(table.toStdString());
    // Row security answers a delete it filtered out with 204 and no rows: only the rows sent
    // back tell that something was deleted.
    query.remove().eq("id", id).select("id");
    QCoro::Task<backend::RestResult> run = clientOf(state).execute(query);
    const backend::RestResult result = co_await std::move(run);
    const bool deleted = result.data.is_array() && !result.data.as_array().empty();
    if (!deleted)
        throw AppError(kNothingDeletedMessage,
                       QStringLiteral("delete from ") + table + QStringLiteral(" removed no row"));
}

QCoro::Task<QString> saveOrderWithRenumbering(AppState& state, json::object orderRow,
                                              json::array itemRows) {
    for (int attempt = 1;; ++attempt) {
        std::exception_ptr failure;
        try {
            QCoro::Task<void> save = saveCompanyRecord(state, QStringLiteral("orders"), orderRow);
            co_await std::move(save);
            if (!itemRows.empty()) {
                QCoro::Task<void> items =
                    upsertRows(&clientOf(state), QStringLiteral("order_items"), itemRows);
                co_await std::move(items);
            }
        } catch (...) {
            failure = std::current_exception();
        }
        if (!failure) co_return base::optionalString(orderRow, "order_number").value_or(QString());
        if (attempt >= kOrderAttempts || !isDuplicateOrderNumber(failure))
            std::rethrow_exception(failure);
        QCoro::Task<QString> next = nextOrderNumber(state);
        const QString number = co_await std::move(next);
        orderRow["order_number"] = base::toJsonString(number);
    }
}

QCoro::Task<void> replayOfflineOperation(AppState& state, json::object entry) {
    const QString typeName = base::requireString(entry, "type");
    json::object payload = base::requireObject(entry, "payload");
    const std::optional<OfflineOperationType> type = offlineOperationTypeFromName(typeName);
    if (!type)
        throw AppError(QStringLiteral("Nieznana operacja offline: ") + typeName,
                       QStringLiteral("unknown queued operation type"));

    for (const auto& [procedureType, procedure] : kProcedureTypes) {
        if (procedureType != *type) continue;
        QCoro::Task<void> call = callProcedure(&clientOf(state), procedure, std::move(payload));
        co_await std::move(call);
        co_return;
    }
    switch (*type) {
        case OfflineOperationType::Upsert: {
            const QString table = queuedTableName(payload);
            json::object data = base::requireObject(payload, "data");
            QCoro::Task<void> save = saveCompanyRecord(state, table, std::move(data));
            co_await std::move(save);
            break;
        }
        case OfflineOperationType::Delete: {
            const QString table = queuedTableName(payload);
            const QString id = base::requireString(payload, "id");
            QCoro::Task<void> removal = deleteCompanyRecord(state, table, id);
            co_await std::move(removal);
            break;
        }
        case OfflineOperationType::CreateOrder: {
            QCoro::Task<void> create = replayOrderCreation(state, std::move(payload));
            co_await std::move(create);
            break;
        }
        case OfflineOperationType::UploadPhoto: {
            QCoro::Task<void> photo = replayPhoto(state, std::move(payload));
            co_await std::move(photo);
            break;
        }
        default:
            // Every procedure type returned above: a kind reaching here has no way to be sent,
            // and dropping it would lose the change without a word.
            throw AppError(QStringLiteral("Nieznana operacja offline: ") + typeName,
                           QStringLiteral("queued operation type without a sender"));
    }
}

QCoro::Task<void> replayPendingOperations(AppState& state) {
    if (state.isReplayingOperations() || state.data().pendingOperations.isEmpty()) co_return;
    const QString userId = signedInUserId(state);
    const QString companyId = state.company().companyId.value_or(QString());
    if (userId.isEmpty() || companyId.isEmpty()) co_return;

    ReplayingFlag replaying(state);
    while (!state.isDisposed()) {
        const std::optional<json::object> entry = firstOwnEntry(state, userId, companyId);
        if (!entry) break;
        std::exception_ptr failure;
        try {
            QCoro::Task<void> replay = replayOfflineOperation(state, *entry);
            co_await std::move(replay);
        } catch (...) {
            failure = std::current_exception();
        }
        // Every number tried for a queued order was taken by other devices meanwhile: the
        // next sync tries fresh ones, and the order must not be dropped.
        const bool numbersTaken = failure && isDuplicateOrderNumber(failure) &&
                                  entryType(*entry) == OfflineOperationType::CreateOrder;
        const bool answeredTrouble =
            failure && !numbersTaken && isPassingFailure(failure) && !isConnectionFailure(failure);
        bool expired = false;
        if (answeredTrouble) {
            const json::value* since = entry->if_contains(kFailingSinceKey);
            const std::optional<QDateTime> first =
                since && since->is_string()
                    ? base::parseIsoDateTime(base::toQString(since->get_string()))
                    : std::nullopt;
            if (!first) {
                json::object marked = *entry;
                marked[kFailingSinceKey] =
                    base::toJsonString(base::formatIsoDateTime(state.clock().now()));
                state.change([&](AppData& d) {
                    const auto it =
                        std::find(d.pendingOperations.begin(), d.pendingOperations.end(), *entry);
                    if (it != d.pendingOperations.end()) *it = marked;
                });
            } else {
                expired =
                    first->secsTo(state.clock().now()) >=
                    std::chrono::duration_cast<std::chrono::seconds>(kAnsweredTroubleBound).count();
            }
        }
        if (failure && !expired && (isPassingFailure(failure) || numbersTaken))
            std::rethrow_exception(failure);
        if (failure) {
            const QString message = messageForFailure(describeFailure(failure)).message;
            logDiagnosticError(QStringLiteral("Queued change refused: "), failure);
            const json::object rejected =
                rejectedOperationJson(*entry, message, state.clock().now());
            state.change([&](AppData& d) {
                removeEntry(d, *entry);
                d.rejectedOperations.push_back(rejected);
            });
        } else {
            state.change([&](AppData& d) { removeEntry(d, *entry); });
        }
        QCoro::Task<void> save = saveAppStateToDataFile(state);
        co_await std::move(save);
    }
}

}  // namespace korvina::core
