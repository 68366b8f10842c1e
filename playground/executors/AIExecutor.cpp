/*
 * Plays problems automatically with a visible finger. It picks moves, turns each into a timed
 * gesture of flights, presses, moves and lifts, and feeds the touches to the playground on top of
 * its playground view. Each gesture is built between beginGesture and endGesture on a fresh
 * suspended operation queue on the main thread. The gesture's last operation calls finishedQueue,
 * which picks the next move or stops, so moves follow one another only through the queues.
 * cancelAnimations stops play, cancels a press left down and flies the finger back to the resting
 * view, and tellIfStopped reports the stop.
 */
#include "playground/executors/AIExecutor.h"

#include "model/ExprSoloist.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/OperationQueue.h"
#include "platform/core/Random.h"
#include "platform/ui/ViewAnimation.h"
#include "playground/Playground.h"
#include "playground/PlaygroundMain.h"
#include "playground/PlaygroundView.h"
#include "playground/ScreenGeometry.h"
#include "playground/executors/AnimationOperation.h"
#include "playground/executors/DelayOperation.h"
#include "playground/executors/QVCurvedPath.h"
#include "playground/executors/TouchCircleView.h"
#include "playground/views/ExprView.h"

#include <algorithm>
#include <cmath>

namespace zm {

namespace {

// The shortest move of the finger.
constexpr float kShortestMove = 0.25f;
// The pause after the finger lands on a drag's start, and after any lift.
constexpr double kSettlePause = 0.5;
// How long the finger takes to fly home when the player stops.
constexpr double kHomeFlight = 1.0;

} // namespace

AIExecutor::AIExecutor(Key, const std::shared_ptr<PlaygroundView>& playgroundView,
                       const std::shared_ptr<ui::View>& restingView,
                       const std::shared_ptr<ui::View>& containerView)
    : m_playgroundView(playgroundView)
    , m_indicatorView(TouchCircleView::create())
    , m_restingView(restingView)
    , m_containerView(containerView) {}

AIExecutor::~AIExecutor() {
    // Pending gesture operations hold the player only weakly, so after this they find no player
    // and do nothing.
    if (m_queue)
        m_queue->cancelAllOperations();
    // A player replaced while its finger flies home is not there when the flight ends.
    m_indicatorView->removeFromSuperview();
}

std::shared_ptr<ui::View> AIExecutor::superviewOf(const std::shared_ptr<PlaygroundView>& view) {
    ui::View* superview = view ? view->superview() : nullptr;
    return superview ? superview->shared_from_this() : nullptr;
}

// Life.

void AIExecutor::startFindingSteps() {
    // A second start while playing is ignored. A start after a stop forgets the expressions
    // already seen, so loop detection begins afresh.
    if (m_operational)
        return;
    m_operational = true;
    m_movesFrom.clear();
    placeIndicatorIfNeeded();
    chooseNextMove();
    // If the first choice already stopped the player, the stopped handler hears of it here.
    tellIfStopped();
}

void AIExecutor::chooseNextMove() {
    // Compared by identity: beginGesture always replaces m_queue, so an unchanged pointer means no
    // gesture was queued.
    const std::shared_ptr<core::OperationQueue> before = m_queue;
    findNextStep();
    // Every move is a gesture on a queue of its own: a move that made none played nothing.
    if (m_operational && m_queue == before && stopsWhenStuck())
        cancelAnimations();
}

void AIExecutor::placeIndicatorIfNeeded() {
    if (m_indicatorView->superview())
        return;
    const std::shared_ptr<ui::View> container = containerView();
    if (!container)
        return;
    container->addSubview(m_indicatorView);
    // The finger starts invisible at the resting view's centre, and m_currentPoint starts there so
    // the first flight is measured from it.
    m_indicatorView->setCenter(restingPoint());
    m_indicatorView->setAlpha(0);
    m_currentPoint = restingPoint();
}

void AIExecutor::cancelAnimations() {
    if (m_queue)
        m_queue->cancelAllOperations();
    m_operational = false;
    // Stopped mid-gesture, the finger that went down never comes up.
    if (const std::shared_ptr<Playground> pressed = pressedPlaygroundOnTop())
        pressed->executorTouchCancelled();
    m_pressedPlayground.reset();
    const std::shared_ptr<ui::View> resting = restingView();
    // Without a resting view there is nowhere to fly, so the finger is removed at once.
    if (!resting) {
        m_indicatorView->removeFromSuperview();
        return;
    }
    ui::AnimationParameters parameters;
    parameters.duration = kHomeFlight;
    // BeginFromCurrentState starts the flight from where the finger is shown mid-animation, not
    // from its planned end.
    parameters.options = ui::AnimationOptions::BeginFromCurrentState;
    const core::Point home = restingPoint();
    ui::animate(
        parameters,
        [&] {
            m_indicatorView->setCenter(home);
            m_indicatorView->setAlpha(0);
            resting->setAlpha(1);
        },
        [weakSelf = weak_from_this()](bool) {
            // A player started again during the flight keeps its finger.
            auto self = weakSelf.lock();
            if (self && !self->m_operational)
                self->m_indicatorView->removeFromSuperview();
        });
}

void AIExecutor::finishedQueue() {
    // A final operation that runs after the player stopped does nothing.
    if (!m_operational)
        return;
    if (isExprDone())
        cancelAnimations();
    else
        chooseNextMove();
    tellIfStopped();
}

void AIExecutor::tellIfStopped() {
    if (m_operational || !m_stoppedHandler)
        return;
    // The handler may let the player go.
    const std::shared_ptr<AIExecutor> keptAlive = shared_from_this();
    m_stoppedHandler();
}

bool AIExecutor::isExprDone() const {
    const ExprPtr expr = mainExpr();
    return expr && expr->isSimplified();
}

void AIExecutor::findNextStep() {
    // playModalMove answering true means a move for the modal playground was handled, so no main
    // move is chosen; a simplified expression ends play.
    if (!m_operational || playModalMove() || isExprDone())
        return;
    if (goesRoundInCircles()) {
        cancelAnimations();
        return;
    }
    // Until m_progressed is set, the move is always a progressing one.
    if (!m_progressed) {
        progressStep();
        return;
    }
    // The two low bits pick the kind: 1 a mixing move, 0 a failing one, and 2 or 3 a progressing
    // one. Progress thus comes half the time and each other kind a quarter of the time.
    switch (core::randomU32() & 3) {
    case 1:
        mixStep();
        break;
    case 0:
        failStep();
        break;
    default:
        progressStep();
        break;
    }
}

bool AIExecutor::goesRoundInCircles() {
    const ExprPtr expr = mainExpr();
    // Counts, by description text, how often each expression has been the start of a move. The
    // player is stuck once the current one's count exceeds kMovesFromOneExpression. Counted only
    // when stopsWhenStuck is on.
    return stopsWhenStuck() && expr && ++m_movesFrom[expr->description()] > kMovesFromOneExpression;
}

// Queries.

ExprPtr AIExecutor::mainExpr() const {
    const std::shared_ptr<PlaygroundView> view = playgroundView();
    return view && view->mainPlayground() ? view->mainPlayground()->mainExpr() : nullptr;
}

// Mirrors the view's routing: the modal playground when one is shown, else the main one.
std::shared_ptr<Playground> AIExecutor::playground() const {
    const std::shared_ptr<PlaygroundView> view = playgroundView();
    if (!view)
        return nullptr;
    if (view->modalPlayground())
        return view->modalPlayground();
    return view->mainPlayground();
}

std::shared_ptr<ExprView> AIExecutor::viewForExpr(const Expr* expr) const {
    const std::shared_ptr<PlaygroundView> view = playgroundView();
    // Lookups search only the main playground's expression tree, even while a modal playground is
    // on top.
    if (!view || !view->mainPlayground() || !view->mainPlayground()->mainExprView())
        return nullptr;
    return view->mainPlayground()->mainExprView()->viewWithExpr(expr);
}

std::shared_ptr<IGenericView> AIExecutor::opViewForOp(const Operator* op) const {
    const std::shared_ptr<PlaygroundView> view = playgroundView();
    if (!view || !view->mainPlayground() || !view->mainPlayground()->mainExprView())
        return nullptr;
    return view->mainPlayground()->mainExprView()->viewWithOp(op);
}

core::Point AIExecutor::convertPoint(core::Point point) const {
    const std::shared_ptr<PlaygroundView> view = playgroundView();
    if (!view)
        return point;
    const core::Point origin = view->frame().origin;
    // Adding the frame origin turns a point of the playground view into its superview's
    // coordinates: (10, 20) in a view at (0, 300) becomes (10, 320).
    return {point.x + origin.x, point.y + origin.y};
}

core::Point AIExecutor::restingPoint() const {
    const std::shared_ptr<ui::View> resting = restingView();
    if (!resting)
        return {};
    const core::Rect bounds = resting->bounds();
    // The resting view's centre, in the container's coordinates, where the finger lives.
    return resting->convertPointToView({bounds.midX(), bounds.midY()}, containerView().get());
}

core::Point AIExecutor::centerOfExpr(const Expr* expr) const {
    const std::shared_ptr<ExprView> view = viewForExpr(expr);
    return view ? view->getPointAtPosition(AnchorCenter) : core::Point{};
}

core::Point AIExecutor::centerOfObj(const ModelObject* obj) const {
    const std::shared_ptr<PlaygroundView> view = playgroundView();
    if (!view || !view->mainPlayground() || !view->mainPlayground()->mainExprView())
        return {};
    const std::shared_ptr<IGenericView> objView = view->mainPlayground()->mainExprView()->viewWithObj(obj);
    return objView ? objView->getPointAtPosition(AnchorCenter) : core::Point{};
}

float AIExecutor::firstSoloHeight() const {
    const ExprPtr expr = mainExpr();
    if (!expr)
        return kDefaultCurveHeight;
    const auto solos = expr->getSolos();
    if (solos.empty())
        return kDefaultCurveHeight;
    const std::shared_ptr<ExprView> view = viewForExpr(solos.front().get());
    // A solo with no view gives a height of 0, not the default used when there are no solos.
    return view ? view->getHeight() : 0;
}

// Gestures.

void AIExecutor::beginGesture() {
    // Suspended, so none of the gesture's operations start before all of them are added; the
    // previous queue is replaced, not cancelled here.
    m_queue = std::make_shared<core::OperationQueue>(core::DispatchQueue::main());
    m_queue->setSuspended(true);
}

void AIExecutor::endGesture() {
    // Every queue-filling method uses m_queue, so each must run between beginGesture and this
    // call.
    m_queue->setSuspended(false);
}

void AIExecutor::moveStraightToPoint(core::Point point) {
    const core::Point target = convertPoint(point);
    const float distance = distanceBetweenPoints(target, m_currentPoint);
    // Updated when the flight is queued, not when it runs, so the next flight is measured from
    // this target.
    m_currentPoint = target;
    m_queue->addOperation(AnimationOperation::animationOperationWithDuration(
        std::max(kShortestMove, distance / kFingerSpeed),
        [indicator = std::weak_ptr<TouchCircleView>(m_indicatorView), target] {
            if (auto finger = indicator.lock()) {
                finger->setCenter(target);
                finger->setAlpha(1);
            }
        }));
}

void AIExecutor::touchDownAtPoint(core::Point point) {
    m_queue->addOperation(
        [weakSelf = weak_from_this(), planned = std::weak_ptr<Playground>(playground()), point] {
            auto self = weakSelf.lock();
            if (!self)
                return;
            self->m_indicatorView->setTouchedDown(true);
            // The press lands only on the playground the gesture was made for, if it is still on top.
            const std::shared_ptr<Playground> target = planned.lock();
            if (!target || target != self->playground()) {
                self->m_pressedPlayground.reset();
                return;
            }
            self->m_pressedPlayground = target;
            target->executorTouchBegan(point);
        });
}

void AIExecutor::touchUpAtPoint(core::Point point) {
    m_queue->addOperation([weakSelf = weak_from_this(), point] {
        auto self = weakSelf.lock();
        if (!self)
            return;
        self->m_indicatorView->setTouchedDown(false);
        const std::shared_ptr<Playground> target = self->pressedPlaygroundOnTop();
        // A press whose playground is no longer on top is dropped without any lift.
        self->m_pressedPlayground.reset();
        if (target)
            target->executorTouchEnded(point);
    });
}

std::shared_ptr<Playground> AIExecutor::pressedPlaygroundOnTop() const {
    const std::shared_ptr<Playground> pressed = m_pressedPlayground.lock();
    return pressed && pressed == playground() ? pressed : nullptr;
}

void AIExecutor::delay(double seconds) {
    m_queue->addOperation(DelayOperation::delayOperationWithDuration(seconds));
}

void AIExecutor::finalCall() {
    m_queue->addOperation([weakSelf = weak_from_this()] {
        if (auto self = weakSelf.lock())
            self->finishedQueue();
    });
}

void AIExecutor::addFingerMove(core::Point point, MoveCheck movesOn) {
    m_queue->addOperation([weakSelf = weak_from_this(), point, movesOn = std::move(movesOn)] {
        auto self = weakSelf.lock();
        // A move that the movesOn check rejects is skipped completely, finger included.
        if (!self || (movesOn && !movesOn(point)))
            return;
        // The playground view sends the move to the playground on top: only the pressed one's.
        const std::shared_ptr<PlaygroundView> view = self->playgroundView();
        if (view && self->pressedPlaygroundOnTop())
            view->touchMoved(point);
        // The finger follows the path even when no playground takes the move.
        self->m_indicatorView->setCenter(self->convertPoint(point));
    });
}

void AIExecutor::addPathToQueue(const QVStraightPath& path) {
    const float length = path.distance();
    // A path shorter than a point still gets its two ends.
    const double points = std::max(1.0, std::trunc(double(length)));
    addPathMoves(path, 1.0 / points, length / kFingerSpeed / points);
}

void AIExecutor::addPathMoves(const QVStraightPath& path, double step, double pause,
                              const MoveCheck& movesOn) {
    for (float t = 0; t <= 1; t = float(double(t) + step)) {
        addFingerMove(path.pointAtPercentageThrough(t), movesOn);
        delay(pause);
    }
}

void AIExecutor::tapPoint(core::Point point, const TapPacing& pacing) {
    // A tap: fly to the point, wait, press, hold, lift, wait, then let finishedQueue choose again;
    // the pacing fields set the three waits.
    beginGesture();
    moveStraightToPoint(point);
    delay(pacing.beforePress);
    touchDownAtPoint(point);
    delay(pacing.pressed);
    touchUpAtPoint(point);
    delay(pacing.afterLift);
    finalCall();
    endGesture();
}

void AIExecutor::dragAlongPath(const QVStraightPath& path, double hold, double pauseBefore) {
    beginGesture();
    // A drag: an optional pause, a flight to the start, a press, a settle, the path, an optional
    // hold, a lift at the end, a settle, then the final call.
    if (pauseBefore > 0)
        delay(pauseBefore);
    moveStraightToPoint(path.startPoint());
    touchDownAtPoint(path.startPoint());
    delay(kSettlePause);
    addPathToQueue(path);
    if (hold > 0)
        delay(hold);
    touchUpAtPoint(path.endPoint());
    delay(kSettlePause);
    finalCall();
    // The path's moves leave m_currentPoint alone, so it is set to the path's end here for the
    // next gesture's first flight.
    m_currentPoint = convertPoint(path.endPoint());
    endGesture();
}

void AIExecutor::dragStraightFromStartPoint(core::Point start, core::Point end) {
    dragAlongPath(QVStraightPath(start, end));
}

void AIExecutor::dragCurvedFromStartPoint(core::Point start, core::Point end, bool curveAbove) {
    // The curve's height follows the height of the first solo's view.
    dragAlongPath(QVCurvedPath(start, end, curveAbove, firstSoloHeight()));
}

} // namespace zm
