#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <exception>

namespace korvina::core {

class AppState;

// "ZL/<year>/" and the running number padded with "0" to at least 4 digits.
[[nodiscard]] QString formatOrderNumber(int year, std::int64_t sequence);

// The next free order number of the current local year: one above the largest running number
// of that year among the local orders and, when signed in with a company selected, among the
// company's orders on the backend. When the backend cannot be reached the local orders decide;
// any other failure of the query is raised. The backend's numbers are read in pages of
// `pageSize` rows: a hosted gateway answers at most its row cap per request (1000 by default),
// and a busy shop's year holds more orders than that.
inline constexpr int kOrderNumberPageSize = 1000;
QCoro::Task<QString> nextOrderNumber(AppState& state, int pageSize = kOrderNumberPageSize);

// True when the backend refused an order row because its number is taken: code "23505" and
// the whole description (message, code, details and hint), in lower case, naming the constraint
// "orders_company_id_order_number_key" or the column "order_number". The one test of order
// creation and of the queue's replay.
[[nodiscard]] bool isDuplicateOrderNumber(const std::exception_ptr& error);

}  // namespace korvina::core
