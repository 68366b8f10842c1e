/*
 * Checks the playground screen's completion by driving a real screen through a test host: the
 * store's progress for a topic is preset, a small number problem is played and solved, and then
 * the store's counts, the screen's completion flags and the views and animations the celebration
 * builds are read back. The Completion fixture wraps the store, the screen's buttons and the
 * host's clock. A table of Outcome rows runs one parameterized test through the progression rules.
 * The other tests advance the clock by set amounts and compare presentation values with figures
 * traced from the completion code's constants. The clock has to be advanced because the
 * celebration is built in queued stages and every animation runs on that clock. Progress lives in
 * the shared store, so tests that loop reset it between rounds.
 */
#include "framework/still/PixStillBlur.h"
#include "model/testing/Trees.h"
#include "platform/core/Random.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/ImageContext.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Snapshot.h"
#include "playground/executors/AIExecutor.h"
#include "playground/views/ExprView.h"
#include "shell/completion/SunburstView.h"
#include "shell/screens/HomeScreen.h"
#include "shell/testing/PlaygroundScreenTesting.h"
#include "shell/topics/TopicIdentifiers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

namespace zm {
namespace {

using namespace zm::testing;

// The Simplify topic needs 4 solved problems at each difficulty; the tests set its stored progress and
// play sums and products of numbers, solved by tapping their first operator.
class Completion : public PlaygroundScreenTest {
public:
    // Stores solved counts for the Simplify topic, novice first and master second, then leaves the
    // given difficulty selected. Each loop's completions are recorded while the difficulty
    // selected just before it is current, so the three selections must come in this order. For
    // example, preset(3, 0) leaves the topic one novice problem short of its four, with novice
    // current.
    static void preset(uint32_t novice, uint32_t master,
                       std::string_view difficulty = AlgebraDifficultyNovice) {
        TopicStatsDataController& progress = store();
        progress.selectDifficulty(AlgebraDifficultyNovice, AlgebraTopicCommutation);
        for (uint32_t count = 0; count < novice; ++count)
            progress.problemCompletedForTopic(AlgebraTopicCommutation);
        progress.selectDifficulty(AlgebraDifficultyMaster, AlgebraTopicCommutation);
        for (uint32_t count = 0; count < master; ++count)
            progress.problemCompletedForTopic(AlgebraTopicCommutation);
        // This last selection decides which difficulty the opened screen plays and the next solve
        // counts at: master for preset(4, 3, AlgebraDifficultyMaster).
        progress.selectDifficulty(difficulty, AlgebraTopicCommutation);
    }
    // The number the store holds as solved for Simplify at one difficulty, which the outcome rows
    // compare before and after play.
    static uint32_t solved(std::string_view difficulty) {
        return store().totalCompletedForTopic(AlgebraTopicCommutation, difficulty);
    }
    // The difficulty the store has selected for the topic. A pending move to master changes it
    // only once it is applied.
    static std::string difficulty() { return store().difficultyForTopic(AlgebraTopicCommutation); }

    // The Simplify topic opened, playing 2 + 3 + 4.
    void openSimplify(const ui::Device& device = kTablet) {
        // The tablet is the default device, so the sizes the tablet-only tests check come from it.
        ASSERT_TRUE(open(AlgebraTopicCommutation, device));
        // 2 + 3 + 4 solves to "9". Later tests read the text against "9" to tell that a new
        // problem replaced the solved one.
        play(sum({num(2), num(3), num(4)}));
    }
    void pressUndo() { tap(*screen->undoButton()); }
    void pressRestart() { tap(*screen->restartButton()); }
    void pressHelp() { tap(*screen->helpButton()); }
    void pressNewProblem() { tap(*screen->genProblemButton()); }
    // Advances the host's clock, which runs the queued celebration stages and all animations.
    void wait(double seconds) { host->advance(seconds); }

    // The glow over the solved problem, or null.
    std::shared_ptr<ui::ImageView> glow() const {
        // showCompletion gives the completed view exactly two children, the sunbursts' holder
        // first and the glow's image view second. Any other shape means no celebration was built.
        const std::shared_ptr<ui::View>& shown = screen->completedProblemView();
        if (!shown || shown->subviews().size() != 2)
            return nullptr;
        return std::dynamic_pointer_cast<ui::ImageView>(shown->subviews()[1]);
    }
    // The banner and the panel count as shown only while they hang directly in the screen's view;
    // clearing the completion or hiding mastery takes them out.
    bool bannerShown() const { return screen->completionBannerView()->superview() == screen->view().get(); }
    bool masteryShown() const { return screen->masteryView()->superview() == screen->view().get(); }
};

// What a completed problem leaves behind, from the progress set before it and what the player did.
struct Outcome {
    // The row's test name, which PrintTo also prints.
    const char* name;
    // Solved counts stored before the screen opens.
    uint32_t novice, master;
    // The difficulty selected when the screen opens.
    std::string_view difficulty;
    // What the player does after 2 + 3 + 4 appears.
    std::function<void(Completion&)> play;
    // Solved counts the store must hold afterwards.
    uint32_t noviceAfter, masterAfter;
    // Expected screen state: a completion showing, a pending move to master, a topic just
    // mastered, and a progression view still waiting for its count.
    bool showing, switchToMaster, finishedMaster, inProgress;
};

// Lets gtest name a failing row by its name rather than by its bytes.
void PrintTo(const Outcome& outcome, std::ostream* out) {
    *out << outcome.name;
}

class CompletionOutcomes : public Completion, public ::testing::WithParamInterface<Outcome> {};

// A shown completion switches off the help button and touch input, and clearing it switches them
// back on, so both must follow the row's `showing` flag.
TEST_P(CompletionOutcomes, CountAndMoveTheTopicOnAsTheRulesSay) {
    const Outcome& c = GetParam();
    preset(c.novice, c.master, c.difficulty);
    openSimplify();
    c.play(*this);
    EXPECT_EQ(solved(AlgebraDifficultyNovice), c.noviceAfter);
    EXPECT_EQ(solved(AlgebraDifficultyMaster), c.masterAfter);
    EXPECT_EQ(screen->showingCompleted(), c.showing);
    EXPECT_EQ(screen->switchToMaster(), c.switchToMaster);
    EXPECT_EQ(screen->finishedMaster(), c.finishedMaster);
    EXPECT_EQ(screen->progressionView()->inProgress(), c.inProgress);
    // A shown completion: the banner, or the mastery panel for a mastered topic.
    EXPECT_EQ(bannerShown(), c.showing && !c.finishedMaster);
    EXPECT_EQ(masteryShown(), c.showing && c.finishedMaster);
    EXPECT_EQ(screen->helpButton()->isEnabled(), !c.showing);
    EXPECT_EQ(playground().isUserInteractionEnabled(), !c.showing);
}

// A single solve, counted when it is the first completion of the problem.
void solve(Completion& test) {
    test.solveByTapping();
}
// The second completion finds the progression no longer in progress, so updateProgression returns
// before counting again.
void solveUndoSolve(Completion& test) {
    test.solveByTapping();
    test.pressUndo();
    test.solveByTapping();
}
// Twenty seconds give help time to play the problem through. Its completion is not counted,
// because checkComplete updates progression only while help is hidden.
void letHelpSolve(Completion& test) {
    test.pressHelp();
    test.wait(20);
}

// Worked through the rule: "LastNoviceMovesToMaster" starts at 3 novice, and the solve makes 4,
// which leaves a pending move to master while novice stays selected.
// "LastNoviceWithMasterDoneMasters" adds the same fourth novice problem to 4 master problems
// already done, so the topic is finished instead, and the mastery panel replaces the banner.
INSTANTIATE_TEST_SUITE_P(
    Completion, CompletionOutcomes,
    ::testing::Values(Outcome{"Started", 0, 0, AlgebraDifficultyNovice, [](Completion&) {}, 0, 0, false,
                              false, false, true},
                      Outcome{"Solved", 0, 0, AlgebraDifficultyNovice, solve, 1, 0, true, false, false,
                              false},
                      Outcome{"LastNoviceMovesToMaster", 3, 0, AlgebraDifficultyNovice, solve, 4, 0, true,
                              true, false, false},
                      Outcome{"LastNoviceWithMasterDoneMasters", 3, 4, AlgebraDifficultyNovice, solve, 4, 4,
                              true, false, true, false},
                      Outcome{"LastMasterMasters", 4, 3, AlgebraDifficultyMaster, solve, 4, 4, true, false,
                              true, false},
                      Outcome{"LastMasterWithNoviceUndoneMovesNothing", 3, 3, AlgebraDifficultyMaster, solve,
                              3, 4, true, false, false, false},
                      Outcome{"PastTheLastNoviceMovesNothing", 5, 0, AlgebraDifficultyNovice, solve, 6, 0,
                              true, false, false, false},
                      Outcome{"SolvedUndone", 0, 0, AlgebraDifficultyNovice,
                              [](Completion& t) {
                                  // The problem is counted once, and the count stays after Undo,
                                  // even though nothing is shown any more.
                                  t.solveByTapping();
                                  t.pressUndo();
                              },
                              1, 0, false, false, false, false},
                      Outcome{"SolvedAgainAfterUndo", 0, 0, AlgebraDifficultyNovice, solveUndoSolve, 1, 0,
                              true, false, false, false},
                      Outcome{"SolvedAgainAfterRestart", 0, 0, AlgebraDifficultyNovice,
                              [](Completion& t) {
                                  t.solveByTapping();
                                  // Restart clears the completion the same way Undo does. The
                                  // replay is celebrated again but finds the progression already
                                  // counted.
                                  t.pressRestart();
                                  t.solveByTapping();
                              },
                              1, 0, true, false, false, false},
                      Outcome{"UndoneBeforeSolvedStillCounts", 0, 0, AlgebraDifficultyNovice,
                              [](Completion& t) {
                                  // A step undone before the problem is ever solved leaves the
                                  // progression in progress, so the later solve counts.
                                  t.tapOperator(0);
                                  t.pressUndo();
                                  t.solveByTapping();
                              },
                              1, 0, true, false, false, false},
                      Outcome{"SolvedByHelpDoesNotCount", 0, 0, AlgebraDifficultyNovice, letHelpSolve, 0, 0,
                              true, false, false, false},
                      Outcome{"HelpStoppedThenSolvedCounts", 0, 0, AlgebraDifficultyNovice,
                              [](Completion& t) {
                                  // Two presses open help and close it again, so the player's own
                                  // solve happens with help hidden and is counted.
                                  t.pressHelp();
                                  t.pressHelp();
                                  t.solveByTapping();
                              },
                              1, 0, true, false, false, false},
                      // The problem already counted: help stopped re-arms nothing, so it never counts twice.
                      Outcome{"CountedThenHelpStoppedThenSolvedAgain", 0, 0, AlgebraDifficultyNovice,
                              [](Completion& t) {
                                  t.solveByTapping();
                                  t.pressUndo();
                                  t.pressHelp();
                                  t.pressHelp();
                                  t.solveByTapping();
                              },
                              1, 0, true, false, false, false},
                      // The move to master earned by the counted completion survives solving it again.
                      Outcome{"MoveToMasterKeptThroughUndo", 3, 0, AlgebraDifficultyNovice, solveUndoSolve, 4,
                              0, true, true, false, false}),
    [](const ::testing::TestParamInfo<Outcome>& info) { return std::string(info.param.name); });

TEST_F(Completion, ASolvedProblemGlowsOverTwoSunburstsUnderTheBanner) {
    openSimplify();
    solveByTapping();
    ASSERT_TRUE(screen->showingCompleted());
    const std::shared_ptr<ui::View>& shown = screen->completedProblemView();
    ASSERT_TRUE(shown);
    // The completed view covers the whole screen, so the sunbursts behind the glow can fill it.
    EXPECT_EQ(shown->frame(), screen->view()->bounds());
    // Above the playground: the completion, then the bars, then the banner.
    const std::vector<std::shared_ptr<ui::View>>& parts = screen->view()->subviews();
    ASSERT_GE(parts.size(), 6u);
    std::vector<ui::View*> layers;
    // Copies the six topmost subviews as raw pointers so they can be compared in order.
    std::ranges::transform(std::vector(parts.end() - 6, parts.end()), std::back_inserter(layers),
                           [](const std::shared_ptr<ui::View>& part) { return part.get(); });
    // This order comes from showCompletion, which adds the completed view and then adds the
    // progression view and both top bars again, lifting them above it. showCompletionBanner then
    // adds the banner last.
    EXPECT_EQ(layers, (std::vector<ui::View*>{&playground(), shown.get(), screen->progressionView().get(),
                                              screen->topRightView().get(), screen->topLeftView().get(),
                                              screen->completionBannerView().get()}));

    // Two sunbursts as high as the screen, turning in 12 s clockwise and 24 s the other way, the second
    // fainter.
    const std::shared_ptr<SunburstView>& first = screen->firstSunburstView();
    const std::shared_ptr<SunburstView>& second = screen->secondSunburstView();
    ASSERT_TRUE(first && second);
    // Both under the glow.
    const std::shared_ptr<ui::View>& sunbursts = shown->subviews()[0];
    // The sunbursts' holder is the completed view's first child, so the glow, as the second child,
    // draws over them.
    EXPECT_EQ(sunbursts->subviews(), (std::vector<std::shared_ptr<ui::View>>{first, second}));
    // 768 by 768 on the default tablet, a square as high as its screen.
    EXPECT_EQ(first->bounds().size, (core::Size{768, 768}));
    EXPECT_EQ(first->speed(), 12);
    EXPECT_FALSE(first->reverseDirection());
    // The first sunburst keeps the start alpha SunburstView gives it; only the second one is set,
    // to the fainter 0.025.
    EXPECT_EQ(first->startAlpha(), 0.075f);
    EXPECT_EQ(second->speed(), 24);
    EXPECT_TRUE(second->reverseDirection());
    EXPECT_EQ(second->startAlpha(), 0.025f);

    // The glow lies over the expression: a white silhouette of it, transparent round it. It is the
    // playground's picture blurred and whitened, put down where it was drawn from, though only the part
    // round the expression is kept.
    ASSERT_TRUE(glow());
    const core::Rect playgroundFrame = playground().frame();
    const core::Rect area = glow()->frame();
    EXPECT_TRUE(playgroundFrame.contains(area));
    // Less than a quarter of the playground's area: only the part round the expression is kept.
    EXPECT_LT(area.width() * area.height(), playgroundFrame.width() * playgroundFrame.height() / 4);
    // Draws the cropped glow back at its offset inside the playground. The result must match the
    // whole playground's snapshot blurred with the same size 3 and brightness 1, pixel for pixel.
    // This is what the crop's margin of ceil(4 * 3) + 1 = 13 pixels round the painted part must
    // guarantee.
    gfx::ImageContext glowOverPlayground(playgroundFrame.size, ui::Device::current().scale, false);
    glowOverPlayground.canvas().drawImage(*glow()->image(),
                                          area.offsetBy(-playgroundFrame.minX(), -playgroundFrame.minY()));
    const std::shared_ptr<const gfx::Image> glowShown = std::move(glowOverPlayground).takeImage();
    const std::shared_ptr<const gfx::Image> blurredWhole = blurStillImage(*ui::snapshotImage(playground()), 3, 1);
    ASSERT_TRUE(blurredWhole);
    ASSERT_EQ(glowShown->pixelWidth(), blurredWhole->pixelWidth());
    int differing = 0;
    for (int y = 0; y < glowShown->pixelHeight(); ++y) {
        for (int x = 0; x < glowShown->pixelWidth(); ++x)
            differing += glowShown->bitmap().pixel(x, y) == blurredWhole->bitmap().pixel(x, y) ? 0 : 1;
    }
    EXPECT_EQ(differing, 0);
    const gfx::Image& picture = *glow()->image();
    // The expression's hitbox, moved from playground coordinates into the glow picture's own and
    // clipped to the picture, is where the silhouette must lie.
    const core::Rect term =
        playground()
            .mainPlayground()
            ->mainExprView()
            ->getHitbox()
            .integral()
            .offsetBy(playgroundFrame.minX() - area.minX(), playgroundFrame.minY() - area.minY())
            .intersected(core::Rect({}, area.size));
    int strongest = 0;
    for (int y = int(term.minY()); y < int(term.maxY()); ++y) {
        for (int x = int(term.minX()); x < int(term.maxX()); ++x) {
            const gfx::Pixel pixel = picture.bitmap().pixel(x, y);
            strongest = std::max(strongest, int(pixel.alpha));
            if (pixel.alpha > 0) {
                // A visible pixel must have red equal to its alpha, which the message calls white.
                ASSERT_EQ(pixel.red, pixel.alpha) << "white, at " << x << ", " << y;
            }
        }
    }
    // Some pixel must pass 100 of 255 alpha, so the silhouette is clearly visible and not a faint
    // haze.
    EXPECT_GT(strongest, 100);
    // Every border pixel of the glow must be transparent: the margin leaves the blur room to fade
    // out before the crop's edge.
    for (int x = 0; x < picture.pixelWidth(); ++x) {
        for (const int y : {0, picture.pixelHeight() - 1})
            ASSERT_EQ(picture.bitmap().pixel(x, y).alpha, 0) << "the edge at " << x << ", " << y;
    }
    for (int y = 0; y < picture.pixelHeight(); ++y) {
        for (const int x : {0, picture.pixelWidth() - 1})
            ASSERT_EQ(picture.bitmap().pixel(x, y).alpha, 0) << "the edge at " << x << ", " << y;
    }

    // "Next Problem" fades between full and a quarter, half a second each way, and stays tappable.
    const ui::Button& button = *screen->genProblemButton();
    EXPECT_EQ(button.currentTitle(), "Next Problem");
    float lowest = 1, highest = 0;
    // Forty frames of 0.025 s span one second, one fade down and one back, so both the quarter and
    // the full alpha are sampled.
    for (int frame = 0; frame < 40; ++frame) {
        host->advance(0.025);
        lowest = std::min(lowest, button.presentation().opacity);
        highest = std::max(highest, button.presentation().opacity);
    }
    EXPECT_NEAR(lowest, 0.25f, 0.02f);
    EXPECT_NEAR(highest, 1.0f, 0.02f);
    const float now = button.presentation().opacity;
    // One more second brings the opacity back to within 0.02 of where it was, so one pulse lasts
    // one second.
    host->advance(1.0);
    EXPECT_NEAR(button.presentation().opacity, now, 0.02f) << "a second is one pulse";
    const ExprPtr solvedExpr = expr();
    // A new problem sets the button back: "New Problem", full alpha and no pulse left on its
    // layer.
    pressNewProblem();
    EXPECT_NE(expr(), solvedExpr);
    EXPECT_EQ(button.currentTitle(), "New Problem");
    EXPECT_EQ(button.presentation().opacity, 1);
    EXPECT_FALSE(button.layer().hasAnimations());
}

// "Topics" while "Solved!" shows zooms out to the home carousel. Every frame of the zoom, drawn again
// only where it changed, holds exactly what drawing it whole gives, and every one is kept as a picture
// and read back.
TEST_F(Completion, ZoomingOutOfASolvedProblemDrawsEveryFrameWhole) {
    // This test runs on the phone.
    openSimplify(kPhone);
    solveByTapping();
    ASSERT_TRUE(screen->showingCompleted());
    // Half a second lets the celebration arrive before the zoom starts.
    wait(0.5);
    const float scale = host->application().device().scale;
    const std::filesystem::path folder =
        core::FileLocations::shared().temporary / "screenshots" / "zoom-out-of-solved";
    std::filesystem::create_directories(folder);
    // Each frame as the window is given it, at the frame's own time, beside the same moment drawn whole:
    // a piece of an earlier frame left in it would be tens of steps off. (Where the home screen fades in
    // as a group, drawn in part, its smoothing may round a channel a few steps apart.)
    int frames = 0;
    const core::MainLoop::FrameHandlerId looking =
        host->loop().addFrameHandler(core::FramePhase::Render, [&](core::TimePoint) {
            host->application().renderIfNeeded();
            const gfx::Bitmap& drawn = host->application().frame();
            char name[32];
            // The pre-increment numbers the files from frame-01 and also counts the frames
            // checked.
            std::snprintf(name, sizeof name, "frame-%02d.png", ++frames);
            const gfx::Image shown(drawn.copy(0, 0, drawn.width(), drawn.height()), scale);
            gfx::testing_png::writeCheckedPng(folder / name, shown);
            const std::shared_ptr<const gfx::Image> whole = ui::Renderer::snapshot(host->window().layer(), scale);
            ASSERT_EQ(shown.pixelWidth(), whole->pixelWidth());
            int differing = 0;
            for (int y = 0; y < drawn.height(); ++y) {
                for (int x = 0; x < drawn.width(); ++x) {
                    const gfx::Pixel a = drawn.pixel(x, y), b = whole->bitmap().pixel(x, y);
                    // A pixel counts as different when any one of its four channels is more than 8
                    // steps off.
                    differing += std::abs(a.red - b.red) > 8 || std::abs(a.green - b.green) > 8 ||
                                         std::abs(a.blue - b.blue) > 8 || std::abs(a.alpha - b.alpha) > 8
                                     ? 1
                                     : 0;
                }
            }
            EXPECT_EQ(differing, 0) << name << " differs from the same moment drawn whole";
        });
    const core::Point topics = middleOf(*screen->homeButton());
    // A touch down and a touch up one sixtieth of a second apart make a tap on the home button.
    host->touchDown(topics);
    host->advance(1.0 / 60);
    host->touchUp(topics);
    // The zoom takes half a second; a few frames more see it end.
    host->advance(0.6);
    host->loop().removeFrameHandler(looking);
    // At one frame per sixtieth of a second, 0.6 s would give about 36 frames; at least 30 must
    // have been drawn and checked.
    EXPECT_GE(frames, 30);
    EXPECT_TRUE(std::dynamic_pointer_cast<HomeScreen>(container->mainVC())) << "home at the end of the zoom";
}

TEST_F(Completion, UndoAndRestartTakeTheCompletionAway) {
    // Both take-aways run in turn on one fixture. Progress is reset at the end of each round so
    // the once-only count starts from zero again.
    for (const bool undo : {true, false}) {
        SCOPED_TRACE(undo ? "undo" : "restart");
        openSimplify();
        solveByTapping();
        ASSERT_TRUE(screen->completedProblemView());
        const std::shared_ptr<ui::View> shown = screen->completedProblemView();
        undo ? pressUndo() : pressRestart();
        EXPECT_FALSE(screen->showingCompleted());
        EXPECT_FALSE(screen->completedProblemView());
        // The removed completed view must have left the screen, not just the screen's pointer.
        EXPECT_FALSE(shown->superview());
        EXPECT_FALSE(bannerShown());
        EXPECT_TRUE(screen->helpButton()->isEnabled());
        EXPECT_TRUE(playground().isUserInteractionEnabled());
        EXPECT_FALSE(screen->genProblemButton()->layer().hasAnimations());
        EXPECT_EQ(screen->genProblemButton()->alpha(), 1);
        // Solved again: celebrated again, counted once.
        solveByTapping();
        EXPECT_TRUE(screen->completedProblemView());
        EXPECT_TRUE(bannerShown());
        // Only one problem is counted, though it was solved twice in this round.
        EXPECT_EQ(solved(AlgebraDifficultyNovice), 1u);
        store().resetProgress();
    }
}

// The celebration is built in stages; a stage that arrives after its completion was taken away is dropped.
TEST_F(Completion, ACelebrationTakenAwayBeforeItArrivesNeverShows) {
    // Solved and celebrated, then told again by hand that the moves have settled, so that the take-away
    // comes before the stages queued by the second telling run.
    const auto solvedAndToldAgain = [this] {
        openSimplify();
        // 2 + 3 has a single operator, so one tap solves it.
        play(sum({num(2), num(3)}));
        tapOperator(0);
        ASSERT_TRUE(screen->showingCompleted());
        // Clearing the completion and checking again queues fresh stages. The screen is marked
        // completed at once, but the completed view arrives only when the queued stages run.
        screen->clearCompletion();
        screen->checkComplete();
        ASSERT_TRUE(screen->showingCompleted());
        ASSERT_FALSE(screen->completedProblemView());
    };
    const std::function<void(PlaygroundViewController&)> takeAways[] = {
        [](PlaygroundViewController& s) { s.hitUndo(); },
        [](PlaygroundViewController& s) { s.hitRestart(); },
        [](PlaygroundViewController& s) { s.hitRandom(); },
    };
    for (const auto& takeAway : takeAways) {
        solvedAndToldAgain();
        // The take-away runs before the queued stages. Those stages compare the screen's
        // completion generation with the one they captured, and two seconds later none of the
        // celebration may be present.
        takeAway(*screen);
        host->advance(2);
        // No longer complete: each take-away changed the expression on screen.
        EXPECT_FALSE(screen->isComplete());
        EXPECT_FALSE(screen->completedProblemView());
        EXPECT_FALSE(bannerShown());
        EXPECT_FALSE(masteryShown());
        EXPECT_FALSE(screen->genProblemButton()->layer().hasAnimations());
    }

    // A screen gone before its celebration arrives is shown nothing.
    solvedAndToldAgain();
    const std::weak_ptr<PlaygroundViewController> gone = screen;
    container->goHome();
    // Drops the fixture's own reference. The queued stages hold only weak pointers, so they cannot
    // keep the screen alive, and they return when the lock fails.
    screen.reset();
    host->advance(2);
    EXPECT_TRUE(gone.expired());
}

TEST_F(Completion, ASolvedProblemStillBeingDraggedWaitsForTheDrop) {
    openSimplify();
    // 2 + x has nothing left to do, so it is complete as soon as it is played.
    play(sum({num(2), var("x")}));
    ASSERT_TRUE(screen->isComplete());
    // Played on after its first completion.
    screen->clearCompletion();
    playground().enableTouchInput();
    const std::shared_ptr<ExprView> term =
        playground().mainPlayground()->mainExprView()->viewWithExpr(expr()->children()[1].get());
    ASSERT_TRUE(term);
    const core::Point start =
        playground().convertPointToView(term->getPointAtPosition(AnchorCenter), nullptr);
    // The held point lies 10 to the right and 40 below the start, reached in three moves 0.05 s
    // apart.
    const core::Point held{start.x + 10, start.y + 40};
    host->touchDown(start);
    for (const core::Point point : {start, core::Point{start.x + 5, start.y + 20}, held}) {
        host->advance(0.05);
        host->touchMove(point);
    }
    // While an agent is active, checkComplete returns before marking anything, so the completion
    // must wait.
    ASSERT_TRUE(playground().activeAgent());
    screen->checkComplete();
    EXPECT_FALSE(screen->showingCompleted());
    host->touchUp(held);
    // After the drop, two seconds let the term's animations end, and the completion test then runs
    // again and shows the celebration.
    host->advance(2);
    EXPECT_TRUE(screen->showingCompleted());
    EXPECT_TRUE(screen->completedProblemView());
}

// After "Next Problem" the solved problem shrinks and rises out of sight while the new one comes up from
// one screen height below.
TEST_F(Completion, TheNextProblemSlidesInAsTheSolvedOneLeaves) {
    openSimplify();
    solveByTapping();
    const std::shared_ptr<ui::View> solvedView = screen->completedProblemView();
    ASSERT_TRUE(solvedView);
    const size_t glowParts = solvedView->subviews().size();
    ASSERT_EQ(glowParts, 2u);
    // The screen's height, the unit for every offset the slide is checked against.
    const float h = screen->view()->bounds().height();

    const core::Point button = middleOf(*screen->genProblemButton());
    host->touchDown(button);
    host->advance(0.05);
    host->touchUp(button);
    EXPECT_FALSE(screen->showingCompleted());
    // The new problem differs from the solved one's result, 9.
    ASSERT_NE(text(), "9");
    // Where each stands on the screen: its vertical offset in screen heights, and its size.
    const auto place = [h](const ui::View& view) {
        const core::AffineTransform t = view.presentation().transform;
        // ty divided by h gives the offset in screen heights. With no rotation, a is the scale.
        return std::pair{t.ty / h, t.a};
    };
    const auto expectPlace = [&](const ui::View& view, float offset, float scale, const char* what) {
        const auto [ty, size] = place(view);
        EXPECT_NEAR(ty, offset, 0.01f) << what;
        EXPECT_NEAR(size, scale, 0.01f) << what;
    };
    // The model transform already holds its final identity, while the presentation still starts
    // one height below, at offset 1.
    EXPECT_EQ(playground().transform(), core::AffineTransform::identity());
    expectPlace(playground(), 1, 1, "new problem at the start");
    const double start = host->now();
    host->advance(0.4);
    ASSERT_NEAR(host->now() - start, 0.4, 1e-6);
    // After the first keyframe, the solved view is translated by -0.2 h and scaled by 0.3. The new
    // one, starting from +h and translated by -0.8 h, sits at +0.2 h.
    expectPlace(*solvedView, -0.2f, 0.3f, "solved at 0.4 s");
    expectPlace(playground(), 0.2f, 0.3f, "new at 0.4 s");
    host->advance(0.2);
    // The second keyframe's rise of 0.2 h is applied inside the 0.3 scale, so it moves only 0.06
    // h: -0.2 - 0.06 = -0.26 and 0.2 - 0.06 = 0.14.
    expectPlace(*solvedView, -0.26f, 0.3f, "solved at 0.6 s");
    expectPlace(playground(), 0.14f, 0.3f, "new at 0.6 s");
    host->advance(0.3);
    // At 0.9 s the last keyframe is still running, so the solved view is still in the screen.
    EXPECT_TRUE(solvedView->superview()) << "still leaving";
    host->advance(0.1);
    expectPlace(playground(), 0, 1, "new at 1 s");
    // The solved view's model transform is the last keyframe's: one full height up, with no scale.
    EXPECT_EQ(solvedView->transform(), core::AffineTransform::makeTranslation(0, -h));
    // Past one second, the completion handler has run. It takes the solved view out, strips its
    // children, and clears the screen's pointer, because that pointer still held this view.
    host->advance(0.1);
    // Gone, and emptied.
    EXPECT_FALSE(solvedView->superview());
    EXPECT_TRUE(solvedView->subviews().empty());
    EXPECT_FALSE(screen->completedProblemView());
    EXPECT_TRUE(playground().isUserInteractionEnabled());
}

TEST_F(Completion, TheLastNoviceProblemMovesTheTopicToMasterAndOpensItsHelp) {
    // Three novice problems are stored, so this solve is the fourth, the last novice one.
    preset(3, 0);
    openSimplify();
    solveByTapping();
    ASSERT_TRUE(screen->switchToMaster());
    // The move to master is only pending; the difficulty changes with the next problem.
    EXPECT_EQ(difficulty(), AlgebraDifficultyNovice);
    EXPECT_EQ(screen->genProblemButton()->currentTitle(), "Next Problem");
    pressNewProblem();
    // The next problem is a master one; the widget shows master.
    EXPECT_EQ(difficulty(), AlgebraDifficultyMaster);
    // The progression view is updated as the difficulty is applied, so it shows the master label
    // and waits for a count again.
    EXPECT_EQ(screen->progressionView()->masterLabel()->alpha(), 1);
    EXPECT_TRUE(screen->progressionView()->inProgress());
    // At the end of the slide the master help opens by itself.
    host->advance(0.5);
    // finishSwitchToMaster clears the flag and queues the help, which opens with the master
    // difficulty's text.
    EXPECT_FALSE(screen->switchToMaster());
    EXPECT_TRUE(screen->isHelpVisible());
    EXPECT_EQ(screen->topicHelpTextLabel()->text(),
              "Rearrange them any way you'd like, then tap to simplify.");
    // The help's executor is running its play, not just showing the text.
    EXPECT_TRUE(playground().executor() && playground().executor()->operational());
}

// The move to master is kept until a new problem takes it, or the player leaves.
TEST_F(Completion, AMoveToMasterIsKeptUntilItIsApplied) {
    preset(3, 0);
    openSimplify();
    solveByTapping();
    // Undo clears the completion but does not touch the pending move, so the move survives.
    pressUndo();
    EXPECT_TRUE(screen->switchToMaster());
    pressNewProblem();
    EXPECT_EQ(difficulty(), AlgebraDifficultyMaster);
    host->advance(0.5);
    EXPECT_FALSE(screen->switchToMaster());
    EXPECT_TRUE(screen->isHelpVisible());

    // Second round: the move is applied when the player leaves instead of asking for a new
    // problem.
    store().resetProgress();
    preset(3, 0);
    openSimplify();
    solveByTapping();
    tap(*screen->homeButton());
    EXPECT_EQ(difficulty(), AlgebraDifficultyMaster);
}

TEST_F(Completion, ATopicWithBothDifficultiesDoneKeepsNewProblem) {
    // Seven novice and four master problems are stored, so both difficulties are done. The button
    // keeps "New Problem" because there is no next problem to go to, yet the pulse is started
    // regardless.
    preset(7, 4);
    openSimplify();
    solveByTapping();
    EXPECT_TRUE(bannerShown());
    EXPECT_EQ(screen->genProblemButton()->currentTitle(), "New Problem");
    EXPECT_TRUE(screen->genProblemButton()->layer().hasAnimations()) << "it still pulses";
}

TEST_F(Completion, StoredSpeedsTurnTheSunbursts) {
    // A stored value of 4 seconds per turn overrides the clockwise default of 12.
    testDefaults().setFloat(4, "clockwiseSpeed");
    openSimplify();
    solveByTapping();
    ASSERT_TRUE(screen->firstSunburstView());
    EXPECT_EQ(screen->firstSunburstView()->speed(), 4);
    // Nothing is stored for the other direction, so it keeps its default of 24.
    EXPECT_EQ(screen->secondSunburstView()->speed(), 24);
    // A quarter turn a second.
    const float before = std::atan2(screen->firstSunburstView()->presentation().transform.b,
                                    screen->firstSunburstView()->presentation().transform.a);
    host->advance(0.25);
    const float after = std::atan2(screen->firstSunburstView()->presentation().transform.b,
                                   screen->firstSunburstView()->presentation().transform.a);
    // Four seconds a turn is a quarter turn a second, so 0.25 s turns pi/8. The remainder by pi/2
    // maps the difference into [-pi/4, pi/4], where pi/8 lies, and so removes atan2's jump across
    // plus or minus pi.
    EXPECT_NEAR(std::remainder(after - before, std::numbers::pi_v<float> / 2), std::numbers::pi_v<float> / 8,
                0.02f);
}

// The mastery panel over the blurred background: the solved problem, "Practice More", the way to the
// next topic and the titles.
TEST_F(Completion, TheMasteryPanelOffersPracticeAndTheNextTopic) {
    // All four novice problems and three of four master ones are stored, with master selected, so
    // this solve masters the topic.
    preset(4, 3, AlgebraDifficultyMaster);
    openSimplify();
    // A product is played in place of the fixture's sum, to show that either kind of problem
    // reaches mastery.
    play(prod({num(2), num(3), num(5)}));
    solveByTapping();
    ASSERT_TRUE(masteryShown());
    const ui::View& panel = *screen->masteryView();
    EXPECT_EQ(panel.frame(), screen->view()->bounds());
    // The panel is added to the screen last, over everything.
    EXPECT_EQ(screen->view()->subviews().back().get(), &panel);
    const std::vector<std::shared_ptr<ui::View>>& parts = panel.subviews();
    // Seven parts, in showMastery's order: the container's blurred background, the completed view,
    // the playground and "Practice More", then the next-topic button and the two labels.
    ASSERT_EQ(parts.size(), 7u);
    EXPECT_TRUE(std::dynamic_pointer_cast<ui::ImageView>(parts[0]));
    EXPECT_EQ(parts[0]->frame(), screen->view()->bounds());
    EXPECT_EQ(parts[1], screen->completedProblemView());
    EXPECT_EQ(parts[2].get(), &playground());
    EXPECT_EQ(parts[3], screen->practiceMoreButton());
    EXPECT_EQ(parts[4], screen->nextTopicButton());
    EXPECT_EQ(parts[5], screen->masteryTopicLabel());
    EXPECT_EQ(parts[6], screen->masteryLabel());
    // The title names the topic that the store puts after Simplify.
    EXPECT_EQ(screen->nextTopicButton()->currentTitle(), "Go to Like Terms");
    EXPECT_EQ(screen->masteryTopicLabel()->text(), "Simplify Mastered");
    EXPECT_FALSE(bannerShown());
    EXPECT_EQ(panel.alpha(), 1);
}

TEST_F(Completion, TheMasteryPanelFadesIn) {
    preset(4, 3, AlgebraDifficultyMaster);
    openSimplify();
    play(prod({num(2), num(5)}));
    const core::Point times = operatorAt(0);
    host->touchDown(times);
    host->advance(0.05);
    // The touch down and touch up on the times sign make one tap, solving 2 * 5.
    host->touchUp(times);
    // The step settles, then the panel comes at alpha 0 and fades in over half a second.
    float firstSeen = -1;
    double seenAt = 0;
    // Up to 120 frames, two seconds, stopping at the first frame in which the panel hangs in the
    // screen.
    for (int frame = 0; frame < 120 && firstSeen < 0; ++frame) {
        host->advance(1.0 / 60);
        if (masteryShown()) {
            firstSeen = screen->masteryView()->presentation().opacity;
            seenAt = host->now();
        }
    }
    ASSERT_GE(firstSeen, 0);
    EXPECT_LT(firstSeen, 0.1f);
    // Steps to 0.25 s after the panel was first seen, halfway through its 0.5 s fade. The opacity
    // should be near 0.5, with 0.15 of slack for the curve.
    host->advance(0.25 - (host->now() - seenAt));
    EXPECT_NEAR(screen->masteryView()->presentation().opacity, 0.5f, 0.15f);
    // 0.55 s after the panel appeared, the fade is over.
    host->advance(0.3);
    EXPECT_EQ(screen->masteryView()->presentation().opacity, 1);
}

// "Practice More" brings the solved problem back to the screen and slides in a new one at the stored
// difficulty: master when the mastery came at master, novice when it came with the last novice problem.
TEST_F(Completion, PracticeMoreGoesOnAtTheStoredDifficulty) {
    struct Case {
        uint32_t novice, master;
        std::string_view difficulty;
    };
    // Mastery reached at master, and mastery reached with the last novice problem while master was
    // already done. Either way the difficulty stays as stored.
    for (const Case& c : {Case{4, 3, AlgebraDifficultyMaster}, Case{3, 4, AlgebraDifficultyNovice}}) {
        SCOPED_TRACE(c.difficulty);
        store().resetProgress();
        preset(c.novice, c.master, c.difficulty);
        openSimplify();
        solveByTapping();
        ASSERT_TRUE(masteryShown());
        const std::shared_ptr<ui::View> solvedView = screen->completedProblemView();
        // "Practice More" takes the views back out of the panel and asks for a new problem.
        tap(*screen->practiceMoreButton());
        host->advance(0.5);
        EXPECT_FALSE(screen->masteryView()->superview());
        EXPECT_EQ(playground().superview(), screen->view().get());
        // A new problem, not the solved "9".
        EXPECT_NE(text(), "9");
        EXPECT_EQ(difficulty(), c.difficulty);
        EXPECT_FALSE(solvedView->superview()) << "left upwards";
        EXPECT_EQ(playground().transform(), core::AffineTransform::identity());
        EXPECT_TRUE(screen->progressionView()->inProgress());
        EXPECT_TRUE(playground().isUserInteractionEnabled());
        EXPECT_FALSE(screen->showingCompleted());
        // The bars are back on top.
        EXPECT_EQ(screen->view()->subviews().back(), screen->progressionView());
        // The next one counts as usual.
        solveByTapping();
        // The stored 4 plus this solve makes 5. It is counted because the progression waits for a
        // count again.
        EXPECT_EQ(solved(c.difficulty), 5u);
    }
}

TEST_F(Completion, TheNextTopicButtonGoesHomeAndOpensTheNextTopic) {
    preset(4, 3, AlgebraDifficultyMaster);
    openSimplify();
    solveByTapping();
    ASSERT_TRUE(masteryShown());
    tap(*screen->nextTopicButton());
    // Four seconds give the carousel time to go home, move on and open the next topic.
    host->advance(4);
    const auto next = std::dynamic_pointer_cast<PlaygroundViewController>(container->mainVC());
    ASSERT_TRUE(next) << "the carousel moved on and opened the next topic";
    ASSERT_TRUE(next->topic());
    EXPECT_EQ(next->topic()->topicID(), AlgebraTopicLikeTerms);
}

TEST_F(Completion, ATopicWithoutANextTopicKeepsTheButtonsTitle) {
    TopicStatsDataController& progress = store();
    // Exponents is preset with eight master problems and then three novice ones. Novice is left
    // selected, so the next novice solve is the one that masters the topic.
    progress.selectDifficulty(AlgebraDifficultyMaster, AlgebraTopicExponents);
    for (int count = 0; count < 8; ++count)
        progress.problemCompletedForTopic(AlgebraTopicExponents);
    progress.selectDifficulty(AlgebraDifficultyNovice, AlgebraTopicExponents);
    for (int count = 0; count < 3; ++count)
        progress.problemCompletedForTopic(AlgebraTopicExponents);
    ASSERT_TRUE(open(AlgebraTopicExponents));
    // Keeps the button's title from before mastery, to restore it for the unlisted topic below.
    const std::string title = screen->nextTopicButton()->currentTitle();
    play(sum({num(2), num(3)}));
    // The single tap solves 2 + 3 and is counted as that last novice problem.
    tapOperator(0);
    ASSERT_TRUE(masteryShown());
    // The last game topic leads to the player's own problems.
    EXPECT_EQ(screen->nextTopicButton()->currentTitle(), "Go to Create Your Own");
    EXPECT_EQ(screen->masteryTopicLabel()->text(), "Exponents Mastered");

    // A topic the catalogue does not list has none after it.
    screen->hideMastery();
    screen->nextTopicButton()->setTitle(title);
    // An id the catalogue does not list: topicAfterTopic finds nothing, so showMastery leaves the
    // title as it was set, while the topic's name reads "Unknown".
    screen->setTopic(Topic("AlgebraTopicElsewhere"));
    screen->showMastery();
    EXPECT_EQ(screen->nextTopicButton()->currentTitle(), title);
    EXPECT_EQ(screen->masteryTopicLabel()->text(), "Unknown Mastered");
}

TEST_F(Completion, ShowsTheBannerWithGlowAndSunburstsAtBothSizes) {
    // Each device is run from reset progress, so each solve is a plain first completion that shows
    // the banner.
    for (const ui::Device& device : {kPhone, kTablet}) {
        const std::string name = device.isTablet() ? "completion-tablet" : "completion-phone";
        SCOPED_TRACE(name);
        store().resetProgress();
        ASSERT_TRUE(open(AlgebraTopicCommutation, device));
        play(sum({num(12), num(7), num(30)}));
        solveByTapping();
        // After 0.6 s the glow and the sunbursts are on screen, ready to be captured.
        host->advance(0.6);
        const std::shared_ptr<const gfx::Image> picture = shot(name);
        ASSERT_TRUE(glow());
        // The glow and the rays brighten the screen: the same moment without them is darker round the
        // expression and between the bars.
        screen->completedProblemView()->setHidden(true);
        // The same moment is captured without the completed view, so the difference between the
        // two pictures is the glow's and the rays' alone.
        const std::shared_ptr<const gfx::Image> without = host->screenshot();
        screen->completedProblemView()->setHidden(false);
        const core::Rect term = playground().mainPlayground()->mainExprView()->getHitbox();
        const auto brightness = [](const gfx::Image& image, core::Point point) {
            const gfx::Pixel pixel =
                image.bitmap().pixel(int(point.x * image.scale()), int(point.y * image.scale()));
            // The sum of the three channels, 0 to 765.
            return pixel.red + pixel.green + pixel.blue;
        };
        // Round the expression the glow brightens many pixels clearly.
        int glowing = 0;
        for (float y = term.minY(); y < term.maxY(); ++y) {
            for (float x = term.minX(); x < term.maxX(); ++x)
                glowing += brightness(*picture, {x, y}) > brightness(*without, {x, y}) + 60 ? 1 : 0;
        }
        // More than 200 points inside the expression's hitbox must be brighter by more than 60
        // than in the picture without the completion.
        EXPECT_GT(glowing, 200);
        const core::Rect area = screen->makeSpacingRect();
        double lighter = 0, darker = 0;
        // The spacing area is sampled every 4 points, adding up how much each sample grew lighter
        // or darker.
        for (float y = area.minY(); y < area.maxY(); y += 4) {
            for (float x = area.minX(); x < area.maxX(); x += 4) {
                const int change = brightness(*picture, {x, y}) - brightness(*without, {x, y});
                (change >= 0 ? lighter : darker) += std::abs(change);
            }
        }
        // The total brightening must exceed ten times the total darkening plus 1000, so the rays
        // clearly lighten the space between the bars.
        EXPECT_GT(lighter, 10 * darker + 1000);
        EXPECT_TRUE(bannerShown());
        EXPECT_EQ(screen->genProblemButton()->currentTitle(), "Next Problem");
    }
}

TEST_F(Completion, ShowsTheMasteryPanelAtBothSizes) {
    for (const ui::Device& device : {kPhone, kTablet}) {
        const std::string name = device.isTablet() ? "mastery-tablet" : "mastery-phone";
        SCOPED_TRACE(name);
        store().resetProgress();
        preset(4, 3, AlgebraDifficultyMaster);
        ASSERT_TRUE(open(AlgebraTopicCommutation, device));
        play(prod({num(3), num(5), num(2)}));
        solveByTapping();
        // One second covers the panel's half-second fade before the shot is taken.
        host->advance(1);
        shot(name);
        ASSERT_TRUE(masteryShown());
        // The panel's parts lie inside the screen and apart from one another.
        const auto frameOf = [](const ui::View& view) {
            // Converts with a null target view, the same as the expression's hitbox below, so all
            // five rectangles are compared in one space.
            return view.convertRectToView(view.bounds(), nullptr);
        };
        const core::Rect screenFrame = frameOf(*screen->view());
        const std::vector<core::Rect> parts = {
            frameOf(*screen->masteryTopicLabel()), frameOf(*screen->masteryLabel()),
            frameOf(*screen->practiceMoreButton()), frameOf(*screen->nextTopicButton()),
            playground().convertRectToView(playground().mainPlayground()->mainExprView()->getHitbox(),
                                           nullptr)};
        // Each part must lie inside the screen, and each pair is checked once (i < j) for overlap.
        for (size_t i = 0; i < parts.size(); ++i) {
            EXPECT_TRUE(screenFrame.contains(parts[i])) << i;
            for (size_t j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(parts[i].intersects(parts[j]))
                    << i << " and " << j << ": " << parts[i].minY() << "-" << parts[i].maxY() << ", "
                    << parts[j].minY() << "-" << parts[j].maxY();
        }
    }
}

} // namespace
} // namespace zm
