/*
 * Checks ExprList through sums and products built by the tree helpers, focusing on which operator
 * objects survive each edit and what the edit reports to a RecordingBaggage. expectLinked is the
 * shared invariant check run after most edits. It requires one operator per neighbouring pair,
 * each joined to exactly its two neighbours, and every member parented by the list. Assertions
 * compare exact operator objects and the exact sequence of Position and Condemned records. Any
 * change to the order in which reformOpsWithBaggage or copyWithBag records will therefore show up
 * here.
 */
#include "model/ExprList.h"
#include "model/Operator.h"
#include "model/testing/RecordingBaggage.h"
#include "model/testing/Trees.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zm {
namespace {

using namespace zm::testing;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Every operator joins exactly its two neighbours.
void expectLinked(const ExprList& list) {
    // ASSERT in a void helper returns from the helper only, not from the calling test. It stops
    // the loops below from indexing past the members when the counts disagree.
    ASSERT_EQ(list.ops().size() + 1, list.exprs().size());
    for (size_t i = 0; i < list.ops().size(); ++i) {
        EXPECT_EQ(list.ops()[i]->firstExpr(), list.exprs()[i]) << i;
        EXPECT_EQ(list.ops()[i]->secondExpr(), list.exprs()[i + 1]) << i;
    }
    for (const ExprPtr& member : list.exprs())
        EXPECT_EQ(member->exprParent().get(), &list);
}

TEST(ExprListMaking, SplicesItsOwnClassOnly) {
    // Fewer than two members, or a null among them, gives null instead of a list.
    EXPECT_EQ(sum({var("a")}), nullptr);
    EXPECT_EQ(sum({var("a"), nullptr}), nullptr);
    auto inner = sum({var("a"), var("b")});
    auto outer = sum({inner, var("c")});
    EXPECT_EQ(outer->description(), "a + b + c");
    EXPECT_EQ(outer->exprs().size(), 3u);
    // Splicing takes over the inner sum's members but not its operator.
    EXPECT_NE(outer->ops()[0], inner->ops()[0]) << "the operators are made anew";
    expectLinked(*outer);
    auto mixed = sum({prod({num(2), var("x")}), var("y")});
    // A product inside a sum is of another class and stays a single member.
    EXPECT_TRUE(isExactly<ExprProduct>(mixed->exprs()[0]));
    EXPECT_EQ(mixed->leftParen()->opId(), 0);
    EXPECT_TRUE(mixed->leftParen()->isLeft());
    EXPECT_FALSE(mixed->rightParen()->isLeft());
}

// Fresh a + b + c with handles on its members and both operators. Each block builds its own
// because the edits change the list in place.
struct Abc {
    std::shared_ptr<ExprSoloist> a = var("a"), b = var("b"), c = var("c");
    std::shared_ptr<ExprSum> list = sum({a, b, c});
    OperatorPtr ab = list->ops()[0], bc = list->ops()[1];
};

TEST(ExprListKill, TheOperatorBeforeTheMemberGoesExceptForTheFirst) {
    {
        // Killing b condemns ab, whose right member went. bc survives and is re-linked to a and c.
        Abc t;
        RecordingBaggage bag;
        EXPECT_EQ(t.list->killExpr(t.b, &bag), t.list);
        EXPECT_EQ(t.list->description(), "a + c");
        EXPECT_THAT(t.list->ops(), ElementsAre(t.bc));
        EXPECT_THAT(bag.records, ElementsAre(Condemned(t.ab, t.ab)));
        expectLinked(*t.list);
    }
    {
        Abc t;
        RecordingBaggage bag;
        // Killing a condemns ab through the rule for the first operator, whose left member went.
        t.list->killExpr(t.a, &bag);
        EXPECT_THAT(t.list->ops(), ElementsAre(t.bc));
        EXPECT_THAT(bag.records, ElementsAre(Condemned(t.ab, t.ab)));
    }
    {
        Abc t;
        RecordingBaggage bag;
        // Killing c condemns bc, whose right member went.
        t.list->killExpr(t.c, &bag);
        EXPECT_THAT(t.list->ops(), ElementsAre(t.ab));
        EXPECT_THAT(bag.records, ElementsAre(Condemned(t.bc, t.bc)));
    }
}

TEST(ExprListKill, TwoMembersDissolveIntoTheSurvivor) {
    auto a = var("a");
    auto b = var("b");
    auto pair = sum({a, b});
    // pair is a factor of outer, so the survivor's new parent must be outer.
    auto outer = prod({num(2), pair});
    RecordingBaggage bag;
    // Dissolving records nothing, and the pair's own members are left as they were.
    EXPECT_EQ(pair->killExpr(b, &bag), a);
    EXPECT_EQ(a->exprParent(), outer);
    EXPECT_THAT(bag.records, IsEmpty());
    // Killing a list by itself answers null whatever members it still holds.
    EXPECT_EQ(pair->killExpr(pair, &bag), nullptr);
}

TEST(ExprListKill, ASurvivingSumIsSplicedWithItsOperator) {
    auto x = var("x");
    auto y = var("y");
    auto two = num(2);
    auto inner = sum({x, y});
    auto product = prod({two, inner});
    auto outer = sum({num(1), product});
    const OperatorPtr outerPlus = outer->ops()[0];
    const OperatorPtr innerPlus = inner->ops()[0];
    RecordingBaggage bag;
    // Killing 2 dissolves the product into x + y, which the outer sum splices in with its
    // operator. inner + follows outer +, and both are re-linked and recorded as moving from
    // themselves.
    EXPECT_EQ(outer->killExpr(two, &bag), outer);
    EXPECT_EQ(outer->description(), "1 + x + y");
    EXPECT_THAT(outer->ops(), ElementsAre(outerPlus, innerPlus));
    EXPECT_THAT(bag.records, ElementsAre(Position(outerPlus, outerPlus), Position(innerPlus, innerPlus)));
    expectLinked(*outer);
}

TEST(ExprListReform, InsertingAndAppendingKeepEveryOperator) {
    auto a = var("a");
    auto b = var("b");
    auto list = sum({a, b});
    const OperatorPtr old = list->ops()[0];
    RecordingBaggage bag;
    // Prepending re-links the old operator to n, a and grows a new one for a, b. The new one is
    // positioned at old, the last operator before growth.
    list->insertExpr(var("n"), 0, &bag);
    EXPECT_EQ(list->description(), "n + a + b");
    ASSERT_EQ(list->ops().size(), 2u);
    EXPECT_EQ(list->ops()[0], old);
    EXPECT_EQ(list->ops()[1]->firstExpr(), a);
    EXPECT_THAT(bag.records, ElementsAre(Position(old, old), Position(list->ops()[1], old)));
    expectLinked(*list);

    RecordingBaggage appended;
    // Appending records the two existing operators in place and grows the third out of the second,
    // which was last on entry.
    list->insertExpr(var("z"), 1, &appended);
    EXPECT_EQ(list->description(), "n + a + b + z");
    EXPECT_THAT(appended.records, ElementsAre(Position(list->ops()[0], list->ops()[0]),
                                              Position(list->ops()[1], list->ops()[1]),
                                              Position(list->ops()[2], list->ops()[1])));
}

TEST(ExprListReform, SeveralMembersGoneAtOnceLeaveOneOperatorPerPair) {
    auto a = var("a"), b = var("b"), c = var("c"), d = var("d");
    {
        auto list = sum({a, b, c, d});
        auto ops = list->ops();
        RecordingBaggage bag;
        // Setting members directly and then reforming exercises the pruning without killExpr. a +
        // d keeps only cd, because ab and bc both lost their right member.
        list->setExprs({a, d});
        list->reformOpsWithBaggage(&bag);
        EXPECT_THAT(list->ops(), ElementsAre(ops[2]));
        EXPECT_THAT(bag.records, ElementsAre(Condemned(ops[0], ops[0]), Condemned(ops[1], ops[1])));
        expectLinked(*list);
    }
    {
        auto list = sum({a, b, c, d});
        auto ops = list->ops();
        RecordingBaggage bag;
        // For c + d, ab goes as the first operator whose left member went. That leaves bc and cd
        // for one slot, and bc goes because its left member b is gone.
        list->setExprs({c, d});
        list->reformOpsWithBaggage(&bag);
        EXPECT_THAT(list->ops(), ElementsAre(ops[2]));
        EXPECT_THAT(bag.records, ElementsAre(Condemned(ops[0], ops[0]), Condemned(ops[1], ops[1])));
        expectLinked(*list);
    }
    {
        // Two gone and one new: the count still comes out right.
        auto list = sum({a, b, c, d});
        // Only cd survives the pruning. It is re-linked to e, f, and a new operator is grown for
        // f, d.
        list->setExprs({var("e"), var("f"), d});
        list->reformOpsWithBaggage(nullptr);
        expectLinked(*list);
    }
}

TEST(ExprListReplace, OneForOneKeepsTheOperators) {
    Abc t;
    auto z = var("z");
    RecordingBaggage bag;
    // A one-for-one replacement keeps both operators in place, each recorded as moving from
    // itself.
    EXPECT_EQ(t.list->replaceExpr(t.b, z, &bag), t.list);
    EXPECT_EQ(t.list->description(), "a + z + c");
    EXPECT_THAT(t.list->ops(), ElementsAre(t.ab, t.bc));
    EXPECT_THAT(bag.records, ElementsAre(Position(t.ab, t.ab), Position(t.bc, t.bc)));
    expectLinked(*t.list);
    // Replacing the list itself answers the replacement; no bag is needed.
    EXPECT_EQ(t.list->replaceExpr(t.list, z, nullptr), z);
}

TEST(ExprListReplace, ANestedSumStaysUntilTheNextRebuild) {
    auto list = sum({var("a"), var("b")});
    auto nested = sum({var("c"), var("d")});
    // A nonzero position appends the sum as a single member, unspliced.
    list->insertExpr(nested, 1, nullptr);
    EXPECT_EQ(list->exprs().size(), 3u);
    EXPECT_EQ(list->exprs()[2], nested);
    auto z = var("z");
    // The rebuild behind replaceExpr treats the nested sum as changed and splices it. Its operator
    // goes in after the two outer ones, giving four members and three operators.
    list->replaceExpr(list->exprs()[0], z, nullptr);
    EXPECT_EQ(list->exprs().size(), 4u);
    EXPECT_EQ(list->description(), "z + b + c + d");
    expectLinked(*list);
}

TEST(ExprListCopy, CopiesGrowOutOfTheOriginals) {
    Abc t;
    RecordingBaggage bag;
    // Member copies are recorded first, each at its original; then the list's operators are
    // recorded, paired by index.
    auto copy = std::static_pointer_cast<ExprSum>(t.list->copyWithBag(&bag));
    EXPECT_EQ(copy->description(), "a + b + c");
    EXPECT_THAT(bag.records, ElementsAre(Position(copy->exprs()[0], t.a), Position(copy->exprs()[1], t.b),
                                         Position(copy->exprs()[2], t.c), Position(copy->ops()[0], t.ab),
                                         Position(copy->ops()[1], t.bc)));
    // copy records nothing, yet it still makes new member nodes that match exactly.
    auto plain = t.list->copy();
    EXPECT_TRUE(plain->isExactMatch(*t.list));
    EXPECT_NE(std::static_pointer_cast<ExprSum>(plain)->exprs()[0], t.a);

    // The members alone: equal in order, new nodes, not yet in any list.
    const std::vector<ExprPtr> members = t.list->copyExprs();
    ASSERT_EQ(members.size(), 3u);
    for (size_t i = 0; i < members.size(); ++i) {
        EXPECT_TRUE(members[i]->isExactMatch(*t.list->exprs()[i]));
        EXPECT_NE(members[i], t.list->exprs()[i]);
        // The copies have no parent until they are placed in a list.
        EXPECT_EQ(members[i]->exprParent(), nullptr);
    }
}

TEST(ExprListParentheses, TakeTheOnesGiven) {
    Abc t;
    auto left = std::make_shared<OpParen>(true);
    auto right = std::make_shared<OpParen>(false);
    t.list->setLeftParen(left);
    t.list->setRightParen(right);
    EXPECT_EQ(t.list->leftParen(), left);
    EXPECT_EQ(t.list->rightParen(), right);
    // A copy has parentheses of its own.
    auto copy = std::static_pointer_cast<ExprSum>(t.list->copy());
    // The copy's parentheses are new objects, not the ones set above.
    EXPECT_NE(copy->leftParen(), left);
    EXPECT_TRUE(copy->leftParen()->isLeft());
}

TEST(ExprListJoin, TheTable) {
    // Each case gives the receiver, the join type, the position, the expected text and whether the
    // receiver itself is the answer.
    struct Case {
        std::shared_ptr<ExprList> receiver;
        ArithmeticType type;
        int32_t position;
        const char* text;
        bool inPlace;
    };
    const Case cases[] = {
        {sum({var("a"), var("b")}), ArithmeticTypeAdd, 0, "e + a + b", true},
        {sum({var("a"), var("b")}), ArithmeticTypeAdd, 1, "a + b + e", true},
        {sum({var("a"), var("b")}), ArithmeticTypeMultiply, 0, "e * (a + b)", false},
        {sum({var("a"), var("b")}), ArithmeticTypeMultiply, 1, "(a + b) * e", false},
        {sum({var("a"), var("b")}), ArithmeticTypeDivide, 0, "(a + b) / e", false},
        {prod({var("a"), var("b")}), ArithmeticTypeAdd, 0, "e + a * b", false},
        {prod({var("a"), var("b")}), ArithmeticTypeMultiply, 1, "a * b * e", true},
        {prod({var("a"), var("b")}), ArithmeticTypeDivide, 1, "(a * b) / e", false},
    };
    // In-place joins are checked by identity only. The others must record exactly one Position:
    // the new operator at the receiver.
    for (const Case& c : cases) {
        RecordingBaggage bag;
        ExprPtr joined = c.receiver->insertExpr(var("e"), &bag, c.type, c.position);
        ASSERT_NE(joined, nullptr);
        EXPECT_EQ(joined->description(), c.text);
        EXPECT_EQ(joined == c.receiver, c.inPlace) << c.text;
        if (c.inPlace)
            continue;
        // A quotient has a single operator, and a new list's joining operator is its last.
        ModelObjectPtr op = c.type == ArithmeticTypeDivide
                                ? std::static_pointer_cast<ExprQuotient>(joined)->op()
                                : std::static_pointer_cast<ExprList>(joined)->ops().back();
        EXPECT_THAT(bag.records, ElementsAre(Position(op, c.receiver))) << c.text;
    }
    // A type the switch does not handle falls to its default and answers null.
    EXPECT_EQ(sum({var("a"), var("b")})->insertExpr(var("e"), nullptr, static_cast<ArithmeticType>(7), 0),
              nullptr);
}

TEST(ExprListNeutral, ZeroAndOneAreAbsorbed) {
    auto list = sum({var("x"), num(1)});
    auto zero = term(0, "y");
    RecordingBaggage bag;
    // term(0, "y") counts as zero, so it is absorbed and recorded as condemned into the list.
    EXPECT_EQ(list->addExpr(zero, nullptr, &bag), list);
    EXPECT_THAT(bag.records, ElementsAre(Condemned(zero, list)));
    // Any other addend is declined with null.
    EXPECT_EQ(list->addExpr(num(2), nullptr, nullptr), nullptr);
    auto product = prod({num(2), var("x")});
    EXPECT_EQ(product->multiplyExpr(num(1), nullptr, nullptr), product);
    EXPECT_EQ(product->multiplyExpr(var("x"), nullptr, nullptr), nullptr);
    EXPECT_EQ(product->multiplyExpr(term(1, "num", 2), nullptr, nullptr), product) << "1^2 is 1";
}

TEST(ExprListNegation, SumsProductsAndMinusOne) {
    auto x = var("x");
    auto list = sum({x, num(1)});
    RecordingBaggage bag;
    // A sum is negated by wrapping: it becomes the second factor of a new product with -1. The -1
    // is recorded at x and the operator at the list.
    ExprPtr negative = list->getNegativeWithBaggage(&bag);
    EXPECT_EQ(negative->description(), "-1 * (x + 1)");
    auto product = std::static_pointer_cast<ExprProduct>(negative);
    EXPECT_EQ(product->exprs()[1], list);
    EXPECT_THAT(bag.records,
                ElementsAre(Position(product->exprs()[0], x), Position(product->ops()[0], list)));

    auto minusX = prod({num(-1), var("x")});
    // A leading -1 factor is dropped rather than doubled.
    EXPECT_EQ(minusX->getNegativeWithBaggage(nullptr)->description(), "x");

    auto two = num(2);
    auto twoX = prod({two, var("x")});
    const OperatorPtr times = twoX->ops()[0];
    RecordingBaggage bag2;
    // A product with a numeric first factor negates that factor in place and keeps its operator.
    // The new factor is recorded twice at the old one, then the operator at itself.
    EXPECT_EQ(twoX->getNegativeWithBaggage(&bag2), twoX);
    EXPECT_EQ(twoX->description(), "-2 * x");
    EXPECT_THAT(twoX->ops(), ElementsAre(times));
    const ExprPtr minusTwo = twoX->exprs()[0];
    EXPECT_THAT(bag2.records,
                ElementsAre(Position(minusTwo, two), Position(minusTwo, two), Position(times, times)));
}

TEST(ExprListSubstitute, EveryTermOfTheVariable) {
    auto list = sum({term(2, "x"), var("y"), var("x")});
    // Every x, whether alone or inside 2 * x, becomes 5, and the list is edited in place and
    // answers itself.
    auto result = list->substituteVar("x", num(5), nullptr);
    EXPECT_EQ(result, list);
    EXPECT_EQ(list->description(), "2 * 5 + y + 5");
    expectLinked(*list);
}

} // namespace
} // namespace zm
