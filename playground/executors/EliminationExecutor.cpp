/*
 * Chooses the eliminating player's moves from the current main expression. When that is exactly a
 * quotient, progress tries, in turn, an equivalent elimination, an add step, a split that shows a
 * factor shared across the bar, and a multiply step, and cancels if there is none. On other
 * expressions it plays a successful add or multiply step, or cancels. A mix commutes the first
 * side of the fraction that is a list and otherwise progresses; a fail picks one of the two by a
 * random bit.
 */
#include "playground/executors/EliminationExecutor.h"

#include "model/ExprList.h"
#include "model/ExprProduct.h"
#include "model/ExprQuotient.h"
#include "model/ExprSoloist.h"
#include "model/steps/StepCommute.h"
#include "model/steps/StepEliminate.h"
#include "model/steps/StepFactorize.h"
#include "platform/core/Random.h"

namespace zm {

namespace {

// A product that a factorization of a term may write it as (one not refused).
std::shared_ptr<ExprProduct> usableProduct(const ExprPtr& replacement) {
    // Only an exact product that the factorization would not refuse qualifies; anything else gives
    // null.
    auto product = asExactly<ExprProduct>(replacement);
    return product && !StepFactorize::exprReplacementWillFail(*product) ? product : nullptr;
}

} // namespace

std::shared_ptr<ExprQuotient> EliminationExecutor::quotient() const {
    return asExactly<ExprQuotient>(mainExpr());
}

std::shared_ptr<StepFactorize> EliminationExecutor::sharedFactorSplit(const ExprQuotient& fraction) const {
    std::vector<std::shared_ptr<StepEliminateQuick>> candidates;
    // Every term of the numerator is paired with every term of the denominator, and each pair that
    // allows a quick elimination becomes a candidate.
    for (const ExprPtr& n : MoveFinder::termsFromExpr(fraction.firstExpr())) {
        for (const ExprPtr& d : MoveFinder::termsFromExpr(fraction.secondExpr())) {
            if (auto quick = StepEliminateQuick::stepEliminateQuickFromExprs({n, d}))
                candidates.push_back(std::move(quick));
        }
    }
    const std::shared_ptr<StepEliminateQuick> quick = randomElement(candidates);
    if (!quick)
        return nullptr;
    // The first replacement is tried before the second, and each factorization is built on the
    // term that the elimination would replace.
    if (auto product = usableProduct(quick->firstReplacement()))
        return StepFactorize::stepFactorizeWithOg(quick->firstDeath(), product);
    if (auto product = usableProduct(quick->secondReplacement()))
        return StepFactorize::stepFactorizeWithOg(quick->secondDeath(), product);
    return nullptr;
}

void EliminationExecutor::progressStep() {
    AIExecutor::progressStep();
    if (const std::shared_ptr<ExprQuotient> fraction = quotient()) {
        progressOnFraction(*fraction);
        return;
    }
    // Without a fraction an untested tap could be refused at every move, for ever.
    if (std::shared_ptr<Step> step = moves().randomSuccessfulAddOrMultiplyStep())
        animateStep(step);
    else
        cancelAnimations();
}

void EliminationExecutor::progressOnFraction(const ExprQuotient& fraction) {
    if (std::shared_ptr<Step> step = randomElement(MoveFinder::equivalentEliminations(fraction))) {
        animateStep(step);
        return;
    }
    const MoveFinder finder = moves();
    if (std::shared_ptr<Step> step = finder.randomAddStep()) {
        animateStep(step);
        return;
    }
    if (std::shared_ptr<StepFactorize> split = sharedFactorSplit(fraction)) {
        // The tap opens the factor pairs, where the player picks this product.
        setReplacement(split->replacement());
        animateStep(split);
        return;
    }
    if (std::shared_ptr<Step> step = finder.randomMultiplyStep())
        animateStep(step);
    else
        cancelAnimations();
}

void EliminationExecutor::mixStep() {
    AIExecutor::mixStep();
    const std::shared_ptr<ExprQuotient> fraction = quotient();
    // When the expression is not a quotient, both sides are null, the casts fail, and the mix
    // falls back to progress.
    for (const ExprPtr& side :
         {fraction ? fraction->firstExpr() : nullptr, fraction ? fraction->secondExpr() : nullptr}) {
        if (auto* list = dynamic_cast<const ExprList*>(side.get())) {
            animateStep(MoveFinder::commuteStepFromExprList(*list));
            return;
        }
    }
    progressStep();
}

void EliminationExecutor::failStep() {
    AIExecutor::failStep();
    // Low bit 1 progresses and low bit 0 mixes; neither path plays a refused move of its own.
    if (core::randomU32() & 1)
        progressStep();
    else
        mixStep();
}

} // namespace zm
