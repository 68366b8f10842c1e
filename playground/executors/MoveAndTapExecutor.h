#pragma once

#include "playground/executors/AIExecutor.h"

namespace zm {

// Demonstrates simplifying by taps and drags: a random tap on a "+" or "*" that changes the
// expression, now and then a commute of the expression's members (or of a list among them), and now
// and then a tap the rules refuse. A move of one kind that finds nothing hands over to the other, once,
// and a progress move hands over to a commute only where rearranging can lead to a tap: an expression
// with nothing to tap that no commute helps ends the demonstration.
class MoveAndTapExecutor : public AIExecutor {
public:
    using AIExecutor::AIExecutor;

protected:
    void progressStep() override;
    void mixStep() override;
    void failStep() override;

private:
    enum class Fallback { Allowed, Spent };
    void playProgress(Fallback fallback);
    void playMix(Fallback fallback);
    // Whether a commute of the expression's members, or of those of a list among them, leads to a tap
    // that changes the expression.
    bool rearrangingLeadsToATap() const;
    // The lists the mix move rearranges: the expression, when it is a list, and the lists among its
    // members.
    std::vector<const ExprList*> mixedLists() const;
};

} // namespace zm
