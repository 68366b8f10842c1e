/*
 * Keeps one road of expression shapes found by the path search and hands out the step to its next
 * shape. A new road is found when the current expression is off the road, at its end, or asked
 * about again after a refused step. Every shape given to nextStep is recorded as shown. Shown and
 * given-up shapes are what findRoad and admits tell the search to avoid. stepsLeftFrom, admits and
 * nextStep all read or replace the same road, so a road set by admits is the one nextStep then
 * follows.
 */
#include "model/solver/SolverPlan.h"

#include "model/solver/ExprShape.h"

#include <algorithm>

namespace zm {

namespace {

bool holds(const std::vector<std::string>& shapes, const std::string& shape) {
    return std::find(shapes.begin(), shapes.end(), shape) != shapes.end();
}

} // namespace

void SolverPlan::show(const Expr& expr) {
    std::string shape = ExprShape(expr).bytes();
    if (!holds(m_shown, shape))
        m_shown.push_back(std::move(shape));
}

bool SolverPlan::hasShown(const Expr& expr) const {
    return holds(m_shown, ExprShape(expr).bytes());
}

std::optional<size_t> SolverPlan::placeOf(const std::string& shape) const {
    const auto found = std::find(m_road.begin(), m_road.end(), shape);
    if (found == m_road.end())
        return std::nullopt;
    return static_cast<size_t>(found - m_road.begin());
}

std::vector<std::string> SolverPlan::avoided() const {
    std::vector<std::string> shapes = m_shown;
    shapes.insert(shapes.end(), m_givenUp.begin(), m_givenUp.end());
    return shapes;
}

bool SolverPlan::findRoad(const ExprPtr& expr, const std::string& shape) {
    // Cleared first, so a failed search leaves no road and the next lookup finds nothing to
    // resume.
    m_road.clear();
    const std::vector<std::string> around = avoided();
    std::optional<SolverPath> path = SolverNode::findPathForExpr(expr, around, m_maxExpansions);
    if (!path)
        return false;
    // The road starts with the expression it was found from, so it has one more entry than the
    // path: a three-step path gives four entries.
    m_road.push_back(shape);
    m_road.insert(m_road.end(), path->shapes.begin(), path->shapes.end());
    return true;
}

StepPtr SolverPlan::nextStep(const ExprPtr& expr) {
    if (!expr)
        return nullptr;
    // Showing before any search puts the current expression among the avoided ones, so a road
    // found from here cannot come back to it.
    show(*expr);
    const std::string shape = ExprShape(*expr).bytes();
    std::optional<size_t> place = placeOf(shape);
    // Being asked again from the very expression the last step was given from means that step left
    // the tree as it was. Its target joins m_givenUp and the road is searched anew around it.
    if (place && *place + 1 < m_road.size() && shape == m_lastFrom) {
        // The road's step from here was given and refused.
        m_givenUp.push_back(m_road[*place + 1]);
        place.reset();
    }
    // Off the road or at its last entry: search from here, which puts this expression at place 0.
    if (!place || *place + 1 >= m_road.size()) {
        if (!findRoad(expr, shape))
            return nullptr;
        place = 0;
    }
    m_lastFrom = shape;
    const std::string& next = m_road[*place + 1];
    // The next shape is matched among this tree's own candidate steps, so the step returned works
    // on the tree given, whatever its ids.
    for (const auto& child : SolverNode(expr).createChildNodes()) {
        if (child->shape() == next)
            return child->step();
    }
    // Each road expression is a child of the one before it.
    return nullptr;
}

bool SolverPlan::leadsSomewhereNew(const Expr& expr, const Step& step) const {
    const ExprPtr result = applyToIdCopy(step, expr);
    if (!result)
        return false;
    const std::string shape = ExprShape(*result).bytes();
    // A step that comes back to expr itself or to any shown shape is not new; given-up shapes are
    // not checked here.
    return shape != ExprShape(expr).bytes() && !holds(m_shown, shape);
}

std::optional<size_t> SolverPlan::stepsLeftFrom(const ExprPtr& expr) {
    if (!expr)
        return std::nullopt;
    const std::string shape = ExprShape(*expr).bytes();
    std::optional<size_t> place = placeOf(shape);
    if (!place) {
        if (!findRoad(expr, shape))
            return std::nullopt;
        place = 0;
    }
    // Counts the entries after place: with road [A, B, C, D] and expr at B, 4 - 1 - 1 = 2 steps.
    return m_road.size() - 1 - *place;
}

bool SolverPlan::admits(const ExprPtr& expr, const Step& step, size_t maxStepsLeft) {
    if (!expr || !leadsSomewhereNew(*expr, step))
        return false;
    const ExprPtr result = applyToIdCopy(step, *expr);
    const std::string shape = ExprShape(*result).bytes();
    // A simplified result needs no search: the road is that one shape, and stepsLeftFrom on it
    // then gives 0.
    if (result->isSimplified()) {
        m_road = {shape};
        return true;
    }
    std::vector<std::string> around = avoided();
    // The expression left is not to be come back to either.
    around.push_back(ExprShape(*expr).bytes());
    std::optional<SolverPath> path = SolverNode::findPathForExpr(result, around, m_maxExpansions);
    // The path excludes its start, so its size is the step count. With maxStepsLeft 1 only a
    // one-shape path passes, and a refusal leaves the road as it was.
    if (!path || path->shapes.size() > maxStepsLeft)
        return false;
    m_road = {shape};
    m_road.insert(m_road.end(), path->shapes.begin(), path->shapes.end());
    return true;
}

} // namespace zm
