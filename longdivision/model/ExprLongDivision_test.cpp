/*
 * Tests for ExprLongDivision and the ExprSegment rows it builds. They cover rows against worked
 * divisions, refusal of out-of-range divisors and dividends, the state of a new division, the
 * solved, whole-part and repeating checks, reading of the text and dictionary forms, copying, and
 * the decimal-place limit. Rows are compared as their description strings, collected by rowsOf.
 */
#include "longdivision/model/ExprLongDivision.h"

#include "platform/core/Log.h"

#include <limits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zm {
namespace {

using ::testing::ElementsAreArray;

constexpr uint32_t kNone = ExprLongDivision::kNone;
constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();
constexpr int64_t kLargestDivisor = ExprLongDivision::kLargestDivisor;

// (partial dividend, digits brought down, digit, product, difference) of every row.
std::vector<std::string> rowsOf(const ExprLongDivision& division) {
    std::vector<std::string> rows;
    for (const ExprSegmentPtr& segment : division.calculatedSegments())
        rows.push_back(segment->description());
    return rows;
}

struct RowsCase {
    int64_t dividend;
    int64_t divisor;
    std::vector<std::string> rows;
};

class Rows : public ::testing::TestWithParam<RowsCase> {};

// Besides the row texts, each row's divisor must be the division's own term, the same pointer
// rather than an equal copy.
TEST_P(Rows, FollowTheSchoolbookMethod) {
    const RowsCase& c = GetParam();
    const auto division = ExprLongDivision::longDivision(c.dividend, c.divisor);
    ASSERT_TRUE(division);
    EXPECT_THAT(rowsOf(*division), ElementsAreArray(c.rows));
    for (const ExprSegmentPtr& segment : division->calculatedSegments())
        EXPECT_EQ(segment->denominator(), division->denominator()) << "the divisor is shared";
}

// Traced cases: in 1005 ÷ 5, after 10 - 10 leaves 0, the 0 brought down is still below 5, so the 5
// comes down too, giving the row (5, 2, ...). In 10000 ÷ 8 the last 0 brought down makes a row of
// its own. In 3 ÷ 5 and 0 ÷ 7 the digits run out below the divisor, leaving one row with digit 0.
INSTANTIATE_TEST_SUITE_P(
    ExprLongDivision, Rows,
    ::testing::Values(
        RowsCase{1234, 5, {"(12, 2, 2, 10, 2)", "(23, 1, 4, 20, 3)", "(34, 1, 6, 30, 4)"}},
        RowsCase{100, 7, {"(10, 2, 1, 7, 3)", "(30, 1, 4, 28, 2)"}},
        RowsCase{1005, 5, {"(10, 2, 2, 10, 0)", "(5, 2, 1, 5, 0)"}},
        RowsCase{10000, 8, {"(10, 2, 1, 8, 2)", "(20, 1, 2, 16, 4)", "(40, 1, 5, 40, 0)", "(0, 1, 0, 0, 0)"}},
        RowsCase{3, 5, {"(3, 1, 0, 0, 3)"}}, RowsCase{0, 7, {"(0, 1, 0, 0, 0)"}},
        RowsCase{1000, 1000, {"(1000, 4, 1, 1000, 0)"}},
        // The largest numbers: a dividend of 64 bits, and a divisor ten of which still fit in 32 bits, so
        // that every partial dividend does too.
        RowsCase{kInt64Max, kLargestDivisor,
                 {"(922337203, 9, 4, 858993456, 63343747)", "(633437476, 1, 2, 429496728, 203940748)",
                  "(2039407488, 1, 9, 1932735276, 106672212)", "(1066722125, 1, 4, 858993456, 207728669)",
                  "(2077286694, 1, 9, 1932735276, 144551418)", "(1445514187, 1, 6, 1288490184, 157024003)",
                  "(1570240037, 1, 7, 1503238548, 67001489)", "(670014895, 1, 3, 644245092, 25769803)",
                  "(257698038, 1, 1, 214748364, 42949674)", "(429496740, 1, 2, 429496728, 12)",
                  "(127, 1, 0, 0, 127)"}}));

TEST(ExprLongDivision, RefusesWhatWouldNeverFinishOrDoesNotFit) {
    // A divisor of 0 or below used to build rows for ever.
    EXPECT_FALSE(ExprLongDivision::longDivision(10, 0));
    EXPECT_FALSE(ExprLongDivision::longDivision(10, -5));
    EXPECT_FALSE(ExprLongDivision::longDivision(-1, 5));
    EXPECT_FALSE(ExprLongDivision::longDivision(5, kLargestDivisor + 1));
    // A divisor beyond 32 bits is refused on its 64-bit value rather than being narrowed first.
    EXPECT_FALSE(ExprLongDivision::longDivision(5, 4294967295));
    EXPECT_FALSE(ExprLongDivision::create(5, ExprSoloist::soloWithCoef(0)));
    EXPECT_FALSE(ExprLongDivision::create(5, nullptr));
    // Dividends beyond 32 bits are taken, with their text and dictionary forms.
    EXPECT_EQ(ExprLongDivision::fromString("7)300000000000")->numerator(), 300000000000);
    // The dictionary writes the largest 64-bit dividend as text and reads it back whole.
    EXPECT_EQ(ExprLongDivision::fromDict(ExprLongDivision::longDivision(kInt64Max, 7)->dict())->numerator(), kInt64Max);
}

TEST(ExprLongDivision, StartsWithoutProgress) {
    const auto division = ExprLongDivision::longDivision(100, 7);
    EXPECT_EQ(division->numeratorDotPosition(), kNone);
    EXPECT_EQ(division->denominatorDotPosition(), kNone);
    EXPECT_FALSE(division->acceptsRemainders());
    EXPECT_EQ(division->remainder()->coef(), 0);
    EXPECT_FALSE(division->pattern());
    EXPECT_EQ(division->finishedSegments(), 0u);
    EXPECT_FALSE(division->decimalMode());
    EXPECT_EQ(division->answerRepeatingStartIndex(), kNone);
    EXPECT_EQ(division->answerRepeatingEndIndex(), kNone);
    // 100 ÷ 7 has two rows, so index 1 is the last row and index 2 is null;
    // getNextSegmentAfterNumSegments(2) asks for that same index.
    EXPECT_EQ(division->getSegmentAtIndex(1), division->calculatedSegments()[1]);
    EXPECT_FALSE(division->getSegmentAtIndex(2));
    EXPECT_FALSE(division->getNextSegmentAfterNumSegments(2));
    EXPECT_EQ(division->description(), "7)100");
    EXPECT_EQ(division->getSizeApproxString(), "7.|.100");
    EXPECT_FALSE(division->getExprViewWithBaggage(nullptr));
    EXPECT_FALSE(division->getFirstSegment()->getExprViewWithBaggage(nullptr));
}

TEST(ExprLongDivision, SolvedTest) {
    const auto division = ExprLongDivision::longDivision(100, 7);
    // 14 × 7 = 98 misses 100 until the remainder 2 is entered, whether or not remainders are
    // accepted.
    EXPECT_FALSE(division->isSolvedWithAnswer(14, false));
    division->setAcceptsRemainders(true);
    division->setRemainder(ExprSoloist::soloWithCoef(2));
    EXPECT_TRUE(division->isSolvedWithAnswer(14, false));
    EXPECT_TRUE(ExprLongDivision::longDivision(1234, 2)->isSolvedWithAnswer(617, false));
    // A remainder entered ends a division that does not accept remainders too (its places ran out).
    const auto ranOut = ExprLongDivision::longDivision(10000, 7);
    ranOut->setRemainder(ExprSoloist::soloWithCoef(4));
    // 1428 × 7 + 4 = 10000.
    EXPECT_TRUE(ranOut->isSolvedWithAnswer(1428, false));
    // Products beyond 64 bits are not wrapped into a match: 2^62 x 4 wraps to 0.
    EXPECT_FALSE(ExprLongDivision::longDivision(0, 4)->isSolvedWithAnswer(int64_t(1) << 62, false));
    EXPECT_TRUE(ExprLongDivision::longDivision(kInt64Max, 7)->leavesExactly(kInt64Max / 7, kInt64Max % 7));
    // The whole part with a remainder: 14 x 7 < 100 < 15 x 7, also where (q + 1) x d passes 64 bits.
    EXPECT_TRUE(ExprLongDivision::longDivision(100, 7)->isWholePartWithRemainder(14));
    EXPECT_FALSE(ExprLongDivision::longDivision(100, 7)->isWholePartWithRemainder(13));
    EXPECT_FALSE(ExprLongDivision::longDivision(98, 7)->isWholePartWithRemainder(14)) << "exact";
    // For kInt64Max ÷ 3, (q + 1) × 3 passes 64 bits, which the 128-bit product handles.
    EXPECT_TRUE(ExprLongDivision::longDivision(kInt64Max, 3)->isWholePartWithRemainder(kInt64Max / 3));
}

TEST(ExprLongDivision, RepeatingPatternFromTheDigits) {
    // 10 ÷ 3 with four decimal places: 100000 with the point after two digits.
    const auto division = ExprLongDivision::longDivision(100000, 3);
    EXPECT_FALSE(division->calculateRepeatingPattern(333333)) << "no point";
    division->setNumeratorDotPosition(2);
    EXPECT_EQ(division->calculateRepeatingPattern(333333), "3");
    EXPECT_TRUE(division->isSolvedWithAnswer(333333, true));
    EXPECT_FALSE(division->isSolvedWithAnswer(333333, false));
    // The last three digits, "234", repeat no digit.
    EXPECT_FALSE(division->calculateRepeatingPattern(331234)) << "no digit repeats";
    // 1 ÷ 11: 1.0000 gives 909 over the last three places, "90".
    const auto eleven = ExprLongDivision::longDivision(10000, 11);
    eleven->setNumeratorDotPosition(1);
    EXPECT_EQ(eleven->calculateRepeatingPattern(909), "90");
    // Fewer than two places to look at.
    const auto short_ = ExprLongDivision::longDivision(100, 3);
    short_->setNumeratorDotPosition(1);
    EXPECT_FALSE(short_->calculateRepeatingPattern(33));
    short_->setNumeratorDotPosition(2);
    EXPECT_FALSE(short_->calculateRepeatingPattern(33)) << "the point at the end of the text";
}

struct TextCase {
    const char* text;
    const char* read; // the text form read, nullptr for none
    std::optional<std::string> pattern;
};

class TextForm : public ::testing::TestWithParam<TextCase> {};

// No text form sets a point or accepts remainders, so every division read from text has kNone and
// rejects remainders.
TEST_P(TextForm, Reads) {
    const TextCase& c = GetParam();
    const auto division = ExprLongDivision::fromString(c.text);
    if (!c.read) {
        EXPECT_FALSE(division);
        return;
    }
    ASSERT_TRUE(division);
    EXPECT_EQ(division->description(), c.read);
    EXPECT_EQ(division->pattern(), c.pattern);
    EXPECT_EQ(division->isRepeatingDecimal(), c.pattern.has_value());
    EXPECT_EQ(division->numeratorDotPosition(), kNone);
    EXPECT_FALSE(division->acceptsRemainders());
}

// "7)10)0" has three parts without a blank and is refused, but with a blank its first and last
// parts are used. "7100" without ")" is refused alone but reads as 7100 ÷ 7100 with a pattern.
// 214748364 is the largest divisor taken and kInt64Max the largest dividend.
INSTANTIATE_TEST_SUITE_P(
    ExprLongDivision, TextForm,
    ::testing::Values(TextCase{"7)100", "7)100", {}}, TextCase{"7)10)0", nullptr, {}},
                      TextCase{"7100", nullptr, {}}, TextCase{"3)1 3", "3)1", "3"},
                      TextCase{"3)10000 3", "3)10000", "3"}, TextCase{"7)10)0 3", "7)0", "3"},
                      TextCase{"7100 3", "7100)7100", "3"},
                      // A trailing blank gave an empty pattern, on which the check looped for ever.
                      TextCase{"3)1 ", "3)1", {}},
                      // Divisors below 1 or beyond the largest, and dividends beyond 64 bits (not
                      // clamped to the largest).
                      TextCase{"-5)10", nullptr, {}}, TextCase{"0)10", nullptr, {}},
                      TextCase{"5)-10", nullptr, {}}, TextCase{"4294967301)10", nullptr, {}},
                      TextCase{"214748365)10", nullptr, {}}, TextCase{"214748364)10", "214748364)10", {}},
                      TextCase{"5)9223372036854775808", nullptr, {}},
                      TextCase{"5)9223372036854775807", "5)9223372036854775807", {}},
                      TextCase{"x)y", nullptr, {}}, TextCase{"", nullptr, {}}));

TEST(ExprLongDivision, DictionaryRoundTrip) {
    const auto division = ExprLongDivision::longDivision(100, 7);
    const core::Value dict = division->dict();
    // Without a point, both positions are written as kNone's value, and the pattern key is left
    // out when there is none.
    EXPECT_EQ(dict, core::Value(core::Dictionary{{"numer", "100"},
                                                  {"denom", "7"},
                                                  {"numerDotPosition", 2147483647},
                                                  {"denomDotPosition", 2147483647},
                                                  {"acceptsRemainders", false}}));
    const auto back = ExprLongDivision::fromDict(dict);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->description(), "7)100");
    EXPECT_EQ(back->numeratorDotPosition(), kNone);
    EXPECT_FALSE(back->pattern());

    // Dot positions of 1 within both 75 and 125, plus a pattern and the remainder flag, must
    // survive the round trip unchanged.
    const auto pointed = ExprLongDivision::longDivision(75, 125, "3");
    pointed->setNumeratorDotPosition(1);
    pointed->setDenominatorDotPosition(1);
    pointed->setAcceptsRemainders(true);
    const auto again = ExprLongDivision::fromDict(pointed->dict());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->dict(), pointed->dict());
    EXPECT_EQ(again->pattern(), "3");
    EXPECT_TRUE(again->acceptsRemainders());
}

TEST(ExprLongDivision, MalformedDictionaries) {
    core::LogCapture log;
    const core::Dictionary good{{"numer", "100"}, {"denom", "7"}};
    // Builds the good dictionary with one key replaced or added.
    auto with = [&](std::string key, core::Value value) {
        core::Dictionary dict = good;
        dict.set(std::move(key), std::move(value));
        return core::Value(dict);
    };
    // A missing dot position reads as 0: a point before the first digit.
    const auto plain = ExprLongDivision::fromDict(good);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->numeratorDotPosition(), 0u);
    // Numbers may come as numbers too.
    EXPECT_TRUE(ExprLongDivision::fromDict(with("numer", 100)));
    EXPECT_TRUE(ExprLongDivision::fromDict(with("numerDotPosition", 3)));

    // Refused in turn: a value that is not a dictionary, a missing divisor (read as 0), divisors
    // 0, -7 and one above the largest, a dividend beyond 64 bits, and patterns that are not text.
    // Also refused: a dividend point at 4 for three digits, -1, a divisor point at 2 for the
    // single digit of 7, and 2147483648, one past kNone.
    for (const core::Value& bad : {
             core::Value("7)100"), core::Value(core::Dictionary{{"numer", "100"}}), with("denom", "0"),
             with("denom", -7), with("numer", "9223372036854775808"), with("denom", "214748365"), with("pattern", 3),
             with("pattern", core::Array{"3"}), with("numerDotPosition", 4), with("numerDotPosition", -1),
             with("denomDotPosition", 2), with("denomDotPosition", 2147483648)}) {
        EXPECT_FALSE(ExprLongDivision::fromDict(bad)) << core::Value(bad).stringValue();
    }
    // Each refusal goes through refuse, which writes a warning to the log.
    EXPECT_FALSE(log.entries().empty());
}

TEST(ExprLongDivision, CopiesShareNothing) {
    const auto division = ExprLongDivision::longDivision(1234, 5, "3");
    division->setNumeratorDotPosition(2);
    division->setAcceptsRemainders(true);
    division->setRemainder(ExprSoloist::soloWithCoef(4));
    division->setFinishedSegments(2);
    division->setDecimalMode(true);
    division->setAnswerRepeatingStartIndex(1);
    division->setAnswerRepeatingEndIndex(3);
    const auto copy = std::static_pointer_cast<ExprLongDivision>(division->copyWithBag(nullptr));
    ASSERT_TRUE(copy);
    // The copy is a distinct expression with its own remainder term and its own rows, whose
    // divisor is the copy's, yet it writes the same dictionary and row texts.
    EXPECT_NE(copy->exprId(), division->exprId());
    EXPECT_NE(copy->remainder(), division->remainder());
    EXPECT_NE(copy->calculatedSegments()[0], division->calculatedSegments()[0]);
    EXPECT_EQ(copy->calculatedSegments()[0]->denominator(), copy->denominator());
    EXPECT_EQ(copy->dict(), division->dict());
    EXPECT_EQ(rowsOf(*copy), rowsOf(*division));
    EXPECT_EQ(copy->remainder()->coef(), 4);
    EXPECT_EQ(copy->finishedSegments(), 2u);
    EXPECT_TRUE(copy->decimalMode());
    EXPECT_EQ(copy->answerRepeatingStartIndex(), 1u);
    EXPECT_EQ(copy->answerRepeatingEndIndex(), 3u);
    // Changing the copy's remainder and dividend afterwards must leave the original's at 4 and
    // 1234.
    copy->remainder()->setCoef(1);
    copy->setNumerator(10);
    EXPECT_EQ(division->remainder()->coef(), 4);
    EXPECT_EQ(division->numerator(), 1234);
}

TEST(ExprLongDivision, OneMoreDecimalPlaceFits) {
    // 300000000 × 10 = 3000000000 passes the 32-bit signed range yet fits in 64 bits.
    EXPECT_TRUE(ExprLongDivision::longDivision(300000000, 7)->oneMoreDecimalPlaceFits()) << "past 32 bits";
    EXPECT_TRUE(ExprLongDivision::longDivision(kInt64Max / 10, 3)->oneMoreDecimalPlaceFits());
    // One above kInt64Max / 10 would overflow when a zero is appended.
    EXPECT_FALSE(ExprLongDivision::longDivision(kInt64Max / 10 + 1, 3)->oneMoreDecimalPlaceFits());
}

TEST(ExprSegment, ProposedDigits) {
    // A new segment starts with digit, product and difference at 0, 0 and 47.
    const auto segment = ExprSegment::create(ExprSoloist::soloWithCoef(47), ExprSoloist::soloWithCoef(6));
    EXPECT_EQ(segment->description(), "(47, 0, 0, 0, 47)");
    // Forcing 8 gives the product 48, which exceeds 47, so the difference goes negative;
    // calculateValues then picks 7, giving 42 and 5.
    segment->setMultipleValue(8);
    EXPECT_EQ(segment->difference()->coef(), -1);
    segment->calculateValues();
    EXPECT_EQ(segment->description(), "(47, 0, 7, 42, 5)");
    // A digit far too large for a divisor near the 32-bit limit: the product does not fit, and the
    // difference stays negative instead of wrapping round to look like a fit.
    const auto large =
        ExprSegment::create(ExprSoloist::soloWithCoef(2147483647), ExprSoloist::soloWithCoef(300000000));
    // 8 × 300000000 = 2400000000 is beyond int32_t, so the product reads 2147483647 while the
    // difference is taken from the full product, giving -252516353.
    large->setMultipleValue(8);
    EXPECT_EQ(large->product()->coef(), 2147483647);
    EXPECT_EQ(large->difference()->coef(), 2147483647 - 2400000000);
    large->setMultipleValue(9);
    EXPECT_LT(large->difference()->coef(), 0);
}

} // namespace
} // namespace zm
