/*
 * Checks the drag targets built for a term shown on a test stage: their order, rectangles,
 * directions and steps for terms in sums, products, fractions and equations. It covers the cases
 * that get no carry-across and how a single alarm answers to overlap and motion. The fixture shows
 * a tree, finds the dragged term's view in it and keeps the shown tree, so boxes are measured in
 * the same layout the alarms were built from.
 */
#include "model/steps/StepCommute.h"
#include "model/steps/StepTranspose.h"
#include "model/testing/Trees.h"
#include "playground/ProximityAlarm.h"
#include "playground/testing/PlaygroundStage.h"
#include "playground/views/ExprViewEquation.h"

#include <gtest/gtest.h>

namespace zm {
namespace {

using namespace zm::testing;

class ProximityAlarmTest : public ::testing::Test {
protected:
    // Each call shows the tree afresh and replaces m_view, so boxOf and equalsBox refer to the
    // tree of the latest call.
    std::vector<ProximityAlarm> alarmsOf(Expr& root, const ExprPtr& agent) {
        m_view = stage.show(root);
        m_agentView = m_view->viewWithExpr(agent.get());
        EXPECT_TRUE(m_agentView);
        return ProximityAlarm::getProximityAlarmsForView(*m_agentView, *m_view);
    }
    core::Rect boxOf(const ExprPtr& expr) const { return m_view->viewWithExpr(expr.get())->getHitbox(); }
    core::Rect equalsBox() const {
        // Meant only for a shown root that is an equation; the static cast checks nothing.
        return std::static_pointer_cast<ExprViewEquation>(m_view)->opView()->getHitbox();
    }

    static std::shared_ptr<StepCommute> commute(const ProximityAlarm& alarm) {
        return std::dynamic_pointer_cast<StepCommute>(alarm.getStep());
    }
    static std::shared_ptr<StepTranspose> transpose(const ProximityAlarm& alarm) {
        return std::dynamic_pointer_cast<StepTranspose>(alarm.getStep());
    }

    PlaygroundStage stage;
    ExprViewPtr m_view;
    ExprViewPtr m_agentView;
};

TEST_F(ProximityAlarmTest, AMiddleTermGetsItsNeighboursAndBothEnds) {
    auto three = num(3), five = num(5), seven = num(7);
    auto root = sum({three, five, seven});
    const auto alarms = alarmsOf(*root, five);
    // Two commute targets, over 3 and over 7, then a strip beyond each end, since this sum is not
    // a side of an equation.
    ASSERT_EQ(alarms.size(), 4u);
    const core::Rect over3 = boxOf(three);
    // The target over 3 is its box shrunk by an eighth on every side, leaving three quarters of
    // its width and height.
    EXPECT_EQ(alarms[0].hitbox(),
              (core::Rect{over3.minX() + over3.width() / 8, over3.minY() + over3.height() / 8,
                          over3.width() * 0.75f, over3.height() * 0.75f}));
    EXPECT_EQ(alarms[0].direction().x, -1);
    EXPECT_EQ(commute(alarms[0])->otherExpr(), three);
    EXPECT_EQ(commute(alarms[1])->otherExpr(), seven);
    EXPECT_EQ(alarms[1].direction().x, 1);
    // The left strip lies from 7 to 2 points left of 3: kStripGap 2 plus kStripWidth 5.
    EXPECT_EQ(alarms[2].hitbox(), (core::Rect{over3.minX() - 7, over3.minY(), 5, over3.height()}));
    EXPECT_EQ(alarms[2].direction().x, 1);
    EXPECT_EQ(commute(alarms[2])->otherExpr(), three);
    EXPECT_EQ(alarms[3].hitbox().minX(), boxOf(seven).maxX() + 2);
    EXPECT_EQ(alarms[3].direction().x, -1);
    // The dragged term is the principal of each commute step.
    EXPECT_EQ(commute(alarms[3])->princeExpr(), five);
}

TEST_F(ProximityAlarmTest, ATermBesideTheEqualsSignCanBeCarriedAcross) {
    auto three = num(3), five = num(5);
    auto root = eq(sum({three, five}), num(8));
    const auto alarms = alarmsOf(*root, three);
    // 3 is first, and its sum is the left side, so neither end gets a strip: one commute target
    // over 5, then the transpose.
    ASSERT_EQ(alarms.size(), 2u);
    EXPECT_EQ(commute(alarms[0])->otherExpr(), five);
    EXPECT_EQ(alarms[0].direction().x, 1);
    // The transpose target starts at the right edge of "=" and is 1000 by 1000 from y 0.
    EXPECT_EQ(alarms[1].hitbox(), (core::Rect{equalsBox().maxX(), 0, 1000, 1000}));
    EXPECT_EQ(alarms[1].direction().x, 1);
    EXPECT_EQ(transpose(alarms[1])->sym(), ArithmeticTypeAdd);
}

TEST_F(ProximityAlarmTest, AFactorOfASideIsCarriedAcrossByDivision) {
    auto two = num(2), x = var("x");
    auto root = eq(prod({two, x}), num(6));
    const auto alarms = alarmsOf(*root, x);
    // A commute target over 2, a strip beyond 2's left end, and the transpose; x is last beside
    // "=", so there is no right strip.
    ASSERT_EQ(alarms.size(), 3u);
    EXPECT_EQ(commute(alarms[0])->otherExpr(), two);
    EXPECT_EQ(alarms[0].direction().x, -1);
    EXPECT_EQ(alarms[1].hitbox().maxX(), boxOf(two).minX() - 2);
    // The type passed is the parent's operation, Multiply, though across "=" the factor divides.
    EXPECT_EQ(transpose(alarms[2])->sym(), ArithmeticTypeMultiply);
}

TEST_F(ProximityAlarmTest, ARightSideTermGoesLeftAcross) {
    auto x = var("x"), five = num(5), one = num(1);
    auto root = eq(x, sum({five, one}));
    const auto alarms = alarmsOf(*root, five);
    // 5 is first, but the left strip is dropped because the sum is the right side; 1 gets the
    // right strip.
    ASSERT_EQ(alarms.size(), 3u) << "no strip at the end beside =";
    EXPECT_EQ(alarms[0].direction().x, 1);
    EXPECT_EQ(alarms[1].hitbox().minX(), boxOf(one).maxX() + 2);
    // Mirror of the left-side target: from x −1000 up to the left edge of "=".
    EXPECT_EQ(alarms[2].hitbox(), (core::Rect{-1000, 0, equalsBox().minX() + 1000, 1000}));
    EXPECT_EQ(alarms[2].direction().x, -1);
}

TEST_F(ProximityAlarmTest, FractionsSingleTermsZerosTheSmallestAndDeepTermsFollowTheTable) {
    {
        auto numerator = var("x"), denominator = num(3);
        auto root = eq(quot(numerator, denominator), num(6));
        // The numerator gets nothing at all.
        EXPECT_TRUE(alarmsOf(*root, numerator).empty());
        const auto alarms = alarmsOf(*root, denominator);
        ASSERT_EQ(alarms.size(), 1u);
        // The denominator is carried across with the quotient's type, Divide.
        EXPECT_EQ(transpose(alarms[0])->sym(), ArithmeticTypeDivide);
    }
    {
        auto x = var("x");
        auto root = eq(x, num(5));
        const auto alarms = alarmsOf(*root, x);
        ASSERT_EQ(alarms.size(), 1u);
        EXPECT_EQ(transpose(alarms[0])->sym(), ArithmeticTypeAdd);
    }
    {
        auto zero = num(0), x = var("x");
        auto root = eq(sum({zero, x}), num(5));
        const auto alarms = alarmsOf(*root, zero);
        // Only the commute target over x: 0 is first, its sum borders "=", and a zero gets no
        // transpose.
        ASSERT_EQ(alarms.size(), 1u);
        EXPECT_TRUE(commute(alarms[0]));
    }
    {
        // As a summand, -2147483648 would arrive as its negative, which 32 bits cannot hold: like a 0
        // it has no way across. As a factor it arrives dividing, and keeps its way.
        auto smallest = num(-2147483647 - 1), x = var("x");
        auto root = eq(sum({x, smallest}), num(5));
        const auto alarms = alarmsOf(*root, smallest);
        ASSERT_FALSE(alarms.empty());
        for (const ProximityAlarm& alarm : alarms)
            EXPECT_TRUE(commute(alarm));
        auto factor = num(-2147483647 - 1);
        auto product = eq(prod({x->copy(), factor}), num(5));
        const auto factorAlarms = alarmsOf(*product, factor);
        ASSERT_FALSE(factorAlarms.empty());
        // The transpose comes last, after the commute targets.
        ASSERT_TRUE(transpose(factorAlarms.back()));
        EXPECT_EQ(transpose(factorAlarms.back())->sym(), ArithmeticTypeMultiply);
    }
    {
        auto x = var("x"), one = num(1);
        // x sits in a sum that is a factor, so its grandparent is the product, not "=", and only
        // commute targets remain.
        auto root = eq(prod({num(2), sum({x, one})}), num(6));
        const auto alarms = alarmsOf(*root, x);
        ASSERT_FALSE(alarms.empty());
        for (const ProximityAlarm& alarm : alarms)
            EXPECT_TRUE(commute(alarm));
    }
}

TEST(ProximityAlarm, ADirectionlessAlarmFiresWhicheverWayAndAnotherOnlyOneWay) {
    // Null steps suffice: detectHitWithRect reads only the rectangle and the direction.
    const ProximityAlarm any({0, 0, 10, 10}, {0, 0}, nullptr);
    const ProximityAlarm rightwards({0, 0, 10, 10}, {1, 0}, nullptr);
    const core::Rect touching{5, 5, 10, 10};
    const core::Rect away{20, 20, 5, 5};
    for (float dir : {-1.0f, 0.0f, 1.0f})
        EXPECT_TRUE(any.detectHitWithRect(touching, {dir, 0}));
    EXPECT_TRUE(rightwards.detectHitWithRect(touching, {1, 0}));
    EXPECT_FALSE(rightwards.detectHitWithRect(touching, {-1, 0}));
    // A directed alarm does not fire for a term that is not moving sideways.
    EXPECT_FALSE(rightwards.detectHitWithRect(touching, {0, 0}));
    EXPECT_FALSE(any.detectHitWithRect(away, {1, 0}));
    const ProximityAlarm nowhere(core::Rect::null(), {0, 0}, nullptr);
    EXPECT_FALSE(nowhere.detectHitWithRect(touching, {0, 0}));
}

} // namespace
} // namespace zm
