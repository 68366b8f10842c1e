// long-division-sweep: long divisions of every kind, made from a seed, each worked from its start to
// its end by the moves its demonstration shows (as `playground-harness --headless --demo` works one,
// without pictures), on a phone and a tablet in turn; what each screen shows at the end is checked
// against exact arithmetic (see ScreenReading.h). A line for each division that disagrees, a line a
// kind, and status 1 when any disagreed.

#include "platform/core/HelpOption.h"
#include "platform/host/HeadlessHost.h"
#include "tools/long-division-sweep/ScreenReading.h"
#include "tools/long-division-sweep/SweepCases.h"
#include "tools/playground-harness/LongDivisionDemo.h"
#include "tools/playground-harness/LongDivisionStage.h"
#include "tools/playground-harness/LongDivisionText.h"
#include "tools/sweep-options/SweepOptions.h"

#include <algorithm>
#include <ctime>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

// Printed alone on standard error after a refused argument, and followed by kHelp for --help.
constexpr const char* kUsage =
    "usage: long-division-sweep [--count N] [--seed S] [--kind KIND] [--shard I/N]\n";

constexpr const char* kHelp =
    "\n"
    "Works long divisions to their end by the moves their demonstration shows, headless, each on a\n"
    "phone or a tablet in turn, and checks what the screen shows at the end against exact arithmetic:\n"
    "solved, the divisor made whole, the dividend's value kept, a quotient digit over each dividend\n"
    "digit with the point over the dividend's, and quotient x divisor + remainder = dividend (or the\n"
    "digits under the repeating bar repeating for ever).\n\n"
    "Options:\n"
    "  --count N     divisions of each kind (default 300); the reported ones are a fixed list\n"
    "  --seed S      the seed they are made from (default 1): the same seed makes the same divisions\n"
    "  --kind KIND   one kind only: exact, places, repeating, remainders, long, largest, pointed,\n"
    "                zero-places or reported (default: every kind)\n"
    "  --shard I/N   only the divisions whose number, counted over all kinds from 0, is I modulo N, to\n"
    "                share a sweep among N runs side by side\n"
    "  --help        this text\n\n"
    "Prints a line for each division that disagrees or cannot be worked, then one a kind: divisions,\n"
    "solved, agreeing, and the slowest with its processor seconds. Answers 1 when any disagreed.\n";

// The defaults are those the help text gives. An empty kind means every kind is swept, and the
// shard is whatever zm::Shard holds when default-constructed.
struct Options {
    size_t count = 300;
    uint64_t seed = 1;
    std::optional<std::string> kind;
    zm::Shard shard;
};

// Each option takes the word after it only when that word reads as its value. "--count x" fails
// because readNumber refuses "x", and so does "--kind square" because the kind is not one
// sweepKinds lists. A bare word fails too. The failure names the pair, prints the usage, and gives
// nullopt, which main turns into status 2. A repeated option overwrites the earlier one.
std::optional<Options> parse(const std::vector<std::string>& arguments) {
    Options options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        // Empty when the option is the last word, so "--seed" alone reads an empty value, and the
        // message then quotes only the option.
        const std::string value = i + 1 < arguments.size() ? arguments[i + 1] : "";
        if (word == "--count" && zm::readNumber(value, options.count)) {
            ++i;
        } else if (word == "--seed" && zm::readNumber(value, options.seed)) {
            ++i;
        } else if (word == "--kind" && std::ranges::find(zm::sweepKinds(), value) != zm::sweepKinds().end()) {
            options.kind = value;
            ++i;
        } else if (word == "--shard" && zm::readShard(value)) {
            options.shard = *zm::readShard(value);
            ++i;
        } else {
            std::cerr << "long-division-sweep: cannot use \"" << word << (value.empty() ? "" : " " + value)
                      << "\"\n"
                      << kUsage;
            return std::nullopt;
        }
    }
    return options;
}

// For example "3)10 3" worked with remainders on a phone is named "3)10 3 --remainders (phone)",
// as it is printed on a disagreement and as the slowest of a kind.
std::string named(const zm::SweepCase& sweepCase) {
    return sweepCase.text + (sweepCase.remainders ? " --remainders" : "") +
           (sweepCase.phone ? " (phone)" : " (tablet)");
}

// How one division ended: whether it was solved, and what its screen got wrong (or why it could not
// be worked to its end).
struct Outcome {
    bool solved = false;
    std::optional<std::string> problem;
};

// The remainder setting is made on the division before the stage is built from it. The stage is
// then worked by demonstration on a headless host of the chosen idiom. When the working stops
// early, what the stage had solved by then is still reported with the reason. Only a division
// worked to its end has its screen read and compared.
Outcome sweep(const zm::SweepCase& sweepCase) {
    auto division = zm::readLongDivisionArgument(sweepCase.text);
    if (!division)
        return {false, "not a division: " + division.error().description};
    (*division)->setAcceptsRemainders(sweepCase.remainders);
    host::HeadlessHost host(ui::Device{sweepCase.phone ? ui::Idiom::Phone : ui::Idiom::Tablet, 1});
    // A stream with no buffer has badbit set, so everything the stage and the demonstration write
    // to it is dropped.
    std::ostream unheard(nullptr);
    const auto stage = zm::LongDivisionStage::create(host.application(), *division, true, unheard);
    if (!stage)
        return {false, stage.error().description};
    const auto worked = zm::workByDemonstration(host, **stage, std::nullopt, unheard);
    if (!worked)
        return {(*stage)->solved(), worked.error().description};
    return {(*stage)->solved(), zm::disagreement(sweepCase, zm::readScreen(**stage))};
}

// Counts for one kind, printed after its last division; `slowest` stays empty and `slowestSeconds`
// 0 when the shard takes none of the kind's divisions.
struct Tally {
    size_t divisions = 0, solved = 0, agreeing = 0;
    double slowestSeconds = 0;
    std::string slowest;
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
    // `number` counts every case of every kind, skipped ones included. This is why the cases of a
    // kind left out by --kind are still made: a division keeps the same number, and so the same
    // shard, whether or not --kind is given.
    size_t number = 0;
    bool allAgree = true;
    for (const std::string& kind : zm::sweepKinds()) {
        const std::vector<zm::SweepCase> cases = zm::sweepCases(kind, options->count, options->seed);
        if (options->kind && kind != *options->kind) {
            number += cases.size();
            continue;
        }
        Tally tally;
        for (const zm::SweepCase& sweepCase : cases) {
            // The number advances before the shard test, so the cases this run does not take still
            // use up their numbers.
            if (!options->shard.takes(number++))
                continue;
            // Processor time, not wall time, so a sweep slowed by other runs sharing the machine
            // reports about the same seconds.
            const std::clock_t start = std::clock();
            const Outcome outcome = sweep(sweepCase);
            const double seconds = double(std::clock() - start) / CLOCKS_PER_SEC;
            ++tally.divisions;
            tally.solved += outcome.solved;
            tally.agreeing += !outcome.problem;
            // Strictly greater, so of two equally slow divisions the first one keeps the place.
            if (seconds > tally.slowestSeconds) {
                tally.slowestSeconds = seconds;
                tally.slowest = named(sweepCase);
            }
            if (outcome.problem) {
                allAgree = false;
                std::cout << kind << ": " << named(sweepCase) << ": " << *outcome.problem << std::endl;
            }
        }
        std::cout << kind << ": " << tally.divisions << " divisions, " << tally.solved << " solved, "
                  << tally.agreeing << " agreeing; slowest " << tally.slowest << ", " << tally.slowestSeconds
                  << " s" << std::endl;
    }
    // 0 when every worked division agreed, 1 otherwise; bad arguments have already returned 2.
    return allAgree ? 0 : 1;
}
