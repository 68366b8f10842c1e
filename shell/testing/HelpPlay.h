#pragma once

// A topic's help played on a problem without a screen: the topic's own player chooses each move on
// the expression itself, as it would on the playground, and the move's step is applied to the
// expression as the playground applies it. Shared by the help's tests and its benchmark.

#include "model/Expr.h"
#include "shell/generator/testing/PosedProblems.h"
#include "shell/topics/ExecutorClass.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zm::testing {

// What one play of the help did.
struct HelpPlay {
    // Every move played, refused ones included.
    int moves = 0;
    bool reachedGoal = false;
    // Some move led back to an expression shown before.
    bool repeated = false;
    // The most processor time the player took to choose a move, in seconds.
    double slowestChoice = 0;
    // The expressions shown, in order.
    std::vector<std::string> shown;
};

// Plays `problem` with the player of `executorClass` until the goal (factorised when `factorized`,
// else simplified) is reached, the player stops or `maxMoves` moves are played. The players that
// demonstrate on screens of their own (the exponents playground) or not at all play nothing.
HelpPlay playHelp(ExecutorClass executorClass, const ExprPtr& problem, bool factorized, int maxMoves);

// The steps of the shortest solution the search finds: the shorter of the next-step search's path
// and that of an unhurried search allowed `thoroughExpansions`, or for a factors problem the splits
// that factorise it (every order of them takes as many). None when there is none.
std::optional<size_t> shortestSolution(const ExprPtr& problem, bool factorized, size_t thoroughExpansions);

// The help played on the problems a generator poses, seed after seed.
struct HelpSweep {
    int problems = 0;
    int reachedGoal = 0;
    int repeated = 0;
    // The most moves played for a problem, over the steps of its shortest solution.
    double worstRatio = 0;
    std::string worstProblem;
    // The most processor time a player took to choose a move, in seconds, and for which problem.
    double slowestChoice = 0;
    std::string slowestProblem;
    // A problem that did not reach its goal or came back to an expression, with what was shown.
    std::string fault;
};

// Far more moves than any posed problem needs.
inline constexpr int kHelpMoveLimit = 80;

// Seeds 1 to `seeds` of `generator`, each problem played by its topic's player for its difficulty
// with the random draws of the same seed, against its shortest solution (see shortestSolution).
HelpSweep sweepHelp(const PosedGenerator& generator, uint64_t seeds, size_t thoroughExpansions);

} // namespace zm::testing
