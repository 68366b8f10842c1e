/*
 * Turns the harness's "D)N[ PATTERN]" text into an ExprLongDivision. readPointed takes the point
 * and leading zeros out of each number and remembers where the point stood. The bare digits are
 * joined again, with any pattern, and given to ExprLongDivision::fromString. Printing the model's
 * numbers back and comparing them with those digits refuses whatever the model rejected or read
 * differently. shiftFits then checks the dividend once the divisor is made whole. Only after both
 * checks are the dot positions set on the division.
 */
#include "tools/playground-harness/LongDivisionText.h"

#include <charconv>
#include <optional>
#include <string>

namespace zm {

namespace {

// dotPosition counts the kept digits before the point, e.g. "3.77" gives "377" with dotPosition 1;
// kNone when the text has no point.
struct PointedNumber {
    std::string digits; // without the point and leading zeros
    uint32_t dotPosition = ExprLongDivision::kNone;
};

std::string quoted(std::string_view text) {
    return std::string("\"").append(text).append("\"");
}

core::Error refusal(std::string message) {
    return {"Harness", 5, std::move(message), {}};
}

core::Result<PointedNumber> readPointed(std::string_view text) {
    PointedNumber number;
    const size_t point = text.find('.');
    std::string digits(text);
    if (point != std::string_view::npos) {
        if (text.find('.', point + 1) != std::string_view::npos)
            return refusal(quoted(text) + " has more than one point");
        digits.erase(point, 1);
    }
    // The second bound always keeps the last character, so "000" becomes "0" and not empty.
    // Example: "0.5" has the digits "05", zeros is 1 and "5" is kept.
    const size_t zeros = std::min(digits.find_first_not_of('0'), digits.size() - (digits.empty() ? 0 : 1));
    number.digits = digits.substr(zeros);
    if (point != std::string_view::npos) {
        // A stripped zero stood after the point. Example: "0.05" has the digits "005", so zeros is
        // 2 and the point at 1 lies before it.
        if (point < zeros)
            return refusal(quoted(text) + " has a zero right after its point, which a row of digits cannot show");
        // Example: "0.5" gives dotPosition 1 - 1 = 0, the point before the "5".
        number.dotPosition = uint32_t(point - zeros);
    }
    return number;
}

// Whether the dividend still fits in 64 bits once the divisor is made whole: its point moves as many
// places right as the divisor has decimals, and each place past its last digit brings a 0.
bool shiftFits(const PointedNumber& dividend, const PointedNumber& divisor) {
    // A whole divisor moves no point; the dividend's own digits were checked by the round trip
    // before this is called.
    if (divisor.dotPosition == ExprLongDivision::kNone)
        return true;
    const size_t dividendPoint =
        dividend.dotPosition == ExprLongDivision::kNone ? dividend.digits.size() : dividend.dotPosition;
    // Divisor decimals are its digits after the point. Example: "0.5)922337203685477580" gives 18
    // + 1 = 19 places, so one '0' is appended.
    const size_t moved = dividendPoint + (divisor.digits.size() - divisor.dotPosition);
    std::string shifted = dividend.digits;
    if (moved > shifted.size())
        shifted.append(moved - shifted.size(), '0');
    // Any dividend digits past the moved point stay in the string, so they count too.
    // "9223372036854775800" parses, while "...581" becomes "9223372036854775810", above INT64_MAX,
    // and from_chars reports result_out_of_range.
    int64_t value = 0;
    return std::from_chars(shifted.data(), shifted.data() + shifted.size(), value).ec == std::errc();
}

} // namespace

core::Result<std::shared_ptr<ExprLongDivision>> readLongDivisionArgument(std::string_view text) {
    // Everything from the first blank on is the pattern, kept with its leading blank so that it
    // joins the form unchanged.
    const size_t blank = text.find(' ');
    const std::string_view head = text.substr(0, blank);
    const size_t bracket = head.find(')');
    // Exactly one ')' is allowed: "5" and "5)1)2" both stop here.
    if (bracket == std::string_view::npos || head.find(')', bracket + 1) != std::string_view::npos)
        return refusal(quoted(text) + " is not DIVISOR)DIVIDEND[ PATTERN]");
    const core::Result<PointedNumber> divisor = readPointed(head.substr(0, bracket));
    if (!divisor)
        return divisor.error();
    const core::Result<PointedNumber> dividend = readPointed(head.substr(bracket + 1));
    if (!dividend)
        return dividend.error();
    // Example: "12.5)7.5" becomes "125)75". Leading zeros are already gone, so the digits can
    // match std::to_string of the model's numbers below.
    const std::string form = divisor->digits + ")" + dividend->digits +
                             (blank == std::string_view::npos ? "" : std::string(text.substr(blank)));
    const auto division = ExprLongDivision::fromString(form);
    // If fromString fails, or reads "-5" or "5x" as some other number, the comparison fails and
    // the text is refused.
    if (!division || std::to_string(division->denominator()->coef()) != divisor->digits ||
        std::to_string(division->numerator()) != dividend->digits)
        return refusal(quoted(text) + " is no long division: the divisor must be whole digits from 1 to " +
                       std::to_string(ExprLongDivision::kLargestDivisor) +
                       " and the dividend whole digits within 64 bits");
    if (!shiftFits(*dividend, *divisor))
        return refusal(quoted(text) +
                       ": the dividend, its point moved as far as the divisor's, would not fit in 64 bits");
    // The points are set only now, because fromString saw bare digits. "12.5)7.5" gets a divisor
    // dot of 2 and a dividend dot of 1.
    division->setDenominatorDotPosition(divisor->dotPosition);
    division->setNumeratorDotPosition(dividend->dotPosition);
    return division;
}

} // namespace zm
