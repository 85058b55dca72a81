// The checked float-to-integer conversions every number from outside goes
// through: truncation toward zero inside the range, the range's ends beyond
// it, the caller's fallback for NaN.

#include "util/Numbers.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(Numbers, TruncToIntTruncatesInsideAndClampsOutside) {
    const struct {
        double v;
        int32_t expected;
    } rows[] = {
        {0.0, 0},
        {-0.0, 0},
        {2.9, 2},
        {-2.9, -2},
        {2147483646.5, 2147483646},
        {2147483647.0, INT32_MAX},
        {2147483648.0, INT32_MAX},
        {1e30, INT32_MAX},
        {kInf, INT32_MAX},
        {-2147483648.0, INT32_MIN},
        {-2147483648.9, INT32_MIN},
        {-1e300, INT32_MIN},
        {-kInf, INT32_MIN},
        {kNaN, 0},
    };
    for (const auto& r : rows) EXPECT_EQ(TruncToInt(r.v), r.expected) << r.v;
    EXPECT_EQ(TruncToInt(kNaN, -7), -7);
    // Floats convert exactly: the largest float below 2^31 is kept as is.
    EXPECT_EQ(TruncToInt(2147483520.0f), 2147483520);
    EXPECT_EQ(TruncToInt(std::numeric_limits<float>::quiet_NaN(), 3), 3);
}

TEST(Numbers, TruncToRangeAndClampFloatKeepTheirOwnRange) {
    EXPECT_EQ(TruncToRange(5.7, -3, 5), 5);
    EXPECT_EQ(TruncToRange(4.7, -3, 5), 4);
    EXPECT_EQ(TruncToRange(-3.5, -3, 5), -3);
    EXPECT_EQ(TruncToRange(-2.5, -3, 5), -2);
    EXPECT_EQ(TruncToRange(kNaN, -3, 5, 9), 9);  // the fallback is the caller's, even outside

    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(ClampFloat(1.5f, 0.4f, 2.0f, 1.0f), 1.5f);
    EXPECT_EQ(ClampFloat(0.1f, 0.4f, 2.0f, 1.0f), 0.4f);
    EXPECT_EQ(ClampFloat(inf, 0.4f, 2.0f, 1.0f), 2.0f);
    EXPECT_EQ(ClampFloat(-inf, 0.4f, 2.0f, 1.0f), 0.4f);
    EXPECT_EQ(ClampFloat(nan, 0.4f, 2.0f, 1.0f), 1.0f);
}

}  // namespace
