#pragma once

#include "app/core/records/coating_record.h"
#include "app/core/records/order.h"

#include <simdjson.h>

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <string_view>

namespace korvina::core::text_fields {

// Field reads straight from a data file's text (simdjson's On-Demand values) for records in the
// form the program writes. Each gives exactly what the matching read in record_fields.h gives
// from a Boost.JSON tree of the same text, or false where that is not certain (another form, a
// wrong value): the caller then reads the record through the tree, which decides and reports.

using Value = simdjson::ondemand::value;

// `fallback` null: the value is required.
bool text(Value& v, QString& out, const QString* fallback);
bool optionalText(Value& v, std::optional<QString>& out);
bool real(Value& v, double& out, const double* fallback);
bool integer(Value& v, int& out);
bool flag(Value& v, bool& out, bool fallback);
bool localDateTime(Value& v, QDateTime& out);
bool optionalLocalDateTime(Value& v, std::optional<QDateTime>& out);
bool optionalDate(Value& v, std::optional<QDate>& out);
// True for null (which an optional value reads as missing).
bool isNull(Value& v);

// The number exactly as Boost.JSON's parser reads its token (an integer, or a real when
// `isReal`), for the forms where that is certain: integers of up to 18 digits, reals whose
// digits make at most 2^53 - 1 with a power of ten within ±22.
bool boostNumber(std::string_view token, bool& isReal, std::int64_t& integer, double& real);

// An object's fields in exactly the order asked, each once and nothing else. A key out of that
// order, spelled with an escape, or left over makes the object one to read through the tree.
class FieldWalk {
public:
    explicit FieldWalk(simdjson::ondemand::object& object);
    // The next field's value if its key is `key`; nullptr otherwise.
    Value* next(std::string_view key);
    // No field is left.
    bool atEnd();

private:
    bool step();
    simdjson::ondemand::object_iterator m_it;
    simdjson::ondemand::object_iterator m_end;
    simdjson::ondemand::field m_field;
    bool m_ok = false;
    bool m_pending = false;
};

// Whole records in the form orderToJson (coatingRecordToJson, orderItemToJson) writes: their keys
// in that order, each value of its kind. Nothing for any other record, which the tree reads.
std::optional<Order> orderFromText(simdjson::ondemand::object& object);
std::optional<OrderItem> orderItemFromText(simdjson::ondemand::object& object);
std::optional<CoatingRecord> coatingRecordFromText(simdjson::ondemand::object& object);

}  // namespace korvina::core::text_fields
