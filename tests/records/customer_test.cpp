/*
 * Checks that a customer keeps its values when written to JSON and read back, in the local form
 * with camelCase keys and as a backend row with snake_case columns and a company id. One filled
 * record feeds both round trips, and the failure cases spoil one value of those same objects at a
 * time. Separate cases cover defaults and the order in which customers are listed.
 */
#include "app/core/records/customer.h"

#include "tests/records/record_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace korvina::core {
namespace {

const Customer kFull{
    .id = "c-1",
    .name = "Metal-Bud Sp. z o.o.",
    .taxId = "5260250274",
    .address = "ul. Długa 1, Łódź",
    .phone = "+48 600 100 200",
    .email = "biuro@metalbud.pl",
    .notes = "Płaci przelewem",
    .defaultRateM2 = 42.5,
};

TEST(CustomerRecord, jsonAndRowRoundTrip) {
    const auto json = customerToJson(kFull);
    EXPECT_EQ(keysOf(json), QStringList({"id", "name", "taxId", "address", "phone", "email",
                                         "notes", "defaultRateM2"}));
    EXPECT_EQ(customerFromJson(throughText(json)), kFull);

    const auto row = customerToRow(kFull, "co");
    EXPECT_EQ(keysOf(row), QStringList({"id", "company_id", "name", "tax_id", "address", "phone",
                                        "email", "notes", "default_rate_m2"}));
    EXPECT_EQ(customerFromBackendRow(throughText(row)), kFull);
}

TEST(CustomerRecord, optionalFieldsDefaultAndIntegerRateReadsAsReal) {
    // A null tax_id and the absent columns both leave their fields at the default. The rate 45 is
    // parsed as a JSON integer, so the reader has to accept that kind too and give 45.0.
    const auto c = customerFromBackendRow(
        objectFrom(R"({"id": "c", "name": "Jan", "tax_id": null, "default_rate_m2": 45})"));
    EXPECT_EQ(c, (Customer{.id = "c", .name = "Jan", .defaultRateM2 = 45.0}));
    EXPECT_EQ(customerFromJson(objectFrom(R"({"id": "c", "name": "Jan"})")).defaultRateM2, 0.0);
}

TEST(CustomerRecord, readersFailOnMissingOrWrongValues) {
    const auto local = customerToJson(kFull);
    const auto row = customerToRow(kFull, "co");
    struct Case {
        const char* what;
        // Deferring the read keeps the exception out of the table's construction, so it is thrown
        // inside EXPECT_THROW.
        std::function<Customer()> read;
    };
    const std::vector<Case> cases = {
        {"local without name", [&] { return customerFromJson(without(local, "name")); }},
        {"local without id", [&] { return customerFromJson(without(local, "id")); }},
        {"local name null", [&] { return customerFromJson(with(local, "name", nullptr)); }},
        {"local phone as number", [&] { return customerFromJson(with(local, "phone", 600)); }},
        {"local rate as text",
         [&] { return customerFromJson(with(local, "defaultRateM2", "45")); }},
        {"row without name", [&] { return customerFromBackendRow(without(row, "name")); }},
        {"row id as number", [&] { return customerFromBackendRow(with(row, "id", 7)); }},
    };
    for (const auto& c : cases) EXPECT_THROW((void)c.read(), base::JsonError) << c.what;
}

QStringList namesOf(const RecordList<Customer>& list) {
    QStringList names;
    for (const auto& c : list) names.append(c.name + "/" + c.id);
    return names;
}

// A sync delivers the list in the backend's order, a local save in the order it was edited;
// both must show the same list.
TEST(CustomerOrder, byNameInLowerCaseWhateverTheSource) {
    const RecordList<Customer> fromSync = {
        {.id = "5", .name = "Żuraw"}, {.id = "4", .name = "zeta"}, {.id = "3", .name = "Beta"},
        {.id = "2", .name = "alfa"},  {.id = "7", .name = "Alfa"}, {.id = "6", .name = "Beta"},
    };
    auto fromLocal = fromSync;
    // Reversed input swaps entries that tie on the lower-case name, so a stable sort on that alone
    // would give two different lists.
    std::reverse(fromLocal.begin(), fromLocal.end());
    auto a = fromSync;
    auto b = fromLocal;
    sortCustomersByName(a);
    sortCustomersByName(b);
    // Alfa/7 stands before alfa/2 despite its larger id, so the id decides only between identical
    // names, as for Beta/3 and Beta/6.
    const QStringList expected = {"Alfa/7", "alfa/2", "Beta/3", "Beta/6", "zeta/4", "Żuraw/5"};
    EXPECT_EQ(namesOf(a), expected);
    EXPECT_EQ(namesOf(b), expected);
}

}  // namespace
}  // namespace korvina::core
