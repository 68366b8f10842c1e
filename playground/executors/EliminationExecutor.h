#pragma once

#include "playground/executors/AIExecutor.h"

namespace zm {

class ExprQuotient;
class StepFactorize;

// Demonstrates cancelling across a fraction bar: equal factors above and below are crossed out, sums
// are added up first, and numbers that share a factor are first split (through the factor-pair
// playground) so that the shared factor shows; now and then the factors of the numerator or the
// denominator are rearranged. It plays no refused move of its own. On an expression that is not a
// fraction it has nothing to cancel: it only adds and multiplies, where that changes something, and
// stops when nothing does.
class EliminationExecutor : public AIExecutor {
public:
    using AIExecutor::AIExecutor;

    // The main expression when it is exactly a fraction.
    std::shared_ptr<ExprQuotient> quotient() const;

protected:
    void progressStep() override;
    void mixStep() override;
    void failStep() override;

private:
    void progressOnFraction(const ExprQuotient& fraction);
    // A split of a numerator or denominator number that shows a factor it shares across the bar.
    std::shared_ptr<StepFactorize> sharedFactorSplit(const ExprQuotient& fraction) const;
};

} // namespace zm
