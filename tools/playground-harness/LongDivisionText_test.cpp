/*
 * Checks readLongDivisionArgument against a table of texts. Each row gives the description the
 * division must print, with nullptr meaning refused, and its two dot positions and pattern. The
 * rows cover points, leading zeros, patterns, malformed text and the 64-bit and divisor limits.
 */
#include "tools/playground-harness/LongDivisionText.h"

#include <gtest/gtest.h>

namespace zm {
namespace {

struct ArgumentCase {
    const char* text;
    const char* form; // nullptr: refused
    // Both stay kNone for numbers written without a point.
    uint32_t numeratorDot = ExprLongDivision::kNone;
    uint32_t denominatorDot = ExprLongDivision::kNone;
    std::optional<std::string> pattern;
};

constexpr uint32_t kNone = ExprLongDivision::kNone;

// The dividend's dot comes before the divisor's, the reverse of the text's D)N order. "0.5)3.77"
// is read(..., "5)377", 1, 0).
ArgumentCase read(const char* text, const char* form, uint32_t numeratorDot = kNone, uint32_t denominatorDot = kNone,
                  std::optional<std::string> pattern = std::nullopt) {
    return {text, form, numeratorDot, denominatorDot, std::move(pattern)};
}

class LongDivisionArguments : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(LongDivisionArguments, PointsBecomeDotPositions) {
    const ArgumentCase& c = GetParam();
    const auto division = readLongDivisionArgument(c.text);
    // The case fails first on whether the text was read at all, and shows the refusal's reason
    // when it was refused.
    ASSERT_EQ(bool(division), c.form != nullptr) << (division ? "" : division.error().description);
    if (!division)
        return;
    // The form has no points: "1.25)3.5" prints as "125)35".
    EXPECT_EQ((*division)->description(), c.form);
    EXPECT_EQ((*division)->numeratorDotPosition(), c.numeratorDot);
    EXPECT_EQ((*division)->denominatorDotPosition(), c.denominatorDot);
    EXPECT_EQ((*division)->pattern(), c.pattern);
}

// The refusals include "5)0.05", a zero right after the point, and "0)5", a divisor outside 1 to
// kLargestDivisor.
INSTANTIATE_TEST_SUITE_P(
    LongDivisionText, LongDivisionArguments,
    ::testing::Values(read("5)1234", "5)1234"), read("12.5)7.5", "125)75", 1, 2),
                      read("1.25)3.5", "125)35", 1, 1), read("0.5)3.77", "5)377", 1, 0),
                      read("7)100 285714", "7)100", kNone, kNone, "285714"),
                      read("5)0", "5)0"), read("0)5", nullptr), read("-5)10", nullptr),
                      read("5)1.2.3", nullptr), read("5)0.05", nullptr),
                      // Dividends of 64 bits, divisors ten of which fit in 32 bits, and a dividend
                      // that the divisor's point, moved away, would take beyond 64 bits.
                      read("5)99999999999", "5)99999999999"), read("5)9223372036854775808", nullptr),
                      read("214748364)1", "214748364)1"), read("214748365)1", nullptr),
                      read("0.5)922337203685477580", "5)922337203685477580", kNone, 0),
                      read("0.5)922337203685477581", nullptr), read("5x)10", nullptr),
                      read("5", nullptr), read("5)1)2", nullptr)));

} // namespace
} // namespace zm
