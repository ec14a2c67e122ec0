#pragma once

#include <QString>
#include <QUrlQuery>

#include <cstdint>
#include <utility>

namespace korvina::core {

// The running number of an order number of the given year: 42 for "ZL/2025/0042" and 2025;
// 0 when the number is of another year or form ("ZL/2025/42a") or the digits do not fit a
// 64-bit integer.
[[nodiscard]] std::int64_t orderNumberSequence(const QString& number, int year);

// "ZL/<year>/%", the pattern that matches every order number of the year.
[[nodiscard]] QString orderNumberYearPattern(int year);

// The filter on `orders`: column "order_number", value "like." followed by the pattern.
[[nodiscard]] std::pair<QString, QString> orderNumberLikeFilter(const QString& pattern);
// The query with that filter added.
[[nodiscard]] QUrlQuery orderNumbersLikeQuery(QUrlQuery query, const QString& pattern);

}  // namespace korvina::core
