/*
 * Reads the numbers a long-division screen ends on and checks them against the division a sweep
 * case gave, using whole-number arithmetic on their digits. readScreen walks the playground's
 * long-division view and writes each number as its digits, with a point only where the point view
 * is shown in place. It takes the remainder only when its view is on screen, and the bar's
 * quotient indices only when the bar is attached. disagreement then parses the case's text,
 * compares the reading with it step by step, and returns the first mismatch as a message.
 */
#include "tools/long-division-sweep/ScreenReading.h"

#include "longdivision/LDPlaygroundMain.h"
#include "longdivision/LDPlaygroundView.h"
#include "tools/playground-harness/LongDivisionStage.h"

#include <algorithm>
#include <limits>

namespace zm {

namespace {

// A signed 128-bit integer, a GCC and Clang extension, in which the dividend, divisor, quotient
// and their products are worked out.
__extension__ typedef __int128 Wide;

// Whether a view's labels are on the screen.
template <class View> bool onScreen(const View& view) {
    const ViewList views = view.getViewList();
    // A view counts as shown when its first label is attached to a superview; an empty list counts
    // as not shown.
    return !views.empty() && views.front()->superview() != nullptr;
}

// Whether a number's point stands where it is read: on the line of its digits, between the digit
// before its place and the digit after it.
bool pointInPlace(const ExprViewSoloistDigits& number) {
    const auto& digits = number.digitViews();
    const size_t place = number.dotPosition();
    if (digits.empty())
        return false;
    const core::Point point = number.dotView()->getPointAtPosition(AnchorCenter);
    // The point's line is the hitbox of the digit at its place, or of the last digit when the
    // point stands after all of them.
    const core::Rect line = digits[std::min(place, digits.size() - 1)]->getHitbox();
    // A point at place 0 has no digit before it, and one at the end has none after it, so those
    // sides pass.
    const bool afterItsDigit = place == 0 || point.x > digits[place - 1]->getPointAtPosition(AnchorCenter).x;
    const bool beforeTheNext = place >= digits.size() || point.x < digits[place]->getPointAtPosition(AnchorCenter).x;
    // Both vertical bounds are strict, so a point centred exactly on the top or bottom edge of the
    // line is not in place.
    return afterItsDigit && beforeTheNext && point.y > line.minY() && point.y < line.maxY();
}

std::string shown(const ExprViewSoloistDigits& number) {
    // The point is written only when the number has one, it is not hidden, its view is attached
    // and it sits in place; otherwise the text is the bare digits.
    const bool point = number.dotPosition() != ExprViewSoloistDigits::kNoDot && !number.hideDotView() &&
                       onScreen(*number.dotView()) && pointInPlace(number);
    std::string text;
    for (size_t k = 0; k < number.digitViews().size(); ++k) {
        if (point && k == number.dotPosition())
            text += '.';
        text += std::to_string(number.digitViews()[k]->solo()->coef());
    }
    // A point after the last digit is written at the end, as in "12.".
    if (point && number.dotPosition() == number.digitViews().size())
        text += '.';
    return text;
}

// A number written with digits and perhaps a point: its digits and how many of them follow the point.
struct Decimal {
    std::string digits;
    size_t places = 0;
};

// "12.50" gives digits "1250" and 2 places; text without a point gives itself and 0 places.
Decimal decimalOf(const std::string& text) {
    const size_t point = text.find('.');
    if (point == std::string::npos)
        return {text, 0};
    return {text.substr(0, point) + text.substr(point + 1), text.size() - point - 1};
}

// The number with its point moved `places` to the right, written without needless zeros ("007.50"
// moved 1 gives "75").
std::string canonical(Decimal number, size_t shift) {
    // Places the point passes are taken off, and a shift beyond them appends zeros: "7.5" moved 3
    // loses its 1 place and gains two zeros, giving "7500".
    const size_t moved = std::min(shift, number.places);
    number.places -= moved;
    number.digits.append(shift - moved, '0');
    std::string whole = number.digits.substr(0, number.digits.size() - number.places);
    std::string fraction = number.digits.substr(number.digits.size() - number.places);
    // The min with size lets an all-zero whole part be erased entirely, and it then shows as "0".
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    // When the fraction is all zeros, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
    // whole fraction is erased.
    fraction.erase(std::min(fraction.size(), fraction.find_last_not_of('0') + 1));
    return (whole.empty() ? "0" : whole) + (fraction.empty() ? "" : "." + fraction);
}

// Reads a digit string one decimal digit at a time; an empty string gives 0.
Wide wide(const std::string& digits) {
    Wide value = 0;
    for (const char digit : digits)
        value = value * 10 + (digit - '0');
    return value;
}

// Writes the value in decimal, peeling off its last digit each time round.
std::string text(Wide value) {
    if (value == 0)
        return "0";
    std::string digits;
    for (; value > 0; value /= 10)
        digits.insert(digits.begin(), char('0' + int(value % 10)));
    return digits;
}

// Whether the quotient digits `first` to `last` of dividend ÷ divisor repeat for ever: the dividend
// has only zeros from `first` on, and the long division leaves after `last` what it left before
// `first`.
bool repeatsForEver(const std::string& dividend, Wide divisor, size_t first, size_t last) {
    // A non-zero digit brought down at or after `first` would change the digits that follow, so no
    // pattern could go on.
    if (dividend.find_first_not_of('0', first) != std::string::npos)
        return false;
    // `left` is the remainder carried after each digit; `before` keeps the one carried into digit
    // `first`.
    Wide left = 0, before = 0;
    for (size_t k = 0; k <= last; ++k) {
        if (k == first)
            before = left;
        left = (left * 10 + (dividend[k] - '0')) % divisor;
    }
    // For 6)1 read as "1.0000" with the bar on indices 1 to 4, the remainder is 1 before index 1
    // but 4 after index 4, so "1666" does not repeat.
    return left == before;
}

} // namespace

// With no playground or long-division view, only the solved flag is set. The quotient stays empty
// without an answer view, and the remainder and bar stay unset unless their views are attached.
ScreenReading readScreen(const LongDivisionStage& stage) {
    ScreenReading reading;
    reading.solved = stage.solved();
    const LDPlaygroundMain* main = stage.view().playgroundMain().get();
    if (!main || !main->longDivisionExprView())
        return reading;
    const ExprViewLongDivision& head = *main->longDivisionExprView();
    reading.divisor = shown(*head.denominatorView());
    reading.dividend = shown(*head.numeratorView());
    if (head.answerView())
        reading.quotient = shown(*head.answerView());
    if (head.remainderView() && onScreen(*head.remainderView()))
        reading.remainder = head.remainderView()->solo()->coef();
    if (const auto& bar = main->repeatingDecimalLineView(); bar && bar->superview())
        reading.bar = std::pair(main->answerRepeatingStartIndex(), main->answerRepeatingEndIndex());
    return reading;
}

std::optional<std::string> disagreement(const SweepCase& sweepCase, const ScreenReading& reading) {
    if (!reading.solved)
        return "not solved";
    // Case text is "divisor)dividend", optionally followed by a space and a pattern, as in "3)10
    // 3".
    const std::string head = sweepCase.text.substr(0, sweepCase.text.find(' '));
    const Decimal givenDivisor = decimalOf(head.substr(0, head.find(')')));
    const Decimal givenDividend = decimalOf(head.substr(head.find(')') + 1));
    const bool pattern = sweepCase.text.find(' ') != std::string::npos;

    const Decimal divisor = decimalOf(reading.divisor);
    // The divisor must show no point and equal the given divisor with its point moved past all its
    // places, so "12.5" must show as "125".
    if (reading.divisor.find('.') != std::string::npos ||
        canonical(divisor, 0) != canonical(givenDivisor, givenDivisor.places))
        return "the divisor shows " + reading.divisor;
    const Decimal dividend = decimalOf(reading.dividend);
    // The dividend's point moves as far as the divisor's: "12.5)7.5" expects "75", which a screen
    // showing "75.0" matches.
    const std::string expected = canonical(givenDividend, givenDivisor.places);
    if (canonical(dividend, 0) != expected)
        return "the dividend shows " + reading.dividend + " for " + expected;
    // No quotient shows before the first row: a dividend of 0 is solved at once.
    const Decimal quotient = reading.quotient.empty()
                                 ? Decimal{std::string(dividend.digits.size(), '0'), dividend.places}
                                 : decimalOf(reading.quotient);
    // Equal digit counts and places put one quotient digit over each dividend digit, so both digit
    // strings share one power of ten.
    if (quotient.digits.size() != dividend.digits.size() || quotient.places != dividend.places)
        return "the quotient " + reading.quotient + " does not stand over the dividend " + reading.dividend;

    // With the points dropped, both sides share a scale: "100.0000" ÷ 7 over "014.2857" gives a =
    // 1000000, d = 7 and q = 142857, leaving 1 in units of the last place.
    const Wide a = wide(dividend.digits), d = wide(divisor.digits), q = wide(quotient.digits);
    if (reading.bar) {
        const auto [first, last] = *reading.bar;
        if (reading.remainder)
            return "a remainder beside a repeating bar";
        if (q != a / d)
            return "the quotient " + reading.quotient + " is not the whole part of " + text(a) + " / " +
                   text(d);
        // For "03.3333" the first index must be at least 2, the count of digits before the point,
        // and the last index must be 5.
        if (first < quotient.digits.size() - quotient.places || last + 1 != quotient.digits.size() ||
            first > last || !repeatsForEver(dividend.digits, d, first, last))
            return "the digits under the bar (" + std::to_string(first) + " to " + std::to_string(last) +
                   " of " + reading.quotient + ") do not repeat for ever";
        return std::nullopt;
    }
    const Wide r = reading.remainder.value_or(0);
    if (q * d + r != a || r < 0 || r >= d)
        return reading.quotient + " x " + text(d) + " + " + text(r) + " is not " + reading.dividend;
    // A case given a pattern passes without a bar only when it takes remainders.
    if (pattern && !sweepCase.remainders)
        return "its repeating digits were not marked";
    // Counts the dividend's places left once the divisor's are moved away: "5)10.1" keeps 1, while
    // "12.5)7.5" keeps 0.
    const size_t givenPlaces =
        givenDividend.places > givenDivisor.places ? givenDividend.places - givenDivisor.places : 0;
    if (sweepCase.remainders && dividend.places != givenPlaces)
        return "decimal places taken where a remainder ends it";
    // Ending with a remainder fails only while fewer than four places show and a tenfold dividend
    // still fits in int64_t.
    if (r > 0 && !sweepCase.remainders && dividend.places < 4 &&
        a <= std::numeric_limits<int64_t>::max() / 10)
        return "it ends with a remainder where a further place was left";
    return std::nullopt;
}

} // namespace zm
