#include "playground/executors/EliminationExecutor.h"

#include "model/ExprList.h"
#include "model/ExprQuotient.h"
#include "model/steps/StepCommute.h"
#include "platform/core/Random.h"

namespace zm {

std::shared_ptr<ExprQuotient> EliminationExecutor::quotient() const {
    return asExactly<ExprQuotient>(mainExpr());
}

void EliminationExecutor::progressStep() {
    AIExecutor::progressStep();
    if (std::shared_ptr<Step> step = plannedStep())
        animateStep(step);
    else
        cancelAnimations();
}

std::shared_ptr<Step> EliminationExecutor::drawCommute() const {
    const std::shared_ptr<ExprQuotient> fraction = quotient();
    for (const ExprPtr& side :
         {fraction ? fraction->firstExpr() : nullptr, fraction ? fraction->secondExpr() : nullptr}) {
        if (auto* list = dynamic_cast<const ExprList*>(side.get()))
            return MoveFinder::commuteStepFromExprList(*list);
    }
    return nullptr;
}

void EliminationExecutor::mixStep() {
    AIExecutor::mixStep();
    if (!playRearrangement([this] { return drawCommute(); }))
        progressStep();
}

void EliminationExecutor::failStep() {
    AIExecutor::failStep();
    if (core::randomU32() & 1)
        progressStep();
    else
        mixStep();
}

} // namespace zm
