// links: shell_testing
// The help of every topic played, move after move, on a thousand problems of each generator the game
// poses (the master exponents problems, worked on their own screen, aside), each problem with the
// player its topic and difficulty name. One benchmark per generator, run once; its counters: the
// problems, how many reached the goal, how many came back to an expression shown before, the worst
// ratio of the moves played to the steps of the shortest solution the search finds (the label names
// that problem), and the most processor time a player took to choose a move, in milliseconds (the
// label names that problem too). ZEMBRIX_HELP_SEEDS sets the seeds per generator.

#include "shell/generator/testing/PosedProblems.h"
#include "shell/testing/HelpPlay.h"

#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>

namespace {

using namespace zm;
using namespace zm::testing;

// The unhurried search's bound for a problem's shortest solution: several seconds on the longest.
constexpr size_t kThoroughExpansions = 50000;

uint64_t seeds() {
    const char* text = std::getenv("ZEMBRIX_HELP_SEEDS");
    return text ? std::strtoull(text, nullptr, 10) : 1000;
}

void BM_HelpSweep(benchmark::State& state, const PosedGenerator& generator) {
    HelpSweep sweep;
    for (auto _ : state)
        sweep = sweepHelp(generator, seeds(), kThoroughExpansions);
    state.counters["problems"] = sweep.problems;
    state.counters["reachedGoal"] = sweep.reachedGoal;
    state.counters["repeated"] = sweep.repeated;
    state.counters["worstRatio"] = sweep.worstRatio;
    state.counters["slowestMoveMs"] = sweep.slowestChoice * 1000;
    state.SetLabel(std::string(generator.topic.substr(std::string_view("AlgebraTopic").size())) + " " +
                   std::string(generator.difficulty.substr(std::string_view("AlgebraDifficulty").size())) +
                   ", worst: " + sweep.worstProblem + ", slowest: " + sweep.slowestProblem +
                   (sweep.fault.empty() ? "" : ", fault: " + sweep.fault));
}

const bool registered = [] {
    for (const PosedGenerator& generator : kPosedGenerators) {
        benchmark::RegisterBenchmark((std::string("BM_HelpSweep/") + generator.name).c_str(), BM_HelpSweep,
                                     generator)
            ->Iterations(1)
            ->Unit(benchmark::kSecond);
    }
    return true;
}();

} // namespace
