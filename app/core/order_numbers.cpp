#include "app/core/order_numbers.h"

#include "app/core/app_state.h"
#include "app/core/backend/backend_client.h"
#include "app/core/offline_operation.h"
#include "app/core/records/order_number.h"
#include "app/platform/clock.h"

#include <algorithm>

namespace korvina::core {

namespace {

// The largest running number of the year among the company's orders on the backend, page by
// page in a fixed order so that no row is skipped between pages.
QCoro::Task<std::int64_t> largestBackendSequence(backend::BackendClient* client, QString companyId,
                                                 int year, int pageSize) {
    std::int64_t largest = 0;
    for (std::int64_t from = 0;; from += pageSize) {
        backend::Query query = backend::Query::from("orders");
        query.select("order_number")
            .eq("company_id", companyId)
            .like("order_number", orderNumberYearPattern(year))
            .order("id")
            .range(from, from + pageSize - 1);
        QCoro::Task<json::value> fetch = client->fetch(query);
        const json::value rows = co_await std::move(fetch);
        if (!rows.is_array()) co_return largest;
        for (const json::value& row : rows.get_array()) {
            if (!row.is_object()) continue;
            const json::value* number = row.get_object().if_contains("order_number");
            if (number && number->is_string())
                largest = std::max(
                    largest, orderNumberSequence(base::toQString(number->get_string()), year));
        }
        if (rows.get_array().size() < static_cast<std::size_t>(pageSize)) co_return largest;
    }
}

}  // namespace

QString formatOrderNumber(int year, std::int64_t sequence) {
    return QStringLiteral("ZL/%1/%2").arg(year).arg(sequence, 4, 10, QLatin1Char('0'));
}

QCoro::Task<QString> nextOrderNumber(AppState& state, int pageSize) {
    const int year = state.clock().now().toLocalTime().date().year();
    std::int64_t largest = 0;
    for (const Order& order : state.data().orders)
        largest = std::max(largest, orderNumberSequence(order.number, year));

    const std::optional<QString> companyId = state.company().companyId;
    backend::BackendClient* client = state.backendClient();
    if (state.isSignedIn() && companyId && !companyId->isEmpty() && client) {
        std::exception_ptr failure;
        try {
            QCoro::Task<std::int64_t> reading =
                largestBackendSequence(client, *companyId, year, std::max(1, pageSize));
            largest = std::max(largest, co_await std::move(reading));
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure && !isConnectionFailure(failure)) std::rethrow_exception(failure);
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
        const QString text = QStringList{e.message(), e.code(), e.details(), e.hint()}
                                 .join(QLatin1Char(' '))
                                 .toLower();
        return text.contains(QLatin1String("orders_company_id_order_number_key")) ||
               text.contains(QLatin1String("order_number"));
    } catch (...) {
        return false;
    }
}

}  // namespace korvina::core
