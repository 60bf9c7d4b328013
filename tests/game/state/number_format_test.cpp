/*
 * Checks N0, which writes a double as a grouped whole number, from zero through halves and huge
 * values to infinities and NaN.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/state/number_format.h"

TEST(NumberFormat, N0WritesEveryValueInFullWithGroups) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        const char* text;
    };
    // Halves round away from zero: 1234.5 gives 1,235 and -1234.5 gives -1,235.
    const Case cases[] = {
        {0, "0"},
        {-0.4, "0"},  // no "-0"
        {1234.5, "1,235"},
        {-1234.5, "-1,235"},
        {999.49, "999"},
        {9.2e18, "9,200,000,000,000,000,000"},
        {-1e19, "-10,000,000,000,000,000,000"},  // beyond a 64-bit integer
        {1e20, "100,000,000,000,000,000,000"},
        {inf, "\u221e"},
        {-inf, "-\u221e"},
        {std::nan(""), "NaN"},
    };
    for (const Case& c : cases) EXPECT_EQ(numberformat::N0(c.value, ','), c.text) << c.value;
    // A comma follows each full group of three after the leading digits: (309 - 1) / 3 = 102.
    EXPECT_EQ(numberformat::N0(std::numeric_limits<double>::max(), ',').size(), 309u + 102u);  // 309 digits, 102 commas
}
