#pragma once

#include "playground/executors/EquationExecutor.h"

#include <cstddef>
#include <optional>

namespace zm {

// Demonstrates distribution: first every factor times a sum that can be distributed is tapped, which
// opens the distribution playground whose slider the player then drags; then every move is the
// road's next step, as in an equation's demonstration. A distribution is played only to an
// expression not shown yet and only while the demonstration stays within twice the steps of the
// road it started with. Stops when no road is found.
class DistributionExecutor : public EquationExecutor {
public:
    using EquationExecutor::EquationExecutor;

protected:
    void progressStep() override;

private:
    // The distribution to play first, if there is one that keeps within the allowance.
    std::shared_ptr<Step> distributionFirst();

    // Until the road is taken: the moves the demonstration may still play in all, twice the road's
    // steps at the start less the distributions played since.
    std::optional<size_t> m_allowance;
    bool m_onRoad = false;
};

} // namespace zm
