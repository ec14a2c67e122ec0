#include "app/core/order_numbers.h"

#include "app/core/app_state.h"
#include "app/core/backend/backend_client.h"
#include "app/core/offline_operation.h"
#include "app/core/records/order_number.h"
#include "app/platform/clock.h"

#include <algorithm>

namespace korvina::core {

namespace {

QCoro::Task<json::value> fetchYearNumbers(backend::BackendClient* client, QString companyId,
                                          int year) {
    backend::Query query = backend::Query::from("orders");
    query.select("order_number")
        .eq("company_id", companyId)
        .like("order_number", orderNumberYearPattern(year));
    QCoro::Task<json::value> rows = client->fetch(query);
    co_return co_await std::move(rows);
}

}  // namespace

QString formatOrderNumber(int year, std::int64_t sequence) {
    return QStringLiteral("ZL/%1/%2").arg(year).arg(sequence, 4, 10, QLatin1Char('0'));
}

QCoro::Task<QString> nextOrderNumber(AppState& state) {
    const int year = state.clock().now().toLocalTime().date().year();
    std::int64_t largest = 0;
    for (const Order& order : state.data().orders)
        largest = std::max(largest, orderNumberSequence(order.number, year));

    const std::optional<QString> companyId = state.company().companyId;
    backend::BackendClient* client = state.backendClient();
    if (state.isSignedIn() && companyId && !companyId->isEmpty() && client) {
        std::exception_ptr failure;
        json::value rows;
        try {
            QCoro::Task<json::value> fetch = fetchYearNumbers(client, *companyId, year);
            rows = co_await std::move(fetch);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure && !isConnectionFailure(failure)) std::rethrow_exception(failure);
        if (rows.is_array()) {
            for (const json::value& row : rows.get_array()) {
                if (!row.is_object()) continue;
                const json::value* number = row.get_object().if_contains("order_number");
                if (number && number->is_string())
                    largest = std::max(largest,
                                       orderNumberSequence(toQString(number->get_string()), year));
            }
        }
    }
    co_return formatOrderNumber(year, largest + 1);
}

bool isDuplicateOrderNumber(const std::exception_ptr& error) {
    if (!error) return false;
    try {
        std::rethrow_exception(error);
    } catch (const backend::BackendError& e) {
        if (e.kind() != backend::ErrorKind::Answered || e.code() != QLatin1String("23505"))
            return false;
        const QString text =
            QStringList{e.message(), e.code(), e.details(), e.hint()}.join(QLatin1Char(' ')).toLower();
        return text.contains(QLatin1String("orders_company_id_order_number_key")) ||
               text.contains(QLatin1String("order_number"));
    } catch (...) {
        return false;
    }
}

}  // namespace korvina::core
