/*
 * Makes, reads, writes and checks long divisions. Every maker ends in create, which refuses a
 * divisor outside 1 to kLargestDivisor and a negative dividend, then builds the rows at once with
 * calculateSegments. fromString and fromDict turn text through split and wholeNumber into optional
 * 64-bit numbers and pass them to make. A number beyond 64 bits is none there, so it yields null.
 * fromDict also checks that each dot position lies within its number's digits. The quotient checks
 * multiply in the 128-bit Wide type, so that a product past 64 bits can never equal the dividend.
 */
#include "longdivision/model/ExprLongDivision.h"

#include "platform/core/Log.h"

#include <charconv>
#include <limits>

namespace zm {

namespace {

// The bound used by oneMoreDecimalPlaceFits.
constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();
// Products of a quotient and the divisor, taken wide enough that no quotient wraps into a match.
__extension__ typedef __int128 Wide;

// The pieces of `text` between the separators, empty ones included ("3)1 " gives "3)1" and "").
std::vector<std::string_view> split(std::string_view text, char separator) {
    // Always returns at least one piece: empty text gives one empty piece, and "7)10)0" split on
    // ")" gives "7", "10" and "0".
    std::vector<std::string_view> pieces;
    size_t start = 0;
    for (size_t end = text.find(separator); end != std::string_view::npos; end = text.find(separator, start)) {
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

// A whole number read as its text's optional sign and leading digits (no digits read as 0); none for
// one beyond 64 bits, which a plain reading would clamp to the largest number.
std::optional<int64_t> wholeNumber(std::string_view text) {
    // Blank characters before the sign are skipped; the digit run stops at the first non-digit, so
    // "+12ab" reads 12.
    const size_t start = text.find_first_not_of(" \t\n");
    text.remove_prefix(start == std::string_view::npos ? text.size() : start);
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
        text.remove_prefix(1);
    // The minus sign is put back in front of the digits because std::from_chars takes a leading
    // '-' but not '+'.
    std::string digits(negative ? "-" : "");
    for (const char c : text) {
        if (c < '0' || c > '9')
            break;
        digits += c;
    }
    int64_t value = 0;
    const auto read = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Only an overflow is refused. Text with no digits fails with invalid_argument, which leaves
    // value at its 0, so "x" reads as 0 and a later range check refuses it as a divisor.
    if (read.ec == std::errc::result_out_of_range)
        return std::nullopt;
    return value;
}

// A number of a dictionary: text read as above, or a number.
std::optional<int64_t> wholeNumber(const core::Value* value) {
    // A missing key reads as 0, so a dictionary without "denom" gets a divisor of 0 and is refused
    // by the makers.
    if (!value)
        return 0;
    if (const std::string* text = value->asString())
        return wholeNumber(*text);
    return value->integerValue();
}

// A dot position read from a dictionary: none, or a gap of a number of `digits` digits (0 before the
// first digit, `digits` after the last).
std::optional<uint32_t> dotPositionWithin(const core::Value* value, size_t digits) {
    // A missing key reads as 0, a point before the first digit. For "100" (three digits), kNone
    // and 0 to 3 are taken, while 4, -1 and 2147483648 are refused.
    const int64_t position = value ? value->integerValue() : 0;
    if (position == ExprLongDivision::kNone || (position >= 0 && uint64_t(position) <= digits))
        return uint32_t(position);
    return std::nullopt;
}

// A division of numbers read from text, none when one did not fit in 64 bits.
std::shared_ptr<ExprLongDivision> make(std::optional<int64_t> numerator, std::optional<int64_t> denominator,
                                       std::optional<std::string> pattern) {
    // An unreadable number stops here, before any range check in longDivision.
    if (!numerator || !denominator)
        return nullptr;
    return ExprLongDivision::longDivision(*numerator, *denominator, std::move(pattern));
}

std::shared_ptr<ExprLongDivision> refuse(const char* why) {
    core::logf(core::LogLevel::Warning, "not a long division: %s", why);
    return nullptr;
}

} // namespace

// The remainder starts as a 0 term, so isSolvedWithAnswer first tests for an exact division. The
// rows are not built here; create builds them.
ExprLongDivision::ExprLongDivision(Key, int64_t numerator, ExprSoloistPtr denominator)
    : m_denominator(std::move(denominator))
    , m_numerator(numerator)
    , m_remainder(ExprSoloist::soloWithCoef(0)) {}

std::shared_ptr<ExprLongDivision> ExprLongDivision::create(int64_t numerator, ExprSoloistPtr denominator) {
    // The null test comes before coef() is read, so a null divisor is refused rather than
    // dereferenced.
    if (numerator < 0 || !denominator || denominator->coef() < 1 || denominator->coef() > kLargestDivisor)
        return nullptr;
    auto division = std::make_shared<ExprLongDivision>(Key{}, numerator, std::move(denominator));
    division->calculateSegments();
    return division;
}

std::shared_ptr<ExprLongDivision> ExprLongDivision::longDivision(int64_t numerator, int64_t denominator,
                                                                 std::optional<std::string> pattern) {
    // The range is checked on the 64-bit value before it is narrowed to int32_t, so 4294967295 is
    // refused instead of being wrapped to a small divisor.
    if (denominator < 1 || denominator > kLargestDivisor)
        return nullptr;
    auto division = create(numerator, ExprSoloist::soloWithCoef(int32_t(denominator)));
    // The pattern is only set on a made division, through setPattern, which drops an empty one.
    if (division)
        division->setPattern(std::move(pattern));
    return division;
}

// The text is split on blanks first. A single piece must hold exactly one ")". With a blank, the
// first piece's first and last ")" parts give the divisor and dividend, and the last piece is the
// pattern: "7)10)0 3" reads 0 ÷ 7 with "3", and "7100 3" reads 7100 ÷ 7100.
std::shared_ptr<ExprLongDivision> ExprLongDivision::fromString(std::string_view text) {
    const std::vector<std::string_view> pieces = split(text, ' ');
    if (pieces.size() == 1) {
        const std::vector<std::string_view> numbers = split(pieces[0], ')');
        if (numbers.size() != 2)
            return nullptr;
        return make(wholeNumber(numbers[1]), wholeNumber(numbers[0]), std::nullopt);
    }
    // A head without ")" reads as a number divided by itself, as the text form always has.
    const std::vector<std::string_view> numbers = split(pieces.front(), ')');
    return make(wholeNumber(numbers.back()), wholeNumber(numbers.front()), std::string(pieces.back()));
}

// The order of steps: dictionary check, pattern type, the numbers through make, then the dot
// positions, which need the made numbers to count digits, and last the remainder flag.
std::shared_ptr<ExprLongDivision> ExprLongDivision::fromDict(const core::Value& dict) {
    if (!dict.asDictionary())
        return refuse("no dictionary");
    const core::Value* numer = dict.find("numer");
    const core::Value* denom = dict.find("denom");
    const core::Value* pattern = dict.find("pattern");
    if (pattern && !pattern->asString())
        return refuse("its pattern is no text");
    auto division = make(wholeNumber(numer), wholeNumber(denom),
                         pattern ? std::optional(*pattern->asString()) : std::nullopt);
    if (!division)
        return refuse("its divisor is below 1 or too large, or its dividend below 0 or beyond 64 bits");
    const std::optional<uint32_t> numerDot =
        dotPositionWithin(dict.find("numerDotPosition"), std::to_string(division->m_numerator).size());
    const std::optional<uint32_t> denomDot = dotPositionWithin(
        dict.find("denomDotPosition"), std::to_string(division->m_denominator->coef()).size());
    if (!numerDot || !denomDot)
        return refuse("a dot position lies outside its number");
    division->m_numeratorDotPosition = *numerDot;
    division->m_denominatorDotPosition = *denomDot;
    const core::Value* accepts = dict.find("acceptsRemainders");
    // A missing flag means remainders are not accepted.
    division->m_acceptsRemainders = accepts && accepts->boolValue();
    return division;
}

core::Value ExprLongDivision::dict() const {
    // Numerator and divisor are written as decimal text, which wholeNumber reads back for the full
    // 64-bit range. Dot positions are written as numbers, kNone as its own value.
    core::Dictionary dict{
        {"numer", std::to_string(m_numerator)},
        {"denom", std::to_string(m_denominator->coef())},
        {"numerDotPosition", m_numeratorDotPosition},
        {"denomDotPosition", m_denominatorDotPosition},
        {"acceptsRemainders", m_acceptsRemainders},
    };
    if (m_pattern)
        dict.set("pattern", *m_pattern);
    return dict;
}

void ExprLongDivision::setPattern(std::optional<std::string> pattern) {
    // An empty pattern repeats nothing; taken as a pattern, the repeating check could never end.
    m_pattern = pattern && !pattern->empty() ? std::move(pattern) : std::nullopt;
}

void ExprLongDivision::calculateSegments() {
    // Rows are dropped and rebuilt, so the segment pointers change on each call.
    m_calculatedSegments.clear();
    const int64_t divisor = m_denominator->coef();
    // Guards the loop below, which, with a divisor below 1, would never find a partial dividend
    // large enough.
    if (divisor < 1)
        return;
    const std::string digits = std::to_string(m_numerator);
    size_t next = 0;
    while (next < digits.size()) {
        // The running value is the last difference (0 for the first row) with digits brought down
        // until it reaches the divisor or the digits run out: below ten divisors, within 32 bits.
        int64_t running = m_calculatedSegments.empty() ? 0 : m_calculatedSegments.back()->difference()->coef();
        uint32_t pulled = 0;
        // Digits are brought down until the running value reaches the divisor or the digits run
        // out. For 100 ÷ 7, 0 takes "1" and "0" to make 10 (2 pulled), 10 - 7 leaves 3, and 3
        // takes the last "0" to make 30.
        while (next < digits.size() && running < divisor) {
            running = running * 10 + (digits[next++] - '0');
            ++pulled;
        }
        // The running value stays below ten divisors, at most 10 × 214748364 = 2147483640, so
        // narrowing to int32_t holds it. Each row shares the division's own divisor term.
        auto segment = ExprSegment::create(ExprSoloist::soloWithCoef(int32_t(running)), m_denominator);
        segment->calculateValues();
        segment->setDigitsPulledFromNumerator(pulled);
        m_calculatedSegments.push_back(std::move(segment));
    }
}

ExprSegmentPtr ExprLongDivision::getFirstSegment() const {
    return getSegmentAtIndex(0);
}

ExprSegmentPtr ExprLongDivision::getSegmentAtIndex(uint32_t index) const {
    // An index past the last row gives null; 100 ÷ 7 has two rows, so index 2 is null.
    return index < m_calculatedSegments.size() ? m_calculatedSegments[index] : nullptr;
}

bool ExprLongDivision::isSolvedWithAnswer(int64_t answer, bool allowRepeating) const {
    // The remainder is 0 unless one was entered, so for 100 ÷ 7 the answer 14 fails (98 ≠ 100)
    // until a remainder of 2 is set.
    if (leavesExactly(answer, m_remainder->coef()))
        return true;
    return allowRepeating && calculateRepeatingPattern(answer).has_value();
}

bool ExprLongDivision::leavesExactly(int64_t answer, int64_t leftOver) const {
    // In 128 bits, 2^62 × 4 is 2^64 rather than 0, so it cannot match a dividend of 0.
    return Wide(answer) * m_denominator->coef() + leftOver == m_numerator;
}

bool ExprLongDivision::isWholePartWithRemainder(int64_t answer) const {
    const Wide divisor = m_denominator->coef();
    // Both sides are strict, so an exact quotient fails; 14 passes for 100 ÷ 7 because 98 < 100 <
    // 105.
    return Wide(answer) * divisor < m_numerator && m_numerator < (Wide(answer) + 1) * divisor;
}

std::optional<std::string> ExprLongDivision::calculateRepeatingPattern(int64_t answer) const {
    if (m_numeratorDotPosition == kNone)
        return std::nullopt;
    std::string dividend = std::to_string(m_numerator);
    dividend.pop_back();
    // With the last digit removed, a point at or past the end leaves no places. For 100 with the
    // point at 2, the text "10" has size 2.
    if (m_numeratorDotPosition >= dividend.size())
        return std::nullopt;
    // The decimal places but the last: their trailing zeros say how many quotient digits to look at.
    const std::string places = dividend.substr(m_numeratorDotPosition);
    // When every place is 0, find_last_not_of gives npos and npos + 1 wraps to 0, so zeros is the
    // full count. With the point at 2, 100000 gives "10000" and then places "000", so zeros is 3.
    const size_t zeros = places.size() - std::min(places.size(), places.find_last_not_of('0') + 1);
    const std::string quotient = std::to_string(answer);
    if (quotient.size() < zeros || zeros < 2)
        return std::nullopt;
    const std::string last = quotient.substr(quotient.size() - zeros);
    std::string seen;
    // The first digit seen twice closes the pattern at its earlier position. The last three digits
    // of 333333 are "333", which gives "3"; 909 gives "90"; "234" repeats nothing.
    for (size_t i = 0; i < last.size(); ++i) {
        if (const size_t first = seen.find(last[i]); first != std::string::npos)
            return last.substr(first, i - first);
        seen.push_back(last[i]);
    }
    return std::nullopt;
}

bool ExprLongDivision::oneMoreDecimalPlaceFits() const {
    // numerator × 10 stays within int64_t exactly when the numerator is at most the integer
    // quotient kInt64Max / 10.
    return m_numerator <= kInt64Max / 10;
}

ExprPtr ExprLongDivision::copy() const {
    // create rebuilds the rows from the copied divisor, so the copy's rows are new segments
    // sharing the copy's divisor, and row edits are not carried over. The pattern is assigned
    // directly rather than through setPattern.
    auto copied = create(m_numerator, std::static_pointer_cast<ExprSoloist>(m_denominator->copy()));
    copied->m_numeratorDotPosition = m_numeratorDotPosition;
    copied->m_denominatorDotPosition = m_denominatorDotPosition;
    copied->m_acceptsRemainders = m_acceptsRemainders;
    copied->m_finishedSegments = m_finishedSegments;
    copied->m_remainder = std::static_pointer_cast<ExprSoloist>(m_remainder->copy());
    copied->m_decimalMode = m_decimalMode;
    copied->m_answerRepeatingStartIndex = m_answerRepeatingStartIndex;
    copied->m_answerRepeatingEndIndex = m_answerRepeatingEndIndex;
    copied->m_pattern = m_pattern;
    return copied;
}

ExprPtr ExprLongDivision::copyWithBag(TransitionRecord*) {
    // The record is ignored; this copy is the same as copy().
    return copy();
}

std::string ExprLongDivision::description() const {
    // For 7 ÷ 100 this gives "7)100"; the pattern is left out.
    return m_denominator->getSizeApproxString() + ")" + std::to_string(m_numerator);
}

std::string ExprLongDivision::getSizeApproxString() const {
    return m_denominator->getSizeApproxString() + ".|." + std::to_string(m_numerator);
}

} // namespace zm
