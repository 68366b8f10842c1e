/*
 * Builds the drag targets of a dragged term and tests them against the moving term.
 * getProximityAlarmsForView looks at the term's parent and grandparent in the shown tree. A list
 * parent yields reordering targets from getCommuteAlarmsForView. An equation as parent or
 * grandparent adds the carry-across target from getTransposeAlarmsForExpr, with the arithmetic
 * type taken from the parent. Each alarm pairs a rectangle and a required horizontal direction
 * with a ready-made step, which detectHitWithRect checks against the term's rectangle and its
 * motion.
 */
#include "playground/ProximityAlarm.h"

#include "model/ExprEquation.h"
#include "model/ExprSoloist.h"
#include "model/steps/StepCommute.h"
#include "model/steps/StepTranspose.h"
#include "playground/views/ExprViewEquation.h"
#include "playground/views/ExprViewList.h"
#include "playground/views/ExprViewQuotient.h"

#include <algorithm>

namespace zm {

namespace {

// The strips beyond the ends of a list: this wide, this far from the outer terms.
constexpr float kStripWidth = 5;
// Example: a first term whose hit box starts at x 100 gets a strip from x 93 to x 98.
constexpr float kStripGap = 2;
// How far beyond "=" the transpose target reaches.
constexpr float kFarAway = 1000;

} // namespace

bool ProximityAlarm::detectHitWithRect(const core::Rect& rect, core::Point dir) const {
    // A null hit box, which a transpose target keeps when the term lies on neither side,
    // intersects nothing, so such an alarm never fires.
    if (!rect.intersects(m_hitbox))
        return false;
    // A direction of 0 accepts any motion, even none. Otherwise only motion with exactly the same
    // x fires, so a dragged term with x 0 never sets off a directed alarm.
    return m_direction.x == 0 || m_direction.x == dir.x;
}

std::vector<ProximityAlarm> ProximityAlarm::getProximityAlarmsForView(const ExprView& agent,
                                                                      const ExprView& mainView) {
    std::vector<ProximityAlarm> alarms;
    const ExprPtr expr = agent.getExpr();
    if (!expr)
        return alarms;
    const ExprPtr parent = expr->exprParent();
    const ExprPtr grandparent = parent ? parent->exprParent() : nullptr;
    // Views are looked up by expression in the whole tree; a parent with no shown view counts as
    // neither a list nor an equation.
    const std::shared_ptr<ExprView> parentView = parent ? mainView.viewWithExpr(parent.get()) : nullptr;
    const std::shared_ptr<ExprView> grandparentView =
        grandparent ? mainView.viewWithExpr(grandparent.get()) : nullptr;

    if (auto list = std::dynamic_pointer_cast<ExprViewList>(parentView))
        alarms = getCommuteAlarmsForView(agent, list->exprViews());

    // A term two levels below "=", such as 5 in 3 + 5 = 8 or x in 2·x = 6, is carried across with
    // the type of the operation it belongs to. A term deeper down gets no transpose alarm, only
    // commute ones.
    if (auto equation = asExactly<ExprViewEquation>(grandparentView)) {
        ArithmeticType type = ArithmeticTypeAdd;
        // The type names the parent's operation: a factor is passed Multiply, a divisor Divide,
        // and any other parent, such as a sum, Add.
        if (isExactly<ExprViewProduct>(parentView)) {
            type = ArithmeticTypeMultiply;
        } else if (auto quotient = asExactly<ExprViewQuotient>(parentView)) {
            // The numerator of a fraction that is a side stays where it is.
            if (quotient->firstExprView().get() == &agent)
                return alarms;
            type = ArithmeticTypeDivide;
        }
        const std::vector<ProximityAlarm> across = getTransposeAlarmsForExpr(expr, *equation, type);
        alarms.insert(alarms.end(), across.begin(), across.end());
    } else if (auto equation = asExactly<ExprViewEquation>(parentView)) {
        const std::vector<ProximityAlarm> across =
            getTransposeAlarmsForExpr(expr, *equation, ArithmeticTypeAdd);
        alarms.insert(alarms.end(), across.begin(), across.end());
    }
    return alarms;
}

std::vector<ProximityAlarm>
ProximityAlarm::getCommuteAlarmsForView(const ExprView& agent,
                                        const std::vector<std::shared_ptr<ExprView>>& views) {
    std::vector<ProximityAlarm> alarms;
    const ExprPtr expr = agent.getExpr();
    // The agent is found by view identity, not by expression; an agent missing from `views` gets
    // no alarms.
    const auto agentAt = std::ranges::find_if(views, [&](const auto& view) { return view.get() == &agent; });
    if (!expr || agentAt == views.end())
        return alarms;
    const size_t agentIndex = size_t(agentAt - views.begin());

    for (size_t i = 0; i < views.size(); ++i) {
        const ExprPtr other = views[i]->getExpr();
        if (other == expr)
            continue;
        const core::Rect box = views[i]->getHitbox();
        // The middle three quarters of the other term's box. A box at (100, 10) sized 40 × 24
        // gives (105, 13) sized 30 × 18, so the dragged term must reach within an eighth of the
        // box's edges to fire.
        const core::Rect target{box.minX() + box.width() / 8, box.minY() + box.height() / 8,
                                box.width() - box.width() / 4, box.height() - box.height() / 4};
        // Terms left of the agent fire only while it moves left, and terms to its right only while
        // it moves right.
        alarms.emplace_back(target, core::Point{i < agentIndex ? -1.0f : 1.0f, 0},
                            StepCommute::stepCommuteWithPrincipal(expr, other));
    }

    // Beside "=" there is no room beyond the list's end.
    bool leftStrip = true;
    bool rightStrip = true;
    const ExprPtr list = expr->exprParent();
    // Only a list that is directly a side of an equation loses a strip: the left side loses its
    // right strip and the right side its left strip. A list anywhere else keeps both.
    if (auto equation = asExactly<ExprEquation>(list ? list->exprParent() : nullptr)) {
        rightStrip = equation->firstExpr() != list;
        leftStrip = equation->secondExpr() != list;
    }
    // `views` is not empty here, since the agent was found in it.
    const ExprPtr first = views.front()->getExpr();
    const ExprPtr last = views.back()->getExpr();
    // No strip beyond the agent's own end: it is already outermost there.
    if (leftStrip && first != expr) {
        const core::Rect box = views.front()->getHitbox();
        // The left strip ends kStripGap before the first term and fires on rightward motion; the
        // right strip mirrors it and fires on leftward motion.
        alarms.emplace_back(
            core::Rect{box.minX() - kStripGap - kStripWidth, box.minY(), kStripWidth, box.height()},
            core::Point{1, 0}, StepCommute::stepCommuteWithPrincipal(expr, first));
    }
    if (rightStrip && last != expr) {
        const core::Rect box = views.back()->getHitbox();
        alarms.emplace_back(core::Rect{box.maxX() + kStripGap, box.minY(), kStripWidth, box.height()},
                            core::Point{-1, 0}, StepCommute::stepCommuteWithPrincipal(expr, last));
    }
    return alarms;
}

std::vector<ProximityAlarm> ProximityAlarm::getTransposeAlarmsForExpr(const ExprPtr& expr,
                                                                      const ExprViewEquation& eqView,
                                                                      ArithmeticType type) {
    if (!expr || ExprSoloist::isZero(expr.get()))
        return {};
    const core::Rect equals = eqView.opView()->getHitbox();
    const auto equation = std::dynamic_pointer_cast<ExprBinary>(eqView.getExpr());
    core::Rect target = core::Rect::null();
    core::Point direction{0, 0};
    if (equation && equation->firstExpr()->hasExpr(expr.get())) {
        // Reaches 1000 points right of "=" and 1000 down from y 0: with "=" ending at x 120 it
        // spans x 120 to 1120.
        target = {equals.maxX(), 0, kFarAway, kFarAway};
        direction = {1, 0};
    } else if (equation && equation->secondExpr()->hasExpr(expr.get())) {
        // The mirror image: with "=" starting at x 100 it spans x −1000 to 100, hence the width
        // equals.minX() + 1000.
        target = {-kFarAway, 0, equals.minX() + kFarAway, kFarAway};
        direction = {-1, 0};
    }
    auto transpose = StepTranspose::stepTransposeWithExpr(expr, type);
    // Nor for a term that would arrive as a value 32 bits cannot hold (-2147483648 as a summand): like
    // a 0, it has no way across.
    if (equation && stepExceedsRange(*transpose, *equation))
        return {};
    return {ProximityAlarm(target, direction, std::move(transpose))};
}

} // namespace zm
