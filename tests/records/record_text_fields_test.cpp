#include "app/core/records/record_text_fields.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>

namespace korvina::core {
namespace {

// Whatever boostNumber accepts, it reads to the very bits Boost.JSON's parser gives.
TEST(RecordTextFieldsTest, numbersReadAsBoostReadsThem) {
    std::vector<std::string> tokens = {"0",
                                       "-0",
                                       "-0.0",
                                       "12",
                                       "-7",
                                       "3.0",
                                       "0.1",
                                       "0.30000000000000004",
                                       "1e2",
                                       "1E-2",
                                       "2.5e+3",
                                       "1.5e-7",
                                       "123456789012345678",
                                       "12345678901234567.0",
                                       "9.999999999999999e22",
                                       "1e22",
                                       "1e23",
                                       "1e-22",
                                       "1e-23",
                                       "18446744073709551615",
                                       "01",
                                       "1.",
                                       "-",
                                       ".5",
                                       "1e",
                                       "0.000001234",
                                       "  5 ",
                                       "5 "};
    std::mt19937_64 random(42);
    for (int i = 0; i < 2000; ++i) {
        // Digits and exponents around the edges of what the reading takes.
        std::uint64_t limit = 10;
        for (auto n = random() % 16; n > 0; --n) limit *= 10;
        const auto digits = std::to_string(random() % limit);
        const auto at = random() % (digits.size() + 1);
        std::string token = digits.substr(0, at) + (at ? "" : "0") + "." + digits.substr(at) +
                            (at == digits.size() ? "0" : "");
        if (random() % 3 == 0) token += "e" + std::to_string(static_cast<int>(random() % 50) - 25);
        if (random() % 2) token = "-" + token;
        tokens.push_back(token);
    }
    int accepted = 0;
    for (const std::string& token : tokens) {
        SCOPED_TRACE(token);
        bool isReal = false;
        std::int64_t integer = 0;
        double real = 0;
        if (!text_fields::boostNumber(token, isReal, integer, real)) continue;
        ++accepted;
        const json::value boost = base::parseJson(token);
        if (isReal) {
            ASSERT_TRUE(boost.is_double());
            const double expected = boost.get_double();
            EXPECT_EQ(std::memcmp(&real, &expected, sizeof real), 0);
        } else {
            ASSERT_TRUE(boost.is_int64());
            EXPECT_EQ(integer, boost.get_int64());
        }
    }
    EXPECT_GT(accepted, 500);
}

std::optional<Order> orderFromText(const std::string& text) {
    simdjson::ondemand::parser parser;
    const simdjson::padded_string padded(text);
    simdjson::ondemand::document doc;
    simdjson::ondemand::object object;
    if (parser.iterate(padded).get(doc) || doc.get_object().get(object)) return std::nullopt;
    return text_fields::orderFromText(object);
}

// The writer's form of an order, with `changes` made to it.
std::string orderText(const std::function<void(json::object&)>& changes) {
    Order order;
    order.id = QStringLiteral("o1");
    order.number = QStringLiteral("ZL/2026/0001");
    order.receivedAt = QDateTime::fromMSecsSinceEpoch(1767225600123, Qt::UTC);
    order.items = {OrderItem{}, OrderItem{}};
    order.items[1].name = QStringLiteral("Brama");
    json::object o = orderToJson(order);
    changes(o);
    return json::serialize(o);
}

// The reading from the text takes the writer's form, values of every kind included, and gives
// what orderFromJson gives; any other form it leaves to the tree.
TEST(RecordTextFieldsTest, ordersReadAsTheTreeReadsThem) {
    struct Case {
        const char* name;
        std::function<void(json::object&)> changes;
        bool taken;
    };
    const Case cases[] = {
        {"as written", [](json::object&) {}, true},
        {"awkward values",
         [](json::object& o) {
             o["notes"] = "\"cudzysłów\" \\ \t\n é 😀 zażółć gęślą jaźń";
             o["itemName"] = "";
             o["quantity"] = -3;
             o["areaM2"] = 2;
             o["revenueGross"] = 1234.5678;
             o["fuelUsed"] = 1.5e-7;
             o["otherCost"] = 1.005;
             o["dueAt"] = "2026-03-01T23:30:00Z";
             o["collectedAt"] = nullptr;
             o["paymentDueAt"] = "2026-03-01";
             o["primerPowderId"] = "p1";
             o["addVat"] = true;
             o["paymentStatus"] = "paid";
             o["fuelUnit"] = nullptr;
             o["status"] = "ready";
             o["items"].as_array()[0].as_object()["shape"] = nullptr;
         },
         true},
        {"no items", [](json::object& o) { o["items"] = nullptr; }, true},
        {"a day as a date-time",
         [](json::object& o) { o["paymentDueAt"] = "2026-03-01T23:30:00.000Z"; }, true},
        {"a key missing", [](json::object& o) { o.erase("notes"); }, false},
        {"a key more", [](json::object& o) { o["extra"] = 1; }, false},
        {"a whole number as a real", [](json::object& o) { o["quantity"] = 3.0; }, false},
        {"an integer past int", [](json::object& o) { o["quantity"] = 3000000000LL; }, false},
        {"a wrong kind", [](json::object& o) { o["areaM2"] = "2"; }, false},
        {"a required value null", [](json::object& o) { o["number"] = nullptr; }, false},
        {"a date with an offset",
         [](json::object& o) { o["receivedAt"] = "2026-03-01T10:00:00+01:00"; }, false},
        {"a bad day", [](json::object& o) { o["paymentDueAt"] = "2026-02-30"; }, false},
        {"an item not an object", [](json::object& o) { o["items"].as_array()[0] = 1; }, false},
        {"an item with a key missing",
         [](json::object& o) { o["items"].as_array()[0].as_object().erase("material"); }, false},
        {"a real of more digits than 2^53",
         [](json::object& o) { o["fuelUsed"] = 0.30000000000000004; }, false},
        {"an exponent past 22", [](json::object& o) { o["fuelUsed"] = 1.2345678901234567e-30; },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = orderText(c.changes);
        const auto quick = orderFromText(text);
        EXPECT_EQ(quick.has_value(), c.taken);
        if (!quick) continue;
        const json::value tree = base::parseJson(text);
        EXPECT_TRUE(*quick == orderFromJson(tree.as_object()));
    }
}

}  // namespace
}  // namespace korvina::core
