// links: model shell
// The next-step search on what the game poses. A sweep: the seeds of every generator whose problems
// are simplified by the model's steps (the factors problems, split rather than searched, and the
// master exponents problems, worked in their own playground, aside), each searched up to a ceiling far
// beyond the search's bound. Its counters, per generator: the problems, how many the search answers
// within its bound, how many only beyond it (within the ceiling), how many it leaves unanswered (its
// waiting nodes ran out, or the ceiling was reached), the most expansions an answer within the bound
// took, and the most processor time one took. Then the next step of the problem that needed the most
// expansions within the bound, of sums of 6 to 10 terms whose like terms lie apart, and of an equation
// that no step solves (x = x + 1), which takes the search to its bound.
// ZEMBRIX_SOLVER_SEEDS sets the seeds per generator (1000), ZEMBRIX_SOLVER_CEILING the ceiling (four
// times the bound).

#include "model/ExprEquation.h"
#include "model/ExprSoloist.h"
#include "model/ExprSum.h"
#include "model/solver/SolverNode.h"
#include "shell/generator/testing/PosedProblems.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <time.h>

namespace {

using namespace zm;

uint64_t fromEnvironment(const char* name, uint64_t fallback) {
    const char* text = std::getenv(name);
    return text ? std::strtoull(text, nullptr, 10) : fallback;
}

uint64_t seeds() {
    return fromEnvironment("ZEMBRIX_SOLVER_SEEDS", 1000);
}

size_t ceiling() {
    return fromEnvironment("ZEMBRIX_SOLVER_CEILING", 4 * SolverNode::kMaxExpansions);
}

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

struct Search {
    bool found = false;
    size_t expansions = 0;
    double seconds = 0;
};

// The search of `findNextStepForExpr`, allowed up to `limit` expansions.
Search search(const ExprPtr& problem, size_t limit) {
    const double started = threadSeconds();
    SolverSearch running(problem);
    SolverSearch::Outcome outcome = SolverSearch::Outcome::Expanded;
    while (outcome == SolverSearch::Outcome::Expanded && running.expansions() < limit)
        outcome = running.expandNext();
    return {outcome == SolverSearch::Outcome::Found, running.expansions(), threadSeconds() - started};
}

struct Sweep {
    int problems = 0;
    int withinBound = 0;
    int beyondBound = 0;
    int unanswered = 0;
    size_t mostExpansions = 0;
    double slowest = 0;
    ExprPtr hardest;
    std::string firstBeyond;
    std::string firstUnanswered;
};

Sweep sweep(const zm::testing::PosedGenerator& generator) {
    Sweep sweep;
    for (uint64_t seed = 1; seed <= seeds(); ++seed) {
        const ExprPtr problem = zm::testing::posedProblem(generator, seed);
        const Search result = search(problem, ceiling());
        ++sweep.problems;
        if (!result.found) {
            ++sweep.unanswered;
            if (sweep.firstUnanswered.empty())
                sweep.firstUnanswered = problem->description();
            continue;
        }
        if (result.expansions > SolverNode::kMaxExpansions) {
            ++sweep.beyondBound;
            if (sweep.firstBeyond.empty())
                sweep.firstBeyond = problem->description();
            continue;
        }
        ++sweep.withinBound;
        sweep.slowest = std::max(sweep.slowest, result.seconds);
        if (result.expansions > sweep.mostExpansions) {
            sweep.mostExpansions = result.expansions;
            sweep.hardest = problem;
        }
    }
    return sweep;
}

// The hardest problem answered within the bound, over every generator swept so far.
ExprPtr& hardestPosed() {
    static ExprPtr hardest;
    return hardest;
}
size_t& hardestExpansions() {
    static size_t expansions = 0;
    return expansions;
}

void BM_PosedProblemsSweep(benchmark::State& state, const zm::testing::PosedGenerator& generator) {
    Sweep result;
    for (auto _ : state)
        result = sweep(generator);
    state.counters["problems"] = result.problems;
    state.counters["withinBound"] = result.withinBound;
    state.counters["beyondBound"] = result.beyondBound;
    state.counters["unanswered"] = result.unanswered;
    state.counters["mostExpansions"] = static_cast<double>(result.mostExpansions);
    state.counters["slowestMs"] = result.slowest * 1000;
    state.SetLabel((result.firstBeyond.empty() ? "" : "beyond: " + result.firstBeyond + " ") +
                   (result.firstUnanswered.empty() ? "" : "unanswered: " + result.firstUnanswered));
    if (result.hardest && result.mostExpansions > hardestExpansions()) {
        hardestExpansions() = result.mostExpansions;
        hardestPosed() = result.hardest;
    }
}

void BM_HardestPosedNextStep(benchmark::State& state) {
    const ExprPtr& problem = hardestPosed();
    if (!problem) {
        state.SkipWithError("the sweep found no problem");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(SolverNode::findNextStepForExpr(problem));
    state.counters["expansions"] = static_cast<double>(hardestExpansions());
    state.SetLabel(problem->description());
}

// Terms in x, a number and terms in y in turn, so that no two like terms are neighbours.
ExprPtr mixedSum(int terms) {
    std::vector<ExprPtr> members;
    for (int i = 0; i < terms; ++i) {
        const int32_t coef = 2 + i;
        switch (i % 3) {
        case 0:
            members.push_back(ExprSoloist::soloWithCoef(coef, "x"));
            break;
        case 1:
            members.push_back(ExprSoloist::soloWithCoef(coef));
            break;
        default:
            members.push_back(ExprSoloist::soloWithCoef(coef, "y"));
            break;
        }
    }
    return ExprSum::sumWithArray(members);
}

void BM_MixedSumNextStep(benchmark::State& state) {
    const ExprPtr problem = mixedSum(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(SolverNode::findNextStepForExpr(problem));
    const Search result = search(problem, SolverNode::kMaxExpansions);
    state.counters["answered"] = result.found ? 1 : 0;
    state.counters["expansions"] = static_cast<double>(result.expansions);
    state.SetLabel(problem->description());
}

void BM_UnsolvableNextStep(benchmark::State& state) {
    const ExprPtr problem = ExprEquation::equationWithLeft(
        ExprSoloist::soloWithCoef(1, "x"),
        ExprSum::sumWithArray({ExprSoloist::soloWithCoef(1, "x"), ExprSoloist::soloWithCoef(1)}));
    bool answered = false;
    for (auto _ : state)
        answered = SolverNode::findNextStepForExpr(problem) != nullptr;
    state.counters["answered"] = answered ? 1 : 0;
    state.SetLabel(problem->description());
}

const bool registered = [] {
    for (const zm::testing::PosedGenerator& generator : zm::testing::kPosedGenerators) {
        if (generator.factors)
            continue;
        benchmark::RegisterBenchmark((std::string("BM_PosedProblemsSweep/") + generator.name).c_str(),
                                     BM_PosedProblemsSweep, generator)
            ->Iterations(1)
            ->Unit(benchmark::kSecond);
    }
    benchmark::RegisterBenchmark("BM_HardestPosedNextStep", BM_HardestPosedNextStep)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_MixedSumNextStep", BM_MixedSumNextStep)
        ->DenseRange(6, 10)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_UnsolvableNextStep", BM_UnsolvableNextStep)->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
