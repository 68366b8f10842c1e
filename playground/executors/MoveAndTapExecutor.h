#pragma once

#include "playground/executors/AIExecutor.h"

namespace zm {

// Demonstrates simplifying by taps and drags: the road's steps (additions, multiplications and the
// commutes that bring like terms together), with commutes aside in between and now and then a tap
// the rules refuse. It stops when the expression is simplified, or when it has neither a road nor a
// commute to play.
class MoveAndTapExecutor : public AIExecutor {
public:
    using AIExecutor::AIExecutor;

protected:
    void progressStep() override;
    void mixStep() override;
    void failStep() override;

private:
    // Each kind may hand over to the other once when it finds nothing; after that the player stops.
    enum class Fallback { Allowed, Spent };
    void playProgress(Fallback fallback);
    void playMix(Fallback fallback);
    // A random member of the expression, or of a list in it, carried past another: null when the
    // expression is not a list.
    std::shared_ptr<Step> drawCommute() const;
};

} // namespace zm
