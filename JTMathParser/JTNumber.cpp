/*
 * Holds a number together with the kind it was made as: exact decimals (a sign, a digit string and
 * a base-ten exponent, plus a double approximation), doubles, 64-bit-stored integers and truth
 * values. Decimal text flows through decimalFromString (or decimalFromDescription, which peels a
 * sign first) into makeDecimal, which normalizes the digits, brings the exponent into range and
 * computes the double with std::from_chars. Integer conversions saturate through the helpers
 * below. compare uses exact digit comparison when both sides are non-NaN decimals, and otherwise
 * compares values as long double with NaN lowest. description writes decimals positionally and
 * hands doubles to core::numberText.
 */
#include "JTMathParser/JTNumber.h"

#include "platform/core/NumberText.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <limits>

namespace zm {

namespace {

// Drops the fraction and clamps to the range of Int; NaN gives 0.
template <typename Int> Int saturatingFromDouble(double value) {
    // NaN is handled first because every ordered comparison with NaN is false, so it would slip
    // past both bounds into the cast.
    if (std::isnan(value)) {
        return 0;
    }
    // The bounds as doubles: the lower is exact, the upper rounds up to a power of two, so
    // anything at or above it is out of range.
    constexpr double lower = static_cast<double>(std::numeric_limits<Int>::min());
    // For Int = int32_t this gives lower -2147483648.0 and upper 2147483648.0, one above
    // INT32_MAX, so 2147483647.9 still reaches the cast and truncates to the maximum.
    constexpr double upper = -lower;
    if (value <= lower) {
        return std::numeric_limits<Int>::min();
    }
    if (value >= upper) {
        return std::numeric_limits<Int>::max();
    }
    // In range, so the conversion is defined and truncates toward zero: 2.9 gives 2 and -2.9 gives
    // -2.
    return static_cast<Int>(value);
}

// Clamps a stored 64-bit integer to the 32-bit range; INT64_MIN gives INT32_MIN.
std::int32_t saturatingInt32(std::int64_t value) {
    if (value < std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    if (value > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(value);
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Orders NaN below everything and equal to itself; compares the rest exactly enough for
// every 64-bit integer (long double holds them without rounding).
JTComparisonResult compareValues(long double a, long double b, bool aNaN, bool bNaN) {
    // The NaN cases are settled before the ordinary comparisons, which would all be false and
    // would otherwise report Same.
    if (aNaN || bNaN) {
        if (aNaN && bNaN) {
            return JTComparisonResult::Same;
        }
        return aNaN ? JTComparisonResult::Ascending : JTComparisonResult::Descending;
    }
    if (a < b) {
        return JTComparisonResult::Ascending;
    }
    if (a > b) {
        return JTComparisonResult::Descending;
    }
    return JTComparisonResult::Same;
}

} // namespace

JTNumber JTNumber::fromInt64(std::int64_t value) {
    // The double is only an approximation above 2^53; the exact value stays in the integer field,
    // which the integer conversions and compare read.
    return JTNumber(Kind::Int64, static_cast<double>(value), value);
}

std::optional<JTNumber> JTNumber::decimalFromDescription(std::string_view text) {
    // Only the exact text "NaN" is accepted; the description of the decimal NaN is this text.
    if (text == "NaN") {
        return decimalNotANumber();
    }
    const bool negative = text.starts_with('-');
    // Only one '-' is removed, and decimalFromString accepts no sign, so "--1" and "-" fail.
    if (negative) {
        text.remove_prefix(1);
    }
    std::optional<JTNumber> number = decimalFromString(text);
    // A sign is applied only when there are digits, so "-0" reads back as the unsigned zero, and
    // so does the underflow zero. The stored double is negated as well, because it was made
    // positive.
    if (number && negative && !number->m_digits.empty()) {
        number->m_negative = true;
        number->m_double = -number->m_double;
    }
    return number;
}

JTNumber JTNumber::decimalNotANumber() {
    // The empty digit string and the NaN double together mark this value; isDecimalNaN tests only
    // the double.
    return JTNumber(Kind::Decimal, std::numeric_limits<double>::quiet_NaN(), 0);
}

JTNumber JTNumber::decimal(std::int64_t mantissa, int exponent) {
    // The magnitude as unsigned, so that the most negative mantissa has one too.
    std::uint64_t magnitude = mantissa < 0 ? 0 - static_cast<std::uint64_t>(mantissa) : mantissa;
    // INT64_MIN gives the magnitude 9223372036854775808, which would overflow if negated as a
    // signed value.
    return makeDecimal(mantissa < 0, std::to_string(magnitude), exponent);
}

std::optional<JTNumber> JTNumber::decimalFromString(std::string_view text) {
    std::size_t i = 0;
    std::string digits;
    // Integer and fraction digits go into one string, and fractionDigits later moves the point.
    // "1.5e-3" gives "15", one fraction digit and exponent -3, so 15 × 10^-4.
    while (i < text.size() && isDigit(text[i])) {
        digits += text[i++];
    }
    std::size_t fractionDigits = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            digits += text[i++];
            ++fractionDigits;
        }
    }
    // At least one digit is required on either side of the point: "1." and ".5" are read, while
    // "", "." and "e5" are rejected.
    if (digits.empty()) {
        return std::nullopt;
    }
    long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        // An exponent marker, with or without a sign, must be followed by more text: "1e" and
        // "1e+" end here. A non-digit after it fails later, at the end-of-text check.
        if (i == text.size()) {
            return std::nullopt;
        }
        // Any exponent beyond this bound overflows or underflows whatever the digits.
        constexpr long exponentBound = 100000;
        while (i < text.size() && isDigit(text[i])) {
            // Clamping at every step keeps exponent * 10 from overflowing long, since the value
            // before multiplying never exceeds 100000.
            exponent = std::min(exponent * 10 + (text[i++] - '0'), exponentBound);
        }
        if (negativeExponent) {
            exponent = -exponent;
        }
    }
    // Any leftover character rejects the whole text, as in "1x".
    if (i != text.size()) {
        return std::nullopt;
    }
    return makeDecimal(false, std::move(digits), exponent - static_cast<long>(fractionDigits));
}

JTNumber JTNumber::makeDecimal(bool negative, std::string digits, long exponent) {
    // An empty or all-zero digit string becomes the plain zero with exponent 0, which counts as
    // whole ("0.000").
    std::size_t firstNonZero = digits.find_first_not_of('0');
    if (firstNonZero == std::string::npos) {
        return JTNumber(Kind::Decimal, 0.0, 0);
    }
    digits.erase(0, firstNonZero);
    // Extra digits are cut off, not rounded, and their count is added to the exponent. A 39-digit
    // integer keeps 38 digits with exponent 1.
    if (digits.size() > kMaxDecimalDigits) {
        exponent += static_cast<long>(digits.size() - kMaxDecimalDigits);
        digits.erase(kMaxDecimalDigits);
    }
    // Zeros at the end go after the cut, so that one value has one form and equal values compare
    // equal digit by digit.
    std::size_t lastNonZero = digits.find_last_not_of('0');
    // For "00012.500" the digits are "12500" after the leading zeros go, with exponent -3. The
    // last non-zero digit is at index 2, so exponent becomes -1 and the digits "125", that is
    // 12.5.
    exponent += static_cast<long>(digits.size() - lastNonZero - 1);
    digits.erase(lastNonZero + 1);
    // A large exponent is brought into range by moving zeros into the mantissa; a small one
    // by dropping the mantissa's last digits.
    while (exponent > kMaxDecimalExponent && digits.size() < kMaxDecimalDigits) {
        digits += '0';
        --exponent;
    }
    // Even 38 digits cannot absorb the exponent, so the value is out of range; an exponent clamped
    // at 100000 while reading always ends here.
    if (exponent > kMaxDecimalExponent) {
        return decimalNotANumber();
    }
    if (exponent < kMinDecimalExponent) {
        long excess = kMinDecimalExponent - exponent;
        // Every digit would be dropped, so the result reads as zero. The exponent -128 makes
        // isWhole false and description "0"; the sign is not kept.
        if (excess >= static_cast<long>(digits.size())) {
            // Zero, but remembered as a fraction: it is not the whole number 0.
            JTNumber underflow(Kind::Decimal, 0.0, 0);
            underflow.m_exponent = kMinDecimalExponent;
            return underflow;
        }
        // The low digits are cut off, and makeDecimal runs again because the cut can expose
        // trailing zeros. For 1001 × 10^-130 the cut leaves "10" at -128, which then becomes "1"
        // at -127. The second call starts at the minimum exponent, so it does not recurse.
        digits.erase(digits.size() - static_cast<std::size_t>(excess));
        exponent = kMinDecimalExponent;
        return makeDecimal(negative, std::move(digits), exponent);
    }

    // The text "<digits>e<exponent>" lets std::from_chars do a correctly rounded conversion of the
    // exact value.
    std::string scientific = digits + "e" + std::to_string(exponent);
    double value = 0.0;
    auto result = std::from_chars(scientific.data(), scientific.data() + scientific.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Only possible for tiny magnitudes here: the largest decimal is far below DBL_MAX.
        value = 0.0;
    }
    // Zero returned earlier, so only non-zero digits get a sign here.
    JTNumber number(Kind::Decimal, negative ? -value : value, 0);
    number.m_negative = negative;
    number.m_digits = std::move(digits);
    number.m_exponent = static_cast<int>(exponent);
    return number;
}

bool JTNumber::isWhole() const {
    if (m_kind == Kind::Decimal) {
        // With the digits stored without trailing zeros, a non-negative exponent means an integer.
        // The underflow zero keeps exponent -128 and the NaN is excluded, so neither counts as
        // whole.
        return !isNaN() && m_exponent >= 0;
    }
    // Integer kinds also pass, since their doubles hold integral values.
    return std::isfinite(m_double) && std::trunc(m_double) == m_double;
}

bool JTNumber::isNaN() const {
    return std::isnan(m_double);
}

std::int32_t JTNumber::intValue() const {
    switch (m_kind) {
    case Kind::Int32:
    case Kind::Int64:
    case Kind::Bool:
        // Integer kinds read the exact stored integer; the others go through the double, so the
        // decimal 99999999999 gives INT32_MAX and the decimal NaN gives 0.
        return saturatingInt32(m_integer);
    case Kind::Decimal:
    case Kind::Double:
        break;
    }
    return saturatingFromDouble<std::int32_t>(m_double);
}

std::int64_t JTNumber::longLongValue() const {
    switch (m_kind) {
    case Kind::Int32:
    case Kind::Int64:
    case Kind::Bool:
        return m_integer;
    case Kind::Decimal:
    case Kind::Double:
        break;
    }
    return saturatingFromDouble<std::int64_t>(m_double);
}

bool JTNumber::boolValue() const {
    switch (m_kind) {
    case Kind::Int32:
    case Kind::Int64:
    case Kind::Bool:
        return m_integer != 0;
    case Kind::Decimal:
        // A non-zero decimal always has digits, while zero, the underflow zero and NaN have none,
        // so all of those are false.
        return !m_digits.empty();
    case Kind::Double:
        break;
    }
    return m_double != 0.0 && !std::isnan(m_double);
}

JTComparisonResult JTNumber::compareDecimals(const JTNumber& other) const {
    // Precondition: both are decimals, and compare calls this only when neither is the NaN, whose
    // empty digits would otherwise pass as zero.
    assert(m_kind == Kind::Decimal && other.m_kind == Kind::Decimal);
    bool zero = m_digits.empty();
    bool otherZero = other.m_digits.empty();
    // Signs are compared first: -1, 0 for zero, 1. Two zeros, including the underflow zero, are
    // Same.
    int sign = zero ? 0 : (m_negative ? -1 : 1);
    int otherSign = otherZero ? 0 : (other.m_negative ? -1 : 1);
    if (sign != otherSign) {
        return sign < otherSign ? JTComparisonResult::Ascending : JTComparisonResult::Descending;
    }
    if (sign == 0) {
        return JTComparisonResult::Same;
    }
    // Same sign: compare magnitudes by their order of magnitude, then digit by digit.
    long magnitude = static_cast<long>(m_digits.size()) + m_exponent;
    long otherMagnitude = static_cast<long>(other.m_digits.size()) + other.m_exponent;
    int order = 0;
    if (magnitude != otherMagnitude) {
        order = magnitude < otherMagnitude ? -1 : 1;
    } else {
        // With equal magnitudes the digits line up from the left, and without trailing zeros a
        // plain string comparison orders them: "15" < "151".
        int digits = m_digits.compare(other.m_digits);
        order = digits < 0 ? -1 : (digits > 0 ? 1 : 0);
    }
    // Negatives reverse the order: -3 against -2 compares "3" above "2" and so gives Ascending.
    // The cast depends on the enum values -1, 0 and 1.
    order *= sign;
    return static_cast<JTComparisonResult>(order);
}

JTComparisonResult JTNumber::compare(const JTNumber& other) const {
    if (m_kind == Kind::Decimal && other.m_kind == Kind::Decimal && !isDecimalNaN() &&
        !other.isDecimalNaN()) {
        return compareDecimals(other);
    }
    // Any other pairing, including a decimal against a double, compares through doubles, so "1.50"
    // equals fromDouble(1.5). Integer kinds use their exact 64-bit values.
    auto exact = [](const JTNumber& n) -> long double {
        switch (n.m_kind) {
        case Kind::Int32:
        case Kind::Int64:
        case Kind::Bool:
            return static_cast<long double>(n.m_integer);
        case Kind::Decimal:
        case Kind::Double:
            break;
        }
        return n.m_double;
    };
    return compareValues(exact(*this), exact(other), isNaN(), other.isNaN());
}

std::string JTNumber::description() const {
    switch (m_kind) {
    case Kind::Int32:
    case Kind::Int64:
    case Kind::Bool:
        return std::to_string(m_integer);
    case Kind::Double:
        return core::numberText(m_double);
    case Kind::Decimal:
        break;
    }
    if (isDecimalNaN()) {
        return "NaN";
    }
    if (m_digits.empty()) {
        return "0";
    }
    std::string text = m_negative ? "-" : "";
    // The point falls pointPosition digits from the left of the digit string.
    long pointPosition = static_cast<long>(m_digits.size()) + m_exponent;
    // A point at or before the first digit gives a leading "0." and padding: "15" at -4 gives
    // pointPosition -2 and "0.0015".
    if (pointPosition <= 0) {
        text += "0.";
        text.append(static_cast<std::size_t>(-pointPosition), '0');
        text += m_digits;
    } else if (m_exponent >= 0) {
        text += m_digits;
        text.append(static_cast<std::size_t>(m_exponent), '0');
    } else {
        // Otherwise the point splits the digits: "125" at -1 gives pointPosition 2 and "12.5".
        text.append(m_digits, 0, static_cast<std::size_t>(pointPosition));
        text += '.';
        text.append(m_digits, static_cast<std::size_t>(pointPosition));
    }
    return text;
}

} // namespace zm
