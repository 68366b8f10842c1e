/*
 * Checks disagreement against hand-written screen readings. Each case pairs a division text with
 * what its screen shows and the opening words of the expected message, or with nullptr when the
 * reading should agree. Only a prefix of the message is compared, so the numbers spelled out after
 * it are not pinned. The cases cover remainders, moved points, where the quotient's point stands,
 * and where the bar is placed.
 */
#include "tools/long-division-sweep/ScreenReading.h"

#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace zm {
namespace {

struct ReadingCase {
    const char* what;
    SweepCase division;
    ScreenReading reading;
    const char* problem; // the start of the disagreement; nullptr: it agrees
};

class Readings : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(Readings, AreCheckedByExactArithmetic) {
    const ReadingCase& c = GetParam();
    const std::optional<std::string> problem = disagreement(c.division, c.reading);
    if (!c.problem) {
        // The streamed message is evaluated only when the expectation fails, that is, when a
        // problem exists.
        EXPECT_FALSE(problem) << *problem;
        return;
    }
    // ASSERT ends the test on failure, so the prefix check below never reads an empty optional.
    ASSERT_TRUE(problem);
    // rfind starting from position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(problem->rfind(c.problem, 0), 0u) << *problem;
}

using Bar = std::pair<uint32_t, uint32_t>;

// Builds a case from its text alone: the kind is left empty, remainders defaults to off and the
// last flag is false.
SweepCase division(const char* text, bool remainders = false) {
    return {"", text, remainders, false};
}

// A solved division's screen (or not solved).
ScreenReading screen(const char* divisor, const char* dividend, const char* quotient,
                     std::optional<int64_t> remainder = std::nullopt, std::optional<Bar> bar = std::nullopt,
                     bool solved = true) {
    // Values go in ScreenReading's field order: solved, divisor, dividend, quotient, remainder and
    // bar.
    return {solved, divisor, dividend, quotient, remainder, bar};
}

// In the first case a = 100020000, d = 10001 and q = 10000. Since 10000 × 10001 + 10000 =
// 100020000, 10000 is below 10001, and four places show, the remainder is allowed. In "points
// moved as far", the reading 75.0 over 00.6 gives 6 × 125 = 750 exactly.
INSTANTIATE_TEST_SUITE_P(
    Sweep, Readings,
    ::testing::Values(
        ReadingCase{"places that end with a remainder", division("10001)10002"),
                    screen("10001", "10002.0000", "00001.0000", 10000), nullptr},
        ReadingCase{"the quotient without its point", division("10001)10002"),
                    screen("10001", "10002.0000", "000010000", 10000),
                    "the quotient 000010000 does not stand over"},
        ReadingCase{"a wrong remainder", division("7)100"), screen("7", "100.0000", "014.2857", 2),
                    "014.2857 x 7 + 2 is not"},
        ReadingCase{"a remainder where a place was left", division("4)1"), screen("4", "1.0", "0.2", 2),
                    "it ends with a remainder where"},
        ReadingCase{"a remainder taken as it is", division("5)10.1", true), screen("5", "10.1", "02.0", 1),
                    nullptr},
        ReadingCase{"points moved as far", division("12.5)7.5"), screen("125", "75.0", "00.6"), nullptr},
        ReadingCase{"an exact division with places of 0", division("2)60.0"), screen("2", "60.0", "30.0"),
                    nullptr},
        ReadingCase{"its quotient without its point", division("2)60.0"), screen("2", "60.0", "300"),
                    "the quotient 300 does not stand over"},
        ReadingCase{"a pointed divisor's quotient without its point", division("0.1)7.800"),
                    screen("1", "78.00", "7800"), "the quotient 7800 does not stand over"},
        ReadingCase{"a pointed divisor's quotient with the point where the dividend had it",
                    division("0.1)7.800"), screen("1", "78.00", "7.800"), "the quotient 7.800 does not stand over"},
        ReadingCase{"a dividend whose point was not moved", division("12.5)7.5"),
                    screen("125", "7.50", "0.06"), "the dividend shows 7.50 for 75"},
        ReadingCase{"the last 3 marked", division("3)10 3"),
                    screen("3", "10.0000", "03.3333", std::nullopt, Bar{5, 5}), nullptr},
        ReadingCase{"the last two 3s marked", division("3)10 3"),
                    screen("3", "10.0000", "03.3333", std::nullopt, Bar{4, 5}), nullptr},
        ReadingCase{"a digit before the point marked", division("3)10 3"),
                    screen("3", "10.0000", "03.3333", std::nullopt, Bar{1, 5}), "the digits under the bar"},
        ReadingCase{"digits that do not repeat marked", division("6)1 6"),
                    screen("6", "1.0000", "0.1666", std::nullopt, Bar{1, 4}), "the digits under the bar"},
        ReadingCase{"a pattern left unmarked", division("3)10 3"), screen("3", "10.0000", "03.3333", 1),
                    "its repeating digits were not marked"},
        ReadingCase{"not solved", division("7)100"), screen("7", "100", "014", 2, std::nullopt, false),
                    "not solved"}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so every other character of
        // `what` becomes '_': "a wrong remainder" gives "a_wrong_remainder".
        std::string name;
        for (const char c : std::string(info.param.what))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

} // namespace
} // namespace zm
