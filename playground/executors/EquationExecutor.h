#pragma once

#include "playground/executors/AIExecutor.h"

namespace zm {

// Demonstrates solving an equation: every move is the small equation solver's next step (see
// MoveFinder::findSolveStep); the demonstration stops when it finds none.
class EquationExecutor : public AIExecutor {
public:
    using AIExecutor::AIExecutor;

protected:
    void progressStep() override;
    void mixStep() override;
    void failStep() override;
};

} // namespace zm
