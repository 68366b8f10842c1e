#pragma once

#include "model/Expr.h"

#include <memory>
#include <vector>

namespace zm {

class ExprList;
class Step;
class StepCommute;

// The moves the automatic players choose among besides the road's steps, found on one expression tree
// (the main expression of a playground): taps on "+" and "*", and commutes. Each answers a step made
// on that tree, or null, and leaves the tree as it is; a move is tried, where it must be, on a copy.
// Every random choice takes the element at a random 32-bit draw modulo the number of candidates.
class MoveFinder {
public:
    explicit MoveFinder(ExprPtr mainExpr)
        : m_mainExpr(std::move(mainExpr)) {}

    const ExprPtr& mainExpr() const { return m_mainExpr; }

    // The operators of the expression that are exactly "+", exactly "*", or either, in tree order.
    std::vector<OperatorPtr> plusOps() const;
    std::vector<OperatorPtr> timesOps() const;
    std::vector<OperatorPtr> plusAndTimesOps() const;

    // The tap on a random "*", untested.
    std::shared_ptr<Step> randomMultiplyStep() const;
    // The taps on "+" and "*" that change nothing (the rules refuse them).
    std::vector<std::shared_ptr<Step>> unchangingAddOrMultiplySteps() const;

    // A random member of the list carried past another random member.
    static std::shared_ptr<StepCommute> commuteStepFromExprList(const ExprList& list);

private:
    ExprPtr m_mainExpr;
};

// A random index below `count` (at least 1): a random 32-bit draw modulo `count`.
size_t randomIndex(size_t count);

// A random element of `candidates`, or an empty value when there is none.
template <class T> T randomElement(const std::vector<T>& candidates) {
    return candidates.empty() ? T{} : candidates[randomIndex(candidates.size())];
}

} // namespace zm
