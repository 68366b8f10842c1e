/*
 * Gives the fraction node its arithmetic and text. Sums, products and quotients are built from the
 * existing child nodes, and the bag records where each new operator starts: at this fraction's
 * bar, or at the step's plus or times. The helpers split each side into a factor list so that two
 * fractions can multiply numerators and denominators. Dividing into the fraction and negating it
 * change this node through setSecondExpr and setFirstExpr and return it; the other operations
 * return a new node.
 */
#include "model/ExprQuotient.h"

#include "model/ExprProduct.h"
#include "model/ExprSoloist.h"
#include "model/ExprSum.h"
#include "model/Operator.h"
#include "model/Recording.h"
#include "model/ViewFactory.h"

#include <cstdlib>
#include <numeric>

namespace zm {

namespace {

// The factors of a side: a product's members, else the side itself; `joins` is the number of
// operators the side had between its own factors.
std::vector<ExprPtr> factorsOf(const ExprPtr& side, size_t& joins) {
    // Only a node that is exactly a product is split; a sum or any other node stays one factor.
    if (auto product = asExactly<ExprProduct>(side)) {
        // It is later used as the index of the operator that joins this side's factors to the
        // other side's. For a b * c numerator it is 1, and in the merged [a, b, c] the operator at
        // index 1 sits between b and c.
        joins = product->ops().size();
        return product->exprs();
    }
    joins = 0;
    return {side};
}

std::vector<ExprPtr> concat(std::vector<ExprPtr> left, const std::vector<ExprPtr>& right) {
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

void recordOpAt(TransitionRecord* bag, const std::shared_ptr<ExprProduct>& product, size_t index,
                const OperatorPtr& start) {
    // The index check keeps a missing product or a short operator list from being indexed.
    if (product && index < product->ops().size())
        recordPosition(bag, product->ops()[index], start);
}

std::string bracketUnlessTerm(const ExprPtr& side) {
    const std::string text = side->description();
    // Every non-term side is bracketed, so a sum over 2 shows its sum in brackets.
    return isExactly<ExprSoloist>(side) ? text : "(" + text + ")";
}

} // namespace

std::shared_ptr<ExprQuotient> ExprQuotient::quotientWithNumer(const ExprPtr& numerator,
                                                              const ExprPtr& denominator) {
    return make<ExprQuotient>(numerator, denominator);
}

bool ExprQuotient::isExprInDenom(const Expr* expr) {
    if (!expr)
        return false;
    auto parent = asExactly<ExprQuotient>(expr->exprParent());
    // This is identity, not equivalence: a node nested deeper inside the denominator, or an equal
    // copy of it, gives false.
    return parent && parent->secondExpr().get() == expr;
}

OperatorPtr ExprQuotient::makeOpFromFirstExpr(const ExprPtr& first, const ExprPtr& second) const {
    return std::make_shared<OpDivide>(first, second);
}

std::shared_ptr<ExprView> ExprQuotient::makeExprViewFromPlaygroundView(ViewFactory& views, Baggage* bag) {
    return views.makeExprViewQuotient(std::static_pointer_cast<ExprQuotient>(self()), bag);
}

ExprPtr ExprQuotient::insertExpr(const ExprPtr& expr, TransitionRecord* bag, ArithmeticType type,
                                 int32_t position) {
    if (!expr)
        return nullptr;
    const ExprPtr me = self();
    std::shared_ptr<ExprList> list;
    switch (type) {
    case ArithmeticTypeDivide:
        // The denominator takes the new factor through its own insertExpr; if that answers null,
        // the denominator is kept and the fraction is still returned.
        if (ExprPtr denominator = secondExpr()->insertExpr(expr, bag, ArithmeticTypeMultiply, position))
            setSecondExpr(denominator);
        return me;
    case ArithmeticTypeAdd:
        // Position 0 puts the new expression before the fraction; any other position puts it
        // after.
        list = position == 0 ? ExprSum::sumWithArray({expr, me}) : ExprSum::sumWithArray({me, expr});
        break;
    case ArithmeticTypeMultiply:
        list = position == 0 ? ExprProduct::productWithArray({expr, me})
                             : ExprProduct::productWithArray({me, expr});
        break;
    default:
        return nullptr;
    }
    // The new list has a single operator, and it starts where the fraction stood.
    recordPosition(bag, list->ops().front(), me);
    return list;
}

ExprPtr ExprQuotient::getNegativeWithBaggage(TransitionRecord* bag) {
    // Only the numerator changes sign, since -(a / b) equals (-a) / b. If it cannot be negated,
    // null is returned and the fraction is untouched.
    ExprPtr numerator = firstExpr()->getNegativeWithBaggage(bag);
    if (!numerator)
        return nullptr;
    setFirstExpr(numerator);
    return self();
}

ExprPtr ExprQuotient::addExpr(const ExprPtr& right, const std::shared_ptr<OpPlus>& plus,
                              TransitionRecord* bag) {
    auto other = asExactly<ExprQuotient>(right);
    // Equivalent denominators are required; 1/x + 2/x passes, 1/x + 1/y answers null.
    if (!other || !secondExpr()->isEquivalent(*other->secondExpr()))
        return nullptr;
    auto sum = ExprSum::sumWithArray({firstExpr(), other->firstExpr()});
    // The new plus between the numerators starts at the step's plus operator.
    recordPosition(bag, sum->ops().back(), plus);
    auto result = quotientWithNumer(sum, secondExpr());
    recordPosition(bag, result->op(), op());
    // The right fraction's denominator is dropped, and the bag marks it condemned at the new bar.
    recordCondemned(bag, other->secondExpr(), result->op());
    return result;
}

ExprPtr ExprQuotient::multiplyExpr(const ExprPtr& right, const std::shared_ptr<OpTimes>& times,
                                   TransitionRecord* bag) {
    if (!right)
        return nullptr;
    std::shared_ptr<ExprQuotient> result;
    if (auto other = asExactly<ExprQuotient>(right)) {
        size_t numeratorJoin = 0, denominatorJoin = 0, unused = 0;
        std::vector<ExprPtr> numerators = factorsOf(firstExpr(), numeratorJoin);
        // (a*b)/c times d/e gives numerators [a, b, d] and denominators [c, e]; joins 1 and 0
        // select the operators b*d and c*e, which start at the times operator.
        numerators = concat(std::move(numerators), factorsOf(other->firstExpr(), unused));
        std::vector<ExprPtr> denominators = factorsOf(secondExpr(), denominatorJoin);
        denominators = concat(std::move(denominators), factorsOf(other->secondExpr(), unused));
        auto numerator = ExprProduct::productWithArray(numerators);
        recordOpAt(bag, numerator, numeratorJoin, times);
        auto denominator = ExprProduct::productWithArray(denominators);
        recordOpAt(bag, denominator, denominatorJoin, times);
        result = quotientWithNumer(numerator, denominator);
    } else {
        // A copy of the right factor joins the numerator after it: x/2 times 3 gives (x * 3)/2.
        ExprPtr factor = right->copyWithBag(bag);
        ExprPtr numerator =
            factor ? firstExpr()->insertExpr(factor, bag, ArithmeticTypeMultiply, 1) : nullptr;
        result = quotientWithNumer(numerator, secondExpr());
    }
    if (result)
        recordPosition(bag, result->op(), op());
    return result;
}

bool ExprQuotient::isSimplified() const {
    const ExprPtr& numerator = firstExpr();
    const ExprPtr& denominator = secondExpr();
    // Any product on either side still holds factors to combine.
    if (isExactly<ExprProduct>(numerator) || isExactly<ExprProduct>(denominator))
        return false;
    // Over 1 or -1 the bar can be dropped.
    if (ExprSoloist::isPositiveOne(denominator.get()) || ExprSoloist::isNegativeOne(denominator.get()))
        return false;
    auto top = asExactly<ExprSoloist>(numerator);
    if (!top) {
        // A non-term numerator passes only as a sum, with both sides simplified.
        return isExactly<ExprSum>(numerator) && numerator->isSimplified() && denominator->isSimplified();
    }
    if (isExactly<ExprSum>(denominator))
        return denominator->isSimplified();
    auto bottom = asExactly<ExprSoloist>(denominator);
    if (!bottom)
        return false;
    if (ExprSoloist::isPositiveOne(top.get()))
        return true;
    // x/x and 3x/2x share a variable, which cancels.
    if (top->var() == bottom->var() && top->varIsNotNum())
        return false;
    // A numerator of 0 never passes, and two negative coefficients can both drop their signs; 3/-4
    // is allowed.
    if (top->coef() == 0 || (top->coef() < 0 && bottom->coef() < 0))
        return false;
    // Lowest terms: no common divisor above 1; a coefficient 0 has no divisors at all.
    const int64_t a = std::llabs(static_cast<int64_t>(top->coef()));
    const int64_t b = std::llabs(static_cast<int64_t>(bottom->coef()));
    return a == 0 || b == 0 || std::gcd(a, b) == 1;
}

std::string ExprQuotient::description() const {
    return bracketUnlessTerm(firstExpr()) + " / " + bracketUnlessTerm(secondExpr());
}

std::string ExprQuotient::getSizeApproxString() const {
    std::string numerator = firstExpr()->getSizeApproxString();
    std::string denominator = secondExpr()->getSizeApproxString();
    // The longer text wins, and on a tie the numerator's is kept: "x" over "100" gives "100".
    return denominator.size() > numerator.size() ? denominator : numerator;
}

} // namespace zm
