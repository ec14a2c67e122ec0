#include "app/core/offline_operation.h"

#include "app/core/backend/backend_error.h"
#include "app/platform/app_error.h"

#include <gtest/gtest.h>

namespace korvina::core {
namespace {

TEST(OfflineOperation, writesItsKeysInOrderAndReadsBack) {
    const QDateTime at(QDate(2026, 3, 1), QTime(9, 15, 30, 250), Qt::UTC);
    const OfflineOperation op =
        newOfflineOperation(QStringLiteral("patch_order"), json::object{{"target_order_id", "o1"}},
                            at, QStringLiteral("u1"), QStringLiteral("c1"));
    const json::object o = offlineOperationToJson(op);
    std::vector<std::string> keys;
    for (const auto& kv : o) keys.emplace_back(kv.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "type", "payload", "createdAt", "userId",
                                              "companyId"}));
    EXPECT_EQ(o.at("createdAt").as_string(), "2026-03-01T09:15:30.250Z");
    EXPECT_EQ(op.id.size(), 36);
    EXPECT_EQ(offlineOperationFromJson(o), op);
}

TEST(OfflineOperation, everyTypeNameReadsBackAndUnknownNamesDoNot) {
    for (int i = 0; i <= static_cast<int>(OfflineOperationType::UploadPhoto); ++i) {
        const auto type = static_cast<OfflineOperationType>(i);
        EXPECT_EQ(offlineOperationTypeFromName(offlineOperationTypeName(type)), type);
    }
    EXPECT_EQ(offlineOperationTypeName(OfflineOperationType::ReserveOrderPrimerPowder),
              QStringLiteral("reserve_order_primer_powder"));
    EXPECT_FALSE(offlineOperationTypeFromName(QStringLiteral("drop_table")));
}

TEST(OfflineOperation, belongsOnlyToItsOwnUserAndCompany) {
    const json::object entry{{"id", "a"}, {"userId", "u1"}, {"companyId", "c1"}};
    const json::object ownerless{{"id", "b"}, {"type", "upsert"}, {"payload", json::object{}}};
    EXPECT_TRUE(offlineOperationBelongsTo(entry, QStringLiteral("u1"), QStringLiteral("c1")));
    EXPECT_FALSE(offlineOperationBelongsTo(entry, QStringLiteral("u2"), QStringLiteral("c1")));
    EXPECT_FALSE(offlineOperationBelongsTo(entry, QStringLiteral("u1"), QStringLiteral("c2")));
    EXPECT_FALSE(offlineOperationBelongsTo(ownerless, {}, {}));
    EXPECT_TRUE(offlineOperationFromJson(ownerless).userId.isEmpty());
}

TEST(OfflineOperation, onlyTheProgramsOwnTablesAreAccepted) {
    const struct {
        const char* table;
        bool accepted;
    } cases[] = {
        {"customers", true},
        {"order_items", true},
        {"applicators", true},
        {"powder_purchase_orders", true},
        {"company_members", false},
        {"companies", false},
        {"orders?select=*", false},
        {"../auth/v1/admin", false},
        {"", false},
    };
    for (const auto& c : cases) {
        const json::object payload{{"table", c.table}, {"id", "x"}};
        if (c.accepted) {
            EXPECT_EQ(queuedTableName(payload), QString::fromUtf8(c.table));
        } else {
            EXPECT_THROW((void)queuedTableName(payload), AppError) << c.table;
        }
    }
    EXPECT_THROW((void)queuedTableName(json::object{{"id", "x"}}), base::JsonError);
}

TEST(OfflineOperation, rejectedEntryKeepsTheEntryAndItsMessage) {
    const json::object entry{{"id", "a"}, {"type", "delete"}, {"payload", json::object{}}};
    const json::object rejected =
        rejectedOperationJson(entry, QStringLiteral("Brak uprawnień."),
                              QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC));
    EXPECT_EQ(rejected.at("id").as_string(), "a");
    EXPECT_EQ(rejected.at("type").as_string(), "delete");
    EXPECT_EQ(base::toQString(rejected.at("message").as_string()),
              QStringLiteral("Brak uprawnień."));
    EXPECT_EQ(rejected.at("rejectedAt").as_string(), "2026-03-02T10:00:00.000Z");

    EXPECT_EQ(rejectedChangesText(1), QStringLiteral("Zmiany odrzucone przez serwer: 1."));
    EXPECT_FALSE(rejectedChangesText(0));
}

TEST(OfflineOperation, onlyUnreachableBackendsCountAsConnectionFailures) {
    using backend::BackendError;
    using backend::ErrorKind;
    using backend::Service;
    BackendError::Answer refusal;
    refusal.httpStatus = 500;
    refusal.message = QStringLiteral("could not connect: connection refused by socket");
    const struct {
        std::exception_ptr error;
        bool connection;
    } cases[] = {
        {std::make_exception_ptr(
             BackendError::transport(ErrorKind::ConnectionRefused, Service::Rest, "POST /rpc")),
         true},
        {std::make_exception_ptr(
             BackendError::transport(ErrorKind::ConnectionReset, Service::Storage, "PUT /o")),
         true},
        {std::make_exception_ptr(
             BackendError::transport(ErrorKind::HostLookup, Service::Rest, "GET /orders")),
         true},
        {std::make_exception_ptr(
             BackendError::transport(ErrorKind::Timeout, Service::Rest, "GET /orders")),
         true},
        {std::make_exception_ptr(
             BackendError::transport(ErrorKind::Tls, Service::Auth, "POST /token")),
         true},
        {std::make_exception_ptr(BackendError::answered(Service::Rest, refusal)), false},
        {std::make_exception_ptr(BackendError::noSession(Service::Rest)), false},
        {std::make_exception_ptr(std::runtime_error("SocketException: Broken pipe")), true},
        {std::make_exception_ptr(std::runtime_error("ClientException: Failed host lookup")), true},
        {std::make_exception_ptr(std::runtime_error("Network is unreachable")), true},
        {std::make_exception_ptr(std::runtime_error("permission denied for table orders")), false},
        {std::make_exception_ptr(AppError(QStringLiteral("Brak uprawnień."))), false},
        {std::make_exception_ptr(42), false},
        {nullptr, false},
    };
    int i = 0;
    for (const auto& c : cases) EXPECT_EQ(isConnectionFailure(c.error), c.connection) << i++;
}

}  // namespace
}  // namespace korvina::core
