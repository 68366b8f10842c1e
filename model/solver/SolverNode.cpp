/*
 * Searches best-first for the move towards a simplified expression. `SolverNode` builds the
 * candidate steps for its expression, tries each on an id copy and wraps each result as a child
 * that points back at it. `SolverSearch` owns all nodes in an arena, keeps the waiting ones in a
 * map from cost to a queue, and skips a later child whose tree exactly matches a known one.
 * `findNextStepForExpr` drives the search one expansion at a time and climbs from the found node
 * to the step taken on the start.
 */
#include "model/solver/SolverNode.h"

#include "model/ExprEquation.h"
#include "model/ExprList.h"
#include "model/ExprProduct.h"
#include "model/ExprQuotient.h"
#include "model/ExprSoloist.h"
#include "model/Operator.h"
#include "model/steps/StepCommute.h"
#include "model/steps/StepDistribute.h"
#include "model/steps/StepEliminate.h"
#include "model/steps/StepFactorize.h"
#include "model/steps/StepTranspose.h"

#include <algorithm>
#include <functional>
#include <string>
#include <typeinfo>

namespace zm {

namespace {

// The terms, halved for an equation whose variable stands alone; then halved after a distribution,
// doubled after a commute, divided by three after a factoring out.
uint32_t calculatedScoreFor(const ExprPtr& expr, const StepPtr& step, uint32_t score) {
    // Worked for six terms: a distribution leaves 3, a commute 12, a factoring out 2. The equation
    // x = a + ... + e also has six terms, halved to 3 first, which gives 1, 6 and 1. The shifts
    // and the division round down.
    uint32_t cost = score;
    if (auto equation = asExactly<ExprEquation>(expr); equation && equation->otherSideOfIsolatedVar())
        cost >>= 1;
    if (isExactly<StepDistribute>(step))
        return cost >> 1;
    if (isExactly<StepCommute>(step))
        return cost << 1;
    if (isExactly<StepFactorOut>(step))
        return cost / 3;
    return cost;
}

template <class Op> std::vector<OperatorPtr> opsOfClass(const Expr& expr) {
    std::vector<OperatorPtr> ops;
    for (const OperatorPtr& op : expr.getOps()) {
        if (isExactly<Op>(op))
            ops.push_back(op);
    }
    return ops;
}

template <class T> void append(std::vector<T>& to, std::vector<T> more) {
    to.insert(to.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

} // namespace

// The two scores read `m_expr` and `m_step` after these are moved in, which holds only because the
// fields are declared in that order. A null expression scores 0.
SolverNode::SolverNode(ExprPtr expr, StepPtr step, const SolverNode* parentNode)
    : m_expr(std::move(expr))
    , m_step(std::move(step))
    , m_parentNode(parentNode)
    , m_score(m_expr ? static_cast<uint32_t>(m_expr->getSolos().size()) : 0)
    , m_calculatedScore(calculatedScoreFor(m_expr, m_step, m_score)) {}

StepPtr SolverNode::findNextStepForExpr(const ExprPtr& expr, size_t maxExpansions) {
    if (!expr)
        return nullptr;
    SolverSearch search(expr);
    // The search's constructor makes the start's children without counting an expansion. With
    // `maxExpansions` 1 one child is tested; with 0 none is, and the answer is null.
    while (search.expansions() < maxExpansions) {
        switch (search.expandNext()) {
        case SolverSearch::Outcome::Found:
            // This is a step on the start's own tree, since each child's step was made on its
            // parent's tree.
            return search.found()->originalStep();
        case SolverSearch::Outcome::Exhausted:
            return nullptr;
        case SolverSearch::Outcome::Expanded:
            break;
        }
    }
    return nullptr;
}

std::vector<std::unique_ptr<SolverNode>> SolverNode::createChildNodes() const {
    // Candidates come in a fixed order, taps first and factorings out last. The stable sort keeps
    // that order among children of equal cost, so it decides which of them is expanded first.
    std::vector<StepPtr> candidates = addAndMultiplySteps();
    for (auto generator :
         {&SolverNode::commuteSteps, &SolverNode::factorizeSteps, &SolverNode::eliminationSteps,
          &SolverNode::transposeSteps, &SolverNode::distributionSteps, &SolverNode::factorOutSteps})
        append(candidates, (this->*generator)());
    std::vector<std::unique_ptr<SolverNode>> children;
    for (StepPtr& step : candidates) {
        // A step that cannot be carried over to the copy leads nowhere.
        if (ExprPtr result = applyToIdCopy(*step, *m_expr))
            children.push_back(std::make_unique<SolverNode>(std::move(result), std::move(step), this));
    }
    return sortNodes(std::move(children));
}

StepPtr SolverNode::originalStep() const {
    // Climbs until the parent has no parent: for start, one, two, three it stops at one. A node
    // without a parent returns its own step.
    const SolverNode* node = this;
    while (node->m_parentNode && node->m_parentNode->m_parentNode)
        node = node->m_parentNode;
    return node->m_step;
}

std::vector<std::unique_ptr<SolverNode>> SolverNode::sortNodes(std::vector<std::unique_ptr<SolverNode>> nodes) {
    std::stable_sort(nodes.begin(), nodes.end(), [](const auto& a, const auto& b) {
        return compareNodesByCalculatedScore(*a, *b) < 0;
    });
    return nodes;
}

int SolverNode::compareNodesByCalculatedScore(const SolverNode& a, const SolverNode& b) {
    if (a.calculatedScore() < b.calculatedScore())
        return -1;
    return a.calculatedScore() > b.calculatedScore() ? 1 : 0;
}

std::vector<OperatorPtr> SolverNode::plusOps() const {
    return opsOfClass<OpPlus>(*m_expr);
}

std::vector<OperatorPtr> SolverNode::timesOps() const {
    return opsOfClass<OpTimes>(*m_expr);
}

std::vector<StepPtr> SolverNode::addAndMultiplySteps() const {
    std::vector<OperatorPtr> ops = plusOps();
    append(ops, timesOps());
    std::vector<StepPtr> steps;
    for (const OperatorPtr& op : ops) {
        // A refused tap leaves the expression as it was: no move.
        if (StepPtr step = op->step(); step && stepChangesExpr(*step, *m_expr))
            steps.push_back(std::move(step));
    }
    return steps;
}

std::vector<StepPtr> SolverNode::commuteStepsFromExprList(const ExprList& list) {
    std::vector<StepPtr> steps;
    for (const ExprPtr& a : list.exprs()) {
        for (const ExprPtr& b : list.exprs()) {
            // Members are compared by pointer, so the two x of x + y + x are distinct and each
            // ordered pair gives a step: three members give six.
            if (a != b)
                steps.push_back(StepCommute::stepCommuteWithPrincipal(a, b));
        }
    }
    return steps;
}

std::vector<StepPtr> SolverNode::commuteSteps() const {
    std::vector<StepPtr> steps;
    for (const auto& list : m_expr->childrenOfType<ExprList>())
        append(steps, commuteStepsFromExprList(*list));
    return steps;
}

std::vector<StepPtr> SolverNode::factorizeSteps() const {
    std::vector<StepPtr> steps;
    for (const auto& term : m_expr->getSolos()) {
        const auto pairs = term->getFactorizedProductPairs();
        // A single pair is kept only when its replacement will not fail. With several pairs, the
        // first is skipped and the rest are kept. No pairs give no step.
        if (pairs.size() == 1) {
            if (!StepFactorize::exprReplacementWillFail(*pairs.front()))
                steps.push_back(StepFactorize::stepFactorizeWithOg(term, pairs.front()));
        } else {
            // 1 * n, first of several, shows nothing new.
            for (size_t i = 1; i < pairs.size(); ++i)
                steps.push_back(StepFactorize::stepFactorizeWithOg(term, pairs[i]));
        }
    }
    return steps;
}

std::vector<ExprPtr> SolverNode::termsFromExpr(const ExprPtr& expr) {
    if (auto product = asExactly<ExprProduct>(expr))
        return product->exprs();
    return {expr};
}

std::vector<StepPtr> SolverNode::eliminationStepsForExprQuotient(const ExprQuotient& quotient) {
    std::vector<StepPtr> steps;
    // Every numerator factor is paired with every denominator factor. Only equivalent pairs are
    // offered, and a pair whose step comes back null is dropped.
    for (const ExprPtr& n : termsFromExpr(quotient.firstExpr())) {
        for (const ExprPtr& d : termsFromExpr(quotient.secondExpr())) {
            if (!n->isEquivalent(*d))
                continue;
            if (auto step = StepEliminate::stepEliminateWithExprs({n, d}))
                steps.push_back(step);
        }
    }
    return steps;
}

std::vector<StepPtr> SolverNode::eliminationSteps() const {
    std::vector<StepPtr> steps;
    for (const auto& quotient : m_expr->childrenOfType<ExprQuotient>())
        append(steps, eliminationStepsForExprQuotient(*quotient));
    return steps;
}

bool SolverNode::transposeEligible(const ExprSoloist& term) {
    const ExprPtr parent = term.exprParent();
    if (!parent)
        return false;
    // Eligible when the parent is the equation (a whole side) or the parent's parent is (a
    // summand, factor or fraction part of a side).
    if (!isExactly<ExprEquation>(parent) && !isExactly<ExprEquation>(parent->exprParent()))
        return false;
    auto fraction = asExactly<ExprQuotient>(parent);
    return !fraction || fraction->firstExpr().get() != &term;
}

std::vector<StepPtr> SolverNode::transposeSteps() const {
    std::vector<StepPtr> steps;
    for (const auto& term : m_expr->getSolos()) {
        if (!transposeEligible(*term))
            continue;
        const ExprPtr parent = term->exprParent();
        // The kind follows the parent: a factor moves by multiplication, a denominator by
        // division, and a summand or whole side by addition.
        const int32_t type = isExactly<ExprProduct>(parent)    ? ArithmeticTypeMultiply
                             : isExactly<ExprQuotient>(parent) ? ArithmeticTypeDivide
                                                               : ArithmeticTypeAdd;
        steps.push_back(StepTranspose::stepTransposeWithExpr(term, type));
    }
    return steps;
}

std::vector<StepPtr> SolverNode::distributionSteps() const {
    std::vector<StepPtr> steps;
    for (const OperatorPtr& op : timesOps()) {
        if (auto step = StepDistribute::stepDistributeFromTimes(std::static_pointer_cast<OpTimes>(op)))
            steps.push_back(step);
    }
    return steps;
}

std::vector<StepPtr> SolverNode::factorOutSteps() const {
    std::vector<StepPtr> steps;
    const auto solos = m_expr->getSolos();
    // Ordered pairs of distinct terms by pointer, so each pair is tried both ways: n terms give up
    // to n (n - 1) steps.
    for (const auto& a : solos) {
        for (const auto& b : solos) {
            if (a == b)
                continue;
            if (auto step = StepFactorOut::stepFactorOutWithSolos({a, b}))
                steps.push_back(step);
        }
    }
    return steps;
}

namespace {

// Equal for trees that match exactly: the same classes, terms and order.
size_t exactContentHash(const Expr& expr) {
    // The dynamic type seeds the hash, so a sum and a product of the same children differ.
    size_t hash = typeid(expr).hash_code();
    // Each value is folded into the running hash in turn, and the result depends on that order, so
    // the order of children counts.
    auto mix = [&hash](size_t value) { hash ^= value + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2); };
    if (isExactly<ExprSoloist>(&expr)) {
        const auto* term = static_cast<const ExprSoloist*>(&expr);
        mix(std::hash<int32_t>()(term->coef()));
        mix(std::hash<std::string>()(term->var()));
        mix(std::hash<int32_t>()(term->exponent()));
    }
    for (const ExprPtr& child : expr.children())
        mix(exactContentHash(*child));
    return hash;
}

} // namespace

SolverSearch::SolverSearch(const ExprPtr& start) {
    // The start is the arena's front and is never admitted, so it is not among the known
    // expressions.
    m_arena.push_back(std::make_unique<SolverNode>(start));
    // The start's children all wait, an expression met twice among them included.
    for (auto& child : m_arena.front()->createChildNodes())
        admit(std::move(child));
}

bool SolverSearch::isKnown(const Expr& expr) const {
    // Equal hashes only narrow the search; `isExactMatch` decides, so a hash collision never
    // counts as a match.
    auto [first, last] = m_known.equal_range(exactContentHash(expr));
    return std::any_of(first, last, [&](const auto& entry) { return entry.second->isExactMatch(expr); });
}

void SolverSearch::admit(std::unique_ptr<SolverNode> node) {
    // Both entries are taken from `node` before it is moved into the arena, which empties it. The
    // raw pointers stay valid because the arena's unique pointers keep each node in place while
    // the search lives.
    m_known.emplace(exactContentHash(*node->expr()), node->expr().get());
    // After every node that costs as much: where a stable sort of the list would put it.
    m_open[node->calculatedScore()].push_back(node.get());
    m_arena.push_back(std::move(node));
}

std::vector<const SolverNode*> SolverSearch::open() const {
    std::vector<const SolverNode*> nodes;
    for (const auto& [cost, waiting] : m_open)
        nodes.insert(nodes.end(), waiting.begin(), waiting.end());
    return nodes;
}

SolverSearch::Outcome SolverSearch::expandNext() {
    if (m_open.empty())
        return Outcome::Exhausted;
    // An emptied queue is erased, so the first map entry always has a node to take.
    auto cheapest = m_open.begin();
    const SolverNode* node = cheapest->second.front();
    cheapest->second.pop_front();
    if (cheapest->second.empty())
        m_open.erase(cheapest);
    ++m_expansions;
    // A node is tested when taken, not when made. Expanded nodes stay in `m_known`, so they are
    // never admitted again.
    if (node->expr()->isSimplified()) {
        m_found = node;
        return Outcome::Found;
    }
    for (auto& child : node->createChildNodes()) {
        // Each child is checked after the one before it is admitted, so of two alike children in
        // one batch only the first gets in.
        if (!isKnown(*child->expr()))
            admit(std::move(child));
    }
    return m_open.empty() ? Outcome::Exhausted : Outcome::Expanded;
}

} // namespace zm
