/*
 * Tests the AI player's finger by scripting its moves and recording every touch the playground
 * receives, with times taken from the stage's headless clock. ScriptedExecutor logs when each move
 * is chosen and each move it plays, then plays the next queued gesture or a plain 0.1 s pause.
 * RecordingPlayground is installed as the modal playground and logs each touch with its point and
 * time. Most tests queue one gesture, start the player, advance the clock, and compare durations,
 * touch counts or the finger view's state with values traced from the finger's speed and pauses.
 */
#include "model/steps/StepAdd.h"
#include "model/steps/StepDistribute.h"
#include "platform/core/Random.h"
#include "playground/DrawingView.h"
#include "playground/Playground.h"
#include "playground/executors/AIExecutor.h"
#include "playground/executors/QVStraightPath.h"
#include "playground/executors/TouchCircleView.h"
#include "playground/executors/testing/ExecutorStage.h"

#include <cmath>
#include <deque>
#include <functional>

#include <gtest/gtest.h>

namespace zm {
namespace {

using namespace zm::testing;

// A player whose moves the test gives. Every choice of a move is noted with its time, and every move
// the player makes with its kind; the test's next gesture, if any, is then built (without one, a short
// pause ends the move, until `maxMoves`; after that it plays nothing and, unless `endsIdle`, waits).
class ScriptedExecutor : public AIExecutor {
public:
    using AIExecutor::addPathToQueue;
    using AIExecutor::AIExecutor;
    using AIExecutor::animateStep;
    using AIExecutor::beginGesture;
    using AIExecutor::dragAlongPath;
    using AIExecutor::endGesture;
    using AIExecutor::finalCall;
    using AIExecutor::moveStraightToPoint;
    using AIExecutor::tapPoint;

    // kind names the hook that played the move ("progress", "mix" or "fail"); time is the clock
    // reading once the base hook has returned.
    struct Move {
        std::string kind;
        double time;
    };

    // It must be set before the player starts, because findNextStep and play call it without
    // checking; makeExecutor sets it to the stage host's clock.
    std::function<double()> now;
    // Each played move takes the front gesture, so the first move plays the first gesture queued;
    // once the queue is empty, the fallback pause from play is used.
    std::deque<std::function<void(ScriptedExecutor&)>> gestures;
    std::vector<double> choices;
    std::vector<Move> played;
    // The count includes the move being played: with 1, the first move plays nothing; with 2, the
    // first move pauses and the second plays nothing.
    size_t maxMoves = 1;
    // Whether it stops when stuck: when a move plays nothing, or it goes round in circles.
    bool endsIdle = false;

protected:
    // Replaces the base rule, so a test chooses whether a stuck player stops (true) or keeps
    // waiting (false, the default).
    bool stopsWhenStuck() const override { return endsIdle; }
    // Notes the time before the base chooses, so choices[1] - choices[0] spans the whole of the
    // first move, including its gesture and pauses.
    void findNextStep() override {
        choices.push_back(now());
        AIExecutor::findNextStep();
    }
    // The base hook runs first, so the move is noted and its gesture played only after the base
    // has handled it; mixStep and failStep keep the same order.
    void progressStep() override {
        AIExecutor::progressStep();
        play("progress");
    }
    void mixStep() override {
        AIExecutor::mixStep();
        play("mix");
    }
    void failStep() override {
        AIExecutor::failStep();
        play("fail");
    }
    // The expression never counts as done, so only maxMoves, endsIdle or a cancel ends a run.
    bool isExprDone() const override { return false; }

private:
    // The fallback gesture sends no touch and only pauses 0.1 s, so a move takes time while the
    // expression stays as it was.
    void play(const std::string& kind) {
        played.push_back({kind, now()});
        if (!gestures.empty()) {
            // The gesture is moved out and popped before it runs, so the queue no longer holds it
            // while it plays.
            auto gesture = std::move(gestures.front());
            gestures.pop_front();
            gesture(*this);
        } else if (played.size() < maxMoves) {
            beginGesture();
            delay(0.1);
            finalCall();
            endGesture();
        }
    }
};

// A playground that only notes the touches it gets, and when.
class RecordingPlayground : public Playground {
public:
    // now timestamps every touch, so tests can compare touch times with the player's choices on
    // one clock.
    RecordingPlayground(PlaygroundView& view, std::function<double()> now)
        : Playground(view)
        , m_now(std::move(now)) {}

    void touchBegan(core::Point point) override { note("down", point); }
    // Every move and lift is reported back as handled and also noted.
    bool touchMoved(core::Point point) override {
        note("move", point);
        return true;
    }
    bool touchEnded(core::Point point) override {
        note("up", point);
        return true;
    }

    struct Touch {
        std::string kind;
        core::Point point;
        double time;
    };
    // Touches are kept in the order they arrive, so index 0 is the first press and back() is the
    // last lift.
    std::vector<Touch> touches;

    int count(const std::string& kind) const {
        return int(std::ranges::count_if(touches, [&](const Touch& touch) { return touch.kind == kind; }));
    }
    // The pointer points into touches and is only valid until another touch is appended.
    const Touch* first(const std::string& kind) const {
        auto found = std::ranges::find_if(touches, [&](const Touch& touch) { return touch.kind == kind; });
        return found == touches.end() ? nullptr : &*found;
    }

private:
    void note(const std::string& kind, core::Point point) { touches.push_back({kind, point, m_now()}); }

    std::function<double()> m_now;
};

class AIExecutorTest : public ::testing::Test {
protected:
    // The stage must be started first, because the recorder is built on its playground view; as
    // the modal playground, the recorder then gets the player's touches.
    AIExecutorTest() {
        stage.start("1+2");
        recorder =
            std::make_shared<RecordingPlayground>(*stage.playgroundView, [this] { return stage.host.now(); });
        stage.playgroundView->setModalPlayground(recorder);
    }

    // With a resting view, the finger starts on that view and returns to it; without one, it
    // starts at the container's corner.
    std::shared_ptr<ScriptedExecutor> makeExecutor(bool withRestingView = false) {
        auto executor = stage.makeExecutor<ScriptedExecutor>(withRestingView);
        executor->now = [this] { return stage.host.now(); };
        return executor;
    }

    // The time between the first two choices of a move, the first one playing `gesture`.
    double gestureLength(const std::function<void(ScriptedExecutor&)>& gesture) {
        // maxMoves 2 lets a second choice happen after the scripted gesture, and 10 s of clock is
        // enough for every gesture measured here; fewer than two choices fails the expectation and
        // gives 0.
        auto executor = makeExecutor();
        executor->maxMoves = 2;
        executor->gestures.push_back(gesture);
        executor->startFindingSteps();
        stage.host.advance(10);
        EXPECT_GE(executor->choices.size(), 2u);
        return executor->choices.size() >= 2 ? executor->choices[1] - executor->choices[0] : 0;
    }

    ExecutorStage stage;
    std::shared_ptr<RecordingPlayground> recorder;
};

// A point of the playground view that lies `distance` from the container's origin, where a finger
// without a resting view starts.
core::Point atDistance(float distance) {
    // Subtracting the origin turns the container point (distance, 0) into playground coordinates;
    // for example, distance 142 becomes (142 - origin.x, -origin.y).
    return {distance - ExecutorStage::kPlaygroundOrigin.x, -ExecutorStage::kPlaygroundOrigin.y};
}

// The gesture only moves, so its length is the travel time alone: 284 / 142 = 2.0 s and 71 / 142 =
// 0.5 s, while 10 and 35.5 points would take under a quarter second and are held to 0.25 s.
TEST_F(AIExecutorTest, TheFingerMovesAt142PointsASecondAndNeverFasterThanAQuarterSecond) {
    const struct {
        float distance;
        double seconds;
    } moves[] = {{0, 0.25}, {10, 0.25}, {35.5f, 0.25}, {71, 0.5}, {142, 1.0}, {284, 2.0}};
    for (const auto& move : moves) {
        SCOPED_TRACE(move.distance);
        const double length = gestureLength([&](ScriptedExecutor& executor) {
            executor.beginGesture();
            executor.moveStraightToPoint(atDistance(move.distance));
            executor.finalCall();
            executor.endGesture();
        });
        EXPECT_NEAR(length, move.seconds, 1e-6);
    }
}

// Traced for 142 points: the move takes 1.0 s, the press comes 0.5 s after arrival (1.5), the lift
// 0.5 s later (2.0), and the next choice 0.5 s after that (2.5).
TEST_F(AIExecutorTest, ATapPressesAfterItsMoveLiftsHalfASecondLaterAndWaitsHalfASecondMore) {
    const core::Point point = atDistance(142);
    const double start = stage.host.now();
    const double length = gestureLength([&](ScriptedExecutor& executor) { executor.tapPoint(point); });
    EXPECT_NEAR(length, 1.0 + 1.5, 1e-6);
    ASSERT_EQ(recorder->touches.size(), 2u);
    EXPECT_EQ(recorder->touches[0].kind, "down");
    EXPECT_NEAR(recorder->touches[0].time - start, 1.5, 1e-6);
    EXPECT_EQ(recorder->touches[0].point, point) << "touches are in the playground view's coordinates";
    EXPECT_EQ(recorder->touches[1].kind, "up");
    EXPECT_NEAR(recorder->touches[1].time - start, 2.0, 1e-6);
}

TEST_F(AIExecutorTest, TheFingerGlidesInVisibleAndStandsWhereTheTouchIsInTheContainer) {
    auto executor = makeExecutor();
    // 28 points from the corner: a quarter-second move.
    const core::Point point{20, -20};
    executor->gestures.push_back([&](ScriptedExecutor& player) { player.tapPoint(point); });
    executor->startFindingSteps();
    const TouchCircleView& finger = *executor->indicatorView();
    EXPECT_EQ(finger.superview(), stage.container.get());
    EXPECT_EQ(finger.alpha(), 0) << "invisible before its first move";
    EXPECT_EQ(finger.center(), (core::Point{0, 0})) << "without a resting view: the container's corner";
    // currentPoint already holds the target while the view is still at the corner: the gesture is
    // planned at once and animated as the clock runs.
    EXPECT_EQ(executor->currentPoint(), (core::Point{20, 20})) << "where the gesture takes it";
    // At 0.3 s the finger has arrived but not pressed; at 0.8 s it is pressed (press at 0.75 s);
    // at 1.3 s it has lifted (lift at 1.25 s).
    stage.host.advance(0.3);
    EXPECT_EQ(finger.alpha(), 1);
    EXPECT_EQ(finger.center(), (core::Point{20, 20}));
    EXPECT_FALSE(finger.touchedDown());
    stage.host.advance(0.5);
    EXPECT_TRUE(finger.touchedDown()) << "pressed";
    stage.host.advance(0.5);
    EXPECT_FALSE(finger.touchedDown()) << "lifted";
}

TEST_F(AIExecutorTest, ADragPressesMovesAPointAtATimeAtTheFingersSpeedAndLifts) {
    // A horizontal path 142 points long, so the drag along it lasts 1.0 s at the finger's speed.
    const QVStraightPath path({100, 100}, {100 + 142, 100});
    const double start = stage.host.now();
    const double length = gestureLength([&](ScriptedExecutor& executor) { executor.dragAlongPath(path, 0); });
    // The move to the start, the pause after the press, the path, the pause after the lift.
    const double travel = std::hypot(100.0, 140.0) / 142;
    // hypot(100, 140) ≈ 172 points gives a travel time of about 1.21 s; the 0.02 s tolerance
    // allows for the path being played a point at a time.
    EXPECT_NEAR(length, travel + 0.5 + 1.0 + 0.5, 0.02);
    const int moves = recorder->count("move");
    // One move per point of the 142-point path, plus possibly one for the end point.
    EXPECT_GE(moves, 142);
    EXPECT_LE(moves, 143);
    ASSERT_TRUE(recorder->first("down") && recorder->first("move") && recorder->first("up"));
    EXPECT_EQ(recorder->first("down")->point, path.startPoint());
    EXPECT_NEAR(recorder->first("down")->time - start, travel, 1e-6);
    // The first move repeats the press point, so the drag starts exactly where it pressed.
    EXPECT_EQ(recorder->first("move")->point, path.startPoint());
    // The second-to-last touch is the last move, within a point of the end; the lift after it
    // lands exactly on the end.
    EXPECT_NEAR(recorder->touches[recorder->touches.size() - 2].point.x, path.endPoint().x, 1.01f);
    EXPECT_EQ(recorder->touches.back().kind, "up");
    EXPECT_EQ(recorder->touches.back().point, path.endPoint());
}

TEST_F(AIExecutorTest, APathShorterThanAPointPlaysBothItsEnds) {
    // The path is half a point long, less than one step; the finite length and the two moves
    // (start, then end) show that it is still played through to both ends.
    const QVStraightPath path({100, 100}, {100.5f, 100});
    const double length = gestureLength([&](ScriptedExecutor& executor) { executor.dragAlongPath(path, 0); });
    EXPECT_TRUE(std::isfinite(length));
    ASSERT_EQ(recorder->count("move"), 2);
    // Index 0 is the press, so indexes 1 and 2 are the two moves.
    EXPECT_EQ(recorder->touches[1].point, path.startPoint());
    EXPECT_EQ(recorder->touches[2].point, path.endPoint());
}

TEST_F(AIExecutorTest, TheRestOfATouchGoesNowhereOnceThePressedPlaygroundIsNoLongerOnTop) {
    // Over a fraction, a move the main playground got would start a drawn line.
    stage.start("2x/2");
    const QVStraightPath path({100, 100}, {100 + 142, 100});
    const struct {
        const char* name;
        bool anotherModal;
    } cases[] = {{"the modal playground closes", false}, {"another modal playground opens", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto pressed =
            std::make_shared<RecordingPlayground>(*stage.playgroundView, [this] { return stage.host.now(); });
        auto other =
            std::make_shared<RecordingPlayground>(*stage.playgroundView, [this] { return stage.host.now(); });
        stage.playgroundView->setModalPlayground(pressed);
        auto executor = makeExecutor();
        executor->gestures.push_back([&](ScriptedExecutor& player) { player.dragAlongPath(path, 0); });
        executor->startFindingSteps();
        // The move to the start takes 1.2 s and the press rests 0.5 s: halfway along the path.
        stage.host.advance(2.2);
        const int movesBefore = pressed->count("move");
        ASSERT_GT(movesBefore, 20);
        ASSERT_LT(movesBefore, 120);
        // Each case takes the pressed playground off the top, either by closing the modal or by
        // opening another one over it.
        stage.playgroundView->setModalPlayground(c.anotherModal ? other : nullptr);
        stage.host.advance(3);

        // After the switch the pressed playground gets no further move and no lift, and the other
        // playground gets no touch at all.
        EXPECT_EQ(pressed->count("move"), movesBefore);
        EXPECT_EQ(pressed->count("up"), 0);
        EXPECT_TRUE(other->touches.empty());
        EXPECT_FALSE(stage.playgroundView->drawingView()->isDisplayed());
        EXPECT_EQ(stage.text(), "2x / 2");
        // The second choice shows that the gesture's timing still ran to its end, even though its
        // touches went nowhere.
        EXPECT_EQ(executor->choices.size(), 2u) << "the gesture played to its end";
    }
}

TEST_F(AIExecutorTest, ATapThatOpensTheDistributionPlaygroundWaitsOneAndAHalfSecondsLonger) {
    // 3 * (x + 2), tapped at its "*".
    stage.playgroundView->setModalPlayground(nullptr);
    stage.start("3*(x+2)");
    // In 3*(x+2) there is one times operator, the "*" that the distribution starts from.
    const OperatorPtr times = MoveFinder(stage.expr()).timesOps().front();
    auto step = StepDistribute::stepDistributeFromTimes(std::static_pointer_cast<OpTimes>(times));
    ASSERT_TRUE(step);
    // The "*" is tapped at its centre; the finger comes from the container's corner.
    const core::Point sign =
        stage.main().mainExprView()->viewWithOp(times.get())->getPointAtPosition(AnchorCenter);
    // sign is in playground coordinates; adding the origin gives its offset from the container's
    // corner, where this finger starts.
    const float travel =
        std::hypot(sign.x + ExecutorStage::kPlaygroundOrigin.x, sign.y + ExecutorStage::kPlaygroundOrigin.y);
    const double length = gestureLength([&](ScriptedExecutor& executor) { executor.animateStep(step); });
    // A plain tap takes travel + 1.5 s (press, lift, pause); opening the distribution playground
    // adds 1.5 s more, and travel keeps the 0.25 s floor.
    EXPECT_NEAR(length, std::max(0.25, travel / 142.0) + 1.5 + 1.5, 1e-4);
    EXPECT_TRUE(stage.playgroundView->modalVisible()) << "the tap opened the distribution playground";
}

TEST_F(AIExecutorTest, CancellingDropsWhatHasNotStartedAndTheFingerFliesHome) {
    auto executor = makeExecutor(true);
    // The target is far enough away that the finger is still travelling at 1.0 s, so the press has
    // not been played when the cancel comes.
    executor->gestures.push_back([](ScriptedExecutor& player) { player.tapPoint({300, 300}); });
    executor->startFindingSteps();
    const TouchCircleView& finger = *executor->indicatorView();
    const core::Point home = stage.restingView->center();
    EXPECT_EQ(finger.center(), home) << "the finger starts on the resting view";
    stage.host.advance(1.0);
    // Dimmed before the cancel, so that alpha 1 afterwards shows that the flight home restores the
    // resting view.
    stage.restingView->setAlpha(0.5f);
    executor->cancelAnimations();
    EXPECT_FALSE(executor->operational());
    EXPECT_EQ(finger.superview(), stage.container.get()) << "still flying home";
    // The flight home takes between 0.9 s and 1.1 s: the finger is still in the container at 0.9 s
    // and gone at 1.1 s, left at home and invisible.
    stage.host.advance(0.9);
    EXPECT_EQ(finger.superview(), stage.container.get());
    stage.host.advance(0.2);
    EXPECT_EQ(finger.superview(), nullptr);
    EXPECT_EQ(finger.center(), home);
    EXPECT_EQ(finger.alpha(), 0);
    EXPECT_EQ(stage.restingView->alpha(), 1);
    stage.host.advance(5);
    EXPECT_EQ(recorder->count("down") + recorder->count("up"), 0) << "the press never came";
    // One played move, the tap that was cut short: cancelling stops any further choice as well as
    // the queued touches.
    EXPECT_EQ(executor->played.size(), 1u) << "no move chosen after the cancel";
}

TEST_F(AIExecutorTest, WithoutARestingViewTheFingerVanishesAtOnce) {
    auto executor = makeExecutor(false);
    executor->gestures.push_back([](ScriptedExecutor& player) { player.tapPoint({300, 300}); });
    executor->startFindingSteps();
    stage.host.advance(1.0);
    executor->cancelAnimations();
    // Without a resting view there is nowhere to fly back to, so the finger is removed at once.
    EXPECT_EQ(executor->indicatorView()->superview(), nullptr);
}

TEST_F(AIExecutorTest, StartingTwiceDoesNothingAndAStoppedPlayerStartsAgainWithItsFinger) {
    auto executor = makeExecutor(true);
    // The second start is ignored: with maxMoves 1 the first move plays nothing and the player
    // waits, so only one move is noted.
    executor->startFindingSteps();
    executor->startFindingSteps();
    EXPECT_EQ(executor->played.size(), 1u);
    const std::shared_ptr<TouchCircleView> finger = executor->indicatorView();

    // Started again while flying home: the finger stays in the container and plays on.
    executor->cancelAnimations();
    // 0.3 s into a flight home of about a second, so the restart happens while the finger is still
    // in the container.
    stage.host.advance(0.3);
    executor->maxMoves = 3;
    executor->startFindingSteps();
    // The restart plays a move at once (the second), and with maxMoves 3 the third follows after
    // its 0.1 s pause.
    EXPECT_EQ(executor->played.size(), 2u);
    stage.host.advance(3);
    EXPECT_EQ(executor->played.size(), 3u);
    EXPECT_EQ(executor->indicatorView(), finger);
    EXPECT_EQ(finger->superview(), stage.container.get());

    // Started again once it has left: it is put back on its resting place.
    executor->cancelAnimations();
    stage.host.advance(2);
    ASSERT_EQ(finger->superview(), nullptr);
    // The finger is moved away while detached, so the check below shows that a restart puts it
    // back on the resting view.
    finger->setCenter({500, 500});
    executor->startFindingSteps();
    EXPECT_EQ(finger->superview(), stage.container.get());
    EXPECT_EQ(finger->center(), stage.restingView->center());
}

TEST_F(AIExecutorTest, APlayerReplacedWhileItsFingerFliesHomeTakesTheFingerAway) {
    auto executor = makeExecutor(true);
    executor->startFindingSteps();
    const std::shared_ptr<TouchCircleView> finger = executor->indicatorView();
    executor->cancelAnimations();
    stage.host.advance(0.3);
    // Help pressed again: a new player takes the view.
    makeExecutor(true);
    executor.reset();
    // The finger leaves the container at once, without finishing its flight home, and does not
    // come back.
    EXPECT_EQ(finger->superview(), nullptr);
    stage.host.advance(2);
    EXPECT_EQ(finger->superview(), nullptr);
}

TEST_F(AIExecutorTest, TheFirstMoveAndEveryMoveAfterAMixOrAFailAreProgressMoves) {
    // The draws pick, by their lowest two bits: 1 mix, 0 fail, 2 and 3 progress.
    core::ScopedRandomSource draws(core::makeScriptedRandom({1, 2, 0, 3, 5}));
    auto executor = makeExecutor();
    // Eight moves, each but the last pausing 0.1 s, fit well inside the 5 s advanced.
    executor->maxMoves = 8;
    executor->startFindingSteps();
    stage.host.advance(5);
    std::vector<std::string> kinds;
    for (const auto& move : executor->played)
        kinds.push_back(move.kind);
    EXPECT_EQ(kinds, (std::vector<std::string>{"progress", "mix", "progress", "progress", "fail", "progress",
                                               "progress", "mix"}));
}

TEST_F(AIExecutorTest, APlayerWhoseChoicePlaysNothingStopsAndTheFingerGoesHome) {
    auto executor = makeExecutor(true);
    executor->endsIdle = true;
    // Move 1 pauses 0.1 s, so the player is still running after the start; move 2 plays nothing,
    // so it stops.
    executor->maxMoves = 2;
    executor->startFindingSteps();
    EXPECT_TRUE(executor->operational()) << "the first move paused";
    stage.host.advance(1);
    EXPECT_EQ(executor->played.size(), 2u);
    EXPECT_FALSE(executor->operational()) << "the second played nothing";
    stage.host.advance(1.1);
    // The finger is home within 1.1 s of stopping, which matches the flight time seen when
    // cancelling.
    EXPECT_EQ(executor->indicatorView()->superview(), nullptr);

    // Waiting instead, as the tutorial's players do.
    auto waiting = makeExecutor(true);
    waiting->startFindingSteps();
    stage.host.advance(5);
    EXPECT_TRUE(waiting->operational());
    EXPECT_EQ(waiting->played.size(), 1u);
}

TEST_F(AIExecutorTest, APlayerGoingRoundInCirclesStopsAtItsNinthMoveFromOneExpression) {
    // Every move leaves "1 + 2" as it was, as a refused one would.
    auto executor = makeExecutor(true);
    executor->endsIdle = true;
    executor->maxMoves = 100;
    executor->startFindingSteps();
    stage.host.advance(5);
    EXPECT_FALSE(executor->operational());
    EXPECT_EQ(executor->played.size(), size_t(AIExecutor::kMovesFromOneExpression));
    // One more choice than played moves: the last choice is made, and the player stops before
    // playing it.
    EXPECT_EQ(executor->choices.size(), size_t(AIExecutor::kMovesFromOneExpression) + 1);

    // Started again, it counts afresh.
    executor->startFindingSteps();
    stage.host.advance(5);
    // The count starts again on restart, so a second run of moves from "1 + 2" doubles the played
    // moves.
    EXPECT_EQ(executor->played.size(), 2 * size_t(AIExecutor::kMovesFromOneExpression));
}

TEST_F(AIExecutorTest, APlayerThatGoesAwayLeavesItsGestureUnplayed) {
    auto executor = makeExecutor();
    executor->gestures.push_back([](ScriptedExecutor& player) { player.tapPoint({300, 300}); });
    executor->startFindingSteps();
    // The view lets go of the player and the test drops its reference before any clock time
    // passes, so the queued tap never gets to play.
    stage.playgroundView->setExecutor(nullptr);
    executor.reset();
    stage.host.advance(5);
    // Not even the press arrives, because it comes only after the travel.
    EXPECT_TRUE(recorder->touches.empty());
}

TEST(TouchCircleView, IsSizedForTheDeviceAndDarkUntilItPresses) {
    {
        // The phone stage is scoped so that it is gone before the tablet stage is made; the size
        // each finger gets follows the stage alive when it is created.
        ExecutorStage phone(ui::Idiom::Phone);
        EXPECT_EQ(TouchCircleView::create()->frame().size, (core::Size{30, 30}));
    }

    ExecutorStage tablet;
    auto finger = TouchCircleView::create();
    EXPECT_EQ(finger->frame().size, (core::Size{50, 50}));
    finger->setCenter({100, 100});
    tablet.container->addSubview(finger);
    // Sums the three channels at the finger's centre, so each threshold is three times a
    // per-channel level.
    const auto brightness = [&] {
        const auto picture = tablet.host.screenshot();
        const gfx::Pixel pixel = picture->bitmap().pixel(100, 100);
        return pixel.red + pixel.green + pixel.blue;
    };
    const int hovering = brightness();
    finger->setTouchedDown(true);
    const int pressing = brightness();
    EXPECT_LT(hovering, 3 * 40) << "a faint dark disc over the black window";
    EXPECT_GT(pressing, 3 * 150) << "a white disc";
    finger->setTouchedDown(false);
    const auto picture = tablet.host.screenshot();
    int ring = 0;
    // Scans x from 120 to 126 along row 100, over radius 24 and half a point on each side, and
    // keeps the brightest red found.
    for (int x = 100 + 20; x <= 100 + 26; ++x)
        ring = std::max(ring, int(picture->bitmap().pixel(x, 100).red));
    EXPECT_GT(ring, 80) << "the white ring, half a point each side of radius 24";
}

} // namespace
} // namespace zm
