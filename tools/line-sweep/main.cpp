// line-sweep: random straight lines drawn by a finger across the problems the game poses on the
// screens that offer lines (elimination, equations, distribution), on the playground the harness
// shows, headless, on a phone and a tablet in turn (see LineSweep.h). Every problem is played in a
// process of its own, so that a line that crashes the game is counted and named, with the harness
// command that replays it, and the sweep goes on. A line a generator, a total, and status 1 when a
// line crashed the game or a step changed a value.

#include "platform/core/HelpOption.h"
#include "shell/generator/testing/PosedProblems.h"
#include "shell/topics/TopicIdentifiers.h"
#include "tools/line-sweep/LineSweep.h"
#include "tools/sweep-options/SweepOptions.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using zm::testing::PosedGenerator;

// Printed after any word that cannot be used, and ahead of kHelp for --help.
constexpr const char* kUsage = "usage: line-sweep [--problems N] [--lines N] [--seed S] [--shard I/N]\n";

constexpr const char* kHelp =
    "\n"
    "Draws random straight lines with a finger across the problems the game poses on the elimination,\n"
    "equations and distribution screens, headless, each problem on a phone or a tablet in turn: from a\n"
    "point a little outside the expression to one outside another of its sides, one line after the\n"
    "other while the expression still has a fraction to draw across. Every step a line takes is checked\n"
    "to keep the expression's value (an equation's solutions) at sampled points. Each problem runs in a\n"
    "process of its own: a line that crashes the game is counted, with the playground-harness command\n"
    "that replays it, and the sweep goes on.\n\n"
    "Options:\n"
    "  --problems N  problems of each generator (default 160), seeds S to S + N - 1\n"
    "  --lines N     lines at most on each problem (default 30)\n"
    "  --seed S      the first seed (default 1): the same seeds pose the same problems and draw the\n"
    "                same lines\n"
    "  --shard I/N   only the problems whose number, counted over all generators from 0, is I modulo\n"
    "                N, to share a sweep among N runs side by side\n"
    "  --help        this text\n\n"
    "Prints a line for each step that changed a value and each line that crashed the game, then one a\n"
    "generator: problems, lines drawn, steps taken, lines refused, crashes, values kept and changed;\n"
    "then the totals. Answers 1 when a line crashed the game or a step changed a value.\n";

// The defaults match those that kHelp names.
struct Options {
    size_t problems = 160;
    size_t lines = 30;
    uint64_t seed = 1;
    zm::Shard shard;
};

// Reads the options in any order. Nothing is returned on the first word that is unknown or whose
// value does not read, so "--lines x" is refused rather than ignored.
std::optional<Options> parse(const std::vector<std::string>& arguments) {
    Options options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        // The next word is taken as this one's value, or an empty string at the end of the
        // arguments. When the pair is used, both words are skipped.
        const std::string value = i + 1 < arguments.size() ? arguments[i + 1] : "";
        if ((word == "--problems" && zm::readNumber(value, options.problems)) ||
            (word == "--lines" && zm::readNumber(value, options.lines)) ||
            (word == "--seed" && zm::readNumber(value, options.seed))) {
            ++i;
        } else if (word == "--shard" && zm::readShard(value)) {
            options.shard = *zm::readShard(value);
            ++i;
        } else {
            // The value is echoed only when there is one, so a trailing "--seed" prints just the
            // word.
            std::cerr << "line-sweep: cannot use \"" << word << (value.empty() ? "" : " " + value) << "\"\n"
                      << kUsage;
            return std::nullopt;
        }
    }
    return options;
}

// The generators whose problems are posed on a screen that offers lines.
std::vector<PosedGenerator> linedGenerators() {
    std::vector<PosedGenerator> lined;
    // Keeps the posed generators in their own order, but only those of the three screens that
    // offer lines.
    std::ranges::copy_if(
        zm::testing::kPosedGenerators, std::back_inserter(lined), [](const PosedGenerator& g) {
            return g.topic == zm::AlgebraTopicElimination || g.topic == zm::AlgebraTopicEquations ||
                   g.topic == zm::AlgebraTopicDistribution;
        });
    return lined;
}

// What one problem's process said, a record a line, fields apart by tabs:
//   problem TEXT | line EXPRESSION DRAG-COMMAND | changed BEFORE-AND-AFTER |
//   tally LINES STEPS REFUSED KEPT NO-LINE HELP-MOVES
void playProblem(const PosedGenerator& generator, uint64_t seed, const ui::Device& device, size_t lines,
                 FILE* out) {
    // Flushed before any line is drawn, so a child that crashes still leaves the parent the
    // problem's text.
    const zm::ExprPtr problem = zm::testing::posedProblem(generator, seed);
    std::fprintf(out, "problem\t%s\n", problem->description().c_str());
    std::fflush(out);
    const zm::LineTally tally = zm::drawLinesAcross(
        problem, device, lines, seed, [out](const std::string& expression, const std::string& drag) {
            std::fprintf(out, "line\t%s\t%s\n", expression.c_str(), drag.c_str());
            std::fflush(out);
        });
    // The changed values and the tally are written only when play ends, so a child that crashes
    // leaves none of them.
    for (const std::string& changed : tally.valuesChanged)
        std::fprintf(out, "changed\t%s\n", changed.c_str());
    std::fprintf(out, "tally\t%zu\t%zu\t%zu\t%zu\t%zu\t%zu\n", tally.lines, tally.steps, tally.refused,
                 tally.valuesKept, tally.noLine, tally.helpMoves);
    std::fflush(out);
}

// Splits at each tab and keeps empty fields between two tabs: "line\tE\tD" gives three fields.
std::vector<std::string> fields(const std::string& record) {
    std::vector<std::string> split;
    std::istringstream in(record);
    for (std::string field; std::getline(in, field, '\t');)
        split.push_back(field);
    return split;
}

// How one problem went, read back from its process.
struct Played {
    zm::LineTally tally;
    std::string problem;
    // The last line heard and the expression it was drawn on. If the child crashed, these are what
    // was being drawn.
    std::optional<std::string> lastLine, lastExpression;
    // How the process ended when it did not end well: "signal 11", "status 3".
    std::optional<std::string> crash;
};

// Plays one problem in a child process and reads what it said.
Played playApart(const PosedGenerator& generator, uint64_t seed, const ui::Device& device, size_t lines) {
    Played played;
    int channel[2];
    // A failing pipe or fork ends the whole sweep with status 2. A crashing child, by contrast, is
    // only counted.
    if (pipe(channel) != 0) {
        std::perror("line-sweep: pipe");
        std::exit(2);
    }
    // Every stream is flushed before forking, so output buffered here is not written a second time
    // by the child.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        std::perror("line-sweep: fork");
        std::exit(2);
    }
    // The child closes its stream before _Exit, since _Exit flushes no stream and runs no
    // handlers. A crash ends the child before that point.
    if (child == 0) {
        close(channel[0]);
        FILE* out = fdopen(channel[1], "w");
        playProblem(generator, seed, device, lines, out);
        std::fclose(out);
        std::_Exit(0);
    }
    // The parent closes its copy of the write end, so getline meets end of file once the child's
    // end closes, whether the child exits or crashes.
    close(channel[1]);
    FILE* in = fdopen(channel[0], "r");
    char* buffer = nullptr;
    size_t capacity = 0;
    // Each record playProblem writes ends in a newline, which length - 1 drops. A record whose
    // kind and field count do not match is skipped.
    for (ssize_t length; (length = getline(&buffer, &capacity, in)) > 0;) {
        const std::vector<std::string> record = fields(std::string(buffer, size_t(length) - 1));
        if (record.empty())
            continue;
        if (record[0] == "problem" && record.size() == 2) {
            played.problem = record[1];
        } else if (record[0] == "line" && record.size() == 3) {
            played.lastExpression = record[1];
            played.lastLine = record[2];
        } else if (record[0] == "changed" && record.size() == 2) {
            played.tally.valuesChanged.push_back(record[1]);
        } else if (record[0] == "tally" && record.size() == 7) {
            // The six counts come in the order playProblem writes them, and readNumber fills each
            // one in place.
            size_t* counts[] = {&played.tally.lines,      &played.tally.steps,  &played.tally.refused,
                                &played.tally.valuesKept, &played.tally.noLine, &played.tally.helpMoves};
            for (size_t i = 0; i < std::size(counts); ++i)
                zm::readNumber(record[i + 1], *counts[i]);
        }
    }
    std::free(buffer);
    std::fclose(in);
    int status = 0;
    // Waits only once the pipe has reached end of file. A death by signal is named by its number,
    // as "signal 11", and a nonzero exit by its status. A clean exit leaves crash empty.
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status))
        played.crash = "signal " + std::to_string(WTERMSIG(status));
    else if (WEXITSTATUS(status) != 0)
        played.crash = "status " + std::to_string(WEXITSTATUS(status));
    return played;
}

std::string deviceName(const ui::Device& device) {
    return device.isTablet() ? "tablet" : "phone";
}

// "Elimination master" of "AlgebraTopicElimination" and "AlgebraDifficultyMaster".
std::string screenName(const PosedGenerator& generator) {
    // Drops the prefix by its length alone without checking the name: "AlgebraTopicElimination"
    // gives "Elimination".
    auto plain = [](std::string_view name, std::string_view prefix) {
        return std::string(name.substr(prefix.size()));
    };
    std::string difficulty = plain(generator.difficulty, "AlgebraDifficulty");
    // Lowers the difficulty's first letter, giving "Elimination master".
    difficulty[0] = char(std::tolower(difficulty[0]));
    return plain(generator.topic, "AlgebraTopic") + " " + difficulty;
}

// Counts either for one generator or for all of them. lines sums the children's LineTally through
// its operator+=, valuesChanged included.
struct Tally {
    size_t problems = 0, crashes = 0;
    zm::LineTally lines;

    void add(const Tally& other) {
        problems += other.problems;
        crashes += other.crashes;
        lines += other.lines;
    }
    // The count of presses that took a term is printed only when it is nonzero.
    void print(const std::string& name) const {
        std::cout << name << ": " << problems << " problems, " << lines.lines << " lines drawn, "
                  << lines.steps << " steps taken, " << lines.refused << " lines refused, " << crashes
                  << " crashes, " << lines.valuesKept << " values kept, " << lines.valuesChanged.size()
                  << " changed; " << lines.helpMoves << " moves of the help between lines"
                  << (lines.noLine ? ", " + std::to_string(lines.noLine) + " presses that took a term" : "")
                  << std::endl;
    }
};

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (core::asksForHelp(arguments)) {
        std::cout << kUsage << kHelp;
        return 0;
    }
    const std::optional<Options> options = parse(arguments);
    if (!options)
        return 2;
    Tally total;
    size_t number = 0;
    for (const PosedGenerator& generator : linedGenerators()) {
        Tally tally;
        // For each generator the seeds run from seed to seed + problems - 1. number counts
        // problems across all generators, and the shard picks from that count. With the defaults,
        // the second generator's first problem is number 160.
        for (uint64_t seed = options->seed; seed < options->seed + options->problems; ++seed) {
            if (!options->shard.takes(number++))
                continue;
            // Odd seeds play on a phone and even seeds on a tablet, so a seed also fixes its
            // device.
            const ui::Device device{seed % 2 ? ui::Idiom::Phone : ui::Idiom::Tablet, 1};
            const Played played = playApart(generator, seed, device, options->lines);
            ++tally.problems;
            tally.lines += played.tally;
            for (const std::string& changed : played.tally.valuesChanged)
                std::cout << generator.name << " seed " << seed << " (" << deviceName(device)
                          << "): a value changed: " << changed << std::endl;
            // The harness command is printed only when a line was heard. A crash before any line
            // names only the problem.
            if (played.crash) {
                ++tally.crashes;
                std::cout << generator.name << " seed " << seed << " (" << deviceName(device)
                          << "): the game crashed (" << *played.crash << ") on " << played.problem;
                if (played.lastLine)
                    std::cout << ", drawing '" << *played.lastLine << "' on '" << *played.lastExpression
                              << "': playground-harness --device " << deviceName(device)
                              << " --headless --out OUT --script SCRIPT '" << *played.lastExpression
                              << "' with SCRIPT holding that line";
                std::cout << std::endl;
            }
        }
        tally.print(std::string(generator.name) + " (" + screenName(generator) + ")");
        total.add(tally);
    }
    total.print("all");
    // Returns 1 on any crash or changed value across all generators, and 0 otherwise. Unusable
    // options have already returned 2.
    return total.crashes == 0 && total.lines.valuesChanged.empty() ? 0 : 1;
}
