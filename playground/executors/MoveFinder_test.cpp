#include "JTMathParser/ExprTextReader.h"
#include "model/ExprList.h"
#include "model/Operator.h"
#include "model/steps/StepAdd.h"
#include "model/steps/StepCommute.h"
#include "model/steps/StepMultiply.h"
#include "platform/core/Random.h"
#include "playground/executors/MoveFinder.h"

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

TEST(MoveFinder, SortsTapsIntoThoseThatChangeTheExpressionAndThoseTheRulesRefuse) {
    const ExprPtr expr = read("1+2*3");
    const MoveFinder finder(expr);
    EXPECT_EQ(finder.plusOps().size(), 1u);
    EXPECT_EQ(finder.timesOps().size(), 1u);
    EXPECT_EQ(finder.plusAndTimesOps().size(), 2u);
    EXPECT_TRUE(std::dynamic_pointer_cast<StepMultiply>(finder.randomMultiplyStep()));
    const auto refused = finder.unchangingAddOrMultiplySteps();
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<StepAdd>(refused[0]));
    EXPECT_EQ(result(*refused[0], expr), "1 + 2 * 3") << "tried on a copy, the original unchanged";
    EXPECT_EQ(expr->description(), "1 + 2 * 3");
}

TEST(MoveFinder, CommutesTwoDifferentMembersOfAList) {
    core::ScopedRandomSource draws(core::makeSeededRandom(3));
    const ExprPtr expr = read("1+2+3");
    const auto& list = dynamic_cast<const ExprList&>(*expr);
    for (int i = 0; i < 20; ++i) {
        const auto commute = MoveFinder::commuteStepFromExprList(list);
        ASSERT_TRUE(commute);
        EXPECT_NE(commute->princeExpr(), commute->otherExpr());
    }
}

TEST(MoveFinder, FindsNothingOnNothing) {
    const MoveFinder finder(nullptr);
    EXPECT_TRUE(finder.plusAndTimesOps().empty());
    EXPECT_FALSE(finder.randomMultiplyStep());
    EXPECT_TRUE(finder.unchangingAddOrMultiplySteps().empty());
}

} // namespace
} // namespace zm
