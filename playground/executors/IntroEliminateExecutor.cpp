/*
 * Plays the tutorial's cancellation slide. Each progress move draws one cancellation line through
 * a pair of equal single terms across the fraction bar. When no pair is left, the fraction is
 * replaced by kFractionText between two pauses, so the slide repeats the same cancellations until
 * it stops the player.
 */
#include "playground/executors/IntroEliminateExecutor.h"

#include "JTMathParser/ExprTextReader.h"
#include "model/ExprQuotient.h"
#include "platform/core/OperationQueue.h"
#include "playground/PlaygroundView.h"

namespace zm {

namespace {

// The pauses around putting the fraction back.
constexpr double kResetPause = 1.0;

} // namespace

void IntroEliminateExecutor::progressStep() {
    IntroExecutor::progressStep();
    // A player the base step left stopped plays nothing more.
    if (!operational())
        return;
    std::vector<std::shared_ptr<Step>> eliminations;
    if (auto quotient = asExactly<ExprQuotient>(mainExpr()))
        eliminations = MoveFinder::equivalentEliminations(*quotient);
    // One line at a time, even where several pairs could be cancelled.
    if (std::shared_ptr<Step> elimination = randomElement(eliminations))
        animateStep(elimination);
    else
        resetProblem();
}

void IntroEliminateExecutor::resetProblem() {
    beginGesture();
    delay(kResetPause);
    // The new problem is set from the queue, after the first pause, rather than at once. The view
    // is held weakly, so a view gone by then is skipped.
    queue()->addOperation([weakView = std::weak_ptr<PlaygroundView>(playgroundView())] {
        if (auto view = weakView.lock()) {
            view->setNewProblem(ExprTextReader::parseString(kFractionText));
            view->activateDisplayOnlyMode();
        }
    });
    delay(kResetPause);
    finalCall();
    endGesture();
}

// Every line this player draws keeps the finger down kLineHold at its end before lifting.
void IntroEliminateExecutor::dragAlongPath(const QVStraightPath& path) {
    AIExecutor::dragAlongPath(path, kLineHold);
}

} // namespace zm
