#pragma once

#include "playground/executors/AIExecutor.h"

namespace zm {

class ExprQuotient;

// Demonstrates cancelling across a fraction bar by the road's steps: equal factors above and below
// are crossed out, sums are added up first, and numbers that share a factor are first split (through
// the factor-pair playground) so that the shared factor shows; now and then the factors of the
// numerator or the denominator are rearranged. It plays no refused move of its own.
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
    // A commute within the numerator, or else the denominator, when one is a list.
    std::shared_ptr<Step> drawCommute() const;
};

} // namespace zm
