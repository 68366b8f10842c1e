/*
 * Gives the product node its arithmetic: negation, a factorization test, folding all factors into
 * one term, simplification and the text of each member. getSimplifiedExpr simplifies each factor
 * first. With no sum among the factors it folds them through multiplyAllExprsTogether, which
 * chains each factor's multiplyExpr from the left; with exactly one sum it distributes over that
 * sum and hands the result back to the sum's simplification. Negation edits this product's own
 * factor list and rebuilds its operators through reformOpsWithBaggage.
 */
#include "model/ExprProduct.h"

#include "model/ExprQuotient.h"
#include "model/ExprSoloist.h"
#include "model/ExprSum.h"
#include "model/Operator.h"
#include "model/Recording.h"
#include "model/ViewFactory.h"

#include <algorithm>

namespace zm {

std::shared_ptr<ExprProduct> ExprProduct::productWithArray(const std::vector<ExprPtr>& exprs) {
    return make<ExprProduct>(exprs);
}

// Each operator between neighbouring factors is an OpTimes holding both of them as operands.
OperatorPtr ExprProduct::makeOpFromFirstExpr(const ExprPtr& first, const ExprPtr& second) const {
    return std::make_shared<OpTimes>(first, second);
}

std::shared_ptr<ExprView> ExprProduct::makeExprViewFromPlaygroundView(ViewFactory& views, Baggage* bag) {
    return views.makeExprViewProduct(std::static_pointer_cast<ExprProduct>(self()), bag);
}

ExprPtr ExprProduct::getNegativeWithBaggage(TransitionRecord* bag) {
    // A copy of the list, so a failed negation below returns before anything in this product has
    // changed.
    std::vector<ExprPtr> factors = exprs();
    auto minusOne = std::find_if(factors.begin(), factors.end(), [](const ExprPtr& factor) {
        return ExprSoloist::isNegativeOne(factor.get());
    });
    if (minusOne != factors.end()) {
        factors.erase(minusOne);
    } else {
        // A product always has at least two factors, so front() exists.
        const ExprPtr first = factors.front();
        ExprPtr negative = first->getNegativeWithBaggage(bag);
        // If the first factor cannot be negated (a term at the lowest 32-bit coefficient, for
        // one), the whole product is left as it was.
        if (!negative)
            return nullptr;
        recordPosition(bag, negative, first);
        factors.front() = negative;
    }
    // Dropping the -1 from [-1, x] leaves [x], and x itself is returned rather than a one-member
    // product.
    if (factors.size() == 1)
        return factors.front();
    setExprs(std::move(factors));
    // The factor list changed, so the operators are rebuilt and their positions recorded in the
    // bag.
    reformOpsWithBaggage(bag);
    return self();
}

bool ExprProduct::isFactorized() const {
    // 2 * x is factorized because 2 (pairs (1, 2) only) and x (coefficient 1) each are; one factor
    // that is not makes the product false.
    for (const ExprPtr& factor : exprs()) {
        if (!factor->isFactorized())
            return false;
    }
    return true;
}

ExprPtr ExprProduct::multiplyAllExprsTogether() const {
    ExprPtr accumulated = exprs().front();
    for (size_t i = 1; i < exprs().size(); ++i) {
        // Both sides are copies: multiplying into a fraction grows its numerator in place.
        accumulated = accumulated->copy();
        ExprPtr factor = exprs()[i]->copy();
        if (!accumulated || !factor)
            return nullptr;
        // With no operator and no bag, nothing is recorded for the transition.
        accumulated = accumulated->multiplyExpr(factor, nullptr, nullptr);
        if (!accumulated)
            return nullptr;
    }
    return accumulated;
}

ExprPtr ExprProduct::getSimplifiedExpr() {
    std::vector<ExprPtr> simplified;
    std::shared_ptr<ExprSum> sum;
    int sums = 0;
    for (const ExprPtr& factor : exprs()) {
        ExprPtr each = factor->getSimplifiedExpr();
        // A child that answers null or itself is replaced by a copy, so the factors used below are
        // copies of this product's factors rather than those nodes.
        if (!each || each == factor)
            each = factor->copy();
        if (auto asSum = asExactly<ExprSum>(each)) {
            sum = asSum;
            ++sums;
        } else if (!isExactly<ExprSoloist>(each)) {
            return copy();
        }
        simplified.push_back(each);
    }
    if (sums == 0) {
        // [2, 3x] folds to 6x; [x, y] fails, because two variable terms do not multiply, and the
        // copy is returned.
        ExprPtr multiplied = productWithArray(simplified)->multiplyAllExprsTogether();
        return multiplied ? multiplied : copy();
    }
    // Two or more sums are not expanded.
    if (sums > 1)
        return copy();
    // Distribute the terms over the one sum: each member times a copy of every term.
    std::vector<ExprPtr> products;
    for (const ExprPtr& member : sum->exprs()) {
        std::vector<ExprPtr> factors{member};
        for (const ExprPtr& each : simplified) {
            // Pointer comparison: only the single sum is skipped, so equal terms elsewhere are
            // still copied in.
            if (each != sum)
                factors.push_back(each->copy());
        }
        products.push_back(productWithArray(factors));
    }
    auto expanded = ExprSum::sumWithArray(products);
    // 2 * (x + 3) becomes x * 2 + 3 * 2 before the sum simplifies it.
    return expanded ? expanded->getSimplifiedExpr() : copy();
}

std::string ExprProduct::describeMember(size_t index) const {
    const ExprPtr& member = exprs()[index];
    // A fraction after the first factor is bracketed too: written plainly it would read back as the
    // fraction of the whole product so far.
    const std::string text = member->description();
    // A sum is bracketed at any index; a fraction at index 0 is not.
    if (isExactly<ExprSum>(member) || (index > 0 && isExactly<ExprQuotient>(member)))
        return "(" + text + ")";
    return text;
}

} // namespace zm
