/*
 * Checks JTNumber's decimal reading and plain descriptions, reading descriptions back, overflow to
 * NaN, saturating integer conversions, descriptions of each kind, the order across kinds with NaN,
 * and truth values. Each test builds numbers through the public factories only, and table-driven
 * cases use SCOPED_TRACE to name the failing input.
 */
#include "JTMathParser/JTNumber.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace zm {
namespace {

using Kind = JTNumber::Kind;

TEST(JTNumber, DecimalTextReadsExactlyAndDescribesPlainly) {
    struct Case {
        const char* text;
        const char* description;
        double value;
        bool whole;
    };
    // The 39-digit text loses its last digit to the 38-digit cut and gains exponent 1, so it
    // describes with a trailing "0". "1e-200" drops every digit below exponent -128.
    const Case cases[] = {
        {"12", "12", 12, true},
        {"1.", "1", 1, true},
        {".5", "0.5", 0.5, false},
        {"1.5e-3", "0.0015", 0.0015, false},
        {"1e5", "100000", 1e5, true},
        {"1E+2", "100", 100, true},
        {"2.0", "2", 2, true},
        {"00012.500", "12.5", 12.5, false},
        {"0.000", "0", 0, true},
        {"123456789012345678901234567890123456789",
         "12345678901234567890123456789012345678"
         "0",
         1.2345678901234568e38, true},
        // Too small to keep: it reads as zero, but it is no whole number.
        {"1e-200", "0", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::optional<JTNumber> number = JTNumber::decimalFromString(c.text);
        ASSERT_TRUE(number);
        EXPECT_EQ(number->kind(), Kind::Decimal);
        EXPECT_EQ(number->description(), c.description);
        // EXPECT_DOUBLE_EQ allows a few units of rounding, so the decimal's from_chars double and
        // the literal need not match bit for bit.
        EXPECT_DOUBLE_EQ(number->doubleValue(), c.value);
        EXPECT_EQ(number->isWhole(), c.whole);
    }
    // Doubles are whole when finite and integral; infinity and NaN are not.
    EXPECT_TRUE(JTNumber::fromDouble(-3).isWhole());
    EXPECT_FALSE(JTNumber::fromDouble(-3.5).isWhole());
    EXPECT_FALSE(JTNumber::fromDouble(std::numeric_limits<double>::infinity()).isWhole());
    EXPECT_FALSE(JTNumber::decimalNotANumber().isWhole());
    // These fail for different reasons: no digits ("", ".", "e5"), no exponent digits ("1e",
    // "1e+"), trailing text ("1x"), or a sign or space, which this reader does not accept.
    for (const char* bad : {"", ".", "e5", "1e", "1e+", "1x", "-1", " 1"}) {
        EXPECT_FALSE(JTNumber::decimalFromString(bad)) << bad;
    }
}

TEST(JTNumber, DescriptionOfADecimalReadsBack) {
    // The cases cover underflow truncation (-12345 × 10^-130 keeps "-123" at -128), a negative
    // whole number, zero, a 39-digit fraction cut to 38 digits, and NaN.
    const JTNumber decimals[] = {JTNumber::decimal(-12345, -130), JTNumber::decimal(-7, 3), JTNumber::decimal(0, 0),
                                 *JTNumber::decimalFromString("123456789012345678901234567890123456789e-40"),
                                 JTNumber::decimalNotANumber()};
    for (const JTNumber& decimal : decimals) {
        const std::optional<JTNumber> back = JTNumber::decimalFromDescription(decimal.description());
        ASSERT_TRUE(back) << decimal.description();
        EXPECT_EQ(back->description(), decimal.description());
        EXPECT_EQ(*back, decimal) << decimal.description();
        // The sign must survive the trip in the double as well as in the digits; for NaN and zero
        // both sides are false.
        EXPECT_EQ(back->doubleValue() < 0, decimal.doubleValue() < 0) << decimal.description();
    }
    // Each text fails after the single '-' is removed: nothing is left, a second sign, a space, or
    // trailing text.
    for (const char* bad : {"-", "--1", "- 1", "1-"}) {
        EXPECT_FALSE(JTNumber::decimalFromDescription(bad)) << bad;
    }
    // Cut to 38 digits, ending in zeros: the same value as the shorter text of it.
    const JTNumber cut = *JTNumber::decimalFromString("77777777777777777777777777777000000000001067504626");
    EXPECT_EQ(cut, *JTNumber::decimalFromString("77777777777777777777777777777000000000000000000000"));
    EXPECT_EQ(*JTNumber::decimalFromDescription(cut.description()), cut);
}

TEST(JTNumber, DecimalBeyondItsRangeIsNotANumber) {
    // The exponent is clamped to 100000 while reading, which is still beyond what moving zeros can
    // absorb, so the result is the decimal NaN, and converting NaN gives 0.
    std::optional<JTNumber> huge = JTNumber::decimalFromString("1e999999999999999999999");
    ASSERT_TRUE(huge);
    EXPECT_TRUE(huge->isNaN());
    EXPECT_EQ(huge->description(), "NaN");
    EXPECT_EQ(huge->intValue(), 0);
    // Within range once zeros move into the mantissa.
    EXPECT_FALSE(JTNumber::decimalFromString("1e160")->isNaN());
}

TEST(JTNumber, IntegerConversionsDropTheFractionAndSaturate) {
    struct Case {
        JTNumber number;
        std::int32_t intValue;
        std::int64_t longLongValue;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // 1e10 fits in 64 bits but saturates 32; 1e30 saturates both. The decimal converts through its
    // double, and INT64_MIN clamps from the stored integer.
    const Case cases[] = {
        {JTNumber::fromDouble(2.9), 2, 2},
        {JTNumber::fromDouble(-2.9), -2, -2},
        {JTNumber::fromDouble(1e10), INT32_MAX, 10000000000},
        {JTNumber::fromDouble(-1e10), INT32_MIN, -10000000000},
        {JTNumber::fromDouble(inf), INT32_MAX, INT64_MAX},
        {JTNumber::fromDouble(-inf), INT32_MIN, INT64_MIN},
        {JTNumber::fromDouble(std::nan("")), 0, 0},
        {JTNumber::fromDouble(1e30), INT32_MAX, INT64_MAX},
        {*JTNumber::decimalFromString("99999999999"), INT32_MAX, 99999999999},
        {JTNumber::fromInt64(INT64_MIN), INT32_MIN, INT64_MIN},
        {JTNumber::fromBool(true), 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number.description());
        EXPECT_EQ(c.number.intValue(), c.intValue);
        EXPECT_EQ(c.number.longLongValue(), c.longLongValue);
    }
}

TEST(JTNumber, KindsDescribeThemselves) {
    // Doubles are described by core::numberText, integer kinds by std::to_string.
    EXPECT_EQ(JTNumber::fromDouble(3).description(), "3");
    EXPECT_EQ(JTNumber::fromDouble(0.1).description(), "0.1");
    EXPECT_EQ(JTNumber::fromDouble(3.141592653589793).description(), "3.141592653589793");
    EXPECT_EQ(JTNumber::fromDouble(1e20).description(), "1e+20");
    EXPECT_EQ(JTNumber::fromDouble(-std::numeric_limits<double>::infinity()).description(), "-inf");
    EXPECT_EQ(JTNumber::fromInt32(-7).description(), "-7");
    EXPECT_EQ(JTNumber::fromBool(false).description(), "0");
    EXPECT_EQ(JTNumber::decimal(-25, -1).description(), "-2.5");
    // The most negative mantissa is built from its unsigned magnitude.
    EXPECT_EQ(JTNumber::decimal(INT64_MIN, 0).description(), "-9223372036854775808");
}

TEST(JTNumber, ComparisonAcrossKindsIsATotalOrder) {
    // The decimal and the double are compared as doubles, and a true Bool equals the integer 1
    // through its stored integer.
    EXPECT_EQ(*JTNumber::decimalFromString("1.50"), JTNumber::fromDouble(1.5));
    EXPECT_EQ(JTNumber::fromBool(true), JTNumber::fromInt32(1));
    // Both texts normalize to the digits "1" at exponent -1, so compareDecimals sees identical
    // digits.
    EXPECT_EQ(*JTNumber::decimalFromString("0.1"), *JTNumber::decimalFromString(".10"));
    // Decimals compare exactly even where their doubles are equal.
    EXPECT_EQ(JTNumber::decimalFromString("10000000000000000000000000000001")
                  ->compare(*JTNumber::decimalFromString("10000000000000000000000000000000")),
              JTComparisonResult::Descending);
    // Negative decimals reverse the digit order.
    EXPECT_EQ(JTNumber::decimal(-3, 0).compare(JTNumber::decimal(-2, 0)), JTComparisonResult::Ascending);
    // 64-bit integers compare exactly against doubles.
    EXPECT_EQ(JTNumber::fromInt64(9007199254740993).compare(JTNumber::fromDouble(9007199254740992.0)),
              JTComparisonResult::Descending);

    JTNumber nan = JTNumber::fromDouble(std::nan(""));
    // The decimal NaN skips compareDecimals and meets the double NaN in compareValues, where two
    // NaNs are Same.
    EXPECT_EQ(nan, JTNumber::decimalNotANumber());
    EXPECT_EQ(nan.compare(JTNumber::fromDouble(-1e308)), JTComparisonResult::Ascending);

    // std::sort needs a strict weak order; with NaN lowest and equal to itself, the expected
    // result is NaN, NaN, -1, 1.5, 2.
    std::vector<JTNumber> values = {JTNumber::fromDouble(2), nan, JTNumber::fromInt32(-1), nan,
                                    JTNumber::decimal(15, -1)};
    std::sort(values.begin(), values.end(), [](const JTNumber& a, const JTNumber& b) {
        return a.compare(b) == JTComparisonResult::Ascending;
    });
    EXPECT_TRUE(values[0].isNaN() && values[1].isNaN());
    EXPECT_EQ(values[2].description(), "-1");
    EXPECT_EQ(values[3].description(), "1.5");
}

TEST(JTNumber, TruthIsNonZero) {
    // Decimal zero has no digits, so it is false; a double NaN is false too, although it is
    // non-zero.
    EXPECT_FALSE(JTNumber::decimal(0, 0).boolValue());
    EXPECT_TRUE(JTNumber::decimal(5, -1).boolValue());
    EXPECT_TRUE(JTNumber::fromDouble(0.1).boolValue());
    EXPECT_FALSE(JTNumber::fromDouble(0.0).boolValue());
    EXPECT_FALSE(JTNumber::fromDouble(std::nan("")).boolValue());
    EXPECT_TRUE(JTNumber::fromInt64(-1).boolValue());
}

} // namespace
} // namespace zm
