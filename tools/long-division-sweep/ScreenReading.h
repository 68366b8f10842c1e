#pragma once

#include "tools/long-division-sweep/SweepCases.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace zm {

class LongDivisionStage;

// What the screen of a long division shows at its end: whether it is solved, its numbers as their
// digits with a point where one shows between them, on their line ("12.50"; the quotient's leading
// zeros too, which take their columns off the screen), the number beside the "r", and the quotient
// digits under the repeating bar (first and last index).
struct ScreenReading {
    bool solved = false;
    std::string divisor;
    std::string dividend;
    std::string quotient;
    std::optional<int64_t> remainder;
    std::optional<std::pair<uint32_t, uint32_t>> bar;
};

ScreenReading readScreen(const LongDivisionStage& stage);

// What the reading gets wrong for the division of `sweepCase`, by exact arithmetic; none when it
// agrees. It agrees when the division is solved; the divisor shows whole, its digits made so by moving
// both points; the dividend shows the value it was given, its point moved as far; the quotient has a
// digit over each digit of the dividend and as many after its point; and either the quotient and what
// stands beside the "r" make the dividend (quotient x divisor + remainder, the remainder below the
// divisor and in units of the last place), or the quotient is the whole part of the division and the
// digits under the bar, all after the point and ending with the last, repeat for ever. What is left
// stands beside the "r" only where remainders are taken or no further place could be: four places
// there, or one more beyond 64 bits; a division given a pattern ends with it marked.
std::optional<std::string> disagreement(const SweepCase& sweepCase, const ScreenReading& reading);

} // namespace zm
