#pragma once

#include "playground/executors/AIExecutor.h"

namespace zm {

// Demonstrates solving an equation: every move is the road's next step; the demonstration stops when
// no road is found.
class EquationExecutor : public AIExecutor {
public:
    using AIExecutor::AIExecutor;

protected:
    void progressStep() override;
    void mixStep() override;
    void failStep() override;
};

} // namespace zm
