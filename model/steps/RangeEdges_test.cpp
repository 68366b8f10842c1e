// The steps that compute, at the edges of the 32-bit range: a result 32 bits can hold is given as it
// is, with its value kept; a result they cannot hold refuses the step like a rule does (the terms
// shake, the tree stays as it was), and the trial of such a step says why, so that the help passes it
// over. Steps that only rearrange keep the values they carry, however large.

#include "model/steps/StepAdd.h"
#include "model/steps/StepDistribute.h"
#include "model/steps/StepEliminate.h"
#include "model/steps/StepEuclideanFountain.h"
#include "model/steps/StepFactorize.h"
#include "model/steps/StepMultiply.h"
#include "model/steps/StepTranspose.h"
#include "model/testing/RecordingBaggage.h"
#include "model/testing/Trees.h"
#include "model/testing/ValueProperty.h"

#include <gtest/gtest.h>

namespace zm {
namespace {

using namespace zm::testing;

constexpr int32_t kMax = 2147483647;
constexpr int32_t kMin = -2147483647 - 1;

// A tree and the step a move makes on it (null: the move offers none), with the terms that shake when
// it is refused.
struct Move {
    ExprPtr root;
    StepPtr step;
    std::vector<ExprPtr> shaken;
};

enum class Outcome { Applied, Refused, RefusedForRange, NoStep };

struct EdgeCase {
    const char* name;
    Move (*move)();
    Outcome outcome;
    // The text after an applied step.
    const char* after = "";
};

// A tap on the first operator of `root`, which joins `left` and `right`.
Move tap(ExprPtr root, ExprPtr left, ExprPtr right) {
    StepPtr step = root->getOps().front()->step();
    return {std::move(root), std::move(step), {std::move(left), std::move(right)}};
}
Move tapSum(int32_t a, int32_t b) {
    auto left = num(a), right = num(b);
    return tap(sum({left, right}), left, right);
}
Move tapProduct(ExprPtr left, ExprPtr right) {
    return tap(prod({left, right}), left, right);
}

// A line through the numerator and the denominator of n / d.
Move cancel(ExprPtr n, ExprPtr d) {
    auto root = quot(n, d);
    return {root, StepEliminate::stepEliminateWithExprs({n, d}), {n, d}};
}
Move quickCancel(ExprPtr n, ExprPtr d) {
    auto root = quot(n, d);
    return {root, StepEliminateQuick::stepEliminateQuickFromExprs({n, d}), {}};
}

// `term` + x = 0 with `term` carried across.
Move carryAcross(int32_t coef) {
    auto carried = num(coef);
    auto root = eq(sum({carried, var("x")}), num(0));
    return {root, StepTranspose::stepTransposeWithExpr(carried, ArithmeticTypeAdd), {carried}};
}

Move bothSides(ExprPtr left, ExprPtr right, ExprPtr typed, ArithmeticType type) {
    auto equation = eq(std::move(left), std::move(right));
    return {equation, std::make_shared<StepEuclideanFountain>(equation, std::move(typed), type), {}};
}

Move distribute(ExprPtr factor, ExprPtr a, ExprPtr b) {
    auto root = prod({std::move(factor), sum({std::move(a), std::move(b)})});
    return {
        root, StepDistribute::stepDistributeFromTimes(std::static_pointer_cast<OpTimes>(root->ops()[0])), {}};
}

// A tap on a term with one factor pair writes it as that pair.
Move factorize(std::shared_ptr<ExprSoloist> term) {
    const auto pairs = term->getFactorizedProductPairs();
    return {sum({term, var("y")}),
            pairs.size() == 1 ? StepFactorize::stepFactorizeWithOg(term, pairs[0]) : nullptr,
            {term}};
}

const EdgeCase kEdgeCases[] = {
    {"AddPastTheLargest", [] { return tapSum(kMax, 1); }, Outcome::RefusedForRange},
    {"AddPastTheSmallest", [] { return tapSum(kMin, -1); }, Outcome::RefusedForRange},
    {"AddUpToTheLargest", [] { return tapSum(kMax - 1, 1); }, Outcome::Applied, "2147483647"},
    {"AddAcrossTheRange", [] { return tapSum(kMin, kMax); }, Outcome::Applied, "-1"},
    {"AddLikeTermsPastTheLargest",
     [] {
         auto a = term(kMax, "x"), b = var("x");
         return tap(sum({a, b}), a, b);
     },
     Outcome::RefusedForRange},
    {"AddUnlikeTerms",
     [] {
         auto a = term(kMax, "x"), b = num(1);
         return tap(sum({a, b}), a, b);
     },
     Outcome::Refused},
    {"MultiplyPastTheLargest", [] { return tapProduct(num(65536), num(65536)); }, Outcome::RefusedForRange},
    {"NegateTheSmallestByMultiplying", [] { return tapProduct(num(-1), num(kMin)); },
     Outcome::RefusedForRange},
    {"MultiplyDownToTheSmallest", [] { return tapProduct(num(-2), num(1073741824)); }, Outcome::Applied,
     "-2147483648"},
    {"MultiplyATermPastTheLargest", [] { return tapProduct(num(3), term(715827883, "x")); },
     Outcome::RefusedForRange},
    {"CancelTheSmallestOverMinusOne", [] { return cancel(num(kMin), num(-1)); }, Outcome::RefusedForRange},
    {"CancelTheLargestOverMinusOne", [] { return cancel(num(kMax), num(-1)); }, Outcome::Applied,
     "-2147483647"},
    {"CancelAnyOtherOverMinusOne", [] { return cancel(num(kMin + 1), num(-1)); }, Outcome::Applied,
     "2147483647"},
    // The common factors are looked for among the magnitudes, and the smallest has none in 32 bits.
    {"SplitTheSmallestAgainstMinusOne", [] { return quickCancel(num(kMin), num(-1)); }, Outcome::NoStep},
    {"SplitTheSmallestAgainstTwo", [] { return quickCancel(num(kMin), num(2)); }, Outcome::NoStep},
    {"SplitTwoNegativesNextToTheSmallest", [] { return quickCancel(num(kMin + 1), num(-1)); },
     Outcome::Applied, "2147483647"},
    {"CarryTheSmallestAcross", [] { return carryAcross(kMin); }, Outcome::RefusedForRange},
    {"CarryTheLargestAcross", [] { return carryAcross(kMax); }, Outcome::Applied, "x = -2147483647"},
    {"BothSidesPlusOneOnTheLargest", [] { return bothSides(var("x"), num(kMax), num(1), ArithmeticTypeAdd); },
     Outcome::Applied, "1 + x = 2147483647 + 1"},
    {"BothSidesTimesMinusOneOnTheSmallest",
     [] { return bothSides(var("x"), num(kMin), num(-1), ArithmeticTypeMultiply); }, Outcome::Applied,
     "-1 * x = -2147483648 * -1"},
    {"BothSidesOverTheSmallest",
     [] { return bothSides(var("x"), num(kMax), num(kMin), ArithmeticTypeDivide); }, Outcome::Applied,
     "x / -2147483648 = 2147483647 / -2147483648"},
    {"DistributeUpToTheEdge", [] { return distribute(num(2), num(1073741824), var("x")); }, Outcome::Applied,
     "2 * 1073741824 + 2 * x"},
    {"DistributeTheSmallest", [] { return distribute(num(kMin), var("x"), num(1)); }, Outcome::Applied,
     "-2147483648 * x + -2147483648 * 1"},
    // -2147483648 is -1 times 2147483648: no pair.
    {"FactorizeTheSmallest", [] { return factorize(num(kMin)); }, Outcome::NoStep},
    {"FactorizeNextToTheSmallest", [] { return factorize(num(kMin + 1)); }, Outcome::Applied,
     "-1 * 2147483647 + y"},
    {"FactorizeTheSmallestTimesAVariable", [] { return factorize(term(kMin, "x")); }, Outcome::Applied,
     "-2147483648 * x + y"},
    {"AddLikePowersPastTheSmallest",
     [] {
         auto a = term(kMin, "x", 2), b = term(-1, "x", 2);
         return tap(sum({a, b}), a, b);
     },
     Outcome::RefusedForRange},
    {"MultiplyAPowerDownToTheSmallest", [] { return tapProduct(term(-1073741824, "x", 3), num(2)); },
     Outcome::Applied, "-2147483648x^3"},
    {"CancelAPowerOfTheSmallestOverMinusOne", [] { return cancel(term(kMin, "x", 2), num(-1)); },
     Outcome::RefusedForRange},
    // Powers of one variable multiply in the exponents playground, which writes out no more than a
    // handful of factors: past it, the tap multiplies, which the rules refuse for two variables.
    {"MultiplyPowersPastTheLargestExponent", [] { return tapProduct(var("x", kMax), var("x")); },
     Outcome::Refused},
};

class StepsAtTheEdgesOfTheRange : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(StepsAtTheEdgesOfTheRange, KeepTheValueOrRefuse) {
    const EdgeCase& c = GetParam();
    const Move move = c.move();
    if (c.outcome == Outcome::NoStep) {
        EXPECT_EQ(move.step, nullptr) << move.step->description();
        return;
    }
    ASSERT_NE(move.step, nullptr);
    const ExprPtr before = move.root->copy();
    EXPECT_EQ(stepExceedsRange(*move.step, *move.root), c.outcome == Outcome::RefusedForRange);
    RecordingBaggage bag;
    const ExprPtr after = move.step->applyToExpr(move.root, &bag);
    ASSERT_NE(after, nullptr);
    if (c.outcome == Outcome::Applied) {
        EXPECT_EQ(after->description(), c.after);
        EXPECT_TRUE(keepsValue(evaluate, *before, *after));
        return;
    }
    EXPECT_EQ(after, move.root);
    EXPECT_TRUE(after->isExactMatch(*before)) << after->description();
    std::vector<ExprPtr> shaken;
    for (const Record& record : bag.records) {
        if (record.kind == Record::Kind::Fail)
            shaken.push_back(std::static_pointer_cast<Expr>(record.obj));
    }
    EXPECT_EQ(shaken, move.shaken);
}

INSTANTIATE_TEST_SUITE_P(Steps, StepsAtTheEdgesOfTheRange, ::testing::ValuesIn(kEdgeCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zm
