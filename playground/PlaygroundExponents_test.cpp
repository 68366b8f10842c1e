/*
 * Tests for the exponents playground. The first two tests check which products and single powers
 * open it. The rest use a PlayStage that starts a problem, taps, presses, moves and lifts fingers
 * through the host and advances time, and they check how the row opens, merges under a sideways
 * push, commits on a tap and is written back into the main expression. The fixtures reach the open
 * modal through the host view's modal playground. Several tests render pictures and check that the
 * row, its arms and its platform stay inside the screen or play area and off the rest of the
 * expression.
 */
#include "model/Operator.h"
#include "model/testing/Trees.h"
#include "playground/PlaygroundExponents.h"
#include "playground/testing/PlayStage.h"
#include "playground/views/BorderView.h"
#include "playground/views/ExprViewSoloist.h"
#include "playground/views/ExprViewSquishProduct.h"
#include "playground/views/NumberLabel.h"

#include <algorithm>
#include <functional>
#include <random>

#include <gtest/gtest.h>

namespace zm {
namespace {

using namespace zm::testing;

// Each case builds an OpTimes of the two operands, and a failure names the pair by streaming their
// descriptions. The x^10 · x^10 case has exactly kMaximumFactors (20) factors and opens, while
// x^15 · x^6, with 21 factors, does not. In the 2'000'000'000 pair the exponents sum to
// 4'000'000'000, past a 32-bit int.
TEST(PlaygroundExponentsQualify, TwoTermsWithTheSameBaseAndExponentsOfOneOrMore) {
    const struct {
        ExprPtr a, b;
        bool opens;
    } cases[] = {
        {var("x"), var("x"), true},
        {var("x", 2), var("x", 3), true},
        {term(3, "x"), var("x"), false}, // a coefficient is no base
        {term(-1, "x"), var("x"), false},
        {term(2, "num", 3), num(2), true},
        {num(2), term(2, "num", 3), true},
        {num(2), num(3), false},
        {num(2), num(2), false}, // plain numbers simply multiply
        {var("x", 2), num(3), false},
        {sum({var("x"), num(1)}), var("x"), false},
        {prod({var("x"), var("x")}), var("x"), false},
        {var("x", 0), var("x"), false}, // would write out no factor
        {var("x"), var("x", -1), false},
        {term(2, "num", 0), num(2), false},
        {var("x"), var("y"), false}, // unlike bases
        {term(2, "num", 3), num(3), false},
        {var("x"), term(2, "num", 3), false},
        {var("x", 10), var("x", 10), true},
        {var("x", 15), var("x", 6), false}, // too long a row
        {var("x", 2'000'000'000), var("x", 2'000'000'000), false},
    };
    // The OpTimes is built fresh for each case from the shared operands, so no case sees another's
    // sign.
    for (const auto& c : cases) {
        const OpTimes times(c.a, c.b);
        EXPECT_EQ(PlaygroundExponents::doesOpTimesQualify(times), c.opens)
            << c.a->description() << " * " << c.b->description();
    }
}

// x^2 is the smallest power that writes out more than one factor, and x alone refuses. x^20 is
// exactly kMaximumFactors, while x^21 is one over. A coefficient of 3 refuses, while the numeric
// term built by term(5, "num", 3) opens.
TEST(PlaygroundExponentsQualify, ASinglePowerFromTwoToTheLongestRow) {
    const struct {
        std::shared_ptr<ExprSoloist> solo;
        bool opens;
    } cases[] = {
        {var("x", 4), true},       {var("x", 2), true},   {var("x"), false},
        {var("x", 0), false},      {var("x", -2), false}, {term(3, "x", 2), false},
        {term(5, "num", 3), true}, {var("x", 20), true},  {var("x", 21), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlaygroundExponents::doesSoloQualify(*c.solo), c.opens) << c.solo->description();
}

// Fixture over one PlayStage, on a tablet unless a subclass passes another idiom. Its helpers find
// the open modal, read the row's text and drive a single finger kept in `finger`.
class PlaygroundExponentsTest : public ::testing::Test {
protected:
    explicit PlaygroundExponentsTest(ui::Idiom idiom = ui::Idiom::Tablet)
        : stage(idiom) {}

    std::shared_ptr<PlaygroundExponents> modal() const {
        // Null when the host shows no modal, or when its modal is another kind of playground,
        // since dynamic_pointer_cast yields null for a mismatched type.
        return std::dynamic_pointer_cast<PlaygroundExponents>(stage.playgroundView->modalPlayground());
    }
    // The row as it reads now.
    std::string row() const {
        const std::shared_ptr<PlaygroundExponents> m = modal();
        if (!m)
            return "";
        // Reads the product while any row remains, and the merged power once every factor merged
        // into it, because product() turns null then.
        return m->product() ? m->product()->description() : m->finalSolo()->description();
    }

    // Starts the problem, taps `target` and waits until the row is spread.
    void open(const ExprPtr& expr, const std::function<core::Point()>& target) {
        // The target is a function so that it is evaluated only after start has laid out the
        // problem, when the stage can find the tapped view's centre.
        stage.start(expr);
        stage.tap(target());
        // Half a second of settling, after which the helper requires the row to be shown (Row
        // rather than Gathering).
        stage.settle(0.5);
        ASSERT_TRUE(modal()) << "no exponents playground over " << stage.text();
        ASSERT_EQ(modal()->displayState(), PlaygroundExponents::DisplayState::Row);
    }
    void openOnTimes(const std::shared_ptr<ExprProduct>& product, size_t sign = 0) {
        // `sign` indexes the product's operators. 0 is the sign between its first two terms and 1
        // the next, as in TheRowGoesBackIntoTheProductItCameFrom, where 7 · x² · x² · y opens on
        // the second sign.
        open(product, [&] { return stage.centerOf(product->ops()[sign].get()); });
    }

    // A finger down at `finger` pushes sideways by `dx` a frame at a time until `done`; false if it
    // never is within 100 moves.
    bool pushUntil(float dx, const std::function<bool()>& done) {
        // `done` is checked before every step, so a condition that is already true costs no move.
        // Each step moves the finger, advances the host by a sixtieth of a second so that
        // animations tick, then reports the move. With dx = -8, 100 moves carry the finger at most
        // 800 points.
        for (int i = 0; i < 100 && !done(); ++i) {
            finger.x += dx;
            stage.host.advance(1.0 / 60);
            stage.host.touchMove(finger);
        }
        return done();
    }
    void fingerDown() {
        // The finger starts 40 points below the pivot, and pushUntil moves this same point
        // afterwards.
        finger = modal()->ogPivot();
        finger.y += 40;
        stage.host.touchDown(finger);
    }

    PlayStage stage;
    core::Point finger;
};

TEST_F(PlaygroundExponentsTest, TheTermsGatherThenSpreadIntoARowOfSingleFactors) {
    auto square = var("x", 2), cube = var("x", 3);
    auto product = prod({square, cube});
    stage.start(product);
    const core::Point sign = stage.centerOf(product->ops()[0].get());
    // The spacing is read before the tap because the expected pivot stands two of the main view's
    // spaces above the sign.
    const float space = stage.main().mainExprView()->space();
    stage.tap(sign);
    ASSERT_TRUE(modal());
    // Two x² and x³ write out as 2 + 3 = 5 single factors, with an exponent of 1 at each end.
    EXPECT_EQ(row(), "x * x * x * x * x");
    EXPECT_EQ(modal()->originalExprs(), (std::vector<std::shared_ptr<ExprSoloist>>{square, cube}));
    EXPECT_NEAR(modal()->ogPivot().x, sign.x, 0.5f) << "above the sign";
    EXPECT_NEAR(modal()->ogPivot().y, sign.y - 2 * space, 0.5f);
    EXPECT_EQ(modal()->displayState(), PlaygroundExponents::DisplayState::Row);
    EXPECT_EQ(modal()->leftExponentNumber(), 1);
    EXPECT_EQ(modal()->rightExponentNumber(), 1);
    stage.settle(0.5);

    // Between the walls, on the screen, with the arms reaching out from the walls.
    const auto& squish = modal()->squishView();
    const core::Rect platform = modal()->platform()->frame();
    // The squish view's walls coincide with the platform's edges, so a push against a wall is a
    // push against the platform's edge.
    EXPECT_EQ(squish->leftWallXPos(), platform.minX());
    EXPECT_EQ(squish->rightWallXPos(), platform.maxX());
    EXPECT_TRUE(platform.contains(squish->getHitbox()));
    // Every view of the row is added directly to the playground view, while the platform itself
    // has no superview.
    for (const std::shared_ptr<ui::View>& view : squish->getViewList())
        EXPECT_EQ(view->superview(), stage.playgroundView.get());
    // Each arm's inner edge meets a wall exactly, so no gap shows between bar and platform.
    EXPECT_FLOAT_EQ(modal()->leftArm()->frame().maxX(), platform.minX());
    EXPECT_FLOAT_EQ(modal()->rightArm()->frame().minX(), platform.maxX());
    EXPECT_EQ(modal()->leftArm()->backgroundColor(), stage.playgroundView->highlightColor());
    EXPECT_EQ(modal()->platform()->superview(), nullptr) << "the platform is a tap area only";
    stage.render("exponents-row");
}

TEST_F(PlaygroundExponentsTest, OpeningGathersTheTermsFirstAndTakesNoTouchesMeanwhile) {
    auto product = prod({var("x", 2), var("x", 3)});
    stage.start(product);
    const core::Point sign = stage.centerOf(product->ops()[0].get());
    // A press and release 0.05 s apart taps the sign. 0.2 s later the first half-second stage is
    // still running, so the state is Gathering.
    stage.host.touchDown(sign);
    stage.host.advance(0.05);
    stage.host.touchUp(sign);
    stage.host.advance(0.2);
    ASSERT_TRUE(modal());
    EXPECT_EQ(modal()->displayState(), PlaygroundExponents::DisplayState::Gathering);
    // The main expression's x² stands above the veil, on its way to the row.
    const auto left = stage.main().mainExprView()->viewWithExpr(product->exprs()[0].get());
    ASSERT_TRUE(left);
    const auto& subviews = stage.playgroundView->subviews();
    // The test takes a later index in the host's subviews to mean drawn above the veil.
    const auto veil = std::ranges::find(subviews, stage.playgroundView->veil());
    ASSERT_NE(veil, subviews.end());
    for (const std::shared_ptr<ui::View>& view : left->getViewList())
        EXPECT_GT(std::ranges::find(subviews, view), veil) << "the gathering terms show above the veil";

    // A tap on the platform and a push before the row is there do nothing.
    const core::Point pivot = modal()->ogPivot();
    // These calls go straight to the modal, bypassing the host. touchMoved reports true, yet the
    // offset stays 0, because pushes are ignored until the row shows.
    modal()->touchBegan(pivot);
    EXPECT_TRUE(modal()->touchMoved({pivot.x - 200, pivot.y}));
    modal()->touchEnded(pivot);
    EXPECT_EQ(modal()->squishView()->offset(), 0);
    // 1.5 s covers both half-second stages of the opening with time to spare.
    stage.settle(1.5);
    EXPECT_EQ(modal()->displayState(), PlaygroundExponents::DisplayState::Row);
    // The tap on the platform during gathering did not commit, so nothing falls.
    EXPECT_FALSE(modal()->falling());
    for (const std::shared_ptr<ui::View>& view : left->getViewList())
        EXPECT_EQ(view->superview(), nullptr) << "the gathered terms leave once the row shows";
}

TEST_F(PlaygroundExponentsTest, PushedLeftTheRowMergesIntoOnePowerThatReplacesTheProduct) {
    openOnTimes(prod({var("x", 2), var("x", 3)}));
    fingerDown();
    std::vector<std::string> rows{row()};
    // Rows are recorded only when they change, so each merge adds one entry. Four merges turn five
    // factors into x^5, and each is reported to the delegate as one didExponentCombineStep. The
    // loop ends when the modal is gone or falls.
    ASSERT_TRUE(pushUntil(-8, [&] {
        if (rows.back() != row())
            rows.push_back(row());
        return !modal() || modal()->falling();
    }));
    EXPECT_EQ(rows, (std::vector<std::string>{"x * x * x * x * x", "x^2 * x * x * x", "x^3 * x * x",
                                              "x^4 * x", "x^5"}));
    EXPECT_EQ(modal()->leftExponentNumber(), 5);
    EXPECT_EQ(stage.delegate->count("didExponentCombineStep"), 4);
    stage.host.touchUp(finger);
    stage.settle(1.5);
    EXPECT_FALSE(modal());
    EXPECT_EQ(stage.text(), "x^5");
    EXPECT_FALSE(stage.playgroundView->veil());
    // Only the main expression is left on the screen.
    EXPECT_EQ(stage.playgroundView->subviews().size(), stage.main().getConcreteViews().size() + 1);
    stage.render("exponents-merged");
}

// The screen after a first merge, let go: the bars reach out from the walls in the highlight colour,
// the row between them is not covered, and the sign after the power stands clear of its exponent.
TEST_F(PlaygroundExponentsTest, AfterAMergeTheRowReadsClearlyBetweenItsWalls) {
    openOnTimes(prod({var("x", 2), var("x", 2)}));
    fingerDown();
    // x² · x² pushed left until its first merge becomes x² · x · x, three factors with two signs.
    ASSERT_TRUE(pushUntil(-8, [&] { return row() != "x * x * x * x"; }));
    ASSERT_EQ(row(), "x^2 * x * x");
    stage.host.touchUp(finger);
    stage.settle();
    const std::shared_ptr<const gfx::Image> picture = stage.render("exponents-after-a-merge");

    const auto& squish = modal()->squishView();
    // After the merge the first factor shows x², so its view is taken as an ExprViewSoloist in
    // order to reach its exponent label.
    const auto& power = static_cast<const ExprViewSoloist&>(*squish->exprViews()[0]);
    const core::Rect exponent = power.exponentLabel()->getHitbox();
    const core::Rect sign = squish->opViews()[0]->getHitbox();
    EXPECT_TRUE(sign.intersected(exponent).isNull()) << "the sign sits on the exponent";
    // Both the sign and the exponent must leave ink in the picture, so neither is hidden behind
    // the other.
    EXPECT_GT(inkIn(*picture, sign), 0);
    EXPECT_GT(inkIn(*picture, exponent), 0);

    const core::Color highlight = stage.playgroundView->highlightColor();
    auto pixelAt = [&](float x, float y) { return picture->bitmap().pixel(int(x), int(y)); };
    // Each channel must lie within 2 of the highlight colour's component, scaled from 0..1 to
    // 0..255, which allows for rounding in the rendered bitmap.
    auto isHighlight = [&](const gfx::Pixel& pixel) {
        return std::abs(pixel.red - highlight.red() * 255) < 2 && std::abs(pixel.green - highlight.green() * 255) < 2 &&
               std::abs(pixel.blue - highlight.blue() * 255) < 2;
    };
    const core::Rect platform = modal()->platform()->frame();
    // The samples lie on the row's centre line. A point 10 outside each wall must be arm colour,
    // and a point 5 inside the right wall must not be.
    const float rowY = squish->getPointAtPosition(AnchorCenter).y;
    EXPECT_TRUE(isHighlight(pixelAt(platform.minX() - 10, rowY))) << "the left bar";
    EXPECT_TRUE(isHighlight(pixelAt(platform.maxX() + 10, rowY))) << "the right bar";
    EXPECT_FALSE(isHighlight(pixelAt(platform.maxX() - 5, rowY))) << "the row between the walls is bare";
    // No factor of the merged row pokes past the walls.
    for (const ExprViewPtr& factor : squish->exprViews())
        EXPECT_TRUE(platform.contains(factor->getHitbox()));
}

class PlaygroundExponentsOnAPhoneTest : public PlaygroundExponentsTest {
protected:
    PlaygroundExponentsOnAPhoneTest()
        : PlaygroundExponentsTest(ui::Idiom::Phone) {}
};

TEST_F(PlaygroundExponentsOnAPhoneTest, TheRowFitsItsLowerPlatformAndMergesAllTheSame) {
    openOnTimes(prod({var("x", 3), var("x", 4)}));
    const core::Rect platform = modal()->platform()->frame();
    // On a phone the platform is 100 points high, the phone value of coverHeight.
    EXPECT_EQ(platform.height(), 100);
    EXPECT_TRUE(stage.playgroundView->bounds().contains(platform));
    EXPECT_TRUE(platform.contains(modal()->squishView()->getHitbox()));
    fingerDown();
    // x³ · x⁴ merges all seven factors into x^7 under a single left push.
    ASSERT_TRUE(pushUntil(-8, [&] { return !modal() || modal()->falling(); }));
    EXPECT_EQ(row(), "x^7");
    stage.host.touchUp(finger);
    stage.settle(1.5);
    EXPECT_EQ(stage.text(), "x^7");
}

// Beside the terms written out, the rest of the expression stays readable: neither the row nor the bars
// that reach from its walls to the screen's edges cover it, on either device, for two powers and for one.
TEST(PlaygroundExponentsBesideOtherTerms, TheRowAndItsBarsStandClearOfTheRestOfTheExpression) {
    // Two idioms times two openings. In the first opening the tap is on the second sign of 7 · x²
    // · x³. In the second it is on x⁵ in 7 · x⁵, which writes out the single power.
    for (const ui::Idiom idiom : {ui::Idiom::Tablet, ui::Idiom::Phone}) {
        for (const bool twoPowers : {true, false}) {
            PlayStage stage(idiom);
            const auto seven = num(7);
            const auto square = var("x", 2);
            const auto fifth = var("x", 5);
            const auto product = twoPowers ? prod({seven, square, var("x", 3)}) : prod({seven, fifth});
            stage.start(product);
            const std::shared_ptr<ExprView> mainView = stage.main().mainExprView();
            // The 7 and the sign after it are taken from the main view before the tap, as the rest
            // that the row and its bars must not cover.
            ViewList rest = mainView->viewWithExpr(seven.get())->getViewList();
            for (const std::shared_ptr<ui::View>& sign : mainView->viewWithOp(product->ops()[0].get())->getViewList())
                rest.push_back(sign);
            stage.tap(twoPowers ? stage.centerOf(product->ops()[1].get()) : stage.centerOf(fifth.get()));
            stage.settle(0.5);
            const auto modal = std::dynamic_pointer_cast<PlaygroundExponents>(stage.playgroundView->modalPlayground());
            ASSERT_TRUE(modal) << stage.text();
            ASSERT_EQ(modal->displayState(), PlaygroundExponents::DisplayState::Row);
            const std::string name = std::string("exponents-beside-seven-") + (twoPowers ? "two-powers-" : "one-power-") +
                                     (idiom == ui::Idiom::Phone ? "phone" : "tablet");
            const std::shared_ptr<const gfx::Image> picture = stage.render(name);
            const core::Rect row = modal->squishView()->getHitbox();
            EXPECT_TRUE(stage.playgroundView->bounds().contains(row)) << name;
            for (const std::shared_ptr<ui::View>& view : rest) {
                ASSERT_TRUE(view);
                const core::Rect frame = view->frame();
                EXPECT_TRUE(frame.intersected(row).isNull()) << name << ": the row covers the rest";
                EXPECT_TRUE(frame.intersected(modal->leftArm()->frame()).isNull()) << name << ": under the bar";
                EXPECT_TRUE(frame.intersected(modal->rightArm()->frame()).isNull()) << name << ": under the bar";
                // More than 10 pixels of ink per view shows that the rest is still drawn and not
                // merely clear of rectangles.
                EXPECT_GT(inkIn(*picture, frame), 10) << name << ": the rest is not drawn";
            }
        }
    }
}

// What the playground draws while it is open: the row (or the power it merged into) and the arms.
core::Rect drawnByModal(const PlaygroundExponents& modal) {
    // The arms are always part of it. The row's view and the merged power's view are added only
    // when they are non-null, since each exists only in its own phase.
    core::Rect drawn = modal.leftArm()->frame().united(modal.rightArm()->frame());
    if (modal.squishView())
        drawn = drawn.united(modal.squishView()->getDrawnExtent());
    if (modal.finalSoloView())
        drawn = drawn.united(modal.finalSoloView()->getDrawnExtent());
    return drawn;
}

// The game's screens, on a phone and on a tablet: their playground view plays in the area between
// the top bar and the progression bar.
class PlaygroundExponentsInAScreen : public ::testing::TestWithParam<ui::Idiom> {
protected:
    // Every test in this suite plays inside `area`, set as the playground view's spacing rect
    // before any problem starts.
    PlaygroundExponentsInAScreen() { stage.playgroundView->setSpacingRect(area); }

    std::shared_ptr<PlaygroundExponents> modal() const {
        return std::dynamic_pointer_cast<PlaygroundExponents>(stage.playgroundView->modalPlayground());
    }
    std::string device() const { return GetParam() == ui::Idiom::Phone ? "phone" : "tablet"; }

    PlayStage stage{GetParam()};
    // `area` is initialized after `stage`, in declaration order, and both are ready by the time
    // the constructor body runs.
    const core::Rect area = screenPlayArea(GetParam());
};

// x^n tapped in x^n * x^m: the row, its arms and its platform (the tap area) stand in the play area
// however wide the row; a tap on the row's middle commits it, and the row falls into the expression
// inside the area.
TEST_P(PlaygroundExponentsInAScreen, TheRowAndItsTapAreaStayInThePlayAreaAndATapOnItsMiddleCommits) {
    // kOthers picks m by n modulo 4: n = 2 gives 5, n = 3 gives 8, n = 4 gives 1 and n = 5 gives
    // 2. Every row width from 2 to 20 thus meets a different partner.
    constexpr int kOthers[] = {1, 2, 5, 8};
    for (int n = 2; n <= PlaygroundExponents::kMaximumFactors; ++n) {
        const int m = kOthers[n % std::size(kOthers)];
        const auto power = var("x", n);
        stage.start(prod({power, var("x", m)}));
        const std::string name = device() + ": x^" + std::to_string(n) + " * x^" + std::to_string(m);
        // The tap is on the power itself, so only x^n is written out. x^m stays in the expression
        // and reappears unchanged after the commit.
        stage.tap(stage.centerOf(power.get()));
        stage.settle(0.5);
        ASSERT_TRUE(modal()) << name;
        ASSERT_EQ(modal()->displayState(), PlaygroundExponents::DisplayState::Row) << name;
        EXPECT_TRUE(liesInside(drawnByModal(*modal()), area)) << name << ": drawn past the play area";
        const core::Rect platform = modal()->platform()->frame();
        EXPECT_TRUE(liesInside(platform, area)) << name << ": the tap area reaches past the play area";
        // Only the picture at n = 13 is rendered and checked for ink outside the area. The other
        // widths are checked by their rectangles.
        if (n == 13) {
            const std::shared_ptr<const gfx::Image> picture =
                stage.render("exponents-in-the-play-area-" + device());
            EXPECT_EQ(inkOutside(*picture, area), 0) << name;
        }

        const core::Point middle = modal()->squishView()->getPointAtPosition(AnchorCenter);
        EXPECT_TRUE(platform.contains(middle)) << name;
        // Down and up with no time between is a tap on the row's middle, which commits. 0.1 s
        // later the row is falling, and its drawn extent must still lie in the area.
        stage.host.touchDown(middle);
        stage.host.touchUp(middle);
        stage.host.advance(0.1);
        ASSERT_TRUE(modal() && modal()->falling()) << name << ": the tap on the row's middle did not commit";
        EXPECT_TRUE(liesInside(modal()->squishView()->getDrawnExtent(), area))
            << name << ": falls past the play area";
        stage.settle();
        EXPECT_FALSE(modal()) << name;
        // The expected text is n single x joined by " * ", then x^m, written as plain x when m is
        // 1. For example n = 4, m = 1 gives "x * x * x * x * x".
        std::string written = "x";
        for (int i = 1; i < n; ++i)
            written += " * x";
        EXPECT_EQ(stage.text(), written + (m == 1 ? " * x" : " * x^" + std::to_string(m))) << name;
    }
}

// Merged into one power, shown twice the row's size against a wall, the power stays in the play area;
// beside a 7 the row stands below the rest of the expression, on the tablet at the area's bottom.
TEST_P(PlaygroundExponentsInAScreen, TheMergedPowerStaysInThePlayArea) {
    // 2, 10 and 20 span the smallest power and the longest row.
    for (const int exponent : {2, 10, 20}) {
        const auto power = var("x", exponent);
        stage.start(prod({power, num(7)}));
        const std::string name = device() + ": x^" + std::to_string(exponent);
        stage.tap(stage.centerOf(power.get()));
        stage.settle(0.5);
        ASSERT_TRUE(modal()) << name;
        // Pushed left until everything merged; let go where a push squeezed nothing more together, and
        // pushed again from the right.
        core::Point finger{area.maxX() - 5, modal()->ogPivot().y};
        stage.host.touchDown(finger);
        for (int move = 0; move < 1000 && !modal()->finalSoloView(); ++move) {
            finger.x -= 8;
            if (finger.x < area.minX()) {
                stage.host.touchUp(finger);
                stage.settle(0.6);
                finger.x = area.maxX() - 5;
                stage.host.touchDown(finger);
            }
            stage.host.advance(1.0 / 60);
            stage.host.touchMove(finger);
        }
        ASSERT_TRUE(modal()->finalSoloView()) << name;
        // The merged power keeps exactly the exponent that was written out.
        EXPECT_EQ(modal()->finalSolo()->exponent(), exponent) << name;
        EXPECT_TRUE(liesInside(drawnByModal(*modal()), area)) << name << ": drawn past the play area";
        stage.host.touchUp(finger);
        stage.settle();
        // After the commit the merged power stands back before the 7 it left.
        EXPECT_EQ(stage.text(), "x^" + std::to_string(exponent) + " * 7") << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, PlaygroundExponentsInAScreen,
                         ::testing::Values(ui::Idiom::Phone, ui::Idiom::Tablet), [](const auto& info) {
                             return info.param == ui::Idiom::Phone ? "Phone" : "Tablet";
                         });

TEST_F(PlaygroundExponentsTest, TwoPowersThatCanMergeNoFurtherFallAtOnce) {
    openOnTimes(prod({var("x", 2), var("x", 3)}));
    fingerDown();
    // Pushed left, x² · x³ merges twice into x³ · x · x, with 3 and 1 at the ends.
    ASSERT_TRUE(pushUntil(-8, [&] { return row() == "x^3 * x * x"; }));
    EXPECT_EQ(modal()->leftExponentNumber(), 3);
    EXPECT_EQ(modal()->rightExponentNumber(), 1);
    // Pushed right, the two single x merge into x², and x³ · x² can merge no further, so it falls
    // without a tap.
    ASSERT_TRUE(pushUntil(8, [&] { return row() != "x^3 * x * x"; }));
    EXPECT_EQ(row(), "x^3 * x^2");
    EXPECT_TRUE(modal()->falling()) << "nothing more to merge";
    // Here touchMoved returns false, unlike the true it returns while the terms gather.
    EXPECT_FALSE(modal()->touchMoved({finger.x - 50, finger.y})) << "drags are ignored while it falls";
    stage.host.touchUp(finger);
    stage.settle(1.5);
    EXPECT_FALSE(modal());
    EXPECT_EQ(stage.text(), "x^3 * x^2");
}

TEST_F(PlaygroundExponentsTest, ATapOnThePlatformCommitsAndAMovedTapDoesNot) {
    auto power = var("x", 4);
    core::Point term;
    // The lambda stores the tapped point in `term` as it returns it, so that the pivot can be
    // compared with where the term stood.
    open(power, [&] { return term = stage.centerOf(power.get()); });
    EXPECT_EQ(row(), "x * x * x * x");
    // Centred on the term as it stood under the finger, shown a little larger.
    EXPECT_NEAR(modal()->ogPivot().x, term.x, 15);
    EXPECT_NEAR(modal()->ogPivot().y, term.y, 0.5f);

    const core::Point at = modal()->ogPivot();
    // One point of movement between down and up ends the tap, so tapping is reset and the release
    // only lets the row go.
    stage.host.touchDown(at);
    stage.host.advance(1.0 / 60);
    stage.host.touchMove({at.x + 1, at.y});
    stage.host.touchUp({at.x + 1, at.y});
    stage.settle();
    ASSERT_TRUE(modal()) << "a moved tap does not commit";
    EXPECT_FALSE(modal()->tapping());

    // 10 points right of and 30 below the pivot is still on the platform, and tapping is set by
    // the press alone.
    stage.host.touchDown({at.x + 10, at.y + 30});
    EXPECT_TRUE(modal()->tapping());
    stage.host.touchUp({at.x + 10, at.y + 30});
    stage.settle(1.5);
    EXPECT_FALSE(modal());
    // Committed without any merge, the four factors are written back as shown.
    EXPECT_EQ(stage.text(), "x * x * x * x");
}

TEST_F(PlaygroundExponentsTest, ATapBesideThePlatformOnlyLetsTheRowGo) {
    openOnTimes(prod({var("x", 2), var("x", 3)}));
    const core::Rect platform = modal()->platform()->frame();
    // 20 points left of the platform's left edge, on its middle line, lies outside the tap area,
    // so the modal stays and does not fall.
    stage.tap({platform.minX() - 20, platform.midY()});
    ASSERT_TRUE(modal());
    EXPECT_FALSE(modal()->falling());
}

TEST_F(PlaygroundExponentsTest, ReleasedSqueezedRowSpringsBackFromTheWall) {
    openOnTimes(prod({var("x", 3), var("x", 3)}));
    fingerDown();
    // Just short of the first merge, the first factor squeezed into the wall.
    ASSERT_TRUE(pushUntil(-2, [&] { return modal()->squishView()->squishPerc() > 0.1f; }));
    ASSERT_EQ(row(), "x * x * x * x * x * x");
    const float squeezed = modal()->squishView()->offset();
    stage.host.touchUp(finger);
    stage.settle();
    EXPECT_GT(modal()->squishView()->offset(), squeezed);
    EXPECT_LT(modal()->squishView()->squishPerc(), 0.1f);
}

TEST_F(PlaygroundExponentsTest, ASecondTapWhileTheRowFallsCommitsNothingMore) {
    // The numeric term built by term(2, "num", 2) times 2 writes out as three factors of 2.
    openOnTimes(prod({term(2, "num", 2), num(2)}));
    EXPECT_EQ(row(), "2 * 2 * 2");
    const core::Point at = modal()->ogPivot();
    stage.host.touchDown(at);
    stage.host.touchUp(at);
    stage.host.advance(0.2);
    ASSERT_TRUE(modal() && modal()->falling());
    // A second tap during the fall must not commit again, which the single willExecuteStep
    // confirms.
    stage.host.touchDown(at);
    stage.host.touchUp(at);
    stage.settle(1.5);
    EXPECT_EQ(stage.text(), "2 * 2 * 2");
    EXPECT_EQ(stage.delegate->count("willExecuteStep"), 1);
}

TEST_F(PlaygroundExponentsTest, TheRowGoesBackIntoTheProductItCameFrom) {
    auto product = prod({num(7), var("x", 2), var("x", 2), var("y")});
    // Opening on sign 1 takes the two x² between 7 and y. The commit puts the four factors back in
    // their place, with 7 before them and y after.
    openOnTimes(product, 1);
    EXPECT_EQ(row(), "x * x * x * x");
    const core::Point at = modal()->ogPivot();
    stage.tap(at);
    stage.settle();
    EXPECT_EQ(stage.text(), "7 * x * x * x * x * y");
}

TEST_F(PlaygroundExponentsTest, TermsThatDoNotQualifyShakeInstead) {
    const struct {
        ExprPtr left, right;
    } cases[] = {
        {var("x"), var("y")}, {var("x", 0), var("x")}, {term(3, "x"), var("x")}, {var("x", 15), var("x", 9)}};
    for (const auto& c : cases) {
        auto product = prod({c.left, c.right});
        const std::string before = product->description();
        stage.start(product);
        stage.tap(stage.centerOf(product->ops()[0].get()));
        EXPECT_FALSE(modal()) << before;
        EXPECT_EQ(stage.text(), before);
    }
    // All cases share one stage, so the delegate's count collects one didErrorStep per refused
    // tap.
    EXPECT_EQ(stage.delegate->count("didErrorStep"), 4);
}

// Fingers anywhere, in any order: the modal never loses a factor, and the product it leaves behind
// is always worth what the terms were.
TEST_F(PlaygroundExponentsTest, RandomTouchesLoseNothing) {
    // seed % 4 picks the problem. Seeds 1 to 6 give {3,3}, {1,1}, {4}, {2,3}, {3,3} and {1,1}.
    const std::vector<int> exponents[] = {{2, 3}, {3, 3}, {1, 1}, {4}};
    for (unsigned seed = 1; seed <= 6; ++seed) {
        const std::vector<int>& problem = exponents[seed % std::size(exponents)];
        // A fixed seed per run makes each touch sequence repeat on the same standard library, so a
        // failing seed can be replayed.
        std::mt19937 random(seed);
        std::vector<ExprPtr> terms;
        int total = 0;
        for (const int exponent : problem) {
            terms.push_back(var("x", exponent));
            total += exponent;
        }
        if (terms.size() == 1)
            open(terms[0], [&] { return stage.centerOf(terms[0].get()); });
        else
            openOnTimes(prod(terms));
        const core::Rect bounds = stage.playgroundView->bounds();
        std::uniform_real_distribution<float> x(bounds.minX(), bounds.maxX()),
            y(bounds.minY(), bounds.maxY());
        std::uniform_int_distribution<int> kind(0, 9);
        bool down = false;
        // A finger goes down whenever none is down. Otherwise 7 of the 10 kinds move it,
        // horizontally only, along the view's middle line, and the other 3 lift it. Kind 9 also
        // waits 0.3 s instead of a frame, which gives animations time to run between touches.
        for (int event = 0; event < 300; ++event) {
            const core::Point point{x(random), y(random)};
            const int k = kind(random);
            if (!down) {
                stage.host.touchDown(point);
                down = true;
            } else if (k < 7) {
                stage.host.touchMove({point.x, stage.playgroundView->bounds().midY()});
            } else {
                stage.host.touchUp(point);
                down = false;
            }
            stage.host.advance(k == 9 ? 0.3 : 1.0 / 60);
        }
        // A finger still down is lifted so that the modal can settle.
        if (down)
            stage.host.touchUp({0, 0});
        stage.settle(2);
        // If the random touches never committed, a tap on the pivot does, so every seed ends with
        // the modal closed.
        if (modal())
            stage.tap(modal()->ogPivot());
        stage.settle(2);
        ASSERT_FALSE(modal()) << "seed " << seed;
        // Whether or not the row merged, the exponents of x summed over the whole expression must
        // equal those the problem started with. Seed 4, for example, must sum to 2 + 3 = 5.
        int exponentSum = 0;
        for (const std::shared_ptr<ExprSoloist>& solo : stage.expr()->getSolos()) {
            EXPECT_EQ(solo->var(), "x");
            EXPECT_EQ(solo->coef(), 1);
            exponentSum += solo->exponent();
        }
        EXPECT_EQ(exponentSum, total) << "seed " << seed << ": " << stage.text();
    }
}

} // namespace
} // namespace zm
