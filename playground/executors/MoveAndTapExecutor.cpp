#include "playground/executors/MoveAndTapExecutor.h"

#include "model/ExprList.h"
#include "model/steps/StepCommute.h"

#include <algorithm>

namespace zm {

void MoveAndTapExecutor::progressStep() {
    playProgress(Fallback::Allowed);
}

void MoveAndTapExecutor::mixStep() {
    playMix(Fallback::Allowed);
}

void MoveAndTapExecutor::failStep() {
    AIExecutor::failStep();
    if (std::shared_ptr<Step> refused = randomElement(moves().unchangingAddOrMultiplySteps()))
        animateStep(refused);
    else
        playMix(Fallback::Allowed);
}

// Progress and mix moves hand over to each other when they find nothing; the second hand-over would
// only lead back, so the demonstration ends there. Nor does a progress move hand over to a commute
// that cannot help: on 2 * (3 + x) it would rearrange for ever.
void MoveAndTapExecutor::playProgress(Fallback fallback) {
    AIExecutor::progressStep();
    if (std::shared_ptr<Step> step = moves().randomSuccessfulAddOrMultiplyStep())
        animateStep(step);
    else if (fallback == Fallback::Allowed && rearrangingLeadsToATap())
        playMix(Fallback::Spent);
    else
        cancelAnimations();
}

std::vector<const ExprList*> MoveAndTapExecutor::mixedLists() const {
    const ExprPtr expr = mainExpr();
    auto* list = dynamic_cast<const ExprList*>(expr.get());
    if (!list)
        return {};
    std::vector<const ExprList*> lists{list};
    for (const ExprPtr& member : list->exprs()) {
        if (auto* inner = dynamic_cast<const ExprList*>(member.get()))
            lists.push_back(inner);
    }
    return lists;
}

bool MoveAndTapExecutor::rearrangingLeadsToATap() const {
    const MoveFinder finder = moves();
    const std::vector<const ExprList*> lists = mixedLists();
    return std::ranges::any_of(lists, [&](const ExprList* list) { return finder.commuteLeadsToSuccessfulTap(*list); });
}

void MoveAndTapExecutor::playMix(Fallback fallback) {
    AIExecutor::mixStep();
    const std::vector<const ExprList*> lists = mixedLists();
    if (lists.empty()) {
        if (fallback == Fallback::Allowed)
            playProgress(Fallback::Spent);
        else
            cancelAnimations();
        return;
    }
    // The lists among the members are commuted as often as one member each.
    const size_t members = lists.front()->exprs().size();
    const size_t choice = randomIndex(members + lists.size() - 1);
    const ExprList& commuted = choice < members ? *lists.front() : *lists[1 + randomIndex(lists.size() - 1)];
    animateStep(MoveFinder::commuteStepFromExprList(commuted));
}

} // namespace zm
