#pragma once

#include "model/steps/Step.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace zm {

class ExprList;
class ExprQuotient;
class ExprSoloist;

// The next move towards a simplified expression, found by a best-first search over the steps of the
// model. A node stands for an expression reached from the start by a path of steps; it costs the
// number of single terms of that expression, halved for an equation whose variable already stands
// alone, then halved after a distribution, doubled after a commute and divided by three after a
// factoring out. The search expands the cheapest waiting node first and stops at the first
// simplified expression it expands; the answer is the first step of the path there.
//
// Every candidate step is tried on an id copy of the node's tree, so the start is never changed. A
// node points to the node it was expanded from without owning it: the search keeps every node it
// makes until it answers.
class SolverNode {
public:
    explicit SolverNode(ExprPtr expr, StepPtr step = nullptr, const SolverNode* parentNode = nullptr);

    // The first step, on `expr`'s own tree, of the path to the first simplified expression the
    // search expands; null when no candidate step is left to try, or when `maxExpansions` nodes
    // have been expanded without reaching one. The start itself is never tested: for a simplified
    // start the answer is the first step of the cheapest way to a simplified expression.
    static StepPtr findNextStepForExpr(const ExprPtr& expr, size_t maxExpansions = kMaxExpansions);
    // Unbounded, the search never ends on an expression it cannot simplify, which a problem set may
    // hold (x = x + 1: every expansion adds more waiting nodes than it takes). Every problem the
    // topics pose is answered within some 1200 expansions (bench/solver_bench), well inside the bound.
    static constexpr size_t kMaxExpansions = 4000;

    const SolverNode* parentNode() const { return m_parentNode; }
    const ExprPtr& expr() const { return m_expr; }
    const StepPtr& step() const { return m_step; }
    // The number of single terms of `expr`.
    uint32_t score() const { return m_score; }
    // The score adjusted for a lone variable and for the kind of step that led here.
    uint32_t calculatedScore() const { return m_calculatedScore; }
    // Never: no node is marked as met before.
    bool duplicated() const { return false; }

    // One child per candidate step, each holding the step (made on this node's tree) and what its
    // trial on an id copy makes of `expr`, cheapest first.
    std::vector<std::unique_ptr<SolverNode>> createChildNodes() const;
    // The step of this node's ancestor one level below the start: its own step for a child of the
    // start, none for the start.
    StepPtr originalStep() const;

    // The candidate steps for `expr`, in the order the children are made from them.
    std::vector<StepPtr> addAndMultiplySteps() const;
    std::vector<StepPtr> commuteSteps() const;
    std::vector<StepPtr> factorizeSteps() const;
    std::vector<StepPtr> eliminationSteps() const;
    std::vector<StepPtr> transposeSteps() const;
    std::vector<StepPtr> distributionSteps() const;
    std::vector<StepPtr> factorOutSteps() const;

    std::vector<OperatorPtr> plusOps() const;
    std::vector<OperatorPtr> timesOps() const;
    // Every member of the list carried onto every other member: n (n - 1) steps.
    static std::vector<StepPtr> commuteStepsFromExprList(const ExprList& list);
    // The cancellations of an equal factor above and below the fraction's bar.
    static std::vector<StepPtr> eliminationStepsForExprQuotient(const ExprQuotient& quotient);
    // The factors of a product, or the expression alone.
    static std::vector<ExprPtr> termsFromExpr(const ExprPtr& expr);
    // A term of an equation that may be carried across: a whole side, a summand or factor of a side,
    // or a side's denominator (never its numerator).
    static bool transposeEligible(const ExprSoloist& term);

    // The same nodes, cheapest first; nodes of equal cost keep their order.
    static std::vector<std::unique_ptr<SolverNode>> sortNodes(std::vector<std::unique_ptr<SolverNode>> nodes);
    // -1, 0 or 1 as `a` costs less than, as much as or more than `b`.
    static int compareNodesByCalculatedScore(const SolverNode& a, const SolverNode& b);

private:
    ExprPtr m_expr;
    StepPtr m_step;
    const SolverNode* m_parentNode;
    uint32_t m_score;
    uint32_t m_calculatedScore;
};

// The search of `SolverNode::findNextStepForExpr`, one expansion at a time. It owns every node it
// makes. The start's children all wait, as they come; a later child waits only when its expression
// matches exactly none expanded or waiting. The waiting nodes are kept cheapest first, those of
// equal cost in the order they came.
class SolverSearch {
public:
    explicit SolverSearch(const ExprPtr& start);

    enum class Outcome { Expanded, Found, Exhausted };
    // Expands the cheapest waiting node: Found when its expression is simplified, else its children
    // join the waiting ones; Exhausted when none is left to expand.
    Outcome expandNext();

    // The waiting nodes, cheapest first.
    std::vector<const SolverNode*> open() const;
    // The node found, once `expandNext` answered Found.
    const SolverNode* found() const { return m_found; }
    size_t expansions() const { return m_expansions; }

private:
    // Whether an expression expanded or waiting matches `expr` exactly.
    bool isKnown(const Expr& expr) const;
    // Puts a node among the waiting ones (after those that cost as much).
    void admit(std::unique_ptr<SolverNode> node);

    std::vector<std::unique_ptr<SolverNode>> m_arena;
    // The waiting nodes by cost, each cost's in the order they came.
    std::map<uint32_t, std::deque<const SolverNode*>> m_open;
    // Every expression expanded or waiting, by a hash of its exact content.
    std::unordered_multimap<size_t, const Expr*> m_known;
    const SolverNode* m_found = nullptr;
    size_t m_expansions = 0;
};

} // namespace zm
