#include "app/core/data_file.h"

#include "app/core/data_file_text.h"
#include "tests/support/data_file_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace korvina::core {
namespace {

// The reading through the parsed tree: what the text reading must give whenever it answers.
DataFileReadResult throughTree(const std::string& text, const AppData& defaults = {}) {
    try {
        const json::value root = base::parseJson(text);
        return dataFileFromJson(base::asObject(root, "data file root"), defaults);
    } catch (const std::exception& e) {
        return {defaults, {QString::fromUtf8(e.what())}};
    }
}

bool sameJson(const JsonRecordList& a, const JsonRecordList& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const json::object& x, const json::object& y) { return x == y; });
}

void expectSame(const DataFileReadResult& a, const DataFileReadResult& b) {
    EXPECT_EQ(a.problems, b.problems);
    const AppData& x = a.data;
    const AppData& y = b.data;
    EXPECT_TRUE(x.login == y.login);
    EXPECT_EQ(x.syncedUserId, y.syncedUserId);
    EXPECT_TRUE(x.company == y.company);
    EXPECT_TRUE(x.member == y.member);
    EXPECT_EQ(x.notificationsEnabled, y.notificationsEnabled);
    EXPECT_EQ(x.sentNotificationKeys, y.sentNotificationKeys);
    EXPECT_EQ(x.readySmsTemplate, y.readySmsTemplate);
    EXPECT_TRUE(sameJson(x.pendingOperations, y.pendingOperations));
    EXPECT_TRUE(sameJson(x.rejectedOperations, y.rejectedOperations));
    EXPECT_TRUE(x.customers == y.customers);
    EXPECT_TRUE(x.orders == y.orders);
    EXPECT_TRUE(x.powders == y.powders);
    EXPECT_TRUE(x.paintSuppliers == y.paintSuppliers);
    EXPECT_TRUE(x.workshopSuppliers == y.workshopSuppliers);
    EXPECT_TRUE(x.powderPurchaseOrders == y.powderPurchaseOrders);
    EXPECT_TRUE(x.applicators == y.applicators);
    EXPECT_TRUE(x.coatingRecords == y.coatingRecords);
    EXPECT_TRUE(x.productionWorkspace == y.productionWorkspace);
}

// One record of every kind, written by the program's writer, then given the forms other
// writers and older files use.
std::string richFile() {
    // Every key and field set, then orders and coating runs over several chunks.
    AppData d = test::everyFieldSet();
    d.orders.clear();
    d.coatingRecords.clear();
    const QDateTime at(QDate(2026, 1, 10), QTime(8, 30));
    for (int i = 0; i < 600; ++i) {  // several chunks
        Order o;
        o.id = QStringLiteral("o%1").arg(i);
        o.number = QStringLiteral("ZL/2026/%1").arg(i);
        o.receivedAt = at.addSecs(i);
        o.items = {OrderItem{}, OrderItem{}};
        o.items[0].name = QStringLiteral("Brama żółta");
        d.orders.append(std::move(o));
        CoatingRecord c;
        c.orderId = QStringLiteral("o%1").arg(i);
        c.createdAt = at;
        c.areaM2 = 0.1 * i;
        d.coatingRecords.append(std::move(c));
    }
    d.pendingOperations = {json::object{{"id", "op-1"}, {"big", 9223372036854775807LL}}};
    d.rejectedOperations = {json::object{{"id", "op-0"}, {"big", 18446744073709551615ULL}}};

    json::value root = base::parseJson(dataFileText(d));
    json::object& file = root.as_object();
    file["companyId"] = nullptr;
    file["powderKgPerM2"] = 1;
    file["companyVatRate"] = 2.3e1;
    json::object& order = file["orders"].as_array()[0].as_object();
    order["notes"] = "\"cudzysłów\" \\ tab\t nowa\nlinia \u00e9 😀 zażółć gęślą jaźń";
    order["quantity"] = 3.0;
    order["areaM2"] = 2;
    order["revenueGross"] = 0.30000000000000004;
    order["fuelUsed"] = 1.5e-7;
    order["dueAt"] = nullptr;
    order.erase("collectedAt");
    order.erase("acceptedByName");
    order["receivedAt"] = "2026-03-01 10:00:00.123456+00";
    order["paymentDueAt"] = "2026-03-01T23:30:00+01:00";
    json::object& second = file["orders"].as_array()[1].as_object();
    second["receivedAt"] = "2026-03-01T10:00:00+02:00";
    second["items"].as_array()[0].as_object()["quantity"] = 2.0;
    file["coatingRecords"].as_array()[0].as_object()["areaM2"] = 12345678901234567.0;
    std::string text = json::serialize(root);
    // The key Boost.JSON would write last, with a number form no writer here uses.
    text.insert(text.size() - 1, R"(,"unknownKey":{"n":-0,"x":1E2,"s":"\ud83d\ude00"})");
    return text;
}

TEST(DataFileFromTextTest, readsARichFileExactlyAsTheTreeDoes) {
    const std::string text = richFile();
    const DataFileReadResult tree = throughTree(text);
    EXPECT_TRUE(tree.problems.isEmpty()) << tree.problems.join(QStringLiteral("\n")).toStdString();
    ASSERT_EQ(tree.data.orders.size(), 600);
    const auto quick = dataFileFromText(text, {});
    ASSERT_TRUE(quick.has_value());
    expectSame(*quick, tree);
}

std::string nested(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']');
}

// Irregular files: the text reading gives up (the tree's reading then reports), or gives
// exactly what the tree gives, problems included.
TEST(DataFileFromTextTest, irregularFilesReadAsTheTreeReadsThem) {
    const std::string order =
        R"({"id":"o1","number":"1","customerId":"","itemName":"","quantity":1,"areaM2":1,)"
        R"("ralColor":"","receivedAt":"2026-01-01T00:00:00.000Z","status":"accepted")";
    struct Case {
        const char* name;
        std::string text;
        bool givesUp;
    };
    const Case cases[] = {
        {"malformed", R"({"orders":[)" + order, true},
        {"trailing text", R"({"orders":[]} x)", true},
        {"root not an object", "[]", true},
        {"empty", "", true},
        {"invalid UTF-8", R"({"orders":[)" + order + ",\"notes\":\"\xC3\x28\"}]}", true},
        {"lone surrogate", R"({"orders":[)" + order + R"(,"notes":"\ud800"}]})", true},
        {"repeated key", R"({"orders":[],"orders":[)" + order + "}]}", true},
        {"escaped key", R"({"ord\u0065rs":[)" + order + "}]}", true},
        {"bad literal", R"({"orders":[)" + order + R"(,"notes":tru}]})", true},
        {"bad number", R"({"orders":[)" + order + R"(,"areaM2":01}]})", true},
        {"bad unknown value", R"({"x":[1,]})", true},
        {"control character in a text", R"({"orders":[)" + order + ",\"notes\":\"a\tb\"}]}", true},
        {"wrong field type", R"({"orders":[)" + order + R"(,"quantity":"x"},)" + order + "}]}",
         false},
        {"record not an object", R"({"orders":[1,)" + order + "}]}", false},
        {"list not a list", R"({"orders":5,"customers":{}})", false},
        {"settings wrongly typed", R"({"rememberLogin":1,"powderKgPerM2":"x"})", false},
        {"number past 64 bits", R"({"powderKgPerM2":18446744073709551616})", false},
        {"nested at the limit", R"({"orders":[)" + order + R"(,"x":)" + nested(29) + "}]}", false},
        {"nested past the limit", R"({"orders":[)" + order + R"(,"x":)" + nested(30) + "}]}", true},
        {"top value at the limit", R"({"x":)" + nested(31) + "}", false},
        {"top value past the limit", R"({"x":)" + nested(32) + "}", true},
    };
    AppData defaults;
    defaults.readySmsTemplate = QStringLiteral("domyślny");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DataFileReadResult tree = throughTree(c.text, defaults);
        const auto quick = dataFileFromText(c.text, defaults);
        EXPECT_EQ(!quick.has_value(), c.givesUp);
        if (quick) expectSame(*quick, tree);
    }
}

}  // namespace
}  // namespace korvina::core
