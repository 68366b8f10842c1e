/*
 * Tests a product view that lays a row of powers of x out between two walls. The row can be pushed
 * by an offset, squeezed against a wall, made to swell its end factors, merge two factors, or
 * spring back. The fixture's row() builds each view at size 50 with walls far apart, centres it
 * and puts its platform views on the stage. tighten() then pulls the walls close, and lean()
 * applies an offset and lays the row out again. Loops over cases call clear() so each case's views
 * leave the stage before the next is built.
 */
#include "model/steps/StepReplace.h"
#include "model/testing/Trees.h"
#include "platform/core/Log.h"
#include "playground/testing/PlaygroundStage.h"
#include "playground/views/ExprViewSoloist.h"
#include "playground/views/ExprViewSquishProduct.h"
#include "playground/views/NumberLabel.h"
#include "playground/views/OpView.h"

#include <gtest/gtest.h>

namespace zm {
namespace {

using namespace zm::testing;

// The font size every row is built at, before a case sets its own.
constexpr float kSize = 50;

// One factor var("x", e) for each exponent, kept in order: {2, 1} gives the row x², x.
std::shared_ptr<ExprProduct> powersOfX(const std::vector<int>& exponents) {
    std::vector<ExprPtr> factors;
    for (const int exponent : exponents)
        factors.push_back(var("x", exponent));
    return prod(factors);
}

class ExprViewSquishProductTest : public ::testing::Test {
protected:
    // A row of powers of x at size 50, centred in the view between walls far apart, on screen.
    std::shared_ptr<ExprViewSquishProduct> row(const std::vector<int>& exponents) {
        auto view = ExprViewSquishProduct::create(powersOfX(exponents), *stage.playgroundView, nullptr);
        view->setFontSize(kSize, false);
        // The walls are 924 points apart, wide enough that a row of a few factors at rest touches
        // neither.
        view->setLeftWallXPos(50, 974);
        view->moveTo(stage.center(), AnchorCenter);
        // Every platform view of the row joins the playground view, so hitboxes and transforms are
        // read from views that are on the stage.
        for (const std::shared_ptr<ui::View>& platformView : view->getViewList())
            stage.playgroundView->addSubview(platformView);
        return view;
    }

    // Walls `slack` points outside the row as it lies at rest.
    void tighten(ExprViewSquishProduct& view, float slack) {
        // Measured at rest: with slack 10, each wall lies 10 points from its end of the row, so a
        // lean of 15 pushes 5 points past a wall.
        const core::Rect box = view.getHitbox();
        view.setLeftWallXPos(box.minX() - slack, box.minX() + view.getWidth() + slack);
    }

    void lean(ExprViewSquishProduct& view, float offset) {
        // The new offset is followed by a placement at the view's own pivot, which lays the pieces
        // out again with that offset.
        view.setOffset(offset);
        view.moveTo(view.centerPivot(), AnchorCenter);
    }

    static float scaleOf(const ExprView& factor) {
        // Assumes each factor is a soloist. Its swelling is read as the x scale of the variable
        // label's transform, where 1 means not swollen.
        return static_cast<const ExprViewSoloist&>(factor).varLabel()->transform().xScale();
    }

    PlaygroundStage stage{ui::Idiom::Tablet};
};

// At rest the squish row must match a plain product piece for piece. Even pieces are factors and
// odd pieces are signs, so three factors give five pieces.
TEST_F(ExprViewSquishProductTest, AtRestTheRowLiesExactlyLikeAProduct) {
    auto squished = row({1, 1, 1});
    auto plain = ExprViewProduct::create(powersOfX({1, 1, 1}), *stage.playgroundView, nullptr);
    plain->setFontSize(kSize, false);
    plain->moveTo(stage.center(), AnchorCenter);
    const GenericViewList pieces = squished->orderedViewList();
    ASSERT_EQ(pieces.size(), 5u);
    for (size_t i = 0; i < pieces.size(); ++i) {
        const IGenericView& expected = i % 2 == 0
                                           ? static_cast<const IGenericView&>(*plain->exprViews()[i / 2])
                                           : *plain->opViews()[i / 2];
        EXPECT_EQ(pieces[i]->getHitbox(), expected.getHitbox()) << "piece " << i;
    }
    EXPECT_EQ(squished->centerPivot(), stage.center());
    EXPECT_EQ(squished->squishPerc(), 0);
    // The sign sits 2 × space lower than the first factor's centre, to within a point.
    EXPECT_NEAR(squished->opViews()[0]->getPointAtPosition(AnchorCenter).y,
                squished->exprViews()[0]->getPointAtPosition(AnchorCenter).y + 2 * squished->space(), 1);
}

TEST_F(ExprViewSquishProductTest, EachPushMovesTheRowFifteenPointsAtMost) {
    const struct {
        float push;
        float moved;
    } cases[] = {{40, 15}, {-40, -15}, {6, 6}, {-15, -15}};
    for (const auto& c : cases) {
        auto view = row({1, 1});
        const float before = view->exprViews()[0]->getHitbox().minX();
        view->addToOffset(c.push);
        EXPECT_EQ(view->offset(), c.moved) << c.push;
        // The first factor moves by exactly the amount the offset took.
        EXPECT_FLOAT_EQ(view->exprViews()[0]->getHitbox().minX(), before + c.moved) << c.push;
        view->clear();
    }
}

TEST_F(ExprViewSquishProductTest, LeaningLeftPilesThePiecesOnTheWallAndSwellsTheFirstFactor) {
    auto view = row({1, 1, 1});
    // With slack 10 and a lean of -40, the row goes 30 points past the left wall.
    tighten(*view, 10);
    const float width = view->exprViews()[0]->getWidth();
    lean(*view, -40);
    const float wall = view->leftWallXPos();
    // The overshoot is counted against two factor widths: with factors 25 wide, 30 / 50 gives 0.6.
    EXPECT_NEAR(view->squishPerc(), 30 / (2 * width), 1e-4) << "pushed 30 past the wall";
    // The first factor swells by a third of the squeeze (0.6 gives 1.2), while the third factor
    // keeps scale 1.
    EXPECT_FLOAT_EQ(scaleOf(*view->exprViews()[0]), 1 + view->squishPerc() / 3);
    EXPECT_FLOAT_EQ(scaleOf(*view->exprViews()[2]), 1);
    for (const ExprViewPtr& factor : view->exprViews())
        EXPECT_GE(factor->getHitbox().minX(), wall - 0.01f);

    const float squeezed = view->squishPerc();
    // A deeper lean squeezes harder and piles the second factor against the wall as well.
    lean(*view, -120);
    EXPECT_GT(view->squishPerc(), squeezed);
    EXPECT_FLOAT_EQ(view->exprViews()[1]->getHitbox().minX(), wall) << "the second factor piled on too";

    // Leaning the other way, the first factor is no longer squeezed and no longer swollen.
    lean(*view, 5);
    EXPECT_FLOAT_EQ(scaleOf(*view->exprViews()[0]), 1);
}

TEST_F(ExprViewSquishProductTest, LeaningRightTheLastFactorSwellsBeforeItReachesTheWall) {
    auto view = row({1, 1});
    tighten(*view, 10);
    // Leaning 5 with slack 10 leaves the row 5 short of the right wall, yet the squeeze is already
    // above zero.
    lean(*view, 5);
    const ExprViewPtr& last = view->exprViews().back();
    EXPECT_LT(last->getHitbox().maxX(), view->rightWallXPos());
    EXPECT_GT(view->squishPerc(), 0) << "measured from the row's right end";
    EXPECT_GT(scaleOf(*last), 1);
}

TEST_F(ExprViewSquishProductTest, AFactorPushedIntoTheEndFactorMergesOnlyIntoThatFactor) {
    const struct {
        std::vector<int> exponents;
        float lean;
        const char* merged; // null: no merge
    } cases[] = {
        {{2, 1}, -200, "x^3"},                            // the x goes into the x² at the left wall
        {{1, 2}, -200, nullptr},                          // a power is never taken in
        {{1, 1}, 200, "x^2"},                             // at the right wall
        {{2, 1}, 200, nullptr},  {{1, 1, 1}, 0, nullptr}, // nothing squeezed
    };
    for (const auto& c : cases) {
        auto view = row(c.exponents);
        // Slack 5 means a lean of ±200 drives the end factor hard into its wall.
        tighten(*view, 5);
        lean(*view, c.lean);
        const std::shared_ptr<StepReplace> merge = view->overlapCheck();
        if (!c.merged) {
            EXPECT_FALSE(merge) << view->description() << " leaning " << c.lean;
            view->clear();
            continue;
        }
        ASSERT_TRUE(merge) << view->description() << " leaning " << c.lean;
        // In every merging case the first two factors are condemned, including at the right wall;
        // for two-factor rows that is the whole row.
        EXPECT_EQ(merge->condemned(),
                  (std::vector<ExprPtr>{view->listExpr()->exprs()[0], view->listExpr()->exprs()[1]}));
        ASSERT_EQ(merge->replacements().size(), 1u);
        EXPECT_EQ(merge->replacements()[0]->description(), c.merged);
        // Applied to the row's expression, the step leaves just the merged factor, so the whole
        // expression reads the same as the replacement.
        EXPECT_EQ(merge->applyToExpr(view->listExpr(), nullptr)->description(), c.merged);
        view->clear();
    }
}

TEST_F(ExprViewSquishProductTest, OnlyTwoPowersCanFallDown) {
    const struct {
        std::vector<int> exponents;
        bool falls;
    } cases[] = {{{3, 2}, true}, {{2, 2}, true}, {{3, 1}, false}, {{1, 1}, false}, {{2, 2, 1}, false}};
    for (const auto& c : cases) {
        auto view = row(c.exponents);
        EXPECT_EQ(view->canFallDown(), c.falls) << view->description();
        view->clear();
    }
}

TEST_F(ExprViewSquishProductTest, FactorsGrowWithTheirShareOfTheExponents) {
    const struct {
        std::vector<int> exponents;
        std::vector<float> sizes;
    } cases[] = {
        {{3, 1, 1}, {60, 40, 40}},
        {{2, 1}, {60, 40}}, // half of 1 / 2, not the whole-number 0
        {{1, 1}, {40, 40}},
        {{4, 1}, {70, 40}},
    };
    for (const auto& c : cases) {
        auto view = row(c.exponents);
        view->setFontSize(40, false);
        for (size_t i = 0; i < c.sizes.size(); ++i)
            EXPECT_FLOAT_EQ(view->exprViews()[i]->baseFontSize(), c.sizes[i])
                << view->description() << " #" << i;
        for (const std::shared_ptr<IGenericView>& op : view->opViews())
            EXPECT_FLOAT_EQ(std::static_pointer_cast<OpView>(op)->font().pointSize(), 40);
        view->clear();
    }

    auto view = row({3, 1, 1});
    // 3 + 1 + 1 gives a total of 5.
    EXPECT_EQ(view->exponentTotal(), 5);
    // A forced size, once its change has run for half a second, gives every factor's variable
    // label exactly 30, whatever its share of the exponents.
    view->setFontSizeForced(30);
    stage.host.advance(0.5);
    for (const ExprViewPtr& factor : view->exprViews())
        EXPECT_FLOAT_EQ(static_cast<ExprViewSoloist&>(*factor).varLabel()->font().pointSize(), 30);
}

// The last factor swells as it is pushed into the right wall; its exponent stays inside.
TEST_F(ExprViewSquishProductTest, TheLastExponentStaysInsideTheRightWall) {
    // The last factor is x², so it carries an exponent label that can overrun the wall.
    auto view = row({1, 2});
    const auto& last = static_cast<const ExprViewSoloist&>(*view->exprViews().back());
    tighten(*view, 10);
    lean(*view, 25);
    ASSERT_GT(scaleOf(last), 1);
    // While swelling, the last factor keeps its exponent's right edge exactly on the right wall.
    EXPECT_FLOAT_EQ(last.exponentLabel()->getHitbox().maxX(), view->rightWallXPos());
}

TEST_F(ExprViewSquishProductTest, ASqueezedRowSpringsBackButNeverPastTheMiddle) {
    auto view = row({1, 1, 1});
    // With the walls far apart, an offset of -10 squeezes nothing, so pushOffWall leaves it where
    // it is.
    view->addToOffset(-10);
    view->pushOffWall(stage.center());
    stage.host.advance(0.6);
    EXPECT_EQ(view->offset(), -10) << "nothing squeezed, nothing springs";

    tighten(*view, 10);
    lean(*view, -25);
    const float squeezed = view->squishPerc();
    ASSERT_GT(squeezed, 0);
    ASSERT_LT(squeezed, 1);
    view->pushOffWall(stage.center());
    stage.host.advance(0.6);
    // The offset springs back in proportion to the squeeze: at a squeeze of 0.4, -25 becomes -15.
    EXPECT_FLOAT_EQ(view->offset(), -25 * (1 - squeezed));
    // The swell eases as well, ending below what the squeeze had given.
    EXPECT_LT(scaleOf(*view->exprViews()[0]), 1 + squeezed / 3);

    lean(*view, -200);
    // A squeeze above 1 springs the row all the way to offset 0 and clears the squeeze.
    ASSERT_GT(view->squishPerc(), 1);
    view->pushOffWall(stage.center());
    stage.host.advance(0.6);
    EXPECT_EQ(view->offset(), 0) << "back in the middle, not thrown against the other wall";
    EXPECT_EQ(view->squishPerc(), 0);
}

TEST_F(ExprViewSquishProductTest, APushGoesNoFurtherThanTheRowsWidthIntoAWall) {
    auto view = row({1, 2});
    tighten(*view, 10);
    // A hundred pushes of 15 would add up to 1500, far past the limit.
    for (int i = 0; i < 100; ++i)
        view->addToOffset(-15);
    // Flush is the offset at which the row just touches a wall; with slack 10 it is 10.
    const float flush = (view->rightWallXPos() - view->leftWallXPos() - view->getWidth()) / 2;
    const float limit = view->offset();
    // The limit lies one row width beyond flush, so with a 100-wide row it is -110.
    EXPECT_NEAR(limit, -(flush + view->getWidth()), 0.01);
    view->addToOffset(15);
    // Excess pushes are not stored: a single push back moves the row 15 at once.
    EXPECT_FLOAT_EQ(view->offset(), limit + 15) << "moving back answers at once";
}

// Leaning, the signs are laid out again between their factors: in the middle of the gap, where a
// row of like factors at rest has them too, and clear of the exponent of a power before them.
TEST_F(ExprViewSquishProductTest, LeaningTheSignsStayInTheGapsClearOfTheExponents) {
    // The rows cover like factors, a leading x², and x³ before a plain x.
    for (const std::vector<int>& exponents : {std::vector<int>{1, 1, 1}, {2, 1, 1}, {3, 1}}) {
        auto view = row(exponents);
        std::vector<float> atRest;
        for (const std::shared_ptr<IGenericView>& op : view->opViews())
            atRest.push_back(op->getPointAtPosition(AnchorCenter).x);
        lean(*view, -1);
        for (size_t i = 0; i < view->opViews().size(); ++i) {
            const core::Rect sign = view->opViews()[i]->getHitbox();
            const auto& before = static_cast<const ExprViewSoloist&>(*view->exprViews()[i]);
            // A gap begins after whichever reaches further: the factor or its exponent label.
            const float gapStart = std::max(before.getHitbox().maxX(), before.exponentLabel()->getHitbox().maxX());
            const float gapEnd = view->exprViews()[i + 1]->getHitbox().minX();
            EXPECT_NEAR(sign.midX(), (gapStart + gapEnd) / 2, 0.01f) << exponents[0] << ", sign " << i;
            if (before.isExponentVisible()) {
                EXPECT_TRUE(sign.intersected(before.exponentLabel()->getHitbox()).isNull()) << exponents[0];
            } else if (exponents[0] == 1) {
                EXPECT_NEAR(sign.midX(), atRest[i] - 1, 0.5f) << "sign " << i << " of like factors";
            }
        }
        view->clear();
    }
}

TEST_F(ExprViewSquishProductTest, AlignedToAWallTheRowIsFlushAgainstIt) {
    auto view = row({1, 1, 1});
    // Slack 30, so being flush against a wall means an offset of ±30.
    tighten(*view, 30);
    lean(*view, -1);
    // The sign of the current lean chooses the wall: -1 aligns to the left at -30, and +1 to the
    // right at +30.
    view->alignToWall();
    EXPECT_FLOAT_EQ(view->offset(), -30);
    lean(*view, 1);
    view->alignToWall();
    EXPECT_FLOAT_EQ(view->offset(), 30);
}

TEST_F(ExprViewSquishProductTest, LayingOutWithoutWallsSaysSo) {
    core::LogCapture log;
    // The walls are never set here, so the first placement has none to lay the row out between.
    auto view = ExprViewSquishProduct::create(powersOfX({1, 1}), *stage.playgroundView, nullptr);
    view->moveTo(stage.center(), AnchorCenter);
    EXPECT_TRUE(log.contains("Walls have not been set, please set them"));
}

} // namespace
} // namespace zm
