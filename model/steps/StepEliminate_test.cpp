/*
 * Tests the step that cancels two crossed terms of a fraction, and its quick variant that splits
 * two coefficients by a common factor. Each case builds a tree from the very term nodes later
 * handed to the step, so the step can locate them in the root. Results are compared by
 * description, and a null expectation means the factory must refuse to make a step. Other tests
 * check the records left in a RecordingBaggage, that cancelling over a whole -1 keeps the value
 * wherever the fraction stands, and the pairing rule of commonFactorOfPairs.
 */
#include "model/steps/StepEliminate.h"
#include "model/testing/RecordingBaggage.h"
#include "model/testing/Trees.h"
#include "model/testing/ValueProperty.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zm {
namespace {

using namespace zm::testing;
using ::testing::ElementsAre;

// A fraction and the two terms a line crosses, in the order crossed.
struct Crossed {
    // The whole tree, which must contain every node in terms.
    ExprPtr root;
    // The crossed nodes themselves, not equal copies: two separate var("x") nodes are built so
    // each side of the fraction has its own.
    std::vector<ExprPtr> terms;
    const char* result; // nullptr: no step
};

Crossed cross(ExprPtr root, std::vector<ExprPtr> terms, const char* result) {
    return {std::move(root), std::move(terms), result};
}

TEST(StepEliminate, Results) {
    std::vector<Crossed> cases;
    {
        auto x1 = var("x"), x2 = var("x");
        cases.push_back(cross(quot(x1, x2), {x1, x2}, "1"));
    }
    {
        auto zero = num(0), x = var("x");
        cases.push_back(cross(quot(zero, x), {zero, x}, "0"));
        auto zero2 = num(0), x2 = var("x");
        // Order matters: numerator first, 0 over x cancels to 0, but crossing x first with a zero
        // numerator yields no step.
        cases.push_back(cross(quot(zero2, x2), {x2, zero2}, nullptr));
    }
    {
        auto x = var("x"), one = num(1);
        cases.push_back(cross(quot(x, one), {x, one}, "x"));
        auto y = var("x"), minusOne = num(-1);
        // Over -1 the sign goes onto the coefficient, so x becomes -1x rather than staying a bare
        // x.
        cases.push_back(cross(quot(y, minusOne), {y, minusOne}, "-1x"));
    }
    {
        auto top = sum({var("x"), num(1)});
        auto minusOne = num(-1);
        // A sum numerator over -1 is not distributed; it keeps its parentheses behind a -1 factor.
        cases.push_back(cross(quot(top, minusOne), {top, minusOne}, "-1 * (x + 1)"));
    }
    {
        auto x1 = var("x"), x2 = var("x");
        // Only the crossed factors go; the rest of each product stays, and a numerator emptied
        // this way leaves 1, giving 1 / y, while an emptied denominator leaves no fraction at all,
        // giving y.
        cases.push_back(cross(quot(x1, prod({x2, var("y")})), {x1, x2}, "1 / y"));
        auto x3 = var("x"), x4 = var("x");
        cases.push_back(cross(quot(prod({x3, var("y")}), prod({x4, var("z")})), {x3, x4}, "y / z"));
        auto x5 = var("x"), x6 = var("x");
        cases.push_back(cross(quot(prod({x5, var("y")}), x6), {x5, x6}, "y"));
    }
    {
        auto m1 = num(-1), m2 = num(-1);
        // -1 over -1 cancels to 1, and a -1 factor in a product crossed with a -1 denominator
        // leaves x.
        cases.push_back(cross(quot(m1, m2), {m1, m2}, "1"));
        auto m3 = num(-1), m4 = num(-1);
        cases.push_back(cross(quot(prod({m3, var("x")}), m4), {m3, m4}, "x"));
    }
    {
        auto one = num(1);
        auto s = sum({var("x"), num(1)});
        // Unequal pairs give no step: 1 against a sum, 1 against x and 2 against a sum.
        cases.push_back(cross(quot(one, s), {one, s}, nullptr));
        auto one2 = num(1), x = var("x");
        cases.push_back(cross(quot(one2, x), {one2, x}, nullptr));
        auto two = num(2);
        auto s2 = sum({var("x"), num(1)});
        cases.push_back(cross(quot(two, s2), {two, s2}, nullptr));
    }
    {
        auto a = var("x", 2), b = var("x", 2);
        // Exponents must match too: x^2 over x^2 cancels to 1, while x^2 over x gives no step.
        cases.push_back(cross(quot(a, b), {a, b}, "1"));
        auto c = var("x", 2), d = var("x");
        cases.push_back(cross(quot(c, d), {c, d}, nullptr));
    }
    {
        // The fraction inside a larger expression: the cancelled fraction takes its place.
        auto x1 = var("x"), x2 = var("x");
        cases.push_back(
            cross(eq(sum({quot(prod({num(3), x1}), x2), num(1)}), num(7)), {x1, x2}, "3 + 1 = 7"));
    }
    for (const Crossed& c : cases) {
        // Taken first, so a failure message shows the tree before the step touched it.
        const std::string before = c.root->description();
        auto step = StepEliminate::stepEliminateWithExprs(c.terms);
        if (!c.result) {
            EXPECT_EQ(step, nullptr) << before;
            continue;
        }
        ASSERT_NE(step, nullptr) << before;
        // A null baggage means nothing is recorded; only the resulting tree is checked.
        EXPECT_EQ(step->applyToExpr(c.root, nullptr)->description(), c.result) << before;
    }
}

// A numerator over a whole -1 takes the sign wherever the fraction stands: a sum numerator inside a sum
// (or a product inside a product) must not dissolve into its parent before it has the sign. Every move
// the tree offers there keeps its value.
TEST(StepEliminate, MinusOneKeepsTheSignWhereverTheFractionStands) {
    using Numerator = ExprPtr (*)();
    // Makers rather than trees, so each trial gets fresh nodes that no earlier step has moved.
    const Numerator sumOver = [] { return ExprPtr(sum({var("x"), num(1)})); };
    const Numerator productOver = [] { return ExprPtr(prod({var("x"), var("y")})); };
    struct Place {
        const char* name;
        Numerator numerator;
        // Places the fraction f inside a surrounding tree and returns the new root.
        std::function<ExprPtr(ExprPtr)> around;
        // The expected description once the fraction over -1 is cancelled.
        const char* cancelled;
    };
    const Place places[] = {
        {"alone", sumOver, [](ExprPtr f) { return f; }, "-1 * (x + 1)"},
        {"first in a sum", sumOver,
         [](ExprPtr f) {
             return sum({f, num(2)});
         },
         "-1 * (x + 1) + 2"},
        {"last in a sum", sumOver,
         [](ExprPtr f) {
             return sum({num(2), f});
         },
         "2 + -1 * (x + 1)"},
        {"inside a sum", sumOver,
         [](ExprPtr f) {
             return sum({num(2), f, var("y")});
         },
         "2 + -1 * (x + 1) + y"},
        {"in a product", sumOver,
         [](ExprPtr f) {
             return prod({num(2), f});
         },
         "2 * -1 * (x + 1)"},
        {"left of =", sumOver,
         [](ExprPtr f) {
             return eq(sum({num(2), f}), num(3));
         },
         "2 + -1 * (x + 1) = 3"},
        {"right of =", sumOver,
         [](ExprPtr f) {
             return eq(num(3), sum({f, num(2)}));
         },
         "3 = -1 * (x + 1) + 2"},
        {"in a numerator", sumOver,
         [](ExprPtr f) {
             return quot(sum({var("y"), f, num(4)}), prod({num(-1), num(3)}));
         },
         "(y + -1 * (x + 1) + 4) / (-1 * 3)"},
        {"product in a product", productOver,
         [](ExprPtr f) {
             return prod({num(2), f});
         },
         "2 * -1 * x * y"},
        {"product in a sum", productOver,
         [](ExprPtr f) {
             return sum({num(2), f});
         },
         "2 + -1 * x * y"},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        // Both crossing orders must give the same tree, unlike the zero case above where order
        // decides.
        for (const bool numeratorFirst : {true, false}) {
            auto top = place.numerator();
            auto minusOne = num(-1);
            const ExprPtr root = place.around(quot(top, minusOne));
            // The copy keeps the original for keepsValue, since the step returns a rewritten tree.
            const ExprPtr before = root->copy();
            auto step = StepEliminate::stepEliminateWithExprs(
                numeratorFirst ? std::vector<ExprPtr>{top, minusOne} : std::vector<ExprPtr>{minusOne, top});
            ASSERT_NE(step, nullptr);
            const ExprPtr after = step->applyToExpr(root, nullptr);
            EXPECT_EQ(after->description(), place.cancelled);
            // An empty fault string means the tree is well formed.
            EXPECT_EQ(treeFault(*after), "");
            EXPECT_TRUE(keepsValue(evaluate, *before, *after));
        }
        // A fresh tree for the sweep over every offered move, not the one the eliminate step just
        // rewrote.
        const ExprPtr tree = place.around(quot(place.numerator(), num(-1)));
        std::vector<StepPtr> offered = basicStepCandidates(tree);
        for (const StepPtr& step : factorStepCandidates(tree))
            offered.push_back(step);
        for (const StepPtr& step : offered) {
            // Each move is tried on a copy, so every candidate starts from the same unchanged
            // tree.
            const ExprPtr after = applyToIdCopy(*step, *tree);
            ASSERT_NE(after, nullptr) << step->description();
            EXPECT_EQ(treeFault(*after), "") << step->description();
            EXPECT_TRUE(keepsValue(evaluate, *tree, *after)) << step->description();
        }
    }
}

TEST(StepEliminate, RecordsAndValidity) {
    auto x1 = var("x"), x2 = var("x");
    auto root = quot(x1, x2);
    auto step = StepEliminate::stepEliminateWithExprs({x1, x2});
    // The description names the step and its crossed terms in order.
    EXPECT_EQ(step->description(), "stepEliminate(x, x)");
    RecordingBaggage bag;
    ExprPtr one = step->applyToExpr(root, &bag);
    // The records come in this order: the resulting 1 is placed where x1 stood, then each crossed
    // term is condemned.
    EXPECT_THAT(bag.records, ElementsAre(Position(one, x1), Condemned(x1, x1), Condemned(x2, x2)));

    auto a = var("a"), b = var("a"), c = var("a");
    // The fraction is built so a, b and c sit in one tree; three terms make neither a valid
    // eliminate step nor a quick step.
    quot(prod({a, b}), c);
    EXPECT_FALSE(StepEliminate({a, b, c}).isValid());
    EXPECT_EQ(StepEliminateQuick::stepEliminateQuickFromExprs({a, b, c}), nullptr);
    // A bare term outside any fraction has no ancestor to return.
    EXPECT_EQ(StepEliminate::correctAncestor(var("x")), nullptr);
}

TEST(StepEliminateQuick, Results) {
    struct Case {
        int32_t topCoef;
        const char* topVar;
        // Only the numerator gets this exponent; the denominator is built with the default.
        int32_t topExponent;
        int32_t bottomCoef;
        const char* bottomVar;
        const char* result; // nullptr: no step
    };
    // Worked examples: 12 over 8 splits by 4 into 3*4 over 2*4; -3 over 3 gives -1 outright, while
    // 3 over -3 splits into 1*3 over -1*3; -3 over -5 drops both signs to 3/5; 3 over 5 share
    // nothing and give no step.
    const Case cases[] = {
        {4, "num", 1, 2, "num", "(2 * 2) / 2"},
        {2, "num", 1, 4, "num", "(1 * 2) / (2 * 2)"},
        {12, "num", 1, 8, "num", "(3 * 4) / (2 * 4)"},
        {6, "x", 1, 4, "y", "(3x * 2) / (2y * 2)"},
        {6, "x", 1, 4, "x", "(6 * x) / (4 * x)"},
        {2, "x", 1, 1, "x", "(2 * x) / x"},
        {-6, "num", 1, 4, "num", "(-3 * 2) / (2 * 2)"},
        {-6, "num", 1, -4, "num", "(3 * -2) / (2 * -2)"},
        {-3, "num", 1, 3, "num", "-1"},
        {3, "num", 1, -3, "num", "(1 * 3) / (-1 * 3)"},
        {-3, "num", 1, -5, "num", "3 / 5"},
        {3, "num", 1, 5, "num", nullptr},
        // The cofactor takes back the exponent with the variable: 6x^2/4y keeps its value.
        {6, "x", 2, 4, "y", "(3x^2 * 2) / (2y * 2)"},
    };
    for (const Case& c : cases) {
        auto top = term(c.topCoef, c.topVar, c.topExponent);
        auto bottom = term(c.bottomCoef, c.bottomVar);
        auto root = quot(top, bottom);
        const std::string before = root->description();
        auto step = StepEliminateQuick::stepEliminateQuickFromExprs({top, bottom});
        if (!c.result) {
            EXPECT_EQ(step, nullptr) << before;
            continue;
        }
        ASSERT_NE(step, nullptr) << before;
        EXPECT_EQ(step->applyToExpr(root, nullptr)->description(), c.result) << before;
    }
}

TEST(StepEliminateQuick, TwoFactorsOfOneNumeratorSplitByTheirCommonFactor) {
    auto two = num(2), four = num(4);
    // The two crossed numbers are factors of one numerator, not a top and a bottom.
    auto root = quot(prod({two, four}), var("x"));
    auto step = StepEliminateQuick::stepEliminateQuickFromExprs({two, four});
    ASSERT_NE(step, nullptr);
    RecordingBaggage bag;
    // 2 and 4 share 2, so 2 becomes 1*2 and 4 becomes 2*2 in place.
    EXPECT_EQ(step->applyToExpr(root, &bag)->description(), "(1 * 2 * 2 * 2) / x");
    // The first record places the first replacement where two stood, the second where four stood.
    EXPECT_EQ(bag.records[0], Position(step->firstReplacement(), two));
    EXPECT_EQ(bag.records[1], Position(step->secondReplacement(), four));

    auto fresh = quot(prod({num(2), num(4)}), var("x"));
    auto product = std::static_pointer_cast<ExprProduct>(fresh->firstExpr());
    // The step is made from nodes of fresh and tried on a copy; fresh must stay as it was.
    auto again = StepEliminateQuick::stepEliminateQuickFromExprs({product->exprs()[0], product->exprs()[1]});
    ExprPtr tried = applyToIdCopy(*again, *fresh);
    ASSERT_NE(tried, nullptr);
    EXPECT_EQ(tried->description(), "(1 * 2 * 2 * 2) / x");
    EXPECT_EQ(fresh->description(), "(2 * 4) / x");

    // -5 and 5 side by side are no -1 over 1: they split by their common factor, keeping the value.
    auto minusFive = num(-5), five = num(5);
    auto signs = quot(prod({minusFive, five}), num(3));
    const ExprPtr before = signs->copy();
    auto split = StepEliminateQuick::stepEliminateQuickFromExprs({minusFive, five});
    ASSERT_NE(split, nullptr);
    const ExprPtr after = split->applyToExpr(signs, nullptr);
    // -5 splits as -1*5 and 5 as 1*5, so the product still evaluates to -25.
    EXPECT_EQ(after->description(), "(-1 * 5 * 1 * 5) / 3");
    EXPECT_TRUE(keepsValue(evaluate, *before, *after));
}

TEST(CommonFactorOfPairs, FirstThenSecondFactor) {
    auto p = prod({num(2), num(6)});
    // With 2 and 6 against 2 and 4 the first factors match, so the node 2 of p is returned.
    EXPECT_EQ(commonFactorOfPairs(*p, *prod({num(2), num(4)})), p->exprs()[0]);
    // The first factors differ, so the second factors are compared and p's 6 is returned.
    EXPECT_EQ(commonFactorOfPairs(*p, *prod({num(3), num(6)})), p->exprs()[1]);
    // Matching 1s count as no common factor, and 5 against 3 share none.
    EXPECT_EQ(commonFactorOfPairs(*prod({num(1), num(5)}), *prod({num(1), num(3)})), nullptr);
    // A product of three factors is not a pair, so nothing is returned.
    EXPECT_EQ(commonFactorOfPairs(*prod({num(1), num(2), num(3)}), *p), nullptr);
}

} // namespace
} // namespace zm
