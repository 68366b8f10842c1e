#include "playground/executors/MoveFinder.h"

#include "model/ExprList.h"
#include "model/Operator.h"
#include "model/steps/StepCommute.h"
#include "platform/core/Random.h"

namespace zm {

namespace {

template <class Op> bool isOneOf(const OperatorPtr& op) {
    return isExactly<Op>(op);
}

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

} // namespace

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

std::shared_ptr<Step> MoveFinder::randomMultiplyStep() const {
    const OperatorPtr times = randomElement(timesOps());
    return times ? times->step() : nullptr;
}

std::vector<std::shared_ptr<Step>> MoveFinder::unchangingAddOrMultiplySteps() const {
    std::vector<std::shared_ptr<Step>> steps;
    for (const OperatorPtr& op : plusAndTimesOps()) {
        std::shared_ptr<Step> step = op->step();
        if (step && !stepChangesExpr(*step, *m_mainExpr))
            steps.push_back(std::move(step));
    }
    return steps;
}

std::shared_ptr<StepCommute> MoveFinder::commuteStepFromExprList(const ExprList& list) {
    const ExprPtr prince = randomElement(list.exprs());
    std::vector<ExprPtr> others = list.exprs();
    std::erase(others, prince);
    const ExprPtr other = randomElement(others);
    if (!prince || !other)
        return nullptr;
    return StepCommute::stepCommuteWithPrincipal(prince, other);
}

} // namespace zm
