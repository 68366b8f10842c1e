#pragma once

// The value-preserving property of the steps, with the evaluator as a parameter: the model's own
// (testing/Evaluate.h) or the math parser's, which its tests plug in.

#include "model/steps/StepEuclideanFountain.h"
#include "model/testing/RandomTrees.h"
#include "model/testing/RecordingBaggage.h"
#include "model/testing/StepCandidates.h"
#include "model/testing/TreeInvariants.h"
#include "model/testing/ValueKept.h"

#include <gtest/gtest.h>

namespace zm::testing {

// Whether `after` keeps the value of `before` (or, for equations, its solutions), with what it
// became when not.
inline ::testing::AssertionResult keepsValue(const Oracle& evaluate, const Expr& before, const Expr& after) {
    if (valueKept(evaluate, before, after))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << before.description() << " became " << after.description();
}

struct Tally {
    int applied = 0;
    int refused = 0;
};

// Applies one of the steps that `candidates` makes for a random tree, `trials` times, and checks
// every property on each. A twin tree from the same seed takes the same step without a record.
template <class Candidates>
Tally applyAtRandom(const Oracle& evaluate, uint64_t seed, int trials, Candidates candidates) {
    RandomTrees trees(seed), twins(seed), choices(seed + 1);
    Tally tally;
    for (int trial = 0; trial < trials; ++trial) {
        ExprPtr root = trees.root(3);
        ExprPtr twin = twins.root(3);
        std::vector<StepPtr> steps = candidates(root);
        std::vector<StepPtr> twinSteps = candidates(twin);
        if (steps.empty() || steps.size() != twinSteps.size()) {
            EXPECT_EQ(steps.size(), twinSteps.size());
            continue;
        }
        const size_t pick = choices.below(static_cast<uint32_t>(steps.size()));
        const StepPtr& step = steps[pick];
        const ExprPtr before = root->copy();

        RecordingBaggage bag;
        const ExprPtr after = step->applyToExpr(root, &bag);
        if (!after) {
            ADD_FAILURE() << "no tree after " << step->description() << " on " << before->description();
            continue;
        }
        EXPECT_EQ(treeFault(*after), "") << before->description() << " with " << step->description();
        EXPECT_EQ(twinSteps[pick]->applyToExpr(twin, nullptr)->description(), after->description())
            << "with and without a record";
        EXPECT_TRUE(keepsValue(evaluate, *before, *after)) << step->description();

        const bool failed = std::any_of(bag.records.begin(), bag.records.end(),
                                        [](const Record& r) { return r.kind == Record::Kind::Fail; });
        if (failed) {
            ++tally.refused;
            EXPECT_TRUE(after->isExactMatch(*before)) << "a refused step changed " << before->description();
        } else {
            ++tally.applied;
        }
    }
    return tally;
}

// The basic moves, plus an operation on both sides of an equation with a number drawn from the
// tree's own shape (so that a twin tree gets the same).
inline std::vector<StepPtr> basicMoves(const ExprPtr& root) {
    std::vector<StepPtr> steps = basicStepCandidates(root);
    if (auto equation = asExactly<ExprEquation>(root)) {
        const auto solos = root->getSolos();
        const auto type = static_cast<int32_t>(solos.size() % 3);
        auto typed = ExprSoloist::soloWithCoef(static_cast<int32_t>(solos.size() % 5) + 1,
                                               type == ArithmeticTypeAdd ? "x" : kNumVar);
        steps.push_back(std::make_shared<StepEuclideanFountain>(equation, typed, type));
    }
    return steps;
}

} // namespace zm::testing
