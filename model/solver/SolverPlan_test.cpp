/*
 * Checks SolverPlan on small sums built with the testing tree helpers. The tests cover walking a
 * found road to its end, following it on copied trees, giving up a step that is asked for again,
 * admitting only moves aside that keep the step count, and refusing a move back to a shown
 * expression.
 */
#include "model/ExprSoloist.h"
#include "model/ExprSum.h"
#include "model/solver/ExprShape.h"
#include "model/solver/SolverPlan.h"
#include "model/steps/StepCommute.h"
#include "model/testing/Trees.h"

#include <gtest/gtest.h>

namespace zm {
namespace {

using namespace zm::testing;

// 9 + 2y + 4c + 6c + 10: three steps (add the c's, bring 10 to 9, add them).
ExprPtr likeTermsApart() {
    return sum({num(9), term(2, "y"), term(4, "c"), term(6, "c"), num(10)});
}

std::string bytesOf(const Expr& expr) {
    return ExprShape(expr).bytes();
}

TEST(SolverPlan, WalksOnePathToTheEndShowingEveryExpressionOnce) {
    SolverPlan plan;
    ExprPtr expr = likeTermsApart();
    // The road is found here before any nextStep, so nothing is shown yet when its length is read.
    const size_t steps = plan.stepsLeftFrom(expr).value();
    EXPECT_EQ(steps, 3u);
    for (size_t move = 0; move < steps; ++move) {
        const StepPtr step = plan.nextStep(expr);
        ASSERT_NE(step, nullptr);
        expr = step->applyToExpr(expr, nullptr);
        // nextStep shows only the expression it is given, so the one just reached is not shown
        // yet.
        EXPECT_FALSE(plan.hasShown(*expr)) << expr->description();
        // The reached expression sits one place further on the same road: after the first move,
        // road size 4 and place 1 give 2.
        EXPECT_EQ(plan.stepsLeftFrom(expr), steps - move - 1);
    }
    EXPECT_TRUE(expr->isSimplified()) << expr->description();
}

TEST(SolverPlan, FollowsItsPathOnOtherTreesOfTheSameExpressions) {
    SolverPlan plan;
    ExprPtr expr = likeTermsApart();
    for (int move = 0; move < 3; ++move) {
        const StepPtr step = plan.nextStep(expr);
        ASSERT_NE(step, nullptr);
        // The playground shows each expression on a tree of its own, with ids of its own.
        expr = step->applyToExpr(expr, nullptr)->copy();
    }
    EXPECT_TRUE(expr->isSimplified()) << expr->description();
}

TEST(SolverPlan, AStepLeftWhereItWasIsGivenUpForAnotherPath) {
    SolverPlan plan;
    const ExprPtr expr = likeTermsApart();
    const StepPtr refused = plan.nextStep(expr);
    ASSERT_NE(refused, nullptr);
    // The refused step is tried on a copy only, so expr stays as it was for the next request.
    const std::string refusedAt = bytesOf(*applyToIdCopy(*refused, *expr));
    // The playground refused it: the same expression asks again.
    const StepPtr other = plan.nextStep(expr);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(bytesOf(*applyToIdCopy(*other, *expr)), refusedAt);
}

TEST(SolverPlan, AdmitsAMoveAsideOnlyWhereTheWayIsNoLonger) {
    // One step left: adding 9 and 10. A commute that parts them would take one more.
    SolverPlan plan;
    const ExprPtr expr = sum({num(9), num(10), term(2, "y"), term(10, "c")});
    // Showing the start keeps it avoided, as a call to nextStep would have.
    plan.show(*expr);
    ASSERT_EQ(plan.stepsLeftFrom(expr), 1u);
    const auto& members = dynamic_cast<const ExprSum&>(*expr).exprs();
    int admitted = 0;
    int refused = 0;
    // Every ordered pair of the four members gives one commute, twelve in all.
    for (size_t from = 0; from < members.size(); ++from) {
        for (size_t to = 0; to < members.size(); ++to) {
            if (from == to)
                continue;
            const StepPtr commute = StepCommute::stepCommuteWithPrincipal(members[from], members[to]);
            const ExprPtr aside = applyToIdCopy(*commute, *expr);
            // Each commute is judged on its own copy, so one admission's new road does not change
            // the next trial.
            SolverPlan trial = plan;
            // Only moves whose result still reaches a simplified expression in one step pass.
            if (!trial.admits(expr, *commute, 1)) {
                ++refused;
                continue;
            }
            ++admitted;
            // The road now goes on from there, no longer than before.
            ASSERT_EQ(trial.stepsLeftFrom(aside), 1u) << aside->description();
            // admits set the road to start at aside's shape, so nextStep follows it on this
            // separate tree.
            const ExprPtr walked = trial.nextStep(aside)->applyToExpr(aside, nullptr);
            EXPECT_TRUE(walked->isSimplified()) << walked->description();
        }
    }
    EXPECT_GT(admitted, 0);
    EXPECT_GT(refused, 0);
}

TEST(SolverPlan, NeverAdmitsAWayBack) {
    SolverPlan plan;
    const ExprPtr start = sum({term(2, "x"), num(1), term(3, "x")});
    plan.show(*start);
    const auto& members = dynamic_cast<const ExprSum&>(*start).exprs();
    const StepPtr swap = StepCommute::stepCommuteWithPrincipal(members[0], members[1]);
    const ExprPtr swapped = applyToIdCopy(*swap, *start);
    // The swap reaches a shape not shown yet, so it counts as new before it is shown.
    ASSERT_TRUE(plan.leadsSomewhereNew(*start, *swap));
    plan.show(*swapped);
    const auto& back = dynamic_cast<const ExprSum&>(*swapped).exprs();
    const StepPtr swapBack = StepCommute::stepCommuteWithPrincipal(back[0], back[1]);
    // Commuting the swapped first two members back reaches the start's shape, which is shown.
    EXPECT_FALSE(plan.leadsSomewhereNew(*swapped, *swapBack));
    // admits fails on that same check before any search, whatever the limit of 10.
    EXPECT_FALSE(plan.admits(swapped, *swapBack, 10));
}

} // namespace
} // namespace zm
