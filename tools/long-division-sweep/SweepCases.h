#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zm {

// One long division of the sweep: the kind it was made for, its text as the playground harness takes
// it ("12.5)7.5", "3)10 3"), whether a remainder ends it, and the device it is worked on.
struct SweepCase {
    std::string kind;
    std::string text;
    bool remainders = false;
    bool phone = false;
};

// The kinds, in the order the sweep makes them: "exact" (the quotient whole, often with trailing
// zeros, the dividend often too), "places" (decimal places that end the division or run out),
// "repeating" (a pattern that shows within the places, given as the harness takes it), "remainders",
// "long" (19-digit dividends), "largest" (the largest divisors), "pointed" (points in the divisor, the
// dividend or both), "zero-places" (exact, the dividend's places all 0 once the divisor is whole, so
// that no row stands after its point), and "reported" (divisions once found wrong, each on both
// devices).
const std::vector<std::string>& sweepKinds();

// `count` divisions of `kind`, made from `seed`: the same on every run. The reported ones are a fixed
// list whatever the count; an unknown kind makes none.
std::vector<SweepCase> sweepCases(const std::string& kind, size_t count, uint64_t seed);

} // namespace zm
