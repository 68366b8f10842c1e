#pragma once

#include "playground/executors/AIExecutor.h"

namespace zm {

// Demonstrates distribution: a factor times a sum is tapped, which opens the distribution playground
// whose slider the player then drags; with nothing left to distribute, a like term is factored out of
// two members of a sum once, and from then on the small equation solver plays (see
// MoveFinder::findSolveStep), with a commute where it finds nothing. Stops when there is not even a
// list to commute.
class DistributionExecutor : public AIExecutor {
public:
    using AIExecutor::AIExecutor;

    // Whether the demonstration has factored out already; a stopped player may factor out again.
    bool factoredOut() const { return m_factoredOut; }

    void cancelAnimations() override;

protected:
    void progressStep() override;
    void mixStep() override;
    void failStep() override;

private:
    // The factor-out moves between two different terms, in both orders.
    std::vector<std::shared_ptr<Step>> factorOutSteps() const;

    bool m_factoredOut = false;
};

} // namespace zm
