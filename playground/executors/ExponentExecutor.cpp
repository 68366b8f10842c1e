#include "playground/executors/ExponentExecutor.h"

#include "model/ExprProduct.h"
#include "model/ExprQuotient.h"
#include "model/ExprSoloist.h"
#include "model/Operator.h"
#include "playground/PlaygroundExponents.h"
#include "playground/PlaygroundView.h"
#include "playground/executors/QVStraightPath.h"
#include "playground/views/IGenericView.h"

#include <algorithm>

namespace zm {

namespace {

// A sign is tapped this many spacing units above its centre.
constexpr float kTimesTapLift = 2;
// One nudge of the row, in points, made of this many touch moves at half the finger's speed.
constexpr float kNudge = 20;
constexpr double kNudgeStep = 0.05;
// The pause after the press that starts the nudging.
constexpr double kPressPause = 0.5;

} // namespace

bool ExponentExecutor::isQuotient() const {
    return isExactly<ExprQuotient>(mainExpr());
}

void ExponentExecutor::progressStep() {
    AIExecutor::progressStep();
    if (isExactly<ExprProduct>(mainExpr()))
        playProduct();
    else if (isQuotient())
        playQuotient();
    else
        cancelAnimations();
}

void ExponentExecutor::mixStep() {
    AIExecutor::mixStep();
    progressStep();
}

void ExponentExecutor::failStep() {
    AIExecutor::failStep();
    progressStep();
}

void ExponentExecutor::playProduct() {
    const auto product = asExactly<ExprProduct>(mainExpr());
    for (const OperatorPtr& op : product->ops()) {
        const auto times = asExactly<OpTimes>(op);
        if (!times || !PlaygroundExponents::doesOpTimesQualify(*times))
            continue;
        const std::shared_ptr<IGenericView> view = opViewForOp(times.get());
        const core::Point center = view ? view->getPointAtPosition(AnchorCenter) : core::Point{};
        const std::shared_ptr<PlaygroundView> host = playgroundView();
        tapPoint({center.x, center.y - kTimesTapLift * (host ? host->space() : 0)});
        return;
    }
    cancelAnimations();
}

std::shared_ptr<ExprSoloist> ExponentExecutor::planSplit() {
    const auto quotient = asExactly<ExprQuotient>(mainExpr());
    const auto top = quotient ? asExactly<ExprSoloist>(quotient->firstExpr()) : nullptr;
    const auto bottom = quotient ? asExactly<ExprSoloist>(quotient->secondExpr()) : nullptr;
    if (!top || !bottom || top->exponent() == bottom->exponent())
        return nullptr;
    // The larger power is split so that its right part equals the smaller one.
    const int32_t a = top->exponent();
    const int32_t b = bottom->exponent();
    m_rightGoal = std::min(a, b);
    m_leftGoal = std::max(a, b) - std::min(a, b);
    return a > b ? top : bottom;
}

void ExponentExecutor::playQuotient() {
    const auto quotient = asExactly<ExprQuotient>(mainExpr());
    if (isExactly<ExprSoloist>(quotient->firstExpr()) && isExactly<ExprSoloist>(quotient->secondExpr())) {
        if (const std::shared_ptr<ExprSoloist> larger = planSplit())
            tapPoint(centerOfExpr(larger.get()));
        else
            cancelAnimations();
        return;
    }
    if (std::shared_ptr<Step> elimination = randomElement(MoveFinder::equivalentEliminations(*quotient)))
        animateStep(elimination);
    else
        cancelAnimations();
}

void ExponentExecutor::executeExponents() {
    const std::shared_ptr<PlaygroundView> host = playgroundView();
    const auto playground = asExactly<PlaygroundExponents>(host ? host->modalPlayground() : nullptr);
    if (!playground || !isQuotient()) {
        AIExecutor::executeExponents();
        return;
    }
    // A row the player opened is split as this player's own tap would have opened it: the larger
    // power's; any other is squeezed back, and the larger power tapped after.
    if (m_splitPlayground.lock() != playground) {
        const std::shared_ptr<ExprSoloist> larger = planSplit();
        const std::vector<std::shared_ptr<ExprSoloist>>& row = playground->originalExprs();
        if (!larger || row.size() != 1 || row.front() != larger) {
            AIExecutor::executeExponents();
            return;
        }
    }
    splitPower(playground);
}

void ExponentExecutor::splitPower(const std::shared_ptr<const PlaygroundExponents>& playground) {
    // A new playground starts with the finger up.
    if (m_splitPlayground.lock() != playground) {
        m_splitPlayground = playground;
        m_dragging = false;
        m_letGo = false;
    }
    if (m_rightGoal == playground->rightExponentNumber() && m_leftGoal == playground->leftExponentNumber()) {
        if (m_letGo) {
            // The tap that writes the split row into the fraction.
            progressStep();
            return;
        }
        m_letGo = true;
        beginGesture();
        touchUpAtPoint(m_nudgePoint);
        delay(kRowPause);
        finalCall();
        endGesture();
        return;
    }
    const std::shared_ptr<PlaygroundView> host = playgroundView();
    if (!host)
        return;
    const float space = host->space();
    if (!m_dragging) {
        const core::Point pivot = playground->ogPivot();
        m_nudgePoint = {pivot.x, pivot.y + kRowDepth * space};
    }
    // Right while the right part is still too small, then left to let the left part grow.
    const bool rightwards = playground->rightExponentNumber() != m_rightGoal;
    const QVStraightPath path(m_nudgePoint,
                              {m_nudgePoint.x + (rightwards ? kNudge : -kNudge), m_nudgePoint.y});
    beginGesture();
    if (!m_dragging) {
        moveStraightToPoint(path.startPoint());
        touchDownAtPoint(path.startPoint());
        delay(kPressPause);
        m_dragging = true;
        m_lastMove = path.startPoint();
    }
    addShortPathToQueue(path, nudgeMoves(playground, rightwards));
    m_nudgePoint = path.endPoint();
    setCurrentPoint(convertPoint(path.endPoint()));
    finalCall();
    endGesture();
}

AIExecutor::MoveCheck
ExponentExecutor::nudgeMoves(const std::shared_ptr<const PlaygroundExponents>& playground, bool rightwards) {
    return [weakSelf = weak_from_this(), weakPlayground = std::weak_ptr(playground),
            rightwards](core::Point point) {
        const auto self = std::static_pointer_cast<ExponentExecutor>(weakSelf.lock());
        const std::shared_ptr<const PlaygroundExponents> row = weakPlayground.lock();
        if (!self || !row)
            return true;
        // Merges never come apart: on a narrow platform the rest of a nudge may merge once more, past
        // the goal for good. The next nudge starts where the finger stopped.
        if (rightwards && row->rightExponentNumber() >= self->m_rightGoal) {
            self->m_nudgePoint = self->m_lastMove;
            return false;
        }
        self->m_lastMove = point;
        return true;
    };
}

void ExponentExecutor::addShortPathToQueue(const QVStraightPath& path, const MoveCheck& movesOn) {
    addPathMoves(path, kNudgeStep, path.distance() / kFingerSpeed * 2 * kNudgeStep, movesOn);
}

} // namespace zm
