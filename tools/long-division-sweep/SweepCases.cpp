#include "tools/long-division-sweep/SweepCases.h"

#include "longdivision/model/ExprLongDivision.h"
#include "tools/playground-harness/LongDivisionText.h"

#include <algorithm>
#include <limits>
#include <random>

namespace zm {

namespace {

constexpr int64_t kLargestDividend = std::numeric_limits<int64_t>::max();
constexpr int64_t kLargestDivisor = ExprLongDivision::kLargestDivisor;

// Divisors whose quotients repeat with a period of at most four digits (the factors of 9, 99, 999 and
// 9999 but 1), and divisors of powers of ten, which put digits before the repetend.
constexpr int64_t kShortPeriods[] = {3,   9,   11,  33,  99,  27,   37,   111,
                                     333, 999, 101, 303, 909, 1111, 3333, 9999};
constexpr int64_t kTens[] = {1, 2, 4, 5, 8, 10, 20, 25};

int64_t power10(int digits) {
    int64_t value = 1;
    while (digits-- > 0)
        value *= 10;
    return value;
}

class Maker {
public:
    Maker(uint64_t seed, size_t kindIndex) {
        std::seed_seq seeds{seed, uint64_t(kindIndex)};
        m_random.seed(seeds);
    }

    // A number from `low` to `high` whose count of digits is even-handed: as many of one digit as of
    // nineteen.
    int64_t spread(int64_t low, int64_t high) {
        const int lowDigits = int(std::to_string(low).size()), highDigits = int(std::to_string(high).size());
        const int digits = std::uniform_int_distribution<int>(lowDigits, highDigits)(m_random);
        const int64_t from = std::max(low, digits == 1 ? 0 : power10(digits - 1));
        const int64_t to = digits >= 19 ? high : std::min(high, power10(digits) - 1);
        return std::uniform_int_distribution<int64_t>(from, to)(m_random);
    }
    int64_t between(int64_t low, int64_t high) {
        return std::uniform_int_distribution<int64_t>(low, high)(m_random);
    }
    bool coin() { return between(0, 1) == 1; }
    template <class T, size_t N> T pick(const T (&values)[N]) {
        return values[size_t(between(0, int64_t(N) - 1))];
    }

private:
    std::mt19937_64 m_random;
};

std::string division(int64_t divisor, int64_t dividend) {
    return std::to_string(divisor) + ")" + std::to_string(dividend);
}

SweepCase exact(Maker& maker) {
    const int64_t divisor = maker.spread(1, kLargestDivisor);
    int64_t quotient = maker.spread(1, kLargestDividend / divisor);
    // Trailing zeros in the quotient and in the dividend, as far as they fit.
    for (int64_t zeros = maker.between(0, 3); zeros > 0 && quotient <= kLargestDividend / divisor / 10;
         --zeros)
        quotient *= 10;
    return {"exact", division(divisor, divisor * quotient)};
}

SweepCase places(Maker& maker) {
    const int64_t divisor = maker.coin() ? maker.pick(kTens) * maker.between(1, 9) : maker.spread(2, 99999);
    return {"places", division(divisor, maker.spread(1, 999999999999))};
}

// The digits of the quotient after the point, up to four places, and where its repetend (the digits
// that repeat for ever) starts and how long it is, by the remainders of the long division.
struct Expansion {
    std::string places;
    size_t start = 0, period = 0;
};

Expansion expand(int64_t dividend, int64_t divisor) {
    Expansion expansion;
    std::vector<int64_t> seen; // the remainder before each place
    int64_t left = dividend % divisor;
    while (left != 0 && std::ranges::find(seen, left) == seen.end() && seen.size() < 16) {
        seen.push_back(left);
        expansion.places += char('0' + left * 10 / divisor);
        left = left * 10 % divisor;
    }
    if (left != 0 && std::ranges::find(seen, left) != seen.end()) {
        expansion.start = size_t(std::ranges::find(seen, left) - seen.begin());
        expansion.period = seen.size() - expansion.start;
    }
    expansion.places.resize(std::min<size_t>(expansion.places.size(), 4));
    return expansion;
}

// A division whose repetend shows whole within four places: the pattern given is its last digits
// there, as the digits to mark end with the last place.
SweepCase repeating(Maker& maker) {
    for (;;) {
        const int64_t divisor = maker.pick(kShortPeriods) * maker.pick(kTens);
        const int64_t dividend = maker.spread(1, 9999999999);
        const Expansion expansion = expand(dividend, divisor);
        if (expansion.period == 0 || expansion.start + expansion.period > 4 || expansion.places.size() < 4)
            continue;
        const std::string pattern = expansion.places.substr(4 - expansion.period);
        return {"repeating", division(divisor, dividend) + " " + pattern};
    }
}

SweepCase remainders(Maker& maker) {
    return {"remainders", division(maker.spread(1, kLargestDivisor), maker.spread(0, kLargestDividend)),
            true};
}

SweepCase long19(Maker& maker) {
    return {"long", division(maker.spread(1, kLargestDivisor), maker.between(power10(18), kLargestDividend)),
            maker.coin()};
}

SweepCase largest(Maker& maker) {
    return {
        "largest",
        division(maker.between(kLargestDivisor - 999, kLargestDivisor), maker.spread(0, kLargestDividend)),
        maker.coin()};
}

// Digits with a point among them, or after a leading "0." (never a 0 right after the point, which a
// row of digits cannot show).
std::string pointed(Maker& maker, int64_t number) {
    std::string digits = std::to_string(number);
    const size_t point = size_t(maker.between(0, int64_t(digits.size()) - 1));
    digits.insert(point, point == 0 ? "0." : ".");
    return digits;
}

SweepCase pointedNumbers(Maker& maker) {
    for (;;) {
        const int64_t divisor = maker.spread(1, 999999);
        const int64_t dividend = maker.spread(1, 9999999999);
        const std::string divisorText =
            maker.between(0, 3) > 0 ? pointed(maker, divisor) : std::to_string(divisor);
        const std::string dividendText = maker.coin() ? pointed(maker, dividend) : std::to_string(dividend);
        const std::string text = divisorText + ")" + dividendText;
        if (text.find('.') != std::string::npos && readLongDivisionArgument(text))
            return {"pointed", text, maker.coin()};
    }
}

// An exact division whose dividend, once the divisor is made whole, has places of 0 only ("2)60.0",
// "0.1)7.80", "721.23)50486.100"): no row is made after its point, which the divisor never crosses.
SweepCase zeroPlaces(Maker& maker) {
    for (;;) {
        const int64_t divisor = maker.spread(1, 999999);
        const std::string divisorText = maker.coin() ? pointed(maker, divisor) : std::to_string(divisor);
        const size_t point = divisorText.find('.');
        const size_t divisorPlaces = point == std::string::npos ? 0 : divisorText.size() - point - 1;
        // The divisor's value times a whole quotient, with the divisor's places and zeros after them.
        std::string dividend = std::to_string(divisor * maker.spread(1, 999999));
        if (dividend.size() <= divisorPlaces)
            continue;
        dividend.insert(dividend.size() - divisorPlaces, ".");
        dividend.append(size_t(maker.between(1, 3)), '0');
        const std::string text = divisorText + ")" + dividend;
        if (readLongDivisionArgument(text))
            return {"zero-places", text, maker.coin()};
    }
}

std::vector<SweepCase> reported() {
    const std::vector<SweepCase> once{
        {"reported", "9)899999999999999999"},
        {"reported", "3)100000000000000"},
        {"reported", "9)8999999999999999999"},
        {"reported", "9)8999999999999999999", true},
        {"reported", "45)7735106101407858552"},
        {"reported", "7)1000000000000000001", true},
        {"reported", "801)80100000000000001"},
        {"reported", "801)801000000000000001"},
        {"reported", "801)597621724473794120"},
        {"reported", "801)802"},
        {"reported", "10001)10002"},
        {"reported", "5)10.1", true},
        {"reported", "12.5)7.5"},
        {"reported", "1)5.0"},
        {"reported", "0.1)7.80"},
        {"reported", "0.1)7.800"},
        {"reported", "2)60.0"},
        {"reported", "5)380700.00"},
        {"reported", "721.23)50486.100"},
    };
    std::vector<SweepCase> cases;
    for (const bool phone : {false, true}) {
        for (SweepCase sweepCase : once) {
            sweepCase.phone = phone;
            cases.push_back(sweepCase);
        }
    }
    return cases;
}

} // namespace

const std::vector<std::string>& sweepKinds() {
    static const std::vector<std::string> kinds{"exact",   "places",  "repeating",   "remainders", "long",
                                                "largest", "pointed", "zero-places", "reported"};
    return kinds;
}

std::vector<SweepCase> sweepCases(const std::string& kind, size_t count, uint64_t seed) {
    if (kind == "reported")
        return reported();
    const auto found = std::ranges::find(sweepKinds(), kind);
    if (found == sweepKinds().end())
        return {};
    using Make = SweepCase (*)(Maker&);
    const Make makers[] = {exact, places, repeating, remainders, long19, largest, pointedNumbers, zeroPlaces};
    Maker maker(seed, size_t(found - sweepKinds().begin()));
    std::vector<SweepCase> cases;
    for (size_t index = 0; index < count; ++index) {
        SweepCase made = makers[found - sweepKinds().begin()](maker);
        made.phone = index % 2 == 1;
        cases.push_back(std::move(made));
    }
    return cases;
}

} // namespace zm
