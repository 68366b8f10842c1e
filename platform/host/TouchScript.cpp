/*
 * Turns the text of a touch script into commands, one for each line that has words, and reads such
 * a script from a file. parseTouchScript walks the text line by line: it cuts off a comment,
 * splits the rest into words, checks the verb's arguments and parses each target with target,
 * which uses number for every numeric field. The first bad line ends parsing with an error that
 * begins with that line's number. readTouchScript reads the file within kMostTouchScriptBytes and
 * puts the file's path in front of a parse error.
 */
#include "platform/host/TouchScript.h"

#include "platform/core/Files.h"
#include "platform/core/QuotedText.h"

#include <charconv>

namespace host {

namespace {

// Every parse error has the domain TouchScript and code 1; only the message differs, always
// starting "line N: ".
core::Error scriptError(int line, const std::string& message) {
    return {"TouchScript", 1, "line " + std::to_string(line) + ": " + message, {}};
}

// This succeeds only when the whole text is one number: "12" gives 12, while "12x", "" and "+3"
// give nothing, because from_chars takes no leading plus.
template <class Number> std::optional<Number> number(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// A word starting with '@' names text on screen: "@x#2" gives text x and occurrence 2, and "@#2",
// where the '#' follows the '@' directly, gives text "#2" and occurrence 1. Any other word must be
// two numbers around its first comma: "100.5,200" gives the point (100.5, 200), while "1,2,3"
// fails because "2,3" is not one whole number.
std::optional<ScriptTarget> target(std::string_view word) {
    if (word.starts_with('@')) {
        ScriptTarget found;
        std::string_view text = word.substr(1);
        if (const size_t mark = text.rfind('#'); mark != std::string_view::npos && mark > 0) {
            const std::optional<int> occurrence = number<int>(text.substr(mark + 1));
            // A suffix below 1 or not a whole number rejects the word, so "@x#0" and "@x#a" are
            // errors rather than text.
            if (!occurrence || *occurrence < 1)
                return std::nullopt;
            found.occurrence = *occurrence;
            text = text.substr(0, mark);
        }
        if (text.empty())
            return std::nullopt;
        found.text = text;
        return found;
    }
    const size_t comma = word.find(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    const std::optional<float> x = number<float>(word.substr(0, comma));
    const std::optional<float> y = number<float>(word.substr(comma + 1));
    if (!x || !y)
        return std::nullopt;
    return ScriptTarget{core::Point{*x, *y}, {}, 1};
}

// The words of a line, as the C locale's white space parts them.
std::vector<std::string_view> wordsOf(std::string_view line) {
    constexpr std::string_view kSpace = " \t\n\v\f\r";
    std::vector<std::string_view> words;
    for (size_t start = line.find_first_not_of(kSpace); start != std::string_view::npos;) {
        // For the last word, find_first_of gives npos, and min turns that into the line's end.
        const size_t end = std::min(line.find_first_of(kSpace, start), line.size());
        words.push_back(line.substr(start, end - start));
        start = line.find_first_not_of(kSpace, end);
    }
    return words;
}

} // namespace

const char* const kTouchScriptHelp =
    "Touch scripts (--script FILE): one command a line; \"#\" at the start of a word begins a comment.\n"
    "  tap TARGET             a finger down and up at TARGET, then a second of game time to settle\n"
    "  drag TARGET TARGET... [MOVES]\n"
    "                         down at the first target, through each of the others in turn (MOVES moves a\n"
    "                         frame apart from one to the next, 30 when not given), up at the last, then a\n"
    "                         second to settle\n"
    "  down TARGET            a finger down, and nothing else\n"
    "  move TARGET            the finger moves there, a frame after the last event\n"
    "  up TARGET              the finger lifts there (with down, move, wait and shot, the frames of a\n"
    "                         gesture can be looked at one by one)\n"
    "  wait SECONDS           game time passes (0 to 3600)\n"
    "  shot [NAME]            a picture now\n"
    "A TARGET is X,Y (points from the window's top-left corner) or @TEXT, the middle of what reads TEXT\n"
    "on screen; @TEXT#N is the N-th of them. Pictures go to the --out folder: 00-start.png before the\n"
    "first command, then NN-VERB.png after each command (NN-NAME.png for a named shot), numbered from 01.\n"
    "Each command is logged on standard output as it is played.\n";

core::Result<std::vector<ScriptCommand>> parseTouchScript(std::string_view text) {
    std::vector<ScriptCommand> commands;
    int number = 0;
    // Lines count from 1, blank and comment lines included, so errors name the line as a person
    // counts it. Text that ends in a newline yields no extra line, since start then equals the
    // size.
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        // A comment starts with a "#" at the start of a word ("@x#2" is a target).
        for (size_t mark = line.find('#'); mark != std::string_view::npos; mark = line.find('#', mark + 1)) {
            // Only a '#' at the line's start or after a space or a tab begins a comment.
            if (mark == 0 || line[mark - 1] == ' ' || line[mark - 1] == '\t') {
                line = line.substr(0, mark);
                break;
            }
        }
        const std::vector<std::string_view> parts = wordsOf(line);
        if (parts.empty())
            continue;

        // A drag has 30 moves for each stretch unless told otherwise; source keeps the line with
        // its comment already cut off.
        ScriptCommand command{ScriptVerb::Tap, {}, 0, 30, {}, number, std::string(line)};
        const std::string_view verb = parts[0];
        size_t targets = 0;
        if (verb == "tap" || verb == "down" || verb == "move" || verb == "up") {
            command.verb = verb == "tap"    ? ScriptVerb::Tap
                           : verb == "down" ? ScriptVerb::Down
                           : verb == "move" ? ScriptVerb::Move
                                            : ScriptVerb::Up;
            targets = 1;
            // The verb takes exactly one target: "tap" and "tap @+ @-" are both errors.
            if (parts.size() != 2)
                return scriptError(number, std::string(verb) + " takes one target");
        } else if (verb == "drag") {
            command.verb = ScriptVerb::Drag;
            // The last word is the number of moves of each stretch when it is no target.
            size_t words = parts.size();
            // A count needs at least four words, so "drag @a @b 12" has 12 moves for each stretch,
            // while in "drag @a 12" the 12 is read as a target and fails. A last word that parses
            // as a target, such as "1,2", is always a target.
            if (words >= 4 && !target(parts.back())) {
                const std::optional<int> steps = host::number<int>(parts.back());
                if (!steps || *steps < 1 || *steps > 10000)
                    return scriptError(number, core::quotedText(parts.back()) + " is no number of moves (1 to 10000)");
                command.steps = *steps;
                --words;
            }
            // This counts the words after the verb, leaving out the count: "drag @a 1,2 @b#2" has
            // three.
            targets = words - 1;
            if (targets < 2)
                return scriptError(number, "drag takes two or more targets and, maybe, a number of moves");
        } else if (verb == "wait") {
            command.verb = ScriptVerb::Wait;
            const std::optional<double> seconds =
                parts.size() == 2 ? host::number<double>(parts[1]) : std::nullopt;
            // Exactly one argument from 0 to 3600 inclusive: "wait", "wait -1" and "wait soon" all
            // fail.
            if (!seconds || *seconds < 0 || *seconds > 3600)
                return scriptError(number, "wait takes a number of seconds (0 to 3600)");
            command.seconds = *seconds;
        } else if (verb == "shot") {
            command.verb = ScriptVerb::Shot;
            if (parts.size() > 2)
                return scriptError(number, "shot takes at most a name");
            command.name = parts.size() == 2 ? parts[1] : "shot";
            // The name becomes part of a picture's file name, so a slash, a backslash or a leading
            // dot, as in "../up", is refused.
            if (command.name.find_first_of("/\\") != std::string::npos || command.name.starts_with('.'))
                return scriptError(number, "a shot's name is a plain file name");
        } else {
            return scriptError(number, "unknown command " + core::quotedText(verb));
        }
        // Targets are parts 1 to targets; for wait and shot, targets is 0, so none are added.
        for (size_t i = 1; i <= targets; ++i) {
            std::optional<ScriptTarget> parsed = target(parts[i]);
            if (!parsed)
                return scriptError(number, core::quotedText(parts[i]) + " is no target (X,Y or @TEXT or @TEXT#N)");
            command.targets.push_back(std::move(*parsed));
        }
        commands.push_back(std::move(command));
    }
    return commands;
}

core::Result<std::vector<ScriptCommand>> readTouchScript(const std::filesystem::path& file) {
    const core::Result<std::string> text = core::readRegularFile(file, kMostTouchScriptBytes);
    if (!text)
        return text.error();
    auto parsed = parseTouchScript(*text);
    if (!parsed)
        return core::Error{parsed.error().domain, parsed.error().code,
                           core::pathText(file.string()) + ": " + parsed.error().description, {}};
    return parsed;
}

} // namespace host
