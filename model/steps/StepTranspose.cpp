/*
 * Moves one term from one side of an equation to the other with the inverse operation, the step
 * holding the term and a symbol for how it is joined on its side. applyToExpr refuses a zero
 * factor or an unnegatable summand, takes the term off the side that holds it, joins it to the
 * other side, fills an emptied side with 0 and records each placement in the optional baggage.
 * remakeStepFromExprIDsUsingExpr finds the same term by id in another tree and builds a step from
 * it.
 */
#include "model/steps/StepTranspose.h"

#include "model/ExprEquation.h"
#include "model/ExprSoloist.h"
#include "model/Operator.h"
#include "model/Recording.h"
#include "model/steps/StepText.h"

namespace zm {

std::shared_ptr<StepTranspose> StepTranspose::stepTransposeWithExpr(ExprPtr expr, int32_t sym) {
    return std::make_shared<StepTranspose>(std::move(expr), sym);
}

ExprPtr StepTranspose::applyToExpr(const ExprPtr& root, TransitionRecord* bag) {
    if (!m_expr)
        return root;
    // A zero factor would arrive dividing the other side by zero.
    if (m_sym == ArithmeticTypeMultiply && ExprSoloist::isZero(m_expr.get())) {
        recordFail(bag, m_expr);
        return root;
    }
    // The term arrives with the inverse operation: a factor divides, a denominator multiplies and a
    // summand arrives as its negative.
    ArithmeticType type = ArithmeticTypeAdd;
    ExprPtr moved = m_expr;
    if (m_sym == ArithmeticTypeMultiply)
        type = ArithmeticTypeDivide;
    else if (m_sym == ArithmeticTypeDivide)
        type = ArithmeticTypeMultiply;
    else
        moved = m_expr->getNegativeWithBaggage(bag);
    // -2147483648 has no negative to arrive as.
    if (!moved) {
        recordFail(bag, m_expr);
        return root;
    }
    // The agent is the term in the form it arrives, negated when it was a summand.
    if (bag)
        bag->setAgentExpr(moved);

    // A root that is not exactly an equation yields null, after the failure checks above.
    auto equation = asExactly<ExprEquation>(root);
    if (!equation)
        return nullptr;
    const ExprPtr left = equation->firstExpr();
    const ExprPtr right = equation->secondExpr();
    // A summand arriving on a side that is 0 replaces that 0 outright; anything else is inserted
    // with the inverse operation, at position 1 on the right and 0 on the left.
    auto join = [&](const ExprPtr& side, int32_t position) {
        return ExprSoloist::isZero(side.get()) && type == ArithmeticTypeAdd
                   ? moved
                   : side->insertExpr(moved, bag, type, position);
    };
    ExprPtr newLeft;
    ExprPtr newRight;
    // The left side is searched first, so a term found on both sides is taken from the left.
    if (left->hasExpr(m_expr.get())) {
        newLeft = left->killExpr(m_expr, bag);
        newRight = join(right, 1);
    } else if (right->hasExpr(m_expr.get())) {
        newRight = right->killExpr(m_expr, bag);
        newLeft = join(left, 0);
    } else {
        // A term on neither side leaves the tree unchanged, with nothing recorded.
        return root;
    }
    recordPosition(bag, moved, m_expr);
    // A null side means removing the term emptied it; it becomes 0, recorded at the place of the
    // equals sign.
    if (!newLeft) {
        newLeft = ExprSoloist::soloWithCoef(0);
        recordPosition(bag, newLeft, equation->op());
    } else if (!newRight) {
        newRight = ExprSoloist::soloWithCoef(0);
        recordPosition(bag, newRight, equation->op());
    }
    equation->setFirstExpr(newLeft);
    equation->setSecondExpr(newRight);
    return equation;
}

// The stored term belongs to another tree, so it is found here again by its id; no match gives
// null.
StepPtr StepTranspose::remakeStepFromExprIDsUsingExpr(const ExprPtr& root) const {
    if (!root || !m_expr)
        return nullptr;
    ExprPtr expr = root->getExprWithId(m_expr->exprId());
    return expr ? stepTransposeWithExpr(expr, m_sym) : nullptr;
}

std::string StepTranspose::description() const {
    // Any symbol other than multiply or divide prints as +.
    const char* symbol = m_sym == ArithmeticTypeMultiply ? "*" : m_sym == ArithmeticTypeDivide ? "/" : "+";
    return "stepTranspose(" + (m_expr ? m_expr->description() : std::string("(null)")) + ", " + symbol + ")";
}

} // namespace zm
