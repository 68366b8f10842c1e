// links: model shell
// The next-step solver on what the game poses: a sweep of a thousand seeds of every generator whose
// problems the solver answers (how many it leaves without a step, and the most nodes one needs),
// the next step of the problem that needs the most nodes and of the slowest of those that need many, and
// sums of 6 to 10 terms whose like terms lie apart. With ZEMBRIX_SOLVER_ANSWERS naming a file, the sweep
// writes every problem's answer there (the haste that found it, the nodes expanded, the steps of the
// path, the step and the expression it reaches), so that two builds of the search can be compared answer
// by answer.

#include "model/ExprSoloist.h"
#include "model/ExprSum.h"
#include "model/solver/SolverNode.h"
#include "shell/generator/testing/PosedProblems.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

using namespace zm;

constexpr uint64_t kSeeds = 1000;

struct Answer {
    // The haste of the search when it found the answer; 0 when it found none.
    uint32_t haste = 0;
    size_t expansions = 0;
    size_t steps = 0;
    StepPtr step;
};

Answer answerOf(const ExprPtr& problem) {
    const SolverSearch search = SolverSearch::solve(problem, {}, SolverNode::kMaxExpansions);
    Answer answer;
    answer.expansions = search.expansions();
    if (search.found()) {
        answer.haste = search.haste();
        answer.steps = search.foundPath().shapes.size();
        answer.step = search.found()->originalStep();
    }
    return answer;
}

// The answer as findNextStepForExpr gives it, with the work of the search.
std::string answerLine(const ExprPtr& problem, const Answer& answer) {
    std::string line = problem->description() + " | haste " + std::to_string(answer.haste) + ", " +
                       std::to_string(answer.expansions) + " nodes, " + std::to_string(answer.steps) +
                       " steps";
    if (answer.step)
        line +=
            " | " + answer.step->description() + " | " + applyToIdCopy(*answer.step, *problem)->description();
    return line;
}

// The nodes expanded to answer; 0 for no answer.
size_t expansionsToAnswer(const ExprPtr& problem) {
    const Answer answer = answerOf(problem);
    return answer.step ? answer.expansions : 0;
}

struct Sweep {
    size_t problems = 0;
    size_t unanswered = 0;
    size_t mostExpansions = 0;
    // The most nodes expanded for a problem answered at the first haste.
    size_t mostFirstHasteExpansions = 0;
    ExprPtr hardest;
    std::string hardestName;
    // The problems that need at least three quarters of the most nodes, with their generators: the
    // slowest of them is found by timing each.
    std::vector<std::pair<ExprPtr, std::string>> heavy;
};

const Sweep& sweep() {
    static const Sweep result = [] {
        Sweep sweep;
        struct Answered {
            size_t expansions;
            ExprPtr problem;
            std::string name;
        };
        std::vector<Answered> answered;
        const char* answersPath = std::getenv("ZEMBRIX_SOLVER_ANSWERS");
        std::ofstream answers;
        if (answersPath)
            answers.open(answersPath);
        for (const testing::PosedGenerator& generator : testing::kPosedGenerators) {
            if (generator.factors)
                continue;
            for (uint64_t seed = 1; seed <= kSeeds; ++seed) {
                const ExprPtr problem = testing::posedProblem(generator, seed);
                const Answer answer = answerOf(problem);
                const size_t expansions = answer.step ? answer.expansions : 0;
                answered.push_back({expansions, problem, generator.name});
                ++sweep.problems;
                if (!answer.step)
                    ++sweep.unanswered;
                if (answer.haste == SolverNode::kHasteStages[0].haste)
                    sweep.mostFirstHasteExpansions = std::max(sweep.mostFirstHasteExpansions, expansions);
                if (expansions > sweep.mostExpansions) {
                    sweep.mostExpansions = expansions;
                    sweep.hardest = problem;
                    sweep.hardestName = generator.name;
                }
                if (answers.is_open())
                    answers << generator.name << " " << seed << " | " << answerLine(problem, answer) << "\n";
            }
        }
        for (const Answered& each : answered) {
            if (4 * each.expansions >= 3 * sweep.mostExpansions)
                sweep.heavy.emplace_back(each.problem, each.name);
        }
        return sweep;
    }();
    return result;
}

void BM_PosedProblemsSweep(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(sweep());
    state.counters["problems"] = static_cast<double>(sweep().problems);
    state.counters["unanswered"] = static_cast<double>(sweep().unanswered);
    state.counters["mostExpansions"] = static_cast<double>(sweep().mostExpansions);
    state.counters["mostFirstHaste"] = static_cast<double>(sweep().mostFirstHasteExpansions);
}

void BM_HardestPosedNextStep(benchmark::State& state) {
    const Sweep& posed = sweep();
    for (auto _ : state)
        benchmark::DoNotOptimize(SolverNode::findNextStepForExpr(posed.hardest));
    state.SetLabel(posed.hardestName + ": " + posed.hardest->description());
}

// Of the problems that need the most nodes, the one whose answer takes longest: each is timed by
// the best of five runs.
const std::pair<ExprPtr, std::string>& slowest() {
    static const std::pair<ExprPtr, std::string> result = [] {
        std::pair<ExprPtr, std::string> found;
        double longest = 0;
        for (const auto& [problem, name] : sweep().heavy) {
            double best = 1e9;
            for (int run = 0; run < 5; ++run) {
                const auto started = std::chrono::steady_clock::now();
                benchmark::DoNotOptimize(SolverNode::findNextStepForExpr(problem));
                const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
                best = std::min(best, took.count());
            }
            if (best > longest) {
                longest = best;
                found = {problem, name};
            }
        }
        return found;
    }();
    return result;
}

void BM_SlowestPosedNextStep(benchmark::State& state) {
    const auto& [problem, name] = slowest();
    for (auto _ : state)
        benchmark::DoNotOptimize(SolverNode::findNextStepForExpr(problem));
    state.SetLabel(name + ": " + problem->description() + " (of " + std::to_string(sweep().heavy.size()) +
                   ")");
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
    bool answered = false;
    for (auto _ : state)
        answered = SolverNode::findNextStepForExpr(problem) != nullptr;
    state.counters["answered"] = answered ? 1 : 0;
    state.counters["expansions"] = static_cast<double>(expansionsToAnswer(problem));
    state.SetLabel(problem->description());
}

BENCHMARK(BM_PosedProblemsSweep)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_HardestPosedNextStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SlowestPosedNextStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixedSumNextStep)->DenseRange(6, 10)->Unit(benchmark::kMillisecond);

} // namespace
