/*
 * Runs an operation's closure inside an ease-out view animation of the operation's duration, and
 * finishes the operation by a main-queue timer after that same duration. The view changes
 * therefore take their final model values at once while their presentation moves.
 */
#include "playground/executors/AnimationOperation.h"

#include "platform/core/DispatchQueue.h"
#include "platform/ui/ViewAnimation.h"

namespace zm {

std::shared_ptr<AnimationOperation>
AnimationOperation::animationOperationWithDuration(float duration, std::function<void()> block) {
    return std::make_shared<AnimationOperation>(duration, std::move(block));
}

std::shared_ptr<AnimationOperation> AnimationOperation::animationOperationAnimationBlock(std::function<void()> block) {
    return animationOperationWithDuration(kDefaultDuration, std::move(block));
}

void AnimationOperation::begin() {
    ui::AnimationParameters parameters;
    parameters.duration = m_duration;
    parameters.curve = ui::AnimationCurve::EaseOut;
    // The closure may be empty; the animation is still started and the timer still runs for the
    // full duration.
    ui::animate(parameters, [this] {
        if (m_animationBlock)
            m_animationBlock();
    });
    // The timer holds the operation until it finishes it.
    core::DispatchQueue::main()->after(core::fromSeconds(m_duration),
                                       [this, self = shared_from_this()] { finish(); });
}

} // namespace zm
