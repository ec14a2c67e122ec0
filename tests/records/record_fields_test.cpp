#include "app/core/records/record_fields.h"

#include "tests/records/record_test_support.h"

#include <gtest/gtest.h>

namespace korvina::core {
namespace {

TEST(RecordFields, roundsAmountsToGroszeHalfAwayFromZero) {
    struct Case {
        double in;
        double out;
    };
    const std::vector<Case> cases = {
        {0.285, 0.29}, {-0.285, -0.29}, {1.005, 1.01},     {2.675, 2.68},
        {10.0, 10.0},  {0.004, 0.0},    {123.456, 123.46}, {0.29, 0.29},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(roundToGrosze(c.in), c.out) << c.in;
}

TEST(RecordFields, integersTruncateRealsAndRejectTextAndHugeValues) {
    const auto o = objectFrom(R"({"a": 3.9, "b": -3.9, "c": 7, "d": "7", "e": 1e12, "f": null})");
    EXPECT_EQ(readInteger(o, "a"), 3);
    EXPECT_EQ(readInteger(o, "b"), -3);
    EXPECT_EQ(readInteger(o, "c"), 7);
    for (const char* key : {"d", "e", "f", "missing"})
        EXPECT_THROW((void)readInteger(o, key), base::JsonError) << key;
}

}  // namespace
}  // namespace korvina::core
