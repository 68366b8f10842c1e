#pragma once

#include "model/solver/KnownShapes.h"
#include "model/steps/Step.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zm {

class ExprList;
class ExprShape;
class ExprQuotient;
class ExprSoloist;

// A path of steps from an expression to a simplified one.
struct SolverPath {
    // The path's first step, on the start's own tree.
    StepPtr firstStep;
    // The bytes (see ExprShape) of every expression the path reaches, in order; the last is simplified.
    std::vector<std::string> shapes;
};

// One expression reached by a path of steps in the search for a simplified form. Its score is the
// number of single terms, adjusted by the kind of step that led to it (distributing and factoring
// out are favoured, commuting is penalised). The search keeps every node in one arena; a node
// points to the node it was expanded from without owning it. A node reached by reordering the
// members of one list is written down without its tree, which is built only when it is asked for
// (most such nodes are never expanded).
class SolverNode {
public:
    explicit SolverNode(ExprPtr expr, StepPtr step = nullptr, const SolverNode* parentNode = nullptr);

    // The first step, on `expr`'s own tree, of the path `findPathForExpr` finds; null when it finds
    // none. `expr` is not changed.
    static StepPtr findNextStepForExpr(const ExprPtr& expr, size_t maxExpansions = kMaxExpansions);
    // A path of few steps from `expr` to a simplified expression, through none of the expressions
    // whose bytes `avoided` holds (see ExprShape), found by at most `maxExpansions` expansions of a
    // search that grows hastier as it goes (see SolverSearch and kHasteStages). Empty when none is
    // found.
    static std::optional<SolverPath> findPathForExpr(const ExprPtr& expr,
                                                     const std::vector<std::string>& avoided = {},
                                                     size_t maxExpansions = kMaxExpansions);
    static constexpr size_t kMaxExpansions = 1300;
    // The hastes the search takes in turn, each until the search has made so many expansions in all.
    // At the first, which weighs a step as much as a term, the sums, products and fractions the game
    // poses are solved by a path of fewest steps within a few dozen expansions. Long equations, whose
    // terms rarely get fewer on the way, need the later ones: the second still finds paths close to
    // the shortest for most of them, the third makes sure of an answer within the bound. Going
    // straight from the first to the third after 100 expansions saves a quarter of the worst search
    // but doubles the paths that come out longer than an unhurried search's, some to nearly three
    // times its steps.
    struct HasteStage {
        uint32_t haste;
        size_t untilExpansions;
    };
    static constexpr HasteStage kHasteStages[] = {{1, 200}, {2, 500}, {4, kMaxExpansions}};

    const SolverNode* parentNode() const { return m_parentNode; }
    const ExprPtr& expr() const;
    const StepPtr& step() const;
    uint32_t score() const { return m_score; }

    // One child per candidate step, each the step's trial on an id copy of `expr`, cheapest first.
    // With `known`, children whose expressions it holds are left out.
    std::vector<std::unique_ptr<SolverNode>> createChildNodes(const KnownShapes* known = nullptr) const;
    // The exact content of `expr` as bytes (see ExprShape): equal for exactly matching expressions.
    const std::string& shape() const { return m_shape; }
    uint64_t shapeHash() const { return m_shapeHash; }
    uint32_t calculatedScore() const { return m_calculatedScore; }
    // The score before the step's adjustment: the terms, halved for an equation with a lone variable.
    uint32_t termScore() const { return m_termScore; }
    // The steps from the start of the search to this node.
    uint32_t depth() const { return m_depth; }
    // The step of this node's ancestor one level below the start (its own step for a child of the
    // start; null for the start).
    StepPtr originalStep() const;

    // The candidate steps for `expr`, in the order the children are made.
    std::vector<StepPtr> addAndMultiplySteps() const;
    std::vector<StepPtr> commuteSteps() const;
    std::vector<StepPtr> factorizeSteps() const;
    std::vector<StepPtr> eliminationSteps() const;
    std::vector<StepPtr> transposeSteps() const;
    std::vector<StepPtr> distributionSteps() const;
    std::vector<StepPtr> factorOutSteps() const;

    std::vector<OperatorPtr> plusOps() const;
    std::vector<OperatorPtr> timesOps() const;
    static std::vector<StepPtr> commuteStepsFromExprList(const ExprList& list);
    static std::vector<StepPtr> eliminationStepsForExprQuotient(const ExprQuotient& quotient);
    static std::vector<ExprPtr> termsFromExpr(const ExprPtr& expr);
    // A term of an equation's side that may be carried across: a whole side, a summand or factor of
    // a side, or a side's denominator (never its numerator).
    static bool transposeEligible(const ExprSoloist& term);
    // Cheapest first: the order of the open list, in which nodes of equal score keep their order.
    static bool isCheaper(const SolverNode& a, const SolverNode& b) {
        return a.calculatedScore() < b.calculatedScore();
    }

private:
    enum class StepKind : uint8_t { Other, Distribute, Commute, FactorOut, Factorize };
    // A step on the parent's tree made only when it is asked for: a commute of two members of a
    // list (`node`, the places `first` and `second`), or a factorization of a term (`node`) into its
    // product pair number `first`.
    struct PendingStep {
        StepKind kind = StepKind::Other;
        const Expr* node = nullptr;
        uint32_t first = 0;
        uint32_t second = 0;
    };

    SolverNode(ExprPtr expr, StepPtr step, const SolverNode* parentNode, const ExprShape& shape);
    // A child whose expression's bytes and terms follow from its parent's, so that its tree need
    // not be built yet.
    SolverNode(StepPtr step, const SolverNode& parentNode, std::string shape, uint64_t shapeHash,
               uint32_t score, uint32_t termScore);
    SolverNode(PendingStep pending, const SolverNode& parentNode, std::string shape, uint64_t shapeHash,
               uint32_t score, uint32_t termScore);

    // A tap step whose trial changes `expr`, with the expression its trial reaches, or, where the
    // tap joins two terms in one, only that expression's bytes.
    struct TapTrial {
        StepPtr step;
        ExprPtr result;
        std::string shape;
    };
    std::vector<TapTrial> tapTrials(const ExprShape& shape) const;
    // Every commute of a member of a list of `expr` onto another member of it (a neighbour only by
    // the earlier member), with the list and the members' places.
    template <class Use> void forEachCommute(Use use) const;

    mutable ExprPtr m_expr;
    mutable StepPtr m_step;
    PendingStep m_pending;
    StepKind m_kind;
    const SolverNode* m_parentNode;
    uint32_t m_score;
    uint32_t m_termScore;
    uint32_t m_calculatedScore;
    std::string m_shape;
    uint64_t m_shapeHash;
    uint32_t m_depth = 0;

    static StepKind kindOf(const StepPtr& step);
    static uint32_t scoreFor(StepKind kind, uint32_t termScore);
};

// The best-first search behind `findPathForExpr`, one expansion at a time. A node waits ranked by the
// steps of its path plus `haste` times its term score, cheapest first; among equal ranks the node with
// the smaller `calculatedScore` comes first (distributing and factoring out favoured, commuting
// penalised), then the node that came first. Counting the steps taken keeps the path short, so that
// the answers for the expressions along a path lead on along it rather than back: the term score
// alone would favour, say, a distribution that undoes the factoring out before it. A greater haste
// trusts the terms more: fewer expansions, paths that may be longer.
//
// The search owns every node it makes. An expression already expanded or waiting is not added again
// unless it is met by a shorter path, which then takes its place (known by its bytes, see ExprShape);
// the expressions `avoided` holds are never entered.
class SolverSearch {
public:
    explicit SolverSearch(const ExprPtr& start, uint32_t haste = 1,
                          const std::vector<std::string>* avoided = nullptr);
    // The search of `findPathForExpr`: the stages of `SolverNode::kHasteStages` in turn, with at most
    // `maxExpansions` expansions in all, until a simplified expression is found or nothing is left.
    static SolverSearch solve(const ExprPtr& start, const std::vector<std::string>& avoided,
                              size_t maxExpansions);

    enum class Outcome { Expanded, Found, Exhausted };
    // Takes the cheapest open node: Found when its expression is simplified, else adds its children.
    Outcome expandNext();
    // Ranks the waiting nodes, and those to come, with `haste` from now on.
    void setHaste(uint32_t haste);
    // Expands until a simplified expression is found, nothing is left to expand or
    // `maxExpansions` nodes are expanded in all (then Expanded).
    Outcome run(size_t maxExpansions);

    // The waiting nodes in the order they would be expanded.
    std::vector<const SolverNode*> open() const;
    // The node found, once `expandNext` answered Found.
    const SolverNode* found() const { return m_found; }
    uint32_t haste() const { return m_haste; }
    // The path to the node found: its first step and the bytes of every expression on it.
    SolverPath foundPath() const;
    size_t expansions() const { return m_expansions; }

private:
    // Adds the node's expression to those met; false when it was met already by as few steps.
    bool remember(const SolverNode& node);
    void admitChildren(const SolverNode& node);
    void push(const SolverNode& node);
    uint64_t rankOf(const SolverNode& node) const;

    struct Waiting {
        // The rank, then the calculated score.
        uint64_t score;
        uint64_t arrival;
        const SolverNode* node;
        // The heap's order: the greater waits longer.
        friend bool operator<(const Waiting& a, const Waiting& b) {
            return a.score != b.score ? a.score > b.score : a.arrival > b.arrival;
        }
    };

    uint32_t m_haste;
    std::vector<std::unique_ptr<SolverNode>> m_arena;
    std::vector<Waiting> m_open;
    uint64_t m_arrivals = 0;
    // The bytes of the expressions never to be entered, held for the table below.
    std::vector<std::string> m_avoided;
    // The bytes of every expression expanded or waiting, held by their nodes, with the fewest steps
    // it was met at; and those avoided, as met at the start.
    KnownShapes m_known;
    const SolverNode* m_found = nullptr;
    size_t m_expansions = 0;
};

} // namespace zm
