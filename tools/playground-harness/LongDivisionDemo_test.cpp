#include "tools/playground-harness/LongDivisionDemo.h"

#include "tools/playground-harness/LongDivisionText.h"

#include <sstream>

#include <gtest/gtest.h>

namespace zm {
namespace {

struct DemonstratedDivision {
    const char* division;
    bool remainders;
    uint32_t worked; // rows shown already worked
    ui::Idiom idiom;
    const char* end;
};

std::string nameOf(const DemonstratedDivision& c, size_t index) {
    return std::string(c.idiom == ui::Idiom::Phone ? "Phone" : "Tablet") + std::to_string(index);
}

// Every kind of long division the harness takes, worked from its start to its end by nothing but the
// moves its demonstration shows: the ghosts, the pulsing digits, and the choosers read as a person
// reads them. A division the demonstration leaves without a move, or that cannot be ended, fails.
class LongDivisionDemo : public ::testing::TestWithParam<DemonstratedDivision> {};

TEST_P(LongDivisionDemo, WorksTheDivisionToItsEnd) {
    const DemonstratedDivision& c = GetParam();
    auto division = readLongDivisionArgument(c.division);
    ASSERT_TRUE(division) << division.error().description;
    (*division)->setAcceptsRemainders(c.remainders);
    (*division)->setFinishedSegments(c.worked);
    std::ostringstream log;
    const auto end = runLongDivisionDemo(*division, std::nullopt, ui::Device{c.idiom, 1}, log);
    ASSERT_TRUE(end) << end.error().description << "\n" << log.str();
    EXPECT_EQ(*end, c.end) << log.str();
    EXPECT_EQ(log.str().find("refused"), std::string::npos) << "no move shown is refused\n" << log.str();
}

constexpr auto kPhone = ui::Idiom::Phone;
constexpr auto kTablet = ui::Idiom::Tablet;

INSTANTIATE_TEST_SUITE_P(
    Divisions, LongDivisionDemo,
    ::testing::Values(
        // Whole numbers, with and without remainders.
        DemonstratedDivision{"5)1234", true, 0, kTablet, "quotient 246, remainder 4, solved"},
        DemonstratedDivision{"5)1234", false, 0, kPhone, "quotient 246.8, remainder 0, solved"},
        DemonstratedDivision{"8)10000", false, 0, kPhone, "quotient 1250, remainder 0, solved"},
        // A dividend below the divisor: a row with the digit 0 and the remainder, or places until the
        // dividend reaches the divisor.
        DemonstratedDivision{"3)1", true, 0, kPhone, "quotient 0, remainder 1, solved"},
        DemonstratedDivision{"300)1", false, 0, kTablet, "quotient 0.0033, remainder 100, solved"},
        // Places that end with a pattern to mark, and places that run out without one.
        DemonstratedDivision{"3)1.0000 3", false, 0, kPhone, "quotient 0.3333, remainder 0, solved"},
        DemonstratedDivision{"11)100 09", false, 0, kTablet, "quotient 9.0909, remainder 0, solved"},
        DemonstratedDivision{"7)100 285714", false, 0, kPhone, "quotient 14.2857, remainder 1, solved"},
        DemonstratedDivision{"3)1", false, 0, kTablet, "quotient 0.3333, remainder 1, solved"},
        // Pointed divisors, their rows restored after the shift.
        DemonstratedDivision{"12.5)7.5", false, 0, kTablet, "quotient 0.6, remainder 0, solved"},
        DemonstratedDivision{"1.25)3.5", false, 2, kPhone, "quotient 2.8, remainder 0, solved"},
        DemonstratedDivision{"0.5)3.77", true, 0, kPhone, "quotient 7.5, remainder 2, solved"},
        // Restored rows, and dividends beyond 32 bits: places as far as 64 bits hold them, the
        // remainder after the last.
        DemonstratedDivision{"5)1234", true, 3, kPhone, "quotient 246, remainder 4, solved"},
        DemonstratedDivision{"7)300000000", false, 8, kPhone, "quotient 42857142.8571, remainder 3, solved"},
        DemonstratedDivision{"7)123456789012345678", false, 0, kPhone,
                             "quotient 17636684144620811.1, remainder 3, solved"},
        DemonstratedDivision{"214748364)999999999999999999", true, 0, kTablet,
                             "quotient 4656612890, remainder 91188039, solved"},
        DemonstratedDivision{"9)9223372036854775807", false, 17, kPhone,
                             "quotient 1024819115206086200, remainder 7, solved"}),
    [](const auto& info) { return nameOf(info.param, info.index); });

// Mend: an exact division that ends by bringing down two zeros or more could not be ended: the hint
// dragged the divisor over "00", which makes no row, again and again. Dividends of one to nineteen
// digits, pointed divisors, remainders accepted or not, rows already worked.
INSTANTIATE_TEST_SUITE_P(
    EndingInZeros, LongDivisionDemo,
    ::testing::Values(DemonstratedDivision{"0.1)1", false, 0, kPhone, "quotient 10, remainder 0, solved"},
                      DemonstratedDivision{"0.1)10", false, 0, kTablet, "quotient 100, remainder 0, solved"},
                      DemonstratedDivision{"0.1)10", true, 0, kPhone, "quotient 100, remainder 0, solved"},
                      DemonstratedDivision{"1)100", false, 0, kPhone, "quotient 100, remainder 0, solved"},
                      DemonstratedDivision{"1)100", true, 0, kTablet, "quotient 100, remainder 0, solved"},
                      DemonstratedDivision{"7)700", false, 0, kTablet, "quotient 100, remainder 0, solved"},
                      DemonstratedDivision{"9)900", true, 0, kPhone, "quotient 100, remainder 0, solved"},
                      DemonstratedDivision{"12)1200", false, 0, kPhone, "quotient 100, remainder 0, solved"},
                      DemonstratedDivision{"10)1000", true, 0, kTablet, "quotient 100, remainder 0, solved"},
                      DemonstratedDivision{"3)3000", false, 0, kTablet, "quotient 1000, remainder 0, solved"},
                      DemonstratedDivision{"0.5)100", false, 0, kPhone, "quotient 200, remainder 0, solved"},
                      DemonstratedDivision{"1.5)300", true, 0, kTablet, "quotient 200, remainder 0, solved"},
                      DemonstratedDivision{"25)2500000", false, 0, kPhone, "quotient 100000, remainder 0, solved"},
                      DemonstratedDivision{"11)110000000", true, 0, kTablet,
                                           "quotient 10000000, remainder 0, solved"},
                      DemonstratedDivision{"214748364)2147483640000", false, 0, kTablet,
                                           "quotient 10000, remainder 0, solved"},
                      DemonstratedDivision{"7)7000000000000000000", false, 0, kPhone,
                                           "quotient 1000000000000000000, remainder 0, solved"},
                      DemonstratedDivision{"1)9223372036854775800", false, 0, kPhone,
                                           "quotient 9223372036854775800, remainder 0, solved"},
                      DemonstratedDivision{"1)9223372036854775800", true, 0, kTablet,
                                           "quotient 9223372036854775800, remainder 0, solved"},
                      DemonstratedDivision{"1)100", false, 1, kPhone, "quotient 100, remainder 0, solved"},
                      DemonstratedDivision{"10)1000", true, 2, kTablet, "quotient 100, remainder 0, solved"}),
    [](const auto& info) { return nameOf(info.param, info.index); });

} // namespace
} // namespace zm
