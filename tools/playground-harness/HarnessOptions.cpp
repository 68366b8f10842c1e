/*
 * Turns the harness's command-line words into HarnessOptions and supplies its usage and help text.
 * parse first lets the shared HarnessRunOptions parser read its options, handing it the four
 * harness-only flags to pass back, then reads those flags and the leftover words itself. A
 * successful result holds either a long division or exactly one expression, never both. help
 * extends usage with the shared option and touch-script help.
 */
#include "tools/playground-harness/HarnessOptions.h"

#include "longdivision/model/ExprLongDivision.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace zm {

namespace {

// All argument errors share the "Harness" source and the number 4; only the message differs.
core::Error usageError(std::string message) {
    return {"Harness", 4, std::move(message), {}};
}

} // namespace

const char* HarnessOptions::usage() {
    return "usage: playground-harness [--device phone|tablet] [--scale 1|2] "
           "[--headless --out DIR [--script FILE]] EXPRESSION\n"
           "       playground-harness [...] --long-division 'D)N[ PATTERN]' [--remainders] [--demo] [--worked N]";
}

// The divisor and dividend limits in the text come from ExprLongDivision::kLargestDivisor and the
// int64_t maximum, so the help follows those constants.
std::string HarnessOptions::help() {
    return std::string(usage()) +
           "\n\n"
           "Plays one expression (\"2x + 3 = 7\", \"x^2 * x^3\"), or a long division, in a window with the mouse\n"
           "as one finger, or headless with a touch script and a picture after every command.\n\n"
           "Options:\n" +
           host::HarnessRunOptions::help +
           "  --long-division 'D)N[ PATTERN]'\n"
           "                         a long division instead of an expression: divisor D (up to " +
           std::to_string(ExprLongDivision::kLargestDivisor) +
           "),\n"
           "                         dividend N (up to " +
           std::to_string(std::numeric_limits<int64_t>::max()) +
           "), either with a decimal point\n"
           "                         (\"12.5)7.5\"); the repeating digits of the quotient after a blank (\"3)10 3\")\n"
           "  --remainders           a remainder beside the \"r\" ends the division\n"
           "  --demo                 the division's demonstration acts out the next move; headless without a\n"
           "                         script, the division is worked to its end that way, a picture a move\n"
           "  --worked N             the first N rows of the division shown already worked (at most as many\n"
           "                         rows as the division has)\n\n" +
           host::kTouchScriptHelp +
           "Targets in this harness: @TEXT is a label of the expression in reading order (\"@+\" the first plus\n"
           "sign, \"@x#2\" the second x); in a long division, @divisor, @dividend#K and @quotient#K (digit K),\n"
           "@working (the last row's number), @before, @cover#K, @drop and @slot (where a dragged number is let\n"
           "go: left of the working digits, over digits 1 to K, beside the last row, beside the \"r\"),\n"
           "@slider#V (the slider at V per cent), and the choosers' buttons by their titles (\"@+\", \"@-\", \"@✓\").\n"
           "A label of the expression is a sign, a letter or a number's figures: a term's coefficient, letter and\n"
           "exponent are labels of their own (in 9y^2 \"@9\", \"@y\" and \"@2\"; \"@9y\" finds none), and so are\n"
           "the 6s and 8s that stand together in a number, set a little lower (168: \"@1\", \"@68\"); a target\n"
           "that finds none says which labels there are.\n"
           "Examples are in tools/playground-harness/testdata/.\n";
}

core::Result<HarnessOptions> HarnessOptions::parse(std::span<const std::string> arguments) {
    // These flags go to the shared parser so they come back among the leftover words for the loop
    // below; a new harness-only flag needs an entry here and a branch there.
    static constexpr std::array<std::string_view, 4> kOwn{"--long-division", "--remainders", "--demo", "--worked"};
    HarnessOptions options;
    // The qualified call fills the shared run fields of options and returns every word it did not
    // take.
    const core::Result<std::vector<std::string>> rest = options.HarnessRunOptions::parse(arguments, kOwn);
    if (!rest)
        return rest.error();
    std::vector<std::string> words;
    bool worked = false;
    for (size_t i = 0; i < rest->size(); ++i) {
        const std::string& word = (*rest)[i];
        if (word == "--long-division") {
            // As the last word the flag is an error; otherwise the next word is taken whatever it
            // is, so "--long-division --demo" makes "--demo" the division.
            if (i + 1 >= rest->size())
                return usageError("--long-division takes a division, as 'D)N[ PATTERN]'");
            options.longDivision = (*rest)[++i];
        } else if (word == "--remainders") {
            options.remainders = true;
        } else if (word == "--demo") {
            options.demo = true;
        } else if (word == "--worked") {
            // A missing value becomes an empty string so that it falls into the same error below.
            const std::string rows = i + 1 < rest->size() ? (*rest)[++i] : "";
            uint32_t count = 0;
            const auto [end, error] = std::from_chars(rows.data(), rows.data() + rows.size(), count);
            // "12" passes; "12x" stops early, "-1" fails to parse, and "1001" or a value past
            // uint32_t exceeds the cap of 1000.
            if (rows.empty() || error != std::errc() || end != rows.data() + rows.size() || count > 1000)
                return usageError("--worked takes a number of rows (0 to 1000)");
            options.worked = count;
            // Tracked separately because "--worked 0" is valid and leaves options.worked equal to
            // its default.
            worked = true;
        } else {
            words.push_back(word);
        }
    }
    // Checked after the loop, so the flags may appear in any order relative to --long-division.
    if (!options.longDivision && (options.remainders || options.demo || worked))
        return usageError("--remainders, --demo and --worked go with --long-division");
    if (options.longDivision) {
        if (!words.empty())
            return usageError("a long division or an expression, not both");
        // With a division the expression stays unset.
        return options;
    }
    if (words.empty())
        return usageError("no expression");
    // The shell splits an unquoted "2x + 3 = 7" into several words, which lands here.
    if (words.size() > 1)
        return usageError("one expression only (quote it when it has spaces)");
    options.expression = words.front();
    return options;
}

} // namespace zm
