// The moves the automatic player makes inside the modal playgrounds its taps open, or that it finds
// open.

#include "model/ExprProduct.h"
#include "platform/core/OperationQueue.h"
#include "playground/PlaygroundDistribute.h"
#include "playground/PlaygroundEuclideanFountain.h"
#include "playground/PlaygroundExponents.h"
#include "playground/PlaygroundFactorizeChoices.h"
#include "playground/PlaygroundView.h"
#include "playground/executors/AIExecutor.h"
#include "playground/executors/QVStraightPath.h"
#include "playground/executors/TouchCircleView.h"
#include "playground/views/ExprView.h"
#include "playground/views/OpSlider.h"
#include "playground/views/OpView.h"

#include <algorithm>
#include <cmath>

namespace zm {

namespace {

// The slider is taken this far inside its start end.
constexpr float kSliderInset = 10;
// The slider runs in steps of this much, to a little past its end so that it surely gets there.
constexpr double kSliderStep = 0.01;
// With steps of 0.01, positions run from 0 to about 1.01, roughly 102 of them; the exact last
// value depends on float rounding.
constexpr float kSliderEnd = 1.01f;
// The pause after the finger presses the slider, and again after it lifts.
constexpr double kSettlePause = 0.5;

} // namespace

// Each position is added in double and stored as float, so every step is rounded once instead of
// the errors building up in a float sum.
std::vector<float> AIExecutor::sliderPositions() {
    std::vector<float> positions;
    for (float t = 0; t <= kSliderEnd; t = float(double(t) + kSliderStep))
        positions.push_back(t);
    return positions;
}

// The checks go by exact type. An absent or unknown modal answers false, and no gesture is queued.
bool AIExecutor::playModalMove() {
    const std::shared_ptr<PlaygroundView> view = playgroundView();
    const std::shared_ptr<Playground> modal = view ? view->modalPlayground() : nullptr;
    if (auto choices = asExactly<PlaygroundFactorizeChoices>(modal)) {
        tapFactorChoice(*choices);
        return true;
    }
    if (auto distribute = asExactly<PlaygroundDistribute>(modal)) {
        dragSlider(distribute);
        return true;
    }
    if (isExactly<PlaygroundExponents>(modal)) {
        executeExponents();
        return true;
    }
    if (auto bothSides = asExactly<PlaygroundEuclideanFountain>(modal)) {
        closeBothSides(*bothSides);
        return true;
    }
    return false;
}

void AIExecutor::tapFactorChoice(const PlaygroundFactorizeChoices& playground) {
    std::shared_ptr<ExprView> choice;
    for (const std::shared_ptr<ExprView>& candidate : playground.choices()) {
        const ExprPtr pair = candidate->getExpr();
        // Without a planned product, no pair matches, so the tap goes beside the pairs.
        if (m_replacement && pair && pair->isEquivalent(*m_replacement)) {
            choice = candidate;
            break;
        }
    }
    const std::shared_ptr<GenericScrollView>& scroller = playground.scroller();
    if (!choice || !scroller) {
        // The pairs are not this player's to choose from: the demonstration goes on from the number.
        tapPoint(besidePairs(playground));
        return;
    }
    const core::Point center = choice->getPointAtPosition(AnchorCenter);
    const float width = choice->getWidth();
    const float right = center.x + width / 2;
    // A 1×1 rect at the pair's right edge is enough to make the strip scroll that edge into view.
    scroller->scrollRectToVisible({right, center.y, 1, 1}, true);
    // A pair beyond the strip's visible width is tapped where scrolling brings it.
    const float visibleWidth = scroller->bounds().width();
    // If the pair ends past the visible width, it is tapped half its width in from the strip's
    // edge. For example, a pair 40 wide ending at 300 in a 250-wide strip is tapped at x 230.
    tapPoint({right > visibleWidth ? visibleWidth - width / 2 : center.x, center.y});
    // Cleared so that a later pair playground the player did not plan closes without a step.
    m_replacement = nullptr;
}

core::Point AIExecutor::besidePairs(const PlaygroundFactorizeChoices& playground) const {
    const std::shared_ptr<PlaygroundView> host = playgroundView();
    const std::shared_ptr<ExprView>& number = playground.soloView();
    core::Point point = number ? number->getPointAtPosition(AnchorCenter) : core::Point{};
    // On the number, or just below the row of pairs where the row hangs over it.
    float below = -INFINITY;
    for (const std::shared_ptr<ExprView>& choice : playground.choices())
        below = std::max(below, choice->getHitbox().maxY());
    if (std::isfinite(below))
        point.y = std::max(point.y, below + (host ? host->space() : 0));
    return point;
}

void AIExecutor::closeBothSides(const PlaygroundEuclideanFountain& playground) {
    const std::shared_ptr<PlaygroundView> host = playgroundView();
    const std::shared_ptr<OpViewEquals>& equals = playground.equalsView();
    // Without the playground view, no tap is queued.
    if (!host)
        return;
    tapPoint(equals ? equals->getPointAtPosition(AnchorCenter) : host->pivotPoint());
}

void AIExecutor::executeExponents() {
    const std::shared_ptr<PlaygroundView> host = playgroundView();
    const auto playground = asExactly<PlaygroundExponents>(host ? host->modalPlayground() : nullptr);
    if (!playground)
        return;
    // For example, a spacing of 10 puts the row's drag 30 points below the pivot, at both ends of
    // the path.
    const float depth = kRowDepth * host->space();
    const core::Point pivot = playground->ogPivot();
    const core::Rect bounds = host->bounds();
    // Across the whole row, to the playground view's right edge.
    dragAlongPath(QVStraightPath({pivot.x, pivot.y + depth}, {bounds.maxX(), bounds.midY() + depth}), 0,
                  kRowPause);
}

void AIExecutor::dragSlider(const std::shared_ptr<PlaygroundDistribute>& playground) {
    const std::shared_ptr<OpSlider>& slider = playground->slider();
    if (!slider)
        return;
    const bool rightwards = playground->dirRight();
    const core::Point left = slider->getPointAtPosition(AnchorMiddleLeft);
    const core::Point right = slider->getPointAtPosition(AnchorMiddleRight);
    const QVStraightPath path = rightwards ? QVStraightPath({left.x + kSliderInset, left.y}, right)
                                           : QVStraightPath({right.x - kSliderInset, right.y}, left);
    // Each position waits a hundredth of the path's travel time, so the whole sweep takes about
    // that long. For example, a 142-point slider takes about 1 s, in steps of 0.01 s.
    const double pause = std::abs(path.endPoint().x - path.startPoint().x) / kFingerSpeed / 100;

    beginGesture();
    moveStraightToPoint(path.startPoint());
    touchDownAtPoint(path.startPoint());
    delay(kSettlePause);
    for (const float t : sliderPositions()) {
        m_queue->addOperation([weakSelf = weak_from_this(), weakPlayground = std::weak_ptr(playground), t,
                               finger = path.pointAtPercentageThrough(t), rightwards] {
            auto self = weakSelf.lock();
            auto distribute = weakPlayground.lock();
            // If the executor or the playground has gone, the operation does nothing.
            if (!self || !distribute)
                return;
            // A leftward drag runs the value down from 1 to just below 0.
            distribute->slider()->setValue(rightwards ? t : 1 - t);
            distribute->sliderChanged();
            // The slider is driven through its value, not through touch moves; the finger is only
            // shown at the matching point.
            self->m_indicatorView->setCenter(self->convertPoint(finger));
        });
        delay(pause);
    }
    touchUpAtPoint(path.endPoint());
    delay(kSettlePause);
    finalCall();
    // Set while the gesture is being built, so the next gesture starts from the slider's end.
    m_currentPoint = convertPoint(path.endPoint());
    endGesture();
}

} // namespace zm
