#include "model/Operator.h"
#include "model/solver/ExprShape.h"
#include "model/solver/SolverNode.h"
#include "model/steps/StepAdd.h"
#include "model/steps/StepCommute.h"
#include "model/steps/StepDistribute.h"
#include "model/steps/StepFactorize.h"
#include "model/testing/Trees.h"

#include <optional>
#include <set>
#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace zm {
namespace {

using namespace zm::testing;

TEST(SolverNode, TwoPlusThreeAnswersTheAddStepOfTheStart) {
    auto root = sum({num(2), num(3)});
    StepPtr step = SolverNode::findNextStepForExpr(root);
    auto add = std::dynamic_pointer_cast<StepAdd>(step);
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->plus(), root->ops()[0]);
    EXPECT_EQ(root->description(), "2 + 3");
}

TEST(SolverNode, ScoreRules) {
    // Six terms: a distribution halves, a commute doubles, a factoring out divides by three; a lone
    // variable on one side of an equation halves first.
    auto six = [] { return sum({var("a"), var("b"), var("c"), var("d"), var("e"), var("f")}); };
    auto isolated = [] { return eq(var("x"), sum({var("a"), var("b"), var("c"), var("d"), var("e")})); };
    auto a = num(2), b = num(2);
    auto holder = sum({prod({a, var("x")}), prod({b, var("y")})});
    const StepPtr distribute = std::make_shared<StepDistribute>(var("x"), sum({var("y"), var("z")}));
    const StepPtr commute = StepCommute::stepCommuteWithPrincipal(var("x"), var("y"));
    const StepPtr factorOut = StepFactorOut::stepFactorOutWithSolos({a, b});
    const StepPtr other = StepAdd::stepAddFromOpPlus(std::make_shared<OpPlus>(num(1), num(1)));
    ASSERT_NE(factorOut, nullptr);
    const std::pair<StepPtr, std::pair<uint32_t, uint32_t>> table[] = {
        {distribute, {3, 1}}, {commute, {12, 6}}, {factorOut, {2, 1}}, {other, {6, 3}}, {nullptr, {6, 3}}};
    for (const auto& [step, scores] : table) {
        EXPECT_EQ(SolverNode(six(), step).calculatedScore(), scores.first);
        EXPECT_EQ(SolverNode(isolated(), step).calculatedScore(), scores.second);
    }
    EXPECT_EQ(SolverNode(six()).score(), 6u);
}

TEST(SolverNode, ChildrenWrittenBeforeTheirTreesAreBuiltMatchTheTrees) {
    // Commutes, factorizations, joined terms and factorings out (of a term alone and of products,
    // leaving a 1, one factor, a product or a sum, in sums of two and more, at the top, inside a
    // product and a fraction), and an equation, whose children are built at once.
    const ExprPtr trees[] = {
        sum({prod({num(2), var("x")}), prod({num(2), var("y")})}),
        sum({var("x"), prod({num(3), var("x")}), num(5), num(4)}),
        prod({num(2), sum({prod({num(3), var("x")}), var("x")})}),
        quot(sum({prod({num(2), var("x"), var("y")}), prod({num(2), var("z")}), num(6)}), num(4)),
        sum({prod({num(2), sum({var("x"), num(1)})}), prod({num(2), var("y")})}),
        sum({prod({var("z"), num(6)}), num(3), var("z"), term(12, "y"), num(2)}),
        eq(sum({prod({num(2), var("x")}), prod({num(2), var("y")})}), num(8)),
    };
    for (const ExprPtr& tree : trees) {
        const SolverNode start(tree);
        const auto children = start.createChildNodes();
        EXPECT_FALSE(children.empty());
        for (const auto& child : children) {
            SCOPED_TRACE(tree->description() + " gives " + child->expr()->description());
            EXPECT_EQ(child->shape(), ExprShape(*child->expr()).bytes());
            EXPECT_EQ(child->score(), child->expr()->getSolos().size());
            EXPECT_EQ(child->calculatedScore(), SolverNode(child->expr(), child->step()).calculatedScore());
        }
    }
}

TEST(SolverNode, OriginalStepIsTheFirstStepOfThePath) {
    const StepPtr first = StepCommute::stepCommuteWithPrincipal(var("a"), var("b"));
    const StepPtr second = StepCommute::stepCommuteWithPrincipal(var("c"), var("d"));
    const StepPtr third = StepCommute::stepCommuteWithPrincipal(var("e"), var("f"));
    SolverNode start(num(1));
    SolverNode one(num(2), first, &start);
    SolverNode two(num(3), second, &one);
    SolverNode three(num(4), third, &two);
    EXPECT_EQ(three.originalStep(), first);
    EXPECT_EQ(one.originalStep(), first);
    EXPECT_EQ(start.originalStep(), nullptr);
}

TEST(SolverNode, NoCandidateAnswersNull) {
    EXPECT_EQ(SolverNode::findNextStepForExpr(var("x")), nullptr);
    EXPECT_EQ(SolverNode::findNextStepForExpr(nullptr), nullptr);
}

TEST(SolverSearch, NoExpressionWaitsTwiceAndTheCheapestComesFirst) {
    // In x + y + x, moving the first x onto y and y onto it both give y + x + x.
    auto root = sum({var("x"), var("y"), var("x")});
    SolverSearch search(root);
    auto duplicates = [](const std::vector<const SolverNode*>& nodes) {
        int count = 0;
        for (size_t i = 0; i < nodes.size(); ++i) {
            for (size_t j = i + 1; j < nodes.size(); ++j)
                count += nodes[i]->expr()->isExactMatch(*nodes[j]->expr()) ? 1 : 0;
        }
        return count;
    };
    EXPECT_EQ(duplicates(search.open()), 0);
    ASSERT_EQ(search.expandNext(), SolverSearch::Outcome::Expanded);
    const std::vector<const SolverNode*> open = search.open();
    EXPECT_EQ(duplicates(open), 0);
    for (const SolverNode* node : open)
        EXPECT_FALSE(node->expr()->isExactMatch(*root)) << "the start is not entered again";
    // The steps taken plus the terms, then the calculated score.
    auto rank = [](const SolverNode* node) {
        return std::pair(node->depth() + node->termScore(), node->calculatedScore());
    };
    for (size_t i = 1; i < open.size(); ++i)
        EXPECT_LE(rank(open[i - 1]), rank(open[i]));
}

TEST(SolverNode, PathsTakeNoMoreStepsThanNeeded) {
    // Counted by hand; the expression's score alone took 6 steps on the first (factorizing, factoring
    // out, distributing) rather than a commute and an addition, and the first path met to an
    // expression on the way to the third was longer than a later one.
    const std::pair<ExprPtr, size_t> problems[] = {
        {sum({term(19, "b"), num(3), term(3, "b")}), 2},
        {sum({num(9), term(2, "y"), term(4, "c"), term(6, "c"), num(10)}), 3},
        {sum({var("x"), term(7, "a"), num(8), term(16, "x"), num(5)}), 3},
        {sum({term(3, "a"), term(15, "a", 2), term(2, "a", 4), term(1, "a", 4), term(12, "a", 2)}), 3},
    };
    for (const auto& [problem, steps] : problems) {
        SCOPED_TRACE(problem->description());
        const std::optional<SolverPath> path = SolverNode::findPathForExpr(problem);
        ASSERT_TRUE(path);
        EXPECT_EQ(path->shapes.size(), steps);
        EXPECT_EQ(path->shapes.front(), ExprShape(*applyToIdCopy(*path->firstStep, *problem)).bytes());
    }
}

TEST(SolverNode, AnswersFollowedOneAfterAnotherNeverComeBack) {
    // Each once went round in circles: factoring out and distributing again.
    const ExprPtr problems[] = {
        sum({num(9), term(2, "y"), term(4, "c"), term(6, "c"), num(10)}),
        sum({term(3, "a"), term(15, "a", 2), term(2, "a", 4), term(1, "a", 4), term(12, "a", 2)}),
        sum({num(1), term(12, "a"), num(3)}),
    };
    for (const ExprPtr& problem : problems) {
        SCOPED_TRACE(problem->description());
        const size_t steps = SolverNode::findPathForExpr(problem)->shapes.size();
        std::set<std::string> met{ExprShape(*problem).bytes()};
        ExprPtr current = problem;
        for (size_t move = 0; move < steps; ++move) {
            const StepPtr step = SolverNode::findNextStepForExpr(current);
            ASSERT_NE(step, nullptr) << current->description();
            current = step->applyToExpr(current, nullptr);
            EXPECT_TRUE(met.insert(ExprShape(*current).bytes()).second) << current->description();
        }
        EXPECT_TRUE(current->isSimplified()) << current->description();
    }
}

TEST(SolverNode, APathGoesThroughNothingAvoided) {
    const ExprPtr problem = sum({num(2), num(3)});
    const std::string five = ExprShape(*num(5)).bytes();
    EXPECT_FALSE(SolverNode::findPathForExpr(problem, {five})) << "every path ends at 5";
    const ExprPtr like = sum({term(2, "x"), num(1), term(3, "x")});
    const std::string together = ExprShape(*sum({num(1), term(2, "x"), term(3, "x")})).bytes();
    const std::optional<SolverPath> path = SolverNode::findPathForExpr(like, {together});
    ASSERT_TRUE(path);
    for (const std::string& shape : path->shapes)
        EXPECT_NE(shape, together);
}

TEST(SolverNode, AHastierSearchFindsWhatTheFirstCannotWithinItsBound) {
    // 2 * (8 + 7b + 14) = -16: eleven steps or so, with the terms rarely fewer on the way.
    const ExprPtr problem = eq(prod({num(2), sum({num(8), term(7, "b"), num(14)})}), num(-16));
    SolverSearch first(problem);
    EXPECT_EQ(first.run(SolverNode::kHasteStages[0].untilExpansions), SolverSearch::Outcome::Expanded);
    EXPECT_TRUE(SolverNode::findPathForExpr(problem));
}

TEST(SolverNode, SumsWhoseLikeTermsLieApartAreSolved) {
    // Each needs a commute before like terms meet; factoring out and distributing make endless
    // expressions that a search by the score alone takes before any commute.
    const ExprPtr problems[] = {
        sum({term(6, "z"), num(3), var("z"), term(12, "y"), num(2)}),
        sum({num(17), term(19, "b"), num(18), term(2, "a"), term(18, "a")}),
        sum({term(15, "a"), num(15), term(15, "a"), term(11, "z"), num(19)}),
    };
    for (const ExprPtr& problem : problems) {
        SCOPED_TRACE(problem->description());
        const StepPtr step = SolverNode::findNextStepForExpr(problem);
        ASSERT_NE(step, nullptr);
        EXPECT_FALSE(applyToIdCopy(*step, *problem)->isExactMatch(*problem));
    }
}

TEST(SolverNode, SolvesTypicalProblems) {
    const ExprPtr problems[] = {
        sum({term(2, "x"), num(3), term(4, "x"), num(5)}),
        prod({num(2), sum({var("x"), num(3)})}),
        eq(sum({var("x"), num(3)}), num(5)),
        eq(prod({num(2), var("x")}), num(6)),
        quot(num(6), num(4)),
        sum({prod({num(2), var("x")}), prod({num(2), var("y")})}),
    };
    for (const ExprPtr& problem : problems) {
        const std::string before = problem->description();
        ExprPtr current = problem;
        int moves = 0;
        while (!current->isSimplified() && moves < 12) {
            StepPtr step = SolverNode::findNextStepForExpr(current);
            ASSERT_NE(step, nullptr) << before << " stuck at " << current->description();
            current = step->applyToExpr(current, nullptr);
            ++moves;
        }
        EXPECT_TRUE(current->isSimplified()) << before << " ended at " << current->description();
    }
}

} // namespace
} // namespace zm
