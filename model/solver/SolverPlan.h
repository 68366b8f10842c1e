#pragma once

#include "model/solver/SolverNode.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace zm {

// The road a demonstration follows to a simplified expression: a path the search found, walked one
// step at a time, and every expression shown on the way, which no later path goes through again.
// Walking one path rather than asking the search afresh at every expression keeps the steps those
// answers would disagree on from undoing each other, and the memory of what was shown keeps a path
// found after a detour from leading back.
//
// Expressions are known by their content (see ExprShape), not by their trees: the step to the
// road's next expression is looked for among the expression's own candidate steps, so the road is
// followed on whichever tree shows it.
class SolverPlan {
public:
    explicit SolverPlan(size_t maxExpansions = SolverNode::kMaxExpansions)
        : m_maxExpansions(maxExpansions) {}

    // Notes `expr` as shown.
    void show(const Expr& expr);
    bool hasShown(const Expr& expr) const;

    // The next step, on `expr`'s own tree, of the road from `expr`: the road's next step when it
    // passes through `expr`, else the first step of a road found anew from `expr` through nothing
    // shown. Null when no road is found. A road's step that was given from `expr` before and left
    // it as it was (refused) is given up: the road is found anew around its next expression.
    StepPtr nextStep(const ExprPtr& expr);

    // Whether `step`, made on `expr`, leads to an expression other than `expr` not shown yet.
    bool leadsSomewhereNew(const Expr& expr, const Step& step) const;
    // Whether the demonstration may play `step`, a move off the road made on `expr`: it leads
    // somewhere new, from where a road of at most `maxStepsLeft` steps is found. That road is then
    // the one followed: a move aside given the steps left from `expr` never makes the way longer.
    bool admits(const ExprPtr& expr, const Step& step, size_t maxStepsLeft);

    // The steps left on the road from `expr`, finding one when it does not pass through `expr`;
    // empty when none is found.
    std::optional<size_t> stepsLeftFrom(const ExprPtr& expr);

private:
    // Where the road passes through `shape`, if it does.
    std::optional<size_t> placeOf(const std::string& shape) const;
    // Finds a road from `expr`, whose bytes are `shape`; false when there is none.
    bool findRoad(const ExprPtr& expr, const std::string& shape);
    // The expressions no road may enter: those shown and those given up.
    std::vector<std::string> avoided() const;

    size_t m_maxExpansions;
    std::vector<std::string> m_shown;
    // Expressions a refused step would have led to.
    std::vector<std::string> m_givenUp;
    // The bytes of the road's expressions, from the one it was found from to a simplified one.
    std::vector<std::string> m_road;
    // The expression the last step of the road was given from.
    std::string m_lastFrom;
};

} // namespace zm
