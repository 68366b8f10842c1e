#include "playground/executors/DistributionExecutor.h"

#include "model/Operator.h"
#include "model/steps/StepDistribute.h"

namespace zm {

std::shared_ptr<Step> DistributionExecutor::distributionFirst() {
    const ExprPtr expr = mainExpr();
    if (!expr)
        return nullptr;
    if (!m_allowance) {
        const std::optional<size_t> left = plan().stepsLeftFrom(expr);
        m_allowance = left ? 2 * *left : 0;
    }
    if (*m_allowance == 0)
        return nullptr;
    for (const OperatorPtr& times : moves().timesOps()) {
        auto step = StepDistribute::stepDistributeFromTimes(std::static_pointer_cast<OpTimes>(times));
        // This move, and the road from where it leads, within the allowance.
        if (step && plan().admits(expr, *step, *m_allowance - 1)) {
            --*m_allowance;
            return step;
        }
    }
    return nullptr;
}

void DistributionExecutor::progressStep() {
    if (!m_onRoad) {
        if (std::shared_ptr<Step> step = distributionFirst()) {
            AIExecutor::progressStep();
            animateStep(step);
            return;
        }
        m_onRoad = true;
    }
    EquationExecutor::progressStep();
}

} // namespace zm
