/*
 * Plays a topic's help on a bare expression and measures it. playHelp picks the player template
 * from the executor class, and playHelpWith drives a ModelPlayer wrapper of that player: each
 * round makes it choose, takes the step it recorded, applies the step and hands the new expression
 * back. Shapes met are tracked to flag repeats, and only the choosing is timed. shortestSolution
 * gives the yardstick, and sweepHelp runs both over a generator's seeds and keeps totals, the
 * worst ratio, the slowest choice and the first fault.
 */
#include "shell/testing/HelpPlay.h"

#include "model/solver/ExprShape.h"
#include "model/solver/SolverNode.h"
#include "model/steps/Step.h"
#include "platform/core/Random.h"
#include "playground/executors/AIExecutor.h"
#include "playground/executors/DistributionExecutor.h"
#include "playground/executors/EliminationExecutor.h"
#include "playground/executors/EquationExecutor.h"
#include "playground/executors/FactorizeExecutor.h"
#include "playground/executors/MoveAndTapExecutor.h"
#include "shell/topics/Topic.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <utility>

#include <time.h>

namespace zm::testing {

namespace {

// The processor time this thread has used, in seconds: what choosing a move costs, whatever else the
// machine is doing meanwhile.
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // Nanoseconds become a fraction: 2 s and 500000000 ns give 2.5.
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// A player of class P that plays on an expression it is handed rather than on a playground: the
// step of each move it chooses is kept, for the caller to apply.
template <class P> class ModelPlayer : public P {
public:
    using P::P;

    static std::shared_ptr<ModelPlayer> make() {
        // All three arguments are null; the expression it plays on comes from setExpr through the
        // mainExpr override instead.
        return AIExecutor::create<ModelPlayer>(nullptr, nullptr, nullptr);
    }

    void setExpr(ExprPtr expr) { m_expr = std::move(expr); }
    ExprPtr mainExpr() const override { return m_expr; }
    // The step of the move chosen last (null when the player chose none), given up.
    std::shared_ptr<Step> takeStep() { return std::exchange(m_step, nullptr); }
    // The first move, and each next one once the last is over.
    void start() { this->startFindingSteps(); }
    void next() { this->finishedQueue(); }

protected:
    // Instead of animating, the chosen step is only recorded, so a round that chooses nothing
    // leaves takeStep's answer null.
    void animateStep(const std::shared_ptr<Step>& step) override { m_step = step; }

private:
    ExprPtr m_expr;
    std::shared_ptr<Step> m_step;
};

template <class P> HelpPlay playHelpWith(const ExprPtr& problem, bool factorized, int maxMoves) {
    HelpPlay play;
    auto player = ModelPlayer<P>::make();
    ExprPtr expr = problem;
    // Starts with the problem's own shape, so coming back to the start also counts as a repeat.
    std::set<std::string> met{ExprShape(*expr).bytes()};
    play.shown.push_back(expr->description());
    // Reads expr afresh on each call, as expr is replaced after every move.
    auto atGoal = [&] { return factorized ? expr->isFactorized() : expr->isSimplified(); };
    player->setExpr(expr);
    bool first = true;
    while (!atGoal() && play.moves < maxMoves) {
        const double started = threadSeconds();
        // The first round starts the search; every later one reports the last move finished.
        if (first)
            player->start();
        else
            player->next();
        first = false;
        // A choice of 0.2 s after a slowest of 0.1 s raises it to 0.2.
        play.slowestChoice = std::max(play.slowestChoice, threadSeconds() - started);
        const std::shared_ptr<Step> step = player->takeStep();
        // The play also ends when the player is no longer operational, even if it offered a step.
        if (!step || !player->operational())
            break;
        // Counted before the step is applied, so a move that changes nothing still uses up one of
        // maxMoves.
        ++play.moves;
        const std::string before = ExprShape(*expr).bytes();
        expr = step->applyToExpr(expr, nullptr);
        // The player must see the new expression before it chooses again.
        player->setExpr(expr);
        const std::string after = ExprShape(*expr).bytes();
        // A refused move leaves the expression where it was.
        if (after == before)
            continue;
        play.shown.push_back(expr->description());
        // The insert's second is false when this shape was already in met.
        if (!met.insert(after).second)
            play.repeated = true;
    }
    // Checked again because the loop may also end at the move limit or for want of a step.
    play.reachedGoal = atGoal();
    return play;
}

} // namespace

HelpPlay playHelp(ExecutorClass executorClass, const ExprPtr& problem, bool factorized, int maxMoves) {
    switch (executorClass) {
    case ExecutorClass::MoveAndTapExecutor:
        return playHelpWith<MoveAndTapExecutor>(problem, factorized, maxMoves);
    case ExecutorClass::FactorizeExecutor:
        return playHelpWith<FactorizeExecutor>(problem, factorized, maxMoves);
    case ExecutorClass::EliminationExecutor:
        return playHelpWith<EliminationExecutor>(problem, factorized, maxMoves);
    case ExecutorClass::EquationExecutor:
        return playHelpWith<EquationExecutor>(problem, factorized, maxMoves);
    case ExecutorClass::DistributionExecutor:
        return playHelpWith<DistributionExecutor>(problem, factorized, maxMoves);
    case ExecutorClass::ExponentExecutor:
    // These two fall through to an empty HelpPlay, with no moves and reachedGoal false even for a
    // problem already at its goal.
    case ExecutorClass::CancelExecutor:
        break;
    }
    return {};
}

std::optional<size_t> shortestSolution(const ExprPtr& problem, bool factorized, size_t thoroughExpansions) {
    if (!factorized) {
        std::optional<size_t> shortest;
        if (const std::optional<SolverPath> path = SolverNode::findPathForExpr(problem))
            shortest = path->shapes.size();
        // The help's own search hurries on long problems; one that weighs every step as much as a
        // term, given far longer, often finds a shorter way.
        SolverSearch thorough(problem);
        thorough.run(thoroughExpansions);
        if (thorough.found())
            shortest = std::min(shortest.value_or(SIZE_MAX), thorough.foundPath().shapes.size());
        return shortest;
    }
    ExprPtr expr = problem->copy();
    // Each round applies the first factorize step; the rounds taken count once the expression is
    // factorised, and none comes back when it is neither factorised nor has a step.
    for (size_t splits = 0;; ++splits) {
        if (expr->isFactorized())
            return splits;
        const std::vector<StepPtr> steps = SolverNode(expr).factorizeSteps();
        if (steps.empty())
            return std::nullopt;
        expr = steps.front()->applyToExpr(expr, nullptr);
    }
}

HelpSweep sweepHelp(const PosedGenerator& generator, uint64_t seeds, size_t thoroughExpansions) {
    HelpSweep sweep;
    const ExecutorClass player =
        Topic(std::string(generator.topic)).executorClassForDifficulty(generator.difficulty);
    for (uint64_t seed = 1; seed <= seeds; ++seed) {
        const ExprPtr problem = posedProblem(generator, seed);
        const std::string text = problem->description();
        const std::optional<size_t> shortest = shortestSolution(problem, generator.factors, thoroughExpansions);
        // Scoped to this iteration and set up after the shortest solution is worked out, so the
        // play's draws come from a source seeded with this seed.
        core::ScopedRandomSource draws(core::makeSeededRandom(seed));
        const HelpPlay play = playHelp(player, problem, generator.factors, kHelpMoveLimit);
        ++sweep.problems;
        sweep.reachedGoal += play.reachedGoal ? 1 : 0;
        sweep.repeated += play.repeated ? 1 : 0;
        if (play.slowestChoice > sweep.slowestChoice) {
            sweep.slowestChoice = play.slowestChoice;
            sweep.slowestProblem = text;
        }
        // Only the first faulty problem is kept, its shown expressions joined by " | ": "a" then
        // "b" give "a | b".
        if ((!play.reachedGoal || play.repeated) && sweep.fault.empty()) {
            for (const std::string& shown : play.shown)
                sweep.fault += (sweep.fault.empty() ? "" : " | ") + shown;
        }
        // Six moves against a four-step solution give 1.5; with no shortest solution, or one of 0
        // steps, the ratio is 0 and never beats worstRatio, which starts at 0 and must be
        // exceeded.
        const double ratio = shortest && *shortest > 0 ? double(play.moves) / double(*shortest) : 0;
        if (ratio > sweep.worstRatio) {
            sweep.worstRatio = ratio;
            sweep.worstProblem = text;
        }
    }
    return sweep;
}

} // namespace zm::testing
