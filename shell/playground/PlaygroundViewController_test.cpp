/*
 * Tests of the topic playground screen, driven through the PlaygroundScreenTest fixture. Each test
 * opens a topic on a phone or tablet, optionally replaces the problem with `play`, taps operators,
 * buttons and keyboard keys, and advances the host's clock. It then reads back the expression
 * text, the undo stack, button states, frames, played sounds and screenshots. The cases cover the
 * layout of the bars and the spacing rectangle, a table of undo and restart flows, new problems
 * and difficulty changes, refused moves, the keyboard coming and going, a refused drawn line, a
 * both-sides move, and a pixel check of what is drawn. Loops over devices or cases call `open`
 * again for each one.
 */
#include "model/ExprSoloist.h"
#include "model/Operator.h"
#include "model/testing/Trees.h"
#include "platform/core/Random.h"
#include "platform/gfx/Text.h"
#include "platform/ui/Label.h"
#include "playground/DrawingView.h"
#include "playground/PlaygroundEuclideanFountain.h"
#include "playground/testing/KeyboardStage.h"
#include "shell/playground/PlaygroundViewController.h"
#include "shell/progression/CircleDrawerView.h"
#include "shell/screens/HomeScreen.h"
#include "shell/testing/PlaygroundScreenTesting.h"
#include "shell/topics/TopicIdentifiers.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

namespace zm {
namespace {

using namespace zm::testing;

// Whether the expression is a sum or product of plain numbers only.
bool isSumOfNumbers(const Expr& expr) {
    // Without this guard, `all_of` over no children would return true, so a lone number would
    // count as a sum of numbers.
    if (expr.children().empty())
        return false;
    // Only the children are checked, not the operator, so a product of numbers passes as well as a
    // sum.
    return std::ranges::all_of(expr.children(), [](const ExprPtr& child) {
        // A child that is not a soloist, such as a nested product, casts to null and makes the
        // whole check false.
        const auto term = std::dynamic_pointer_cast<ExprSoloist>(child);
        return term && term->varIsNum();
    });
}

using PlaygroundScreen = PlaygroundScreenTest;

// A freshly opened commutation topic plays a problem made only of numbers, keeps a separate copy
// of it, and starts with an empty history.
TEST_F(PlaygroundScreen, OpensFromTheCarouselWithAProblemOfTheTopic) {
    ASSERT_TRUE(open(AlgebraTopicCommutation));
    ASSERT_TRUE(screen->topic());
    EXPECT_EQ(screen->topic()->topicID(), AlgebraTopicCommutation);
    ASSERT_TRUE(expr());
    EXPECT_TRUE(isSumOfNumbers(*expr())) << text();
    // The screen keeps a copy of its own to start again from.
    ASSERT_TRUE(screen->currentProblem());
    // This compares pointers. The playground changes the very object it plays, so the kept copy
    // must be a different object that still matches it exactly, or Restart would bring back the
    // changed tree.
    EXPECT_NE(screen->currentProblem(), expr());
    EXPECT_TRUE(screen->currentProblem()->isExactMatch(*expr()));

    // Nothing has been played yet, so the history is empty and both Undo and Restart are off.
    EXPECT_FALSE(screen->undoButton()->isEnabled());
    EXPECT_FALSE(screen->restartButton()->isEnabled());
    EXPECT_TRUE(screen->helpButton()->isEnabled());
    EXPECT_EQ(screen->genProblemButton()->currentTitle(), "New Problem");
    EXPECT_EQ(screen->homeButton()->currentTitle(), "Topics");
    EXPECT_EQ(screen->practiceMoreButton()->currentTitle(), "Practice More");
    EXPECT_TRUE(screen->progressionView()->inProgress());
    EXPECT_EQ(screen->progressionView()->topicID(), AlgebraTopicCommutation);
    EXPECT_TRUE(playground().isUserInteractionEnabled());

    // The bars lie above the playground; the panels wait off the screen.
    const std::vector<std::shared_ptr<ui::View>>& parts = screen->view()->subviews();
    // Checked first, because `parts.size() - 4` on fewer than four views would wrap around as a
    // size_t.
    ASSERT_GE(parts.size(), 4u);
    // The last four subviews, in drawing order: the playground lies beneath, and the two top bars
    // and the progression widget lie above it.
    const std::vector<ui::View*> top = {parts[parts.size() - 4].get(), parts[parts.size() - 3].get(),
                                        parts[parts.size() - 2].get(), parts[parts.size() - 1].get()};
    EXPECT_EQ(top, (std::vector<ui::View*>{&playground(), screen->topRightView().get(),
                                           screen->topLeftView().get(), screen->progressionView().get()}));
    // The panels wait detached, and `isHelpVisible` goes only by whether the help panel is
    // attached.
    EXPECT_FALSE(screen->helpView()->superview());
    EXPECT_FALSE(screen->masteryView()->superview());
    EXPECT_FALSE(screen->completionBannerView()->superview());
    EXPECT_FALSE(screen->isHelpVisible());

    // Veil and highlights take the background's tint.
    EXPECT_EQ(playground().veilColor(), container->getPixelColor());
    const core::HSBA highlight = playground().highlightColor().hsba();
    EXPECT_NEAR(highlight.hue, playground().veilColor().hsba().hue, 0.01f);
    EXPECT_NEAR(highlight.saturation, 1, 0.01f);
    EXPECT_NEAR(highlight.brightness, 1, 0.01f);
    EXPECT_EQ(screen->preferredStatusBarStyle(), ui::StatusBarStyle::LightContent);
}

// Undo, Restart and Help each as wide as its title, Help as wide as the wider of "Help" and "Stop",
// with a gap between them and after the last, at the right edge.
TEST_F(PlaygroundScreen, TheTopRightBarFitsItsTitlesAtBothSizes) {
    // The gap between buttons, and the buttons' top edge and height, for one device size.
    struct Case {
        ui::Device device;
        float gap, y, height;
    };
    // A phone uses gaps of 16 with buttons 35 high at y 25; a tablet uses gaps of 24 with buttons
    // 75 high at y 13.
    for (const Case& c : {Case{kPhone, 16, 25, 35}, Case{kTablet, 24, 13, 75}}) {
        SCOPED_TRACE(c.device.isTablet() ? "tablet" : "phone");
        ASSERT_TRUE(open(AlgebraTopicLikeTerms, c.device));
        // Each width is rounded up to whole points, so the expected frames are compared exactly.
        const auto width = [](const ui::Button& button, std::string_view title) {
            return std::ceil(gfx::measureText(title, button.titleLabel().font()).width);
        };
        const ui::Button& undo = *screen->undoButton();
        const ui::Button& restart = *screen->restartButton();
        const ui::Button& help = *screen->helpButton();
        const float helpWidth = std::max(width(help, "Help"), width(help, "Stop"));
        // Three gaps: two between the buttons and one after Help. For example, with Undo 40,
        // Restart 55 and Help 38 wide on a phone, the bar is 48 + 40 + 55 + 38 = 181, and it
        // starts at screen width minus 181.
        const float bar = 3 * c.gap + width(undo, "Undo") + width(restart, "Restart") + helpWidth;
        const float screenWidth = c.device.screenSize().width;
        EXPECT_EQ(screen->topRightView()->frame(),
                  (core::Rect{screenWidth - bar, 0, bar, screen->topRightView()->frame().height()}));
        EXPECT_EQ(undo.frame(), (core::Rect{0, c.y, width(undo, "Undo"), c.height}));
        EXPECT_EQ(restart.frame(),
                  (core::Rect{undo.frame().maxX() + c.gap, c.y, width(restart, "Restart"), c.height}));
        EXPECT_EQ(help.frame(), (core::Rect{restart.frame().maxX() + c.gap, c.y, helpWidth, c.height}));
        // The trailing gap: the bar ends one gap past the Help button.
        EXPECT_EQ(help.frame().maxX() + c.gap, bar);
        EXPECT_EQ(undo.currentTitle(), "Undo");
        EXPECT_EQ(restart.currentTitle(), "Restart");
        // Help is closed, so the button reads "Help". Its width is already the wider of the two
        // titles, so switching to "Stop" moves nothing.
        EXPECT_EQ(help.currentTitle(), "Help");
    }
}

TEST_F(PlaygroundScreen, TheSpacingRectangleFollowsTheDeviceAndTheHelpPanel) {
    struct Case {
        ui::Device device;
        float viewWidth;
        bool helpOpen;
        core::Rect area;
    };
    // The help panel is as high as the bottom bar: 80 points on a phone, 140 on a tablet.
    const Case cases[] = {
        {kPhone, 480, false, {0, 40, 480, 240}},
        {kPhone, 480, true, {0, 40, 480, 240 - 80 / 2}},
        {kPhone, 400, false, {0, 40, 400, 240}},
        {kTablet, 1024, false, {0, 100, 1024, 568}},
        {kTablet, 1024, true, {0, 100, 1024, 568 - (140 - 100)}},
        {kTablet, 800, false, {0, 100, 1024, 568}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.device.isTablet() ? "tablet " : "phone ") << c.viewWidth
                                          << (c.helpOpen ? " with help" : ""));
        ASSERT_TRUE(open(AlgebraTopicLikeTerms, c.device));
        const core::Rect frame = screen->view()->frame();
        // Only the width changes; the origin and height stay as the screen laid them out.
        screen->view()->setFrame({frame.minX(), frame.minY(), c.viewWidth, frame.height()});
        if (c.helpOpen)
            screen->view()->addSubview(screen->helpView());
        EXPECT_EQ(screen->isHelpVisible(), c.helpOpen);
        EXPECT_EQ(screen->makeSpacingRect(), c.area);
        // Every layout pass hands it to the playground.
        host->advance(0.1);
        EXPECT_EQ(playground().spacingRect(), c.area);
    }
}

// What the player does with the buttons after some moves, and what the screen then shows.
struct Flow {
    // Used both as the test's name and by `PrintTo`, so it must hold only letters and digits.
    const char* name;
    std::function<void(PlaygroundScreenTest&)> play;
    std::string shown;
    // The expected size of the undo history once `play` has run.
    size_t undoEntries;
};

// Lets gtest print a flow by its name rather than dumping the bytes of a struct that holds a
// std::function.
void PrintTo(const Flow& flow, std::ostream* out) {
    *out << flow.name;
}

class UndoAndRestartFlows : public PlaygroundScreenTest, public ::testing::WithParamInterface<Flow> {};

TEST_P(UndoAndRestartFlows, ShowTheRightExpressionAndButtons) {
    ASSERT_TRUE(open(AlgebraTopicCommutation));
    // Every flow starts from 2 + 3 + 4 + 5. The check of the kept copy at the end shows that
    // `play` starts this as the problem.
    play(sum({num(2), num(3), num(4), num(5)}));
    GetParam().play(*this);
    EXPECT_EQ(text(), GetParam().shown);
    EXPECT_EQ(screen->historyManager()->exprStack().size(), GetParam().undoEntries);
    // Undo and Restart are both on exactly when the history holds at least one entry.
    EXPECT_EQ(screen->undoButton()->isEnabled(), GetParam().undoEntries > 0);
    EXPECT_EQ(screen->restartButton()->isEnabled(), GetParam().undoEntries > 0);
    EXPECT_TRUE(playground().isUserInteractionEnabled());
    // The problem to start again from is never the one being played.
    EXPECT_NE(screen->currentProblem(), expr());
    EXPECT_EQ(screen->currentProblem()->description(), "2 + 3 + 4 + 5");
}

void pressUndo(PlaygroundScreenTest& test) {
    test.tap(*test.screen->undoButton());
}
void pressRestart(PlaygroundScreenTest& test) {
    test.tap(*test.screen->restartButton());
}
// Operator 0 is the first "+". 2 + 3 + 4 + 5 becomes 5 + 4 + 5, then 9 + 5, recording two history
// entries.
void twoMoves(PlaygroundScreenTest& test) {
    test.tapOperator(0);
    test.tapOperator(0);
}
// A third tap gives 14 and solves the problem. Undo then pops one of the three entries and shows 9
// + 5 again.
void solve(PlaygroundScreenTest& test) {
    twoMoves(test);
    test.tapOperator(0);
}

// In "RestartedTwiceAndPlayed", operator 2 makes 2 + 3 + 9. Restart twice returns to 2 + 3 + 4 + 5
// with an empty history. Operator 1 then gives 2 + 7 + 5 with one entry, showing that a second
// Restart still starts from an untouched copy.
INSTANTIATE_TEST_SUITE_P(PlaygroundScreen, UndoAndRestartFlows,
                         ::testing::Values(Flow{"TwoMoves", twoMoves, "9 + 5", 2},
                                           Flow{"TwoMovesUndoneOnce",
                                                [](PlaygroundScreenTest& t) {
                                                    twoMoves(t);
                                                    pressUndo(t);
                                                },
                                                "5 + 4 + 5", 1},
                                           Flow{"TwoMovesUndoneTwice",
                                                [](PlaygroundScreenTest& t) {
                                                    twoMoves(t);
                                                    pressUndo(t);
                                                    pressUndo(t);
                                                },
                                                "2 + 3 + 4 + 5", 0},
                                           Flow{"TwoMovesRestarted",
                                                [](PlaygroundScreenTest& t) {
                                                    twoMoves(t);
                                                    pressRestart(t);
                                                },
                                                "2 + 3 + 4 + 5", 0},
                                           Flow{"SolvedAndUndone",
                                                [](PlaygroundScreenTest& t) {
                                                    solve(t);
                                                    pressUndo(t);
                                                },
                                                "9 + 5", 2},
                                           Flow{"SolvedAndRestarted",
                                                [](PlaygroundScreenTest& t) {
                                                    solve(t);
                                                    pressRestart(t);
                                                },
                                                "2 + 3 + 4 + 5", 0},
                                           Flow{"RestartedTwiceAndPlayed",
                                                [](PlaygroundScreenTest& t) {
                                                    t.tapOperator(2);
                                                    pressRestart(t);
                                                    pressRestart(t);
                                                    t.tapOperator(1);
                                                },
                                                "2 + 7 + 5", 1}),
                         [](const ::testing::TestParamInfo<Flow>& info) {
                             return std::string(info.param.name);
                         });

// The New Problem button calls `hitRandom`: the commutation store has problems, so the played
// expression is replaced, the history emptied and a new copy kept.
TEST_F(PlaygroundScreen, ANewProblemStartsAfreshAtTheStoredDifficulty) {
    ASSERT_TRUE(open(AlgebraTopicCommutation));
    tapOperator(0);
    ASSERT_TRUE(screen->undoButton()->isEnabled());
    const ExprPtr before = expr();
    tap(*screen->genProblemButton());
    // A pointer comparison: a new object is on the playground, not the old one changed.
    EXPECT_NE(expr(), before);
    EXPECT_TRUE(isSumOfNumbers(*expr())) << text();
    EXPECT_FALSE(screen->undoButton()->isEnabled());
    EXPECT_TRUE(screen->historyManager()->exprStack().empty());
    EXPECT_TRUE(screen->currentProblem()->isExactMatch(*expr()));
}

TEST_F(PlaygroundScreen, ChoosingTheOtherDifficultyReplacesTheProblem) {
    ASSERT_TRUE(open(AlgebraTopicCommutation, kPhone));
    tapOperator(0);
    const ExprPtr before = expr();
    // Tapping the master label stores the new difficulty and, through `difficultyChanged`,
    // replaces the problem.
    tap(*screen->progressionView()->masterLabel());
    EXPECT_EQ(store().difficultyForTopic(AlgebraTopicCommutation), AlgebraDifficultyMaster);
    ASSERT_NE(expr(), before);
    // Master problems multiply, or add negative numbers.
    const bool product = expr()->ownOps().front()->getSymbol() == "*";
    const bool negatives = std::ranges::any_of(expr()->children(), [](const ExprPtr& child) {
        const auto term = std::dynamic_pointer_cast<ExprSoloist>(child);
        return term && term->coef() < 0;
    });
    EXPECT_TRUE(product || negatives) << text();
    // The chosen difficulty's label is drawn fully opaque.
    EXPECT_EQ(screen->progressionView()->masterLabel()->alpha(), 1);
    EXPECT_TRUE(screen->progressionView()->inProgress());
    EXPECT_FALSE(screen->undoButton()->isEnabled());

    // Tapping the difficulty being played changes nothing.
    const ExprPtr master = expr();
    // Master is already being played, so this tap leaves the very same expression object in place.
    tap(*screen->progressionView()->masterCirclesView());
    EXPECT_EQ(expr(), master);
}

// While the help panel is attached, steps are still recorded in the history, but Undo and Restart
// stay off; once it is gone, the next step turns them on.
TEST_F(PlaygroundScreen, UndoAndRestartStayOffWhileHelpShows) {
    ASSERT_TRUE(open(AlgebraTopicCommutation));
    play(sum({num(2), num(3), num(4)}));
    screen->view()->addSubview(screen->helpView());
    tapOperator(0);
    EXPECT_EQ(screen->historyManager()->exprStack().size(), 1u);
    EXPECT_FALSE(screen->undoButton()->isEnabled());
    EXPECT_FALSE(screen->restartButton()->isEnabled());
    screen->helpView()->removeFromSuperview();
    tapOperator(0);
    EXPECT_EQ(screen->historyManager()->exprStack().size(), 2u);
    EXPECT_TRUE(screen->undoButton()->isEnabled());
}

// Refused by the order of operations, or for a sum 32 bits cannot hold.
TEST_F(PlaygroundScreen, ARefusedMovePlaysTheAlert) {
    ASSERT_TRUE(open(AlgebraTopicOrderOfOperations));
    for (const ExprPtr& problem :
         {ExprPtr(sum({num(1), prod({num(2), num(3)})})), ExprPtr(sum({num(2147483647), num(1)}))}) {
        play(problem);
        const std::string shown = text();
        // Only the sounds played after this point are counted, so sounds from opening the screen
        // or from the previous problem do not matter.
        const size_t before = host->playedSounds().size();
        tapOperator(0);
        ASSERT_EQ(host->playedSounds().size(), before + 1) << shown;
        EXPECT_EQ(host->playedSounds().back(), "alert");
        // A refused step leaves the expression as it was.
        EXPECT_EQ(text(), shown);
    }
}

TEST_F(PlaygroundScreen, TopicsGoesBackToTheCarousel) {
    ASSERT_TRUE(open(AlgebraTopicFactorization));
    // Topics calls `hitHome`, and the container's main screen becomes the home carousel.
    tap(*screen->homeButton());
    EXPECT_TRUE(std::dynamic_pointer_cast<HomeScreen>(container->mainVC()));
}

TEST_F(PlaygroundScreen, ALayoutPassRefitsTheProblemButLeavesASolvedOne) {
    ASSERT_TRUE(open(AlgebraTopicCommutation));
    // Where the main expression sits, read from its hit box.
    const auto placeOf = [this] { return playground().mainPlayground()->mainExprView()->getHitbox(); };
    // The expression moved away from the middle, as a pan would leave it, then a layout pass.
    const auto moveAwayAndLayOut = [&] {
        // Moves the expression away from the middle without animation. The first advance settles
        // it, and `setNeedsLayout` with the second advance runs a layout pass.
        playground().setPivotPoint({200, 200}, false);
        host->advance(1);
        const core::Rect moved = placeOf();
        screen->view()->setNeedsLayout();
        host->advance(1);
        return moved;
    };

    play(sum({num(2), num(3)}));
    const core::Rect fitted = placeOf();
    // The layout pass moved the expression back to exactly where the problem was first fitted.
    EXPECT_NE(moveAwayAndLayOut(), fitted);
    EXPECT_EQ(placeOf(), fitted);

    // A lone 5 meets the commutation goal, so the layout pass must leave the solved expression
    // where it was moved.
    play(num(5));
    ASSERT_TRUE(screen->isComplete());
    const core::Rect solved = moveAwayAndLayOut();
    EXPECT_EQ(placeOf(), solved);
}

// The factorization topic's goal: 12 alone is not done, while 2 * 2 * 3 is.
TEST_F(PlaygroundScreen, ProblemsOnlyCountAgainstTheGoalOfTheirTopic) {
    ASSERT_TRUE(open(AlgebraTopicFactorization));
    play(num(12));
    EXPECT_FALSE(screen->isComplete());
    play(prod({num(2), num(2), num(3)}));
    EXPECT_TRUE(screen->isComplete());
}

// While typing, the keyboard lies along the bottom, the bars are gone and the problem stands above it.
TEST_F(PlaygroundScreen, TheKeyboardRisesUnderTheProblemAndTheBarsComeBackAfterIt) {
    struct Case {
        ui::Device device;
        // The keyboard panel's height: 129 on a phone, 214 on a tablet.
        float panel;
    };
    for (const Case& c : {Case{kPhone, 129}, Case{kTablet, 214}}) {
        const std::string device = c.device.isTablet() ? "tablet" : "phone";
        SCOPED_TRACE(device);
        ASSERT_TRUE(open(AlgebraTopicEquations, c.device));
        const core::Size size = c.device.screenSize();
        // Records what the keyboard tells its delegate, so that the final "finish" can be checked.
        const auto input = std::make_shared<RecordingInputDelegate>();
        const std::shared_ptr<ExprInputViewController> keyboard =
            playground().beginInputWithInputDelegate(input);
        ASSERT_EQ(screen->inputVC(), keyboard);
        EXPECT_EQ(keyboard->parentViewController(), screen.get());
        EXPECT_EQ(keyboard->view()->superview(), screen->view().get());
        // It starts just below the bottom edge and rises in 0.375 s.
        EXPECT_EQ(keyboard->view()->frame(), (core::Rect{0, size.height - c.panel, size.width, c.panel}));
        EXPECT_EQ(keyboard->view()->presentationFrame().minY(), size.height);
        // Halfway through the 0.375 s rise, the presented top edge lies strictly between the
        // bottom edge and its end place.
        host->advance(0.375 / 2);
        EXPECT_GT(keyboard->view()->presentationFrame().minY(), size.height - c.panel);
        EXPECT_LT(keyboard->view()->presentationFrame().minY(), size.height);
        host->advance(1);
        EXPECT_EQ(keyboard->view()->presentationFrame().minY(), size.height - c.panel);
        EXPECT_FALSE(screen->topLeftView()->superview());
        EXPECT_FALSE(screen->topRightView()->superview());
        // The playground runs from the top of the screen to the top of the panel, and the
        // expression fits above the panel.
        EXPECT_EQ(playground().frame(), (core::Rect{0, 0, size.width, size.height - c.panel}));
        EXPECT_LE(playground().mainPlayground()->mainExprView()->getHitbox().maxY(), size.height - c.panel);
        shot("keyboard-" + device);

        // One keyboard at a time; the one turned away takes nothing with it when it ends.
        const std::shared_ptr<ExprInputViewController> second =
            playground().beginInputWithInputDelegate(input);
        EXPECT_EQ(screen->inputVC(), keyboard);
        EXPECT_EQ(screen->childViewControllers().size(), 1u);
        second->hitCancel();
        EXPECT_EQ(screen->inputVC(), keyboard);
        EXPECT_EQ(keyboard->view()->superview(), screen->view().get());
        EXPECT_FALSE(screen->topRightView()->superview());

        // Done: the panel goes at once, the bars come back on top, the playground fills the screen.
        KeyboardFingers(*host).tapBar(*keyboard, 2);
        EXPECT_EQ(input->messages.back(), "finish");
        EXPECT_FALSE(screen->inputVC());
        EXPECT_FALSE(keyboard->view()->superview());
        EXPECT_FALSE(keyboard->parentViewController());
        const std::vector<std::shared_ptr<ui::View>>& parts = screen->view()->subviews();
        ASSERT_GE(parts.size(), 2u);
        // The bars are added back last, top-left then top-right, so they lie above the playground
        // again.
        EXPECT_EQ(parts[parts.size() - 2], screen->topLeftView());
        EXPECT_EQ(parts.back(), screen->topRightView());
        EXPECT_EQ(playground().frame(), screen->view()->bounds());
    }
}

// A line from below right of the denominator up through the numerator crosses a term, its sum and
// the other side: the sums shake with the alert, nothing changes and nothing is kept to undo.
TEST_F(PlaygroundScreen, ALineThroughATermItsSumAndTheOtherSideIsRefused) {
    for (const ui::Device& device : {kPhone, kTablet}) {
        SCOPED_TRACE(device.isTablet() ? "tablet" : "phone");
        ASSERT_TRUE(open(AlgebraTopicElimination, device));
        // The soloists in order are 6, 46, 14 and 22, so 0 is the 6 and 3 is the 22.
        play(quot(sum({num(6), num(46)}), sum({num(14), num(22)})));
        const std::shared_ptr<ExprView> shown = playground().mainPlayground()->mainExprView();
        const auto windowBox = [&](size_t term) {
            const core::Rect box = shown->viewWithExpr(expr()->getSolos()[term].get())->getHitbox();
            // Converted to window coordinates, because the host's touches are given in window
            // points.
            return playground().convertRectToView(box, nullptr);
        };
        const core::Rect six = windowBox(0), twentyTwo = windowBox(3);
        // The line starts 5 points right of and 10 below the 22 and ends 5 left of and 10 above
        // the 6, so it crosses all of them.
        const core::Point start{twentyTwo.maxX() + 5, twentyTwo.maxY() + 10};
        const core::Point end{six.minX() - 5, six.minY() - 10};
        const size_t sounds = host->playedSounds().size();
        host->touchDown(start);
        // Sixty moves, one every 1/60 s, along a straight line: `t` goes from 1/60 to 1, so the
        // last move lands exactly on `end`.
        for (int i = 1; i <= 60; ++i) {
            const float t = float(i) / 60;
            host->advance(1.0 / 60);
            host->touchMove({start.x + (end.x - start.x) * t, start.y + (end.y - start.y) * t});
        }
        std::vector<std::string> crossed;
        // The hits come in the order the line crossed them: the 22, then its sum, then at least
        // one more on the other side.
        for (const auto& hit : playground().drawingView()->getHits(*shown))
            crossed.push_back(hit->getExpr()->description());
        ASSERT_GE(crossed.size(), 3u);
        EXPECT_EQ(crossed[0], "22");
        EXPECT_EQ(crossed[1], "14 + 22");
        host->touchUp(end);
        // Lets the refusal finish: the expression is unchanged, the alert plays once and nothing
        // is kept to undo.
        host->advance(1);
        EXPECT_EQ(text(), "(6 + 46) / (14 + 22)");
        ASSERT_EQ(host->playedSounds().size(), sounds + 1);
        EXPECT_EQ(host->playedSounds().back(), "alert");
        EXPECT_FALSE(screen->undoButton()->isEnabled());
    }
}

// The same operation on both sides: the sign, the typed operand and Done are one change to undo.
TEST_F(PlaygroundScreen, AWholeBothSidesMoveIsOneUndo) {
    ASSERT_TRUE(open(AlgebraTopicEquations, kPhone));
    play(eq(sum({var("x"), num(3)}), num(7)));
    // Tapping "=" opens the both-sides playground as a modal over the main one.
    tapOperator(0); // "="
    const auto* modal = dynamic_cast<PlaygroundEuclideanFountain*>(playground().modalPlayground().get());
    ASSERT_TRUE(modal);
    // Tapping the modal's plus brings up the keyboard for the operand. The advance lets the
    // keyboard finish rising before keys are typed.
    tap(playground().convertPointToView(modal->plusView()->getPointAtPosition(AnchorCenter), nullptr));
    ASSERT_TRUE(screen->inputVC());
    host->advance(1);
    KeyboardFingers fingers(*host);
    fingers.type(*screen->inputVC(), {"-", "3"});
    // Nothing is recorded while the both-sides playground is open.
    EXPECT_TRUE(screen->historyManager()->exprStack().empty());
    EXPECT_FALSE(screen->undoButton()->isEnabled());
    // Done applies "- 3" to both sides; the advance lets the modal close.
    fingers.tapBar(*screen->inputVC(), 2);
    host->advance(1);
    EXPECT_FALSE(playground().modalVisible());
    EXPECT_NE(text(), "x + 3 = 7");
    ASSERT_EQ(screen->historyManager()->exprStack().size(), 1u);
    // The single entry is the equation as it stood before the move, so one Undo brings it back
    // whole.
    EXPECT_EQ(screen->historyManager()->exprStack().front()->description(), "x + 3 = 7");

    tap(*screen->undoButton());
    EXPECT_EQ(text(), "x + 3 = 7");
    EXPECT_FALSE(screen->undoButton()->isEnabled());
}

// What a person sees: the problem, the bars' titles and the progress dots, on the tinted background.
TEST_F(PlaygroundScreen, DrawsTheProblemTheBarsAndTheDotsAtBothSizes) {
    for (const ui::Device& device : {kPhone, kTablet}) {
        const std::string name = device.isTablet() ? "playground-tablet" : "playground-phone";
        SCOPED_TRACE(name);
        // A fixed seed makes the generated problem, and so the picture, the same on every run.
        const core::ScopedRandomSource draws(core::makeSeededRandom(7));
        ASSERT_TRUE(open(AlgebraTopicExponents, device));
        const std::shared_ptr<const gfx::Image> picture = shot(name);
        // The picture has one pixel per screen point, so view frames index it directly.
        ASSERT_EQ(picture->pixelWidth(), int(device.screenSize().width));

        // Ink inside each part: pixels clearly lighter than the background around the part.
        const auto inkIn = [&](const ui::View& view) {
            // The part's frame in window points, rounded to whole pixels.
            const core::Rect frame = view.convertRectToView(view.bounds(), nullptr).integral();
            const auto brightness = [&](int x, int y) {
                // Coordinates are clamped, so the rows just outside a part at the picture's edge
                // read the edge pixels.
                const gfx::Pixel pixel =
                    picture->bitmap().pixel(std::clamp(x, 0, picture->pixelWidth() - 1),
                                            std::clamp(y, 0, picture->pixelHeight() - 1));
                return (pixel.red + pixel.green + pixel.blue) / 3;
            };
            // The background is the mean brightness of the row just above and the row just below
            // the part. A 50-wide part takes 100 samples. Using `max` keeps a zero-width part from
            // dividing by zero.
            int background = 0, samples = 0;
            for (int x = int(frame.minX()); x < int(frame.maxX()); ++x, samples += 2)
                background += brightness(x, int(frame.minY()) - 1) + brightness(x, int(frame.maxY()));
            background /= std::max(samples, 1);
            int count = 0;
            for (int y = int(frame.minY()); y < int(frame.maxY()); ++y) {
                for (int x = int(frame.minX()); x < int(frame.maxX()); ++x)
                    count += brightness(x, y) > background + 30 ? 1 : 0;
            }
            return count;
        };
        for (const std::shared_ptr<ui::Button>& button :
             {screen->undoButton(), screen->restartButton(), screen->helpButton(), screen->homeButton(),
              screen->genProblemButton()})
            EXPECT_GT(inkIn(*button), 20) << button->currentTitle();
        const std::shared_ptr<TopicProgressionView> progression = screen->progressionView();
        EXPECT_GT(inkIn(*progression->noviceLabel()), 20);
        EXPECT_GT(inkIn(*progression->masterLabel()), 20);
        // The current problem's dot is a ring.
        EXPECT_GT(inkIn(*progression->noviceCirclesView()), 20);
        for (const std::shared_ptr<ui::View>& label :
             playground().mainPlayground()->mainExprView()->getViewList()) {
            // A term's exponent of one is there but not shown.
            if (label->alpha() > 0 && !label->isHidden()) {
                EXPECT_GT(inkIn(*label), 10) << "a label at " << label->frame().minX();
            }
        }
        // The expression stands in the playground area.
        const core::Rect area = screen->makeSpacingRect();
        EXPECT_TRUE(area.contains(playground().mainPlayground()->mainExprView()->getHitbox())) << text();
    }
}

} // namespace
} // namespace zm
