/*
 * Finds the moves the automatic players make on the main expression. These are taps on "+" and "*"
 * signs, sorted by whether their step changes the expression and whether it stays within number
 * range; commutes of a list's members; cancellations across a fraction bar; and transposes across
 * an equation's "=". findSolveStep chains these into the equation solver's fixed order of
 * preference. Random picks draw on core::randomU32, so a seeded random source repeats a
 * demonstration.
 */
#include "playground/executors/MoveFinder.h"

#include "model/ExprEquation.h"
#include "model/ExprProduct.h"
#include "model/ExprQuotient.h"
#include "model/ExprSoloist.h"
#include "model/Operator.h"
#include "model/steps/StepCommute.h"
#include "model/steps/StepEliminate.h"
#include "model/steps/StepFactorize.h"
#include "model/steps/StepTranspose.h"
#include "platform/core/Random.h"

namespace zm {

namespace {

// An exact type test: an operator of a type derived from Op does not count.
template <class Op> bool isOneOf(const OperatorPtr& op) {
    return isExactly<Op>(op);
}

// Keeps the operators in getOps order. A null expression gives an empty list.
std::vector<OperatorPtr> opsWhere(const ExprPtr& expr, bool (*keep)(const OperatorPtr&)) {
    std::vector<OperatorPtr> kept;
    if (!expr)
        return kept;
    for (const OperatorPtr& op : expr->getOps()) {
        if (keep(op))
            kept.push_back(op);
    }
    return kept;
}

// Whether an operator joins two plain numbers.
bool joinsTwoNumbers(const OperatorPtr& op) {
    // Both operands must be soloists without a key variable: 3 + 4 qualifies, 3 + x does not.
    for (const ExprPtr& operand : {op->firstExpr(), op->secondExpr()}) {
        if (!isExactly<ExprSoloist>(operand) || operand->getKeyVar())
            return false;
    }
    return true;
}

// How a term stands on its side of an equation, by its parent.
ArithmeticType joiningType(const Expr& term) {
    // Anything but a product or a fraction parent, a missing parent included, counts as a summand.
    const ExprPtr parent = term.exprParent();
    if (isExactly<ExprProduct>(parent))
        return ArithmeticTypeMultiply;
    if (isExactly<ExprQuotient>(parent))
        return ArithmeticTypeDivide;
    return ArithmeticTypeAdd;
}

// The side has a variable that the other side lacks.
std::optional<std::string> varOnlyOn(const ExprPtr& side, const ExprPtr& other) {
    // Only the side's key variable is checked. Side 2x against 8 gives "x"; against x + 1 it gives
    // nothing.
    std::optional<std::string> var = side->getKeyVar();
    if (var && !other->hasVar(*var))
        return var;
    return std::nullopt;
}

// Writing the side's coefficient apart from its variable (2x as 2 * x), so that it can be carried
// across next.
std::shared_ptr<Step> splitCoefficient(const ExprPtr& side, const ExprPtr& other) {
    // Only a single soloist side qualifies, and the first factor pair is used.
    auto term = asExactly<ExprSoloist>(side);
    if (!term || !varOnlyOn(side, other))
        return nullptr;
    const auto pairs = term->getFactorizedProductPairs();
    if (pairs.empty())
        return nullptr;
    return StepFactorize::stepFactorizeWithOg(term, pairs.front());
}

} // namespace

// A count of zero gives 0, which callers cannot tell from a real first index. Otherwise the draw
// is taken modulo the count: count 3 gives 0, 1 or 2.
size_t randomIndex(size_t count) {
    return count == 0 ? 0 : core::randomU32() % count;
}

std::vector<OperatorPtr> MoveFinder::plusOps() const {
    return opsWhere(m_mainExpr, isOneOf<OpPlus>);
}

std::vector<OperatorPtr> MoveFinder::timesOps() const {
    return opsWhere(m_mainExpr, isOneOf<OpTimes>);
}

std::vector<OperatorPtr> MoveFinder::plusAndTimesOps() const {
    return opsWhere(m_mainExpr,
                    [](const OperatorPtr& op) { return isOneOf<OpPlus>(op) || isOneOf<OpTimes>(op); });
}

// Operators without a step are kept; only steps out of range for the main expression are dropped.
std::vector<OperatorPtr> MoveFinder::withinRange(std::vector<OperatorPtr> ops) const {
    std::erase_if(ops, [&](const OperatorPtr& op) {
        const std::shared_ptr<Step> step = op->step();
        return step && stepExceedsRange(*step, *m_mainExpr);
    });
    return ops;
}

// In range, but the tap may leave the expression unchanged.
std::shared_ptr<Step> MoveFinder::randomAddStep() const {
    const OperatorPtr plus = randomElement(withinRange(plusOps()));
    return plus ? plus->step() : nullptr;
}

std::shared_ptr<Step> MoveFinder::randomMultiplyStep() const {
    const OperatorPtr times = randomElement(withinRange(timesOps()));
    return times ? times->step() : nullptr;
}

// Operators with no step are skipped. `changing` picks either the taps that change the expression
// or the ones that do not.
std::vector<std::shared_ptr<Step>> MoveFinder::tapSteps(const std::vector<OperatorPtr>& ops,
                                                        bool changing) const {
    std::vector<std::shared_ptr<Step>> steps;
    for (const OperatorPtr& op : ops) {
        std::shared_ptr<Step> step = op->step();
        if (step && stepChangesExpr(*step, *m_mainExpr) == changing)
            steps.push_back(std::move(step));
    }
    return steps;
}

std::vector<std::shared_ptr<Step>> MoveFinder::successfulAddOrMultiplySteps() const {
    return tapSteps(plusAndTimesOps(), true);
}

std::shared_ptr<Step> MoveFinder::randomSuccessfulAddOrMultiplyStep() const {
    return randomElement(successfulAddOrMultiplySteps());
}

// Only taps joining two plain numbers, so 2 + 3 is added before anything involving x.
std::shared_ptr<Step> MoveFinder::randomSuccessfulNonVarAddOrMultiplyStep() const {
    std::vector<OperatorPtr> ops = plusAndTimesOps();
    std::erase_if(ops, [](const OperatorPtr& op) { return !joinsTwoNumbers(op); });
    return randomElement(tapSteps(ops, true));
}

// Taps the rules refuse, as shown in a failure move, limited to in-range steps.
std::vector<std::shared_ptr<Step>> MoveFinder::unchangingAddOrMultiplySteps() const {
    return tapSteps(withinRange(plusAndTimesOps()), false);
}

// Tries every ordered pair of distinct members, so 3 members give 6 commutes. Each is applied to a
// copy of the main expression and the copy is searched afresh for a changing tap.
bool MoveFinder::commuteLeadsToSuccessfulTap(const ExprList& list) const {
    for (const ExprPtr& moved : list.exprs()) {
        for (const ExprPtr& onto : list.exprs()) {
            if (moved == onto)
                continue;
            const auto commute = StepCommute::stepCommuteWithPrincipal(moved, onto);
            const ExprPtr rearranged = commute ? applyToIdCopy(*commute, *m_mainExpr) : nullptr;
            if (rearranged && !MoveFinder(rearranged).successfulAddOrMultiplySteps().empty())
                return true;
        }
    }
    return false;
}

// Erasing the principal removes every equal pointer. A list with fewer than two distinct members
// yields null.
std::shared_ptr<StepCommute> MoveFinder::commuteStepFromExprList(const ExprList& list) {
    const ExprPtr prince = randomElement(list.exprs());
    std::vector<ExprPtr> others = list.exprs();
    std::erase(others, prince);
    const ExprPtr other = randomElement(others);
    if (!prince || !other)
        return nullptr;
    return StepCommute::stepCommuteWithPrincipal(prince, other);
}

// A product's factors; any other expression stands as its single term.
std::vector<ExprPtr> MoveFinder::termsFromExpr(const ExprPtr& expr) {
    if (auto product = asExactly<ExprProduct>(expr))
        return product->exprs();
    return {expr};
}

// Pairs each numerator term with each denominator term. On (5*2)/2 only 2 and 2 match, giving one
// cancellation.
std::vector<std::shared_ptr<Step>> MoveFinder::equivalentEliminations(const ExprQuotient& quotient) {
    std::vector<std::shared_ptr<Step>> steps;
    for (const ExprPtr& n : termsFromExpr(quotient.firstExpr())) {
        for (const ExprPtr& d : termsFromExpr(quotient.secondExpr())) {
            // The line of a cancellation is drawn through two single terms: two equal sums have none,
            // and a sum of numbers over an equal sum is added up instead.
            if (!isExactly<ExprSoloist>(n) || !isExactly<ExprSoloist>(d) || !n->isEquivalent(*d))
                continue;
            if (auto step = StepEliminate::stepEliminateWithExprs({n, d}))
                steps.push_back(std::move(step));
        }
    }
    return steps;
}

std::shared_ptr<ExprEquation> MoveFinder::equation() const {
    return asExactly<ExprEquation>(m_mainExpr);
}

// Order of preference: a cancellation across the fraction, then any changing tap, then a line
// through the whole numerator and denominator.
std::shared_ptr<Step> MoveFinder::solveForIsolatedVar(const ExprPtr& otherSide) const {
    auto quotient = asExactly<ExprQuotient>(otherSide);
    if (quotient) {
        if (std::shared_ptr<Step> elimination = randomElement(equivalentEliminations(*quotient)))
            return elimination;
    }
    if (std::shared_ptr<Step> step = randomSuccessfulAddOrMultiplyStep())
        return step;
    // A line between the whole numerator and denominator: the playground decides what it means.
    if (!quotient)
        return nullptr;
    auto line =
        std::make_shared<StepEliminate>(std::vector<ExprPtr>{quotient->firstExpr(), quotient->secondExpr()});
    // The whole-fraction line is offered only when in range.
    return stepExceedsRange(*line, *m_mainExpr) ? nullptr : line;
}

// Order of preference: solve an isolated variable's other side; add plain numbers; then carry
// terms off the side whose variable the other lacks; then split such a side's coefficient; then
// any changing tap; last, carry the variable across when it appears on both sides.
std::shared_ptr<Step> MoveFinder::findSolveStep() const {
    if (!m_mainExpr)
        return nullptr;
    const std::shared_ptr<ExprEquation> equation = this->equation();
    if (equation) {
        if (ExprPtr otherSide = equation->otherSideOfIsolatedVar()) {
            if (std::shared_ptr<Step> step = solveForIsolatedVar(otherSide))
                return step;
        }
    }
    if (std::shared_ptr<Step> step = randomSuccessfulNonVarAddOrMultiplyStep())
        return step;
    // Outside an equation only taps remain.
    if (!equation)
        return randomSuccessfulAddOrMultiplyStep();

    const ExprPtr& left = equation->firstExpr();
    const ExprPtr& right = equation->secondExpr();
    // With kNumVar, the terms carried are those without the side's key variable.
    if (varOnlyOn(left, right)) {
        if (auto step = isolateVar(kNumVar, left))
            return step;
    }
    if (varOnlyOn(right, left)) {
        if (auto step = isolateVar(kNumVar, right))
            return step;
    }
    if (std::shared_ptr<Step> step = splitCoefficient(left, right))
        return step;
    if (std::shared_ptr<Step> step = splitCoefficient(right, left))
        return step;
    if (std::shared_ptr<Step> step = randomSuccessfulAddOrMultiplyStep())
        return step;
    // The variable stands on both sides: the right side's terms holding it are carried left.
    const std::optional<std::string> leftVar = left->getKeyVar();
    if (leftVar && right->hasVar(*leftVar))
        return isolateVar(*leftVar, right);
    return nullptr;
}

// A list side offers its nonzero terms holding `var`. A fraction side offers only its denominator,
// and only when it holds `var`. Any other side offers nothing. One in-range transpose is picked at
// random, or null.
std::shared_ptr<StepTranspose> MoveFinder::isolateVar(const std::string& var, const ExprPtr& side) const {
    if (!side)
        return nullptr;
    std::vector<ExprPtr> terms;
    if (auto* list = dynamic_cast<const ExprList*>(side.get())) {
        const std::optional<std::string> sideVar = side->getKeyVar();
        for (const ExprPtr& term : list->exprs()) {
            const bool holdsSideVar = sideVar && term->hasVar(*sideVar);
            // A 0 has nowhere to be carried to (the playground gives it no target beyond the "="): a
            // tap on its "+" removes it.
            if (ExprSoloist::isZero(term.get()))
                continue;
            // With kNumVar, terms holding the side's variable stay, so 2x + 3 offers only the 3.
            if (term->hasVar(var) && (var != kNumVar || !holdsSideVar))
                terms.push_back(term);
        }
    } else if (auto quotient = asExactly<ExprQuotient>(side)) {
        if (quotient->secondExpr()->hasVar(var))
            terms.push_back(quotient->secondExpr());
    }
    std::vector<std::shared_ptr<StepTranspose>> candidates;
    for (const ExprPtr& term : terms) {
        // -2147483648 carried as a summand would arrive as its negative, which 32 bits cannot hold.
        auto transpose = StepTranspose::stepTransposeWithExpr(term, joiningType(*term));
        if (!stepExceedsRange(*transpose, *m_mainExpr))
            candidates.push_back(std::move(transpose));
    }
    return randomElement(candidates);
}

} // namespace zm
