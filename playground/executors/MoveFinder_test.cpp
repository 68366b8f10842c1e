#include "playground/executors/MoveFinder.h"

#include "JTMathParser/ExprTextReader.h"
#include "model/ExprEquation.h"
#include "model/ExprList.h"
#include "model/ExprQuotient.h"
#include "model/Operator.h"
#include "model/steps/StepAdd.h"
#include "model/steps/StepCommute.h"
#include "model/steps/StepEliminate.h"
#include "model/steps/StepFactorize.h"
#include "model/steps/StepMultiply.h"
#include "model/steps/StepTranspose.h"
#include "platform/core/Random.h"

#include <set>

#include <gtest/gtest.h>

namespace zm {
namespace {

ExprPtr read(const std::string& text) {
    bool failed = false;
    ExprPtr expr = ExprTextReader::parseString(text, failed);
    EXPECT_FALSE(failed) << text;
    return expr;
}

// What a step applied to a copy of its tree makes of it.
std::string result(const Step& step, const ExprPtr& tree) {
    const ExprPtr reached = applyToIdCopy(step, *tree);
    return reached ? reached->description() : "(no result)";
}

// Every result a random finder gives over many draws.
template <class Find> std::set<std::string> results(const ExprPtr& tree, Find find) {
    core::ScopedRandomSource draws(core::makeSeededRandom(5));
    std::set<std::string> seen;
    for (int draw = 0; draw < 40; ++draw) {
        const std::shared_ptr<Step> step = find();
        seen.insert(step ? result(*step, tree) : "(none)");
    }
    return seen;
}

TEST(MoveFinder, TellsTapsThatChangeTheExpressionFromThoseTheRulesRefuse) {
    const ExprPtr expr = read("x+2*3+4*5");
    const MoveFinder finder(expr);
    EXPECT_EQ(finder.plusOps().size(), 2u);
    EXPECT_EQ(finder.timesOps().size(), 2u);
    EXPECT_EQ(finder.plusAndTimesOps().size(), 4u);
    const struct {
        const char* finder;
        std::set<std::string> results;
        std::shared_ptr<Step> (MoveFinder::*find)() const;
    } cases[] = {
        // Untested: the "+" that the "*" must come before is tapped too.
        {"randomAddStep", {"x + 2 * 3 + 4 * 5"}, &MoveFinder::randomAddStep},
        {"randomMultiplyStep", {"x + 6 + 4 * 5", "x + 2 * 3 + 20"}, &MoveFinder::randomMultiplyStep},
        {"randomSuccessfulAddOrMultiplyStep",
         {"x + 6 + 4 * 5", "x + 2 * 3 + 20"},
         &MoveFinder::randomSuccessfulAddOrMultiplyStep},
    };
    for (const auto& c : cases)
        EXPECT_EQ(results(expr, [&] { return (finder.*c.find)(); }), c.results) << c.finder;
    const auto refused = finder.unchangingAddOrMultiplySteps();
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_TRUE(std::dynamic_pointer_cast<StepAdd>(refused[0]));
    EXPECT_EQ(expr->description(), "x + 2 * 3 + 4 * 5") << "every trial on a copy";

    // Of plain numbers only.
    const ExprPtr mixed = read("3*x+2*4");
    EXPECT_EQ(results(mixed, [&] { return MoveFinder(mixed).randomSuccessfulNonVarAddOrMultiplyStep(); }),
              std::set<std::string>{"3 * x + 8"});
    const ExprPtr none = read("x*3+6");
    EXPECT_EQ(results(none, [&] { return MoveFinder(none).randomSuccessfulNonVarAddOrMultiplyStep(); }),
              std::set<std::string>{"(none)"});
}

// The help never plays a move whose result 32 bits cannot hold: each finder passes over it and finds
// the move beside it, and a refusal it shows is one of the rules.
TEST(MoveFinder, PassesOverMovesPast32Bits) {
    const struct {
        const char* text;
        std::shared_ptr<Step> (*find)(const MoveFinder&);
        std::set<std::string> results;
    } cases[] = {
        {"(2147483647+1+2)/5",
         [](const MoveFinder& f) { return f.randomAddStep(); },
         {"(2147483647 + 3) / 5"}},
        {"(65536*65536*2)/3",
         [](const MoveFinder& f) { return f.randomMultiplyStep(); },
         {"(65536 * 131072) / 3"}},
        {"2147483647+1+x",
         [](const MoveFinder& f) { return randomElement(f.unchangingAddOrMultiplySteps()); },
         {"2147483647 + 1 + x"}},
        {"x+-2147483648+3=5",
         [](const MoveFinder& f) -> std::shared_ptr<Step> {
             return f.isolateVar(kNumVar, f.equation()->firstExpr());
         },
         {"x + -2147483648 = 5 + -3"}},
    };
    for (const auto& c : cases) {
        const ExprPtr tree = read(c.text);
        const MoveFinder finder(tree);
        EXPECT_EQ(results(tree, [&] { return c.find(finder); }), c.results) << c.text;
    }
    // Of the two taps that change nothing, one only for want of 32 bits: the other is shown.
    EXPECT_EQ(MoveFinder(read("2147483647+1+x")).unchangingAddOrMultiplySteps().size(), 1u);
    // A line across the fraction would negate -2147483648: the solver draws none.
    const std::shared_ptr<Step> solving = MoveFinder(read("x=-2147483648/-1")).findSolveStep();
    EXPECT_FALSE(std::dynamic_pointer_cast<StepEliminate>(solving)) << solving->description();
}

TEST(MoveFinder, CommutesTwoDifferentMembersOfAList) {
    core::ScopedRandomSource draws(core::makeSeededRandom(3));
    const ExprPtr expr = read("1+2+3");
    const auto& list = dynamic_cast<const ExprList&>(*expr);
    std::set<std::pair<std::string, std::string>> pairs;
    for (int i = 0; i < 60; ++i) {
        const auto commute = MoveFinder::commuteStepFromExprList(list);
        ASSERT_TRUE(commute);
        ASSERT_NE(commute->princeExpr(), commute->otherExpr());
        pairs.emplace(commute->princeExpr()->description(), commute->otherExpr()->description());
    }
    EXPECT_EQ(pairs.size(), 6u) << "every ordered pair comes up";
}

TEST(MoveFinder, FindsEqualFactorsAcrossAFractionBar) {
    EXPECT_EQ(MoveFinder::termsFromExpr(read("2*x*3")).size(), 3u);
    EXPECT_EQ(MoveFinder::termsFromExpr(read("2+x")).size(), 1u) << "a sum is one term";
    const struct {
        const char* fraction;
        size_t eliminations;
    } cases[] = {{"(5*7)/5", 1},
                 {"(2*x*2)/(2*3)", 2},
                 {"(5+2)/5", 0},
                 {"6/4", 0},
                 // Two equal sums: no line is drawn through a sum.
                 {"(2+3)/(2+3)", 0}};
    for (const auto& c : cases) {
        const auto quotient = std::dynamic_pointer_cast<ExprQuotient>(read(c.fraction));
        ASSERT_TRUE(quotient) << c.fraction;
        EXPECT_EQ(MoveFinder::equivalentEliminations(*quotient).size(), c.eliminations) << c.fraction;
    }
}

// The equation solver's next step, applied: a table of its rules in the order they are tried.
TEST(MoveFinder, SolvesAnEquationRuleByRule) {
    const struct {
        const char* equation;
        const char* next;
    } cases[] = {
        // A variable alone: clean up the other side, cancelling first.
        {"x=3+4", "x = 7"},
        {"x=(5*2)/2", "x = 5"},
        // Plain numbers first.
        {"x+2*3=7", "x + 6 = 7"},
        // Carry the number off the variable's side.
        {"x+3=7", "x = 7 + -3"},
        {"7=x+3", "-3 + 7 = x"},
        {"x/4=9", "x = 9 * 4"},
        {"2*x=6", "x = 6 / 2"},
        // A term with a coefficient is split first, so that the coefficient can go.
        {"2x=6", "2 * x = 6"},
        {"6=2x", "6 = 2 * x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.equation);
        const ExprPtr equation = read(c.equation);
        const std::shared_ptr<Step> step = MoveFinder(equation).findSolveStep();
        ASSERT_TRUE(step);
        EXPECT_EQ(result(*step, equation), c.next) << step->description();
    }
}

TEST(MoveFinder, SplitsTwoXThenCarriesTheTwoAcrossAsAFactor) {
    const ExprPtr equation = read("2x=6");
    const auto split = std::dynamic_pointer_cast<StepFactorize>(MoveFinder(equation).findSolveStep());
    ASSERT_TRUE(split);
    EXPECT_EQ(split->replacement()->description(), "2 * x");
    const ExprPtr apart = split->applyToExpr(equation, nullptr);
    const auto carry = std::dynamic_pointer_cast<StepTranspose>(MoveFinder(apart).findSolveStep());
    ASSERT_TRUE(carry);
    EXPECT_EQ(carry->expr()->description(), "2");
    EXPECT_EQ(carry->sym(), ArithmeticTypeMultiply);
    EXPECT_EQ(result(*carry, apart), "x = 6 / 2");
}

TEST(MoveFinder, DrawsALineBetweenNumeratorAndDenominatorWithNothingElseToDo) {
    // No equal factors and no "+" or "*": the line is left for the playground to read.
    const ExprPtr equation = read("x=6/3");
    const auto step = std::dynamic_pointer_cast<StepEliminate>(MoveFinder(equation).findSolveStep());
    ASSERT_TRUE(step);
    ASSERT_EQ(step->givenExprs().size(), 2u);
    EXPECT_EQ(step->givenExprs()[0]->description(), "6");
    EXPECT_EQ(step->givenExprs()[1]->description(), "3");
}

TEST(MoveFinder, CarriesTheVariableWhenBothSidesHoldIt) {
    core::ScopedRandomSource draws(core::makeSeededRandom(7));
    // x stands on both sides and no tap changes anything: a term in x leaves the right side.
    const ExprPtr equation = read("x=2x+y");
    const auto step = std::dynamic_pointer_cast<StepTranspose>(MoveFinder(equation).findSolveStep());
    ASSERT_TRUE(step);
    EXPECT_EQ(step->expr()->description(), "2x");
    EXPECT_EQ(step->sym(), ArithmeticTypeAdd);
}

TEST(MoveFinder, OffAnEquationOnlyTapsThatChangeSomethingPlainNumbersFirst) {
    core::ScopedRandomSource draws(core::makeSeededRandom(2));
    for (int draw = 0; draw < 10; ++draw) {
        const ExprPtr expr = read("3*x+2*4");
        EXPECT_EQ(result(*MoveFinder(expr).findSolveStep(), expr), "3 * x + 8");
    }
    const ExprPtr expr = read("3*x+5");
    EXPECT_EQ(result(*MoveFinder(expr).findSolveStep(), expr), "3x + 5");
    EXPECT_FALSE(MoveFinder(read("x+y")).findSolveStep());
    EXPECT_FALSE(MoveFinder(nullptr).findSolveStep());
}

TEST(MoveFinder, IsolatesByCarryingATermThatHoldsTheVariableAsked) {
    const struct {
        const char* equation;
        bool leftSide;
        const char* var;
        const char* carried;
        int32_t sym;
    } cases[] = {
        // "num": a plain number, never a term in the side's variable.
        {"x+3=7", true, "num", "3", ArithmeticTypeAdd},
        {"2*x=6", true, "num", "2", ArithmeticTypeMultiply},
        {"x/4=9", true, "num", "4", ArithmeticTypeDivide},
        {"5=y+2y", false, "y", "y", ArithmeticTypeAdd},
        // Never a 0: it has nowhere to be carried to.
        {"5*y+0=12", true, "num", nullptr, 0},
        {"5y+0+3=12", true, "num", "3", ArithmeticTypeAdd},
        // A single term, or a fraction whose denominator lacks it: nothing.
        {"2x=6", true, "num", nullptr, 0},
        {"(x+1)/y=2", true, "num", nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.equation);
        core::ScopedRandomSource draws(core::makeSeededRandom(1));
        const ExprPtr expr = read(c.equation);
        const auto equation = std::dynamic_pointer_cast<ExprEquation>(expr);
        ASSERT_TRUE(equation);
        const MoveFinder finder(expr);
        EXPECT_EQ(finder.equation(), equation);
        const auto step = finder.isolateVar(c.var, c.leftSide ? equation->firstExpr() : equation->secondExpr());
        if (!c.carried) {
            EXPECT_FALSE(step);
            continue;
        }
        ASSERT_TRUE(step);
        EXPECT_EQ(step->expr()->description(), c.carried);
        EXPECT_EQ(step->sym(), c.sym);
    }
    EXPECT_FALSE(MoveFinder(read("x+3")).equation());
}

TEST(MoveFinder, FindsNothingOnNothing) {
    const MoveFinder finder(nullptr);
    EXPECT_TRUE(finder.plusAndTimesOps().empty());
    EXPECT_FALSE(finder.randomAddStep());
    EXPECT_FALSE(finder.randomMultiplyStep());
    EXPECT_FALSE(finder.randomSuccessfulAddOrMultiplyStep());
    EXPECT_TRUE(finder.unchangingAddOrMultiplySteps().empty());
    EXPECT_FALSE(finder.equation());
    EXPECT_FALSE(finder.isolateVar("x", nullptr));
}

} // namespace
} // namespace zm
