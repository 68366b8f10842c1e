/*
 * Checks the solver on small trees built with the testing helpers: answers of
 * `findNextStepForExpr`, the costs, the order of sorted nodes, what waits before and after one
 * expansion, the climb to the original step, the candidate kinds and the expansion bound.
 */
#include "model/solver/SolverNode.h"

#include "model/Operator.h"
#include "model/steps/StepAdd.h"
#include "model/steps/StepCommute.h"
#include "model/steps/StepDistribute.h"
#include "model/steps/StepFactorize.h"
#include "model/testing/Trees.h"

#include <algorithm>
#include <utility>

#include <gtest/gtest.h>

namespace zm {
namespace {

using namespace zm::testing;

// Pairs of nodes whose expressions match exactly.
int exactDuplicates(const std::vector<const SolverNode*>& nodes) {
    // Counts each pair i < j once, so three alike nodes count 3.
    int count = 0;
    for (size_t i = 0; i < nodes.size(); ++i) {
        for (size_t j = i + 1; j < nodes.size(); ++j)
            count += nodes[i]->expr()->isExactMatch(*nodes[j]->expr()) ? 1 : 0;
    }
    return count;
}

TEST(SolverNode, TwoPlusThreeAnswersTheAdditionOfTheStartsOwnPlus) {
    auto root = sum({num(2), num(3)});
    auto add = std::dynamic_pointer_cast<StepAdd>(SolverNode::findNextStepForExpr(root));
    ASSERT_NE(add, nullptr);
    // The answer's operator is the start's own, compared by pointer, not one of a copy.
    EXPECT_EQ(add->plus(), root->ops()[0]);
    EXPECT_EQ(root->description(), "2 + 3") << "the start is not changed";
}

TEST(SolverNode, ASimplifiedStartIsNotTestedAndAnswersTheFirstStepOnward) {
    // x + y is already simplified, but the start is not tested, so the answer is a commute whose
    // result y + x is the first simplified node expanded.
    auto root = sum({var("x"), var("y")});
    const StepPtr step = SolverNode::findNextStepForExpr(root);
    ASSERT_TRUE(std::dynamic_pointer_cast<StepCommute>(step));
    EXPECT_EQ(applyToIdCopy(*step, *root)->description(), "y + x");
}

TEST(SolverNode, NothingToTryAnswersNull) {
    // For a lone variable no child is left to expand. A null start returns before any search is
    // made.
    EXPECT_EQ(SolverNode::findNextStepForExpr(var("x")), nullptr);
    EXPECT_EQ(SolverNode::findNextStepForExpr(nullptr), nullptr);
}

TEST(SolverNode, TheCostHalvesAfterADistributionDoublesAfterACommuteAndIsAThirdAfterAFactoringOut) {
    // Six terms; an equation whose variable stands alone halves them first (the lone x counts).
    auto six = [] { return sum({var("a"), var("b"), var("c"), var("d"), var("e"), var("f")}); };
    auto isolated = [] { return eq(var("x"), sum({var("a"), var("b"), var("c"), var("d"), var("e")})); };
    auto a = num(2), b = num(2);
    auto holder = sum({prod({a, var("x")}), prod({b, var("y")})});
    const StepPtr distribute = std::make_shared<StepDistribute>(var("x"), sum({var("y"), var("z")}));
    const StepPtr commute = StepCommute::stepCommuteWithPrincipal(var("x"), var("y"));
    const StepPtr factorOut = StepFactorOut::stepFactorOutWithSolos({a, b});
    const StepPtr other = StepAdd::stepAddFromOpPlus(std::make_shared<OpPlus>(num(1), num(1)));
    ASSERT_NE(factorOut, nullptr);
    // Each row gives a step and its two expected costs, for six terms and for the isolated
    // equation: 6 >> 1 = 3, 6 << 1 = 12, 6 / 3 = 2. The equation x = a + ... + e also counts six
    // terms, halved to 3 before the step's rule gives 1, 6, 1 or 3. An add step and no step leave
    // the cost alone.
    const std::pair<StepPtr, std::pair<uint32_t, uint32_t>> table[] = {
        {distribute, {3, 1}}, {commute, {12, 6}}, {factorOut, {2, 1}}, {other, {6, 3}}, {nullptr, {6, 3}}};
    for (const auto& [step, costs] : table) {
        EXPECT_EQ(SolverNode(six(), step).calculatedScore(), costs.first);
        EXPECT_EQ(SolverNode(isolated(), step).calculatedScore(), costs.second);
    }
    EXPECT_EQ(SolverNode(six()).score(), 6u);
    EXPECT_FALSE(SolverNode(six()).duplicated());
}

TEST(SolverNode, NodesSortCheapestFirstAndEqualCostsKeepTheirOrder) {
    auto terms = [](int32_t count) {
        std::vector<ExprPtr> members;
        for (int32_t i = 0; i < count; ++i)
            members.push_back(num(i + 1));
        return sum(members);
    };
    std::vector<std::unique_ptr<SolverNode>> nodes;
    // Scores 4, 2, 3, 2. The two nodes of 2 must come out in order, index 1 before index 3.
    for (int32_t count : {4, 2, 3, 2})
        nodes.push_back(std::make_unique<SolverNode>(terms(count)));
    const SolverNode* firstOne = nodes[1].get();
    const SolverNode* secondOne = nodes[3].get();
    EXPECT_EQ(SolverNode::compareNodesByCalculatedScore(*nodes[0], *nodes[1]), 1);
    EXPECT_EQ(SolverNode::compareNodesByCalculatedScore(*nodes[1], *nodes[0]), -1);
    EXPECT_EQ(SolverNode::compareNodesByCalculatedScore(*nodes[1], *nodes[3]), 0);
    const auto sorted = SolverNode::sortNodes(std::move(nodes));
    ASSERT_EQ(sorted.size(), 4u);
    EXPECT_EQ(sorted[0].get(), firstOne);
    EXPECT_EQ(sorted[1].get(), secondOne);
    EXPECT_EQ(sorted[2]->score(), 3u);
    EXPECT_EQ(sorted[3]->score(), 4u);
}

TEST(SolverNode, TheStartsChildrenAllWaitButALaterExpressionMetAgainDoesNot) {
    // In x + y + x, carrying the first x onto y and y onto it both give y + x + x.
    auto root = sum({var("x"), var("y"), var("x")});
    SolverSearch search(root);
    // The search leaves the root unchanged, so a fresh node of it makes the same number of
    // children.
    const size_t children = SolverNode(root).createChildNodes().size();
    EXPECT_EQ(search.open().size(), children);
    // All of the start's children are admitted, and the commutes among them give exact duplicates.
    EXPECT_GT(exactDuplicates(search.open()), 0);

    const std::vector<const SolverNode*> before = search.open();
    ASSERT_EQ(search.expandNext(), SolverSearch::Outcome::Expanded);
    const std::vector<const SolverNode*> after = search.open();
    // `open()` runs cheapest first, so the front before the call is the node `expandNext` takes.
    const SolverNode* expanded = before.front();
    EXPECT_EQ(std::ranges::find(after, expanded), after.end());
    int added = 0;
    for (const SolverNode* node : after) {
        if (std::ranges::find(before, node) != before.end())
            continue;
        ++added;
        EXPECT_EQ(node->parentNode(), expanded);
        // The expanded node stays known, so no new child matches it.
        EXPECT_FALSE(node->expr()->isExactMatch(*expanded->expr()));
        for (const SolverNode* other : after)
            EXPECT_TRUE(other == node || !other->expr()->isExactMatch(*node->expr())) << node->expr()->description();
    }
    EXPECT_GT(added, 0);
    // Children matching an expression already known are dropped, so fewer are added than made.
    EXPECT_LT(size_t(added), expanded->createChildNodes().size()) << "some children were met already";
    for (size_t i = 1; i < after.size(); ++i)
        EXPECT_LE(after[i - 1]->calculatedScore(), after[i]->calculatedScore());
}

TEST(SolverNode, TheOriginalStepIsThatOfTheAncestorOneBelowTheStart) {
    const StepPtr first = StepCommute::stepCommuteWithPrincipal(var("a"), var("b"));
    const StepPtr second = StepCommute::stepCommuteWithPrincipal(var("c"), var("d"));
    const StepPtr third = StepCommute::stepCommuteWithPrincipal(var("e"), var("f"));
    // The steps need not fit the numbers, since `originalStep` only follows parent pointers.
    SolverNode start(num(1));
    SolverNode one(num(2), first, &start);
    SolverNode two(num(3), second, &one);
    SolverNode three(num(4), third, &two);
    EXPECT_EQ(three.originalStep(), first);
    EXPECT_EQ(one.originalStep(), first);
    EXPECT_EQ(start.originalStep(), nullptr);
}

TEST(SolverNode, EveryKindOfCandidateIsTriedOnACopy) {
    // 2 * (x + 3) + 4 = 10: commutes, factorizations, a distribution and transpositions.
    auto root = eq(sum({prod({num(2), sum({var("x"), num(3)})}), num(4)}), num(10));
    const std::string before = root->description();
    const SolverNode node(root);
    EXPECT_TRUE(node.addAndMultiplySteps().empty()) << "every tap is refused";
    EXPECT_FALSE(node.commuteSteps().empty());
    EXPECT_FALSE(node.factorizeSteps().empty());
    EXPECT_EQ(node.distributionSteps().size(), 1u);
    // The 2 and the terms of x + 3 sit in a product or sum whose own parent is no equation, so
    // they do not qualify.
    EXPECT_EQ(node.transposeSteps().size(), 2u) << "the 4, and the 10 that is a whole side";
    const auto children = node.createChildNodes();
    EXPECT_FALSE(children.empty());
    for (const auto& child : children)
        EXPECT_EQ(child->parentNode(), &node);
    EXPECT_EQ(root->description(), before);
}

TEST(SolverNode, TheSearchIsBoundedByItsExpansions) {
    // The distribution comes first, but 2 * (x + 3) + 4 = 10 takes several steps more.
    auto root = [] { return eq(sum({prod({num(2), sum({var("x"), num(3)})}), num(4)}), num(10)); };
    // One expansion tests only the cheapest child, the distribution, and its expression is not
    // simplified.
    EXPECT_EQ(SolverNode::findNextStepForExpr(root(), 1), nullptr);
    EXPECT_NE(SolverNode::findNextStepForExpr(root()), nullptr);
}

} // namespace
} // namespace zm
