#include "JTMathParser/ExprTextReader.h"
#include "model/steps/StepReplace.h"
#include "model/testing/Trees.h"
#include "platform/ui/ViewAnimation.h"
#include "playground/DrawingView.h"
#include "playground/PlaygroundMain.h"
#include "playground/testing/PlayStage.h"
#include "playground/views/Baggage.h"
#include "playground/views/ExprViewList.h"
#include "playground/views/ExprViewSoloist.h"
#include "playground/views/GenericLabel.h"
#include "playground/views/NumberLabel.h"

#include <gtest/gtest.h>

namespace zm {
namespace {

using namespace zm::testing;

class PlaygroundMainTest : public ::testing::Test {
protected:
    PlaygroundMain& main() { return stage.main(); }
    float space() { return main().mainExprView()->space(); }

    PlayStage stage;
};

// Idle → pending → agent, and the touch end resets the gesture.
TEST_F(PlaygroundMainTest, AMoveNearItsFirstPointWaitsAndAFartherOnePicksUpTheTerm) {
    auto five = num(5);
    stage.start(sum({num(3), five}));
    const core::Point at = stage.centerOf(five.get());
    EXPECT_TRUE(main().touchMoved(at));
    EXPECT_EQ(main().agentTriggerPoint(), at);
    EXPECT_TRUE(main().touchMoved({at.x + space() * 0.5f, at.y}));
    EXPECT_FALSE(main().agentExprView());
    EXPECT_FALSE(main().touchMoved({5, 5})) << "far from any term: not taken";
    EXPECT_TRUE(main().touchMoved({at.x + space() * 1.5f, at.y}));
    ASSERT_TRUE(main().agentExprView());
    EXPECT_EQ(main().agentExprView()->getExpr(), five);
    EXPECT_EQ(main().agentTriggerPoint(), (core::Point{0, 0}));
    EXPECT_FALSE(main().proximityAlarms().empty());
    EXPECT_TRUE(stage.playgroundView->activeAgent());

    EXPECT_TRUE(main().touchEnded({at.x + space() * 1.5f, at.y}));
    EXPECT_FALSE(main().agentExprView());
    EXPECT_TRUE(main().proximityAlarms().empty());
    EXPECT_EQ(main().agentTriggerPoint(), (core::Point{0, 0}));
    stage.settle();
    EXPECT_EQ(stage.text(), "3 + 5") << "dropped back in its place";
    EXPECT_NEAR(stage.centerOf(five.get()).x, at.x, 0.5f);
}

TEST_F(PlaygroundMainTest, AQuickDragStillTakesTheTermItStartedOn) {
    auto x = var("x"), three = num(3);
    stage.start(eq(sum({x, three}), num(7)));
    const core::Point from = stage.centerOf(three.get());
    // Five big moves: the second is already beside the 3.
    stage.drag(from, {from.x + 300, from.y}, 5);
    EXPECT_EQ(stage.text(), "x = 7 + -3");
}

// The press decides, as a finger's first touch does, wherever a mouse reports its first move.
TEST_F(PlaygroundMainTest, ThePressNotTheFirstMoveDecidesWhatADragTakes) {
    // Pressed on the x, first reported on the "+" of its sum: the x is dragged, not the sum.
    auto x = var("x");
    auto inner = sum({x, num(3)});
    stage.start(prod({num(2), inner}));
    stage.host.touchDown(stage.centerOf(x.get()));
    stage.host.touchMove(stage.centerOf(inner->ops()[0].get()));
    ASSERT_TRUE(main().agentExprView());
    EXPECT_EQ(main().agentExprView()->getExpr(), x);
    EXPECT_FALSE(main().springExprView());
    stage.host.touchUp(stage.centerOf(inner->ops()[0].get()));
    stage.settle();

    // Pressed just above a fraction's term, first reported on it: a line starts, no term is taken.
    auto twoUp = num(2);
    stage.start(quot(prod({num(5), twoUp}), num(2)));
    const core::Rect upper = main().mainExprView()->viewWithExpr(twoUp.get())->getHitbox();
    stage.host.touchDown({upper.midX(), upper.minY() - 4});
    stage.host.touchMove({upper.midX(), upper.midY()});
    stage.host.touchMove({upper.midX(), upper.maxY() + 10});
    EXPECT_FALSE(main().agentExprView());
    EXPECT_TRUE(stage.playgroundView->drawingView()->isDisplayed());
    stage.host.touchUp({upper.midX(), upper.maxY() + 10});
}

TEST_F(PlaygroundMainTest, TheDirectionTurnsAfterFifteenPointsAndOutlivesTheDrag) {
    stage.start(sum({num(3), num(5)}));
    main().touchMoved({100, 10});
    EXPECT_EQ(main().currentDir().x, 0);
    main().touchMoved({114, 10});
    EXPECT_EQ(main().currentDir().x, 0);
    main().touchMoved({115, 300});
    EXPECT_EQ(main().currentDir().x, 1);
    EXPECT_EQ(main().lastPoint(), (core::Point{115, 300}));
    main().touchMoved({101, 300});
    EXPECT_EQ(main().currentDir().x, 1);
    main().touchMoved({100, 300});
    EXPECT_EQ(main().currentDir().x, -1);
    main().touchEnded({100, 300});
    // A new drag 15 to the right of the last decision moves rightwards at once.
    main().touchMoved({115, 10});
    EXPECT_EQ(main().currentDir().x, 1);
}

TEST_F(PlaygroundMainTest, APulledSumStretchesEightyPointsAndComesLooseBeyond) {
    auto inner = sum({num(3), num(4)});
    stage.start(prod({num(2), inner}));
    const core::Point plus = stage.centerOf(inner->ops()[0].get());
    main().touchMoved(plus);
    const core::Point origin{plus.x, plus.y + space() * 1.5f};
    // Still on the "+" (inside its label) once past the first point's neighbourhood: the whole sum is
    // pulled, measured from there.
    ASSERT_TRUE(main().touchMoved({plus.x, plus.y + 1}));
    main().touchMoved(origin);
    ASSERT_TRUE(main().springExprView());
    const core::Point start = main().springExprView()->getPointAtPosition(AnchorCenter);
    EXPECT_TRUE(main().touchMoved({origin.x + 80, origin.y}));
    EXPECT_TRUE(main().springExprView());
    EXPECT_NEAR(main().springExprView()->getPointAtPosition(AnchorCenter).x, start.x + 80, 1e-2);
    EXPECT_TRUE(main().touchMoved({origin.x + 81, origin.y}));
    EXPECT_FALSE(main().springExprView());
    ASSERT_TRUE(main().agentExprView());
    EXPECT_EQ(main().agentExprView()->getExpr(), inner);
}

TEST_F(PlaygroundMainTest, AReleasedSpringSnapsBackAndChangesNothing) {
    auto inner = sum({num(3), num(4)});
    auto root = prod({num(2), inner});
    stage.start(root);
    const core::Point plus = stage.centerOf(inner->ops()[0].get());
    const core::Point home = stage.main().mainExprView()->getPointAtPosition(AnchorCenter);
    stage.host.touchDown(plus);
    for (int i = 1; i <= 6; ++i) {
        stage.host.advance(1.0 / 60);
        stage.host.touchMove({plus.x + 10.0f * float(i), plus.y});
    }
    ASSERT_TRUE(main().springExprView());
    stage.host.touchUp({plus.x + 60, plus.y});
    stage.host.advance(0.1);
    EXPECT_TRUE(main().springExprView()) << "still snapping back";
    stage.settle();
    EXPECT_FALSE(main().springExprView());
    EXPECT_EQ(stage.text(), "2 * (3 + 4)");
    EXPECT_NEAR(main().mainExprView()->getPointAtPosition(AnchorCenter).x, home.x, 0.5f);
}

TEST_F(PlaygroundMainTest, TheDelegateHearsEachStepInOrderAndTheEndOfAllAnimationOnce) {
    auto root = sum({num(1), num(2), num(3), num(4)});
    stage.start(root);
    EXPECT_EQ(stage.delegate->messages, (std::vector<std::string>{"startedNewProblem", "animationComplete"}));
    stage.delegate->messages.clear();

    // Two quick steps: their settles overlap and end as one.
    auto first = root->ops()[0];
    auto last = root->ops()[2];
    stage.host.touchDown(stage.centerOf(first.get()));
    stage.host.touchUp(stage.centerOf(first.get()));
    stage.host.advance(0.1);
    stage.host.touchDown(stage.centerOf(last.get()));
    stage.host.touchUp(stage.centerOf(last.get()));
    stage.settle();
    EXPECT_EQ(stage.text(), "3 + 7");
    EXPECT_EQ(stage.delegate->messages,
              (std::vector<std::string>{"touchBegan", "willExecuteStep", "executedStep", "touchBegan",
                                        "willExecuteStep", "executedStep", "animationComplete"}));
    EXPECT_EQ(stage.delegate->before, (std::vector<std::string>{"1 + 2 + 3 + 4", "3 + 3 + 4"}));
    EXPECT_EQ(main().animationCount(), 0);
}

TEST_F(PlaygroundMainTest, ARefusedStepShakesItsTermsAndReportsTheError) {
    auto one = num(1);
    auto product = prod({num(2), num(3)});
    auto root = sum({one, product});
    stage.start(root);
    stage.delegate->messages.clear();
    const float home = stage.main().mainExprView()->viewWithExpr(one.get())->getHitbox().minX();
    // Adding before multiplying breaks the order of operations.
    stage.host.touchDown(stage.centerOf(root->ops()[0].get()));
    stage.host.touchUp(stage.centerOf(root->ops()[0].get()));
    EXPECT_EQ(stage.delegate->count("didErrorStep"), 1);
    EXPECT_NEAR(main().mainExprView()->viewWithExpr(one.get())->getHitbox().minX(), home - 20, 0.5f);
    stage.settle();
    EXPECT_EQ(stage.text(), "1 + 2 * 3");
    EXPECT_NEAR(main().mainExprView()->viewWithExpr(one.get())->getHitbox().minX(), home, 0.5f);

    // A refusal without terms to shake says nothing.
    stage.delegate->messages.clear();
    main().executeStep(std::make_shared<StepFail>(std::vector<ExprPtr>{}));
    stage.settle();
    EXPECT_EQ(stage.delegate->count("didErrorStep"), 0);
}

// Whatever else moves the shaken terms meanwhile, a shake ends where it began: each label back at
// its place, on screen as in the model.
TEST_F(PlaygroundMainTest, AShakeCutShortStillEndsWhereItBegan) {
    auto thirteen = num(13);
    auto root = sum({thirteen, var("x")});
    stage.start(root);
    auto places = [&] {
        std::vector<core::Rect> frames;
        for (const std::shared_ptr<ui::View>& view : main().mainExprView()->getViewList())
            frames.push_back(view->presentationFrame());
        return frames;
    };
    const std::vector<core::Rect> home = places();
    const core::Rect thirteenAtHome = main().mainExprView()->viewWithExpr(thirteen.get())->getHitbox();

    stage.host.touchDown(stage.centerOf(thirteen.get()));
    stage.host.touchUp(stage.centerOf(thirteen.get()));
    ASSERT_EQ(stage.delegate->count("didErrorStep"), 1) << "13 is prime: the tap is refused";
    stage.settle(0.05);
    // Mid-shake, another animation takes the shaken label where it stands (a font change, a press).
    const std::shared_ptr<ui::View> label = main().mainExprView()->viewWithExpr(thirteen.get())->getViewList().front();
    ui::animate({.duration = 0.05, .options = ui::AnimationOptions::BeginFromCurrentState},
                [&] { label->setFrame(label->frame()); });
    stage.settle();

    const std::vector<core::Rect> after = places();
    ASSERT_EQ(after.size(), home.size());
    for (size_t i = 0; i < home.size(); ++i) {
        EXPECT_NEAR(after[i].minX(), home[i].minX(), 0.5f) << "label " << i;
        EXPECT_NEAR(after[i].minY(), home[i].minY(), 0.5f) << "label " << i;
    }
    // The picture shows the 13 at its place, with nothing in the 20 points to its left.
    const std::shared_ptr<const gfx::Image> picture = stage.render("refused-move-after-shake");
    EXPECT_GT(inkIn(*picture, thirteenAtHome), 0);
    EXPECT_EQ(inkIn(*picture, {thirteenAtHome.minX() - 20, thirteenAtHome.minY(), 18, thirteenAtHome.height()}), 0);
}

TEST_F(PlaygroundMainTest, AStepThatAsksForAModalPlaygroundOpensItInsteadOfBeingApplied) {
    auto twelve = num(12);
    stage.start(sum({twelve, num(1)}));
    stage.tap(stage.centerOf(twelve.get()));
    EXPECT_EQ(stage.text(), "12 + 1");
    EXPECT_TRUE(stage.playgroundView->modalVisible());
}

// The help's finger stopped while down: whatever its gesture held goes back, and nothing is played.
TEST_F(PlaygroundMainTest, AStoppedAutomaticFingerLeavesWhatItHeldAsItWasAndAsksForNothing) {
    const struct {
        const char* gesture;
        float dx, dy; // where the finger goes from the press, a third of the way at a time
        bool fromAbove; // pressed just above the piece rather than on it: a line
    } gestures[] = {
        {"a press", 0, 0, false},
        {"a drag on its way", 1.5f, 0, false},
        {"a line on its way", 0, 1, true},
    };
    for (const auto& gesture : gestures) {
        auto five = num(5), twoUp = num(2);
        stage.start(quot(prod({five, twoUp}), num(2)));
        const std::string before = stage.text();
        const core::Rect upper = main().mainExprView()->viewWithExpr(twoUp.get())->getHitbox();
        const core::Point place = stage.centerOf(twoUp.get());
        const core::Point from = gesture.fromAbove ? core::Point{upper.midX(), upper.minY() - 10} : place;
        main().executorTouchBegan(from);
        for (int third = 1; third <= 3; ++third) {
            stage.host.advance(1.0 / 60);
            stage.playgroundView->touchMoved(
                {from.x + gesture.dx * space() * third / 3, from.y + gesture.dy * upper.height() * third / 3});
        }

        main().executorTouchCancelled();
        stage.settle();
        EXPECT_EQ(stage.text(), before) << gesture.gesture;
        EXPECT_FALSE(main().agentExprView()) << gesture.gesture;
        EXPECT_FALSE(stage.playgroundView->drawingView()->isDisplayed()) << gesture.gesture;
        const std::shared_ptr<ExprView> held = main().mainExprView()->viewWithExpr(twoUp.get());
        EXPECT_EQ(held->baseFontSize(), main().mainExprView()->baseFontSize()) << gesture.gesture;
        EXPECT_FALSE(held->isHighlighted()) << gesture.gesture;
        EXPECT_NEAR(stage.centerOf(twoUp.get()).x, place.x, 0.5f) << gesture.gesture;
        EXPECT_NEAR(stage.centerOf(twoUp.get()).y, place.y, 0.5f) << gesture.gesture;
    }
}

// A stack of fractions stands many lines high and hangs below its first bar; a row of powers is wider
// than its text without the exponents, by which it is sized. Fitted into the play area of a screen, on a
// phone and on a tablet, each lies wholly inside, clear of the screen's bars (a line drawn across a
// stack from below once landed on the Novice/Master switch, and x^2 * ... * x^7 was 490 points wide on
// the phone's 480): as it starts, after a double tap, after the screen's layout pass gives it the area,
// and in what is left of the area above a keyboard (a stack once stood 24 points above the screen).
TEST(PlaygroundMainInAScreen, AStackOfFractionsOrARowOfPowersIsFittedWhollyIntoThePlayArea) {
    const char* const texts[] = {"1 / (1 / x)",
                                 "1 / (1 / (1 / x))",
                                 "1 / (1 / (1 / (1 / x)))",
                                 "((1 / x) / x) / x",
                                 "(1 / (1 / x)) / (1 / (1 / x))",
                                 "x = 1 / (1 / (1 / x))",
                                 "2 / (3 / (4 / (5 / (6 / x))))",
                                 "x + 1 / (1 / (1 / x))",
                                 "((x + 1) / 2) / 3 = 4",
                                 "x^2 * x^3 * x^4 * x^5 * x^6 * x^7",
                                 "x^13 * x^8 * x^10 * x^11 * x^12 * x^14",
                                 "2^10 * 2^12 + x^-11 = 7^10"};
    for (const ui::Idiom idiom : {ui::Idiom::Phone, ui::Idiom::Tablet}) {
        PlayStage stage(idiom);
        const core::Rect area = screenPlayArea(idiom);
        const core::Rect window = stage.playgroundView->frame();
        const float keyboard = idiom == ui::Idiom::Phone ? 129 : 214;
        for (const char* text : texts) {
            const std::string name = std::string(idiom == ui::Idiom::Phone ? "phone: " : "tablet: ") + text;
            const auto inside = [&] {
                return liesInside(stage.main().mainExprView()->getDrawnExtent(),
                                  area.intersected(stage.playgroundView->bounds()));
            };
            const auto layOut = [&] {
                stage.playgroundView->resetPivotPoint();
                stage.main().resizeToFit();
                stage.main().moveToFinalStateAnimated(true);
                stage.settle();
            };
            stage.playgroundView->setSpacingRect(area);
            stage.start(ExprTextReader::parseString(text));
            EXPECT_TRUE(inside()) << name << ": as it starts";
            stage.playgroundView->doubleTapped();
            EXPECT_TRUE(inside()) << name << ": after a double tap";

            // A screen's layout pass: shown first over the whole view, then given the play area.
            stage.playgroundView->setSpacingRect(stage.playgroundView->bounds());
            stage.start(ExprTextReader::parseString(text));
            stage.playgroundView->setSpacingRect(area);
            layOut();
            EXPECT_TRUE(inside()) << name << ": after the layout pass";

            // A keyboard comes up below: the view is shortened, the area is not.
            stage.playgroundView->setFrame(
                {window.minX(), window.minY(), window.width(), window.height() - keyboard});
            layOut();
            EXPECT_TRUE(inside()) << name << ": above a keyboard";
            stage.playgroundView->setFrame(window);
            layOut();
        }
        const std::shared_ptr<const gfx::Image> picture =
            stage.render(std::string("fraction-stack-in-the-play-area-") +
                         (idiom == ui::Idiom::Phone ? "phone" : "tablet"));
        EXPECT_EQ(inkOutside(*picture, area), 0);
    }
}

// A two-digit exponent once ran into the sign after its term (the 3 of x^13 into the "*" that followed),
// a one-digit one touched it: on a phone and on a tablet, each exponent's ink ends before the next
// sign's begins.
TEST(PlaygroundMainInAScreen, AnExponentStandsClearOfTheSignAfterIt) {
    const char* const texts[] = {"x^13 * x^8", "x^2 * x^3 * x^4", "2^10 * 2^3 + y^-12", "x^11 = 5",
                                 "3x^17 + 2"};
    // The sign that follows a term on its line.
    const auto signAfter = [](const ExprView& root, const Expr& term) -> std::shared_ptr<IGenericView> {
        const ExprPtr parent = term.exprParent();
        for (const OperatorPtr& op : parent ? parent->ownOps() : std::span<const OperatorPtr>{}) {
            if (op->firstExpr().get() == &term)
                return root.viewWithOp(op.get());
        }
        return nullptr;
    };
    for (const ui::Idiom idiom : {ui::Idiom::Phone, ui::Idiom::Tablet}) {
        PlayStage stage(idiom);
        stage.playgroundView->setSpacingRect(screenPlayArea(idiom));
        for (const char* text : texts) {
            const std::string name = std::string(idiom == ui::Idiom::Phone ? "phone: " : "tablet: ") + text;
            stage.start(ExprTextReader::parseString(text));
            const ExprView& root = *stage.main().mainExprView();
            for (const std::shared_ptr<ExprSoloist>& solo : stage.expr()->getSolos()) {
                const auto term = std::dynamic_pointer_cast<ExprViewSoloist>(root.viewWithExpr(solo.get()));
                ASSERT_TRUE(term) << name;
                if (!term->isExponentVisible())
                    continue;
                const std::shared_ptr<IGenericView> sign = signAfter(root, *solo);
                if (!sign)
                    continue;
                const std::vector<core::Rect> inks =
                    inkDrawnBy(stage.host, {term->exponentLabel()->getViewList(), sign->getViewList()});
                EXPECT_LT(inks[0].maxX(), inks[1].minX())
                    << name << ": the exponent of " << solo->description();
            }
        }
    }
}

TEST(PlaygroundMainAlone, NothingBreaksWithoutAHostView) {
    auto root = sum({num(3), num(5)});
    std::shared_ptr<PlaygroundMain> orphan;
    {
        PlaygroundStage other;
        orphan = std::make_shared<PlaygroundMain>(*other.playgroundView);
        orphan->setMainExpr(root);
    }
    orphan->drawInitialState();
    orphan->moveToFinalStateAnimated(true);
    orphan->strive();
    orphan->touchBegan({10, 10});
    EXPECT_FALSE(orphan->touchMoved({10, 10}));
    EXPECT_FALSE(orphan->touchEnded({10, 10}));
    orphan->executeStep(root->ops()[0]->step());
    orphan->resizeToFit();
    EXPECT_EQ(orphan->mainExpr(), root);
    EXPECT_TRUE(orphan->getConcreteViews().empty());
}

// One problem of every kind the main playground plays by touch alone, move by move.
TEST(PlayByTouch, SumsAreAddedByTappingThePlus) {
    PlayStage stage;
    auto root = sum({num(3), num(8), num(5)});
    stage.start(root);
    stage.tap(stage.centerOf(root->ops()[1].get()));
    EXPECT_EQ(stage.text(), "3 + 13");
    stage.tap(stage.centerOf(std::static_pointer_cast<ExprList>(stage.expr())->ops()[0].get()));
    EXPECT_EQ(stage.text(), "16");
    EXPECT_TRUE(isLegible(*stage.render("play-sum"), *stage.main().mainExprView()));
}

TEST(PlayByTouch, LikeTermsAreBroughtTogetherByDraggingThenAdded) {
    PlayStage stage;
    auto threeX = term(3, "x"), two = num(2), fiveX = term(5, "x");
    stage.start(sum({threeX, two, fiveX}));
    const core::Point from = stage.centerOf(fiveX.get());
    const core::Point over = stage.centerOf(two.get());
    stage.drag(from, {over.x - 10, from.y});
    EXPECT_EQ(stage.text(), "3x + 5x + 2");
    stage.tap(stage.centerOf(std::static_pointer_cast<ExprList>(stage.expr())->ops()[0].get()));
    EXPECT_EQ(stage.text(), "8x + 2");
    EXPECT_TRUE(isLegible(*stage.render("play-like-terms"), *stage.main().mainExprView()));
}

// A term dragged about and let go is drawn whole where it lands: a label moved again and again keeps
// the size of its text, so that its next drawing does not cut the text short (a "0" came out as "..").
// Its pixels, read back from the picture's file, are those it had before the drag.
TEST(PlayByTouch, ATermDraggedAboutIsDrawnWholeWhereItIsLetGo) {
    PlayStage stage;
    auto zero = num(0);
    stage.start(eq(sum({prod({num(5), var("y")}), zero}), num(12)));
    const auto label = std::dynamic_pointer_cast<GenericLabel>(
        stage.main().mainExprView()->viewWithExpr(zero.get())->getViewList().front());
    ASSERT_TRUE(label);
    const core::Size size = label->bounds().size;
    const int inkBefore = inkIn(*stage.render("dragged-zero-before"), label->frame());
    ASSERT_GT(inkBefore, 0);
    // The finger wanders off in small steps, as the help's does, and lets go where nothing takes a 0.
    const core::Point at = stage.centerOf(zero.get());
    stage.host.touchDown(at);
    core::Point finger = at;
    for (int move = 1; move <= 400; ++move) {
        finger = {at.x + 0.21f * float(move), at.y + 0.063f * float(move)};
        stage.host.advance(1.0 / 60);
        stage.host.touchMove(finger);
    }
    stage.host.touchUp(finger);
    stage.settle();
    ASSERT_EQ(stage.text(), "5 * y + 0 = 12");
    EXPECT_EQ(label->bounds().size, size);
    // Drawn again, as any change of colour draws it.
    label->setColor(stage.playgroundView->expressionColor());
    EXPECT_NEAR(inkIn(*stage.render("dragged-zero-after"), label->frame()), inkBefore, inkBefore / 20);
}

TEST(PlayByTouch, TheOrderOfOperationsIsKept) {
    PlayStage stage;
    auto product = prod({num(2), num(3)});
    auto root = sum({num(1), product});
    stage.start(root);
    stage.tap(stage.centerOf(root->ops()[0].get()));
    EXPECT_EQ(stage.text(), "1 + 2 * 3") << "refused";
    EXPECT_EQ(stage.delegate->count("didErrorStep"), 1);
    stage.tap(stage.centerOf(product->ops()[0].get()));
    EXPECT_EQ(stage.text(), "1 + 6");
    stage.tap(stage.centerOf(std::static_pointer_cast<ExprList>(stage.expr())->ops()[0].get()));
    EXPECT_EQ(stage.text(), "7");
}

TEST(PlayByTouch, ATapSplitsATermIntoFactors) {
    PlayStage stage;
    auto threeX = term(3, "x");
    stage.start(sum({threeX, num(7)}));
    stage.tap(stage.centerOf(threeX.get()));
    EXPECT_EQ(stage.text(), "3 * x + 7");
    const std::string before = stage.text();
    // 7 splits only into 1 * 7, which shows nothing new: refused.
    stage.tap(stage.centerOf(stage.expr()->getSolos().back().get()));
    EXPECT_EQ(stage.text(), before);
    EXPECT_EQ(stage.delegate->count("didErrorStep"), 1);
}

TEST(PlayByTouch, ALineThroughEqualTermsAboveAndBelowCancelsThem) {
    PlayStage stage;
    auto five = num(5), twoUp = num(2), twoDown = num(2);
    auto root = quot(prod({five, twoUp}), twoDown);
    stage.start(root);
    // From above the upper 2, through both, to below the lower one; the line starts off the terms.
    const core::Rect upper = stage.main().mainExprView()->viewWithExpr(twoUp.get())->getHitbox();
    const core::Rect lower = stage.main().mainExprView()->viewWithExpr(twoDown.get())->getHitbox();
    const core::Point start{upper.midX(), upper.minY() - 10};
    const core::Point end{lower.midX(), lower.maxY() + 10};
    // The first move, a few points from the start, is over nothing: the line begins there.
    stage.pressAndMove(start, end, 80);
    EXPECT_TRUE(stage.playgroundView->drawingView()->isDisplayed());
    // The line shows in red, the terms it crosses in the highlight colour.
    const auto drawn = stage.render("play-line-drawn");
    const core::Point middle{(start.x + end.x) / 2, (start.y + end.y) / 2};
    const gfx::Pixel red = drawn->bitmap().pixel(int(middle.x), int(middle.y));
    EXPECT_GT(red.red, 180);
    EXPECT_LT(red.green, 80);
    EXPECT_EQ(stage.main().mainExprView()->viewWithExpr(twoUp.get())->isHighlighted(), true);
    EXPECT_EQ(stage.main().mainExprView()->viewWithExpr(five.get())->isHighlighted(), false);
    stage.host.touchUp(end);
    stage.settle();
    EXPECT_FALSE(stage.playgroundView->drawingView()->isDisplayed());
    EXPECT_EQ(stage.text(), "5");
}

// Lines through a fraction, and what lifting the finger makes of them: of the pieces the line
// crossed, those inside another crossed piece go with it. Which lie inside which is decided on the
// pieces as the line crossed them, in any order: a term before its sum, the sum before its term,
// twins (equal pieces, different nodes) told apart.
using Line = std::pair<core::Point, core::Point>;

struct LineCase {
    const char* name;
    ExprPtr (*problem)();
    // The line's ends, from where the problem's pieces stand on screen.
    Line (*line)(const PlayStage&);
    std::vector<std::string> crossed;
    std::string after;
};

ExprPtr sumsOverSums() {
    return quot(sum({num(6), num(46)}), sum({num(14), num(22)}));
}

ExprPtr twinSums() {
    return quot(sum({num(3), num(3)}), sum({num(3), num(3)}));
}

// Where the tree's term at `index` (of its terms, left to right) or its operator at `index` is hit.
core::Rect termBox(const PlayStage& stage, size_t index) {
    return stage.main().mainExprView()->viewWithExpr(stage.expr()->getSolos()[index].get())->getHitbox();
}
core::Rect opBox(const PlayStage& stage, size_t index) {
    return stage.main().mainExprView()->viewWithOp(stage.expr()->getOps()[index].get())->getHitbox();
}

// The lines, from where the terms of a fraction of two sums of two terms stand: along the
// denominator either way, from under its "+" up through its first term, and from below right of its
// last term up to above left of the numerator's first.
Line alongTheDenominator(const PlayStage& stage) {
    const core::Rect first = termBox(stage, 2), last = termBox(stage, 3);
    return {{first.minX() - 15, first.midY()}, {last.maxX() + 15, last.midY()}};
}
Line backAlongTheDenominator(const PlayStage& stage) {
    const auto [start, end] = alongTheDenominator(stage);
    return {end, start};
}
Line upFromUnderTheDenominatorsSign(const PlayStage& stage) {
    const core::Rect plus = opBox(stage, 1), first = termBox(stage, 2);
    return {{plus.midX(), plus.maxY() + 10}, {first.midX(), first.minY() - 10}};
}
Line upThroughTheFraction(const PlayStage& stage) {
    const core::Rect first = termBox(stage, 0), last = termBox(stage, 3);
    return {{last.maxX() + 5, last.maxY() + 10}, {first.minX() - 5, first.minY() - 10}};
}

constexpr const char* kUnchanged = "(6 + 46) / (14 + 22)";

const LineCase kLineCases[] = {
    {"AcrossASumsSign", sumsOverSums, alongTheDenominator, {"14", "14 + 22", "22"}, kUnchanged},
    {"BackAcrossASumsSign", sumsOverSums, backAlongTheDenominator, {"22", "14 + 22", "14"}, kUnchanged},
    {"TheSumBeforeItsTerm", sumsOverSums, upFromUnderTheDenominatorsSign, {"14 + 22", "14"}, kUnchanged},
    // A term, its sum, then a piece outside that sum: the line of the reported crash.
    {"ATermItsSumThenTheOtherSide",
     sumsOverSums,
     upThroughTheFraction,
     {"22", "14 + 22", "6 + 46", "6"},
     kUnchanged},
    {"TwinSumsAndTwinTerms", twinSums, upThroughTheFraction, {"3", "3 + 3", "3 + 3", "3"}, "1"},
};

class LinesThroughAFraction : public ::testing::TestWithParam<LineCase> {};

TEST_P(LinesThroughAFraction, TakeTheOutermostCrossedPieces) {
    const LineCase& c = GetParam();
    PlayStage stage;
    stage.start(c.problem());
    const std::string before = stage.text();
    const auto [start, end] = c.line(stage);
    stage.pressAndMove(start, end, 80);
    ASSERT_TRUE(stage.playgroundView->drawingView()->isDisplayed()) << "the finger took a term";
    std::vector<std::string> crossed;
    for (const auto& hit : stage.playgroundView->drawingView()->getHits(*stage.main().mainExprView()))
        crossed.push_back(hit->getExpr()->description());
    EXPECT_EQ(crossed, c.crossed);
    stage.host.touchUp(end);
    stage.settle();
    EXPECT_EQ(stage.text(), c.after);
    // Pieces that cancel nothing shake, with the alert.
    EXPECT_EQ(stage.delegate->count("didErrorStep"), c.after == before ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(PlayByTouch, LinesThroughAFraction, ::testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A move whose result 32 bits cannot hold is refused as one the rules refuse: the terms shake, the
// alert is asked for once, the expression stays as it was. Each gesture as a player makes it. Carried
// across "=", -2147483648 would arrive as its negative: like a 0, it finds no way across, and the
// drag changes nothing without a sound.
struct OutOfRangeCase {
    const char* name;
    const char* problem;
    void (*gesture)(PlayStage&);
    int alerts = 1;
};

void tapFirstOperator(PlayStage& stage) {
    stage.tap(stage.centerOf(stage.expr()->getOps().front().get()));
}
void tapFirstTerm(PlayStage& stage) {
    stage.tap(stage.centerOf(stage.expr()->getSolos().front().get()));
}
void lineDownThroughBothTerms(PlayStage& stage) {
    const core::Rect upper = termBox(stage, 0), lower = termBox(stage, 1);
    stage.pressAndMove({upper.midX(), upper.minY() - 10}, {lower.midX(), lower.maxY() + 10}, 80);
    stage.host.touchUp({lower.midX(), lower.maxY() + 10});
    stage.settle();
}
void dragSecondTermRightwards(PlayStage& stage) {
    const core::Point from = stage.centerOf(stage.expr()->getSolos()[1].get());
    stage.drag(from, {from.x + 300, from.y}, 40);
}

const OutOfRangeCase kOutOfRangeCases[] = {
    {"AddingPastTheLargest", "2147483647 + 1", tapFirstOperator},
    {"MultiplyingPastTheLargest", "65536 * 65536", tapFirstOperator},
    {"NegatingTheSmallest", "-1 * -2147483648", tapFirstOperator},
    {"CancellingTheSmallestOverMinusOne", "-2147483648 / -1", lineDownThroughBothTerms},
    {"SplittingTheSmallest", "-2147483648 + x", tapFirstTerm},
    {"CarryingTheSmallestAcross", "x + -2147483648 = 0", dragSecondTermRightwards, 0},
};

class MovesPast32Bits : public ::testing::TestWithParam<OutOfRangeCase> {};

TEST_P(MovesPast32Bits, AreRefusedAndChangeNothing) {
    const OutOfRangeCase& c = GetParam();
    PlayStage stage;
    bool failed = false;
    stage.start(ExprTextReader::parseString(c.problem, failed));
    ASSERT_EQ(stage.text(), c.problem);
    c.gesture(stage);
    EXPECT_EQ(stage.text(), c.problem);
    EXPECT_EQ(stage.delegate->count("didErrorStep"), c.alerts);
}

INSTANTIATE_TEST_SUITE_P(PlayByTouch, MovesPast32Bits, ::testing::ValuesIn(kOutOfRangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlayByTouch, AnEquationIsSolvedByCarryingTermsAcross) {
    PlayStage stage;
    auto x = var("x"), three = num(3);
    stage.start(eq(sum({x, three}), num(7)));
    const core::Point from = stage.centerOf(three.get());
    stage.drag(from, {from.x + 250, from.y}, 40);
    EXPECT_EQ(stage.text(), "x = 7 + -3");
    auto right =
        std::static_pointer_cast<ExprList>(std::static_pointer_cast<ExprBinary>(stage.expr())->secondExpr());
    stage.tap(stage.centerOf(right->ops()[0].get()));
    EXPECT_EQ(stage.text(), "x = 4");
    EXPECT_TRUE(isLegible(*stage.render("play-equation"), *stage.main().mainExprView()));
}

TEST(PlayByTouch, ATermDroppedOnItsTwinIsFactoredOut) {
    PlayStage stage;
    auto a1 = num(2), a2 = num(2);
    auto root = sum({prod({a1, var("x")}), prod({a2, var("y")})});
    stage.start(root);
    const core::Point from = stage.centerOf(a2.get());
    const core::Point onto = stage.centerOf(a1.get());
    stage.host.touchDown(from);
    for (int i = 1; i <= 30; ++i) {
        stage.host.advance(1.0 / 60);
        const float t = float(i) / 30;
        // Under the finger the term hangs half its height higher: aim the finger lower.
        stage.host.touchMove({from.x + (onto.x - from.x) * t, from.y + 20 * t});
    }
    EXPECT_TRUE(stage.main().matchedExprView()) << "the twin lights up";
    stage.host.touchUp({onto.x, from.y + 20});
    stage.settle();
    EXPECT_EQ(stage.text(), "2 * (x + y)");
}

} // namespace
} // namespace zm
