/*
 * Drives pan, pinch and tap recognisers on a multi-touch view inside a window, feeding touches
 * either through a finger script or straight to the window with explicit timestamps. Each test
 * checks the states a recogniser reports to its action, the touch calls the view logs, and values
 * read inside actions, such as translation, scale and velocity at the lift. The fixture gives
 * every test a fresh window, view and state list.
 */
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TouchScript.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ui {
namespace {

using testing::TouchLog;

class Gestures : public ::testing::Test {
protected:
    void SetUp() override {
        // Lets the view take several fingers at once, which the pinch and the two-finger pan tests
        // rely on.
        view->setMultipleTouchEnabled(true);
        window->addSubview(view);
    }

    // Records each state the recogniser reports.
    GestureRecognizer::Action recordStates() {
        // The recogniser is read at the moment of each action, so the list holds the state
        // sequence, for example Began, Changed, Ended.
        return [this](GestureRecognizer& recognizer) { states.push_back(recognizer.state()); };
    }

    std::shared_ptr<Window> window = Window::create({0, 0, 480, 320});
    std::shared_ptr<TouchLog> view = TouchLog::make({0, 0, 400, 300});
    // Touch locations are in window coordinates; the view sits at the window's origin, so they are
    // also view coordinates.
    testing::TouchScript fingers{*window};
    std::vector<GestureState> states;
};

TEST_F(Gestures, APanCancelsTheViewsTouchesOnceItBegins) {
    auto pan = PanGestureRecognizer::create(recordStates());
    view->addGestureRecognizer(pan);
    std::vector<core::Point> translations;
    pan->addTarget([&](GestureRecognizer&) { translations.push_back(pan->translationInView(view.get())); });

    fingers.down({100, 100});
    fingers.move({105, 100}); // within the hysteresis: the view still has the finger
    fingers.move({130, 100}); // the pan begins
    fingers.move({150, 110});
    fingers.up({150, 110});

    // The view hears the first two touches; once the pan begins it gets "cancelled" and nothing of
    // the later moves or the lift.
    EXPECT_EQ(view->calls, (std::vector<std::string>{"began", "moved", "cancelled"}));
    EXPECT_EQ(states,
              (std::vector<GestureState>{GestureState::Began, GestureState::Changed, GestureState::Ended}));
    ASSERT_EQ(translations.size(), 3u);
    // Translation counts from where the pan began, not where the finger went down: from (130, 100)
    // to (150, 110) is (20, 10).
    EXPECT_EQ(translations[0], (core::Point{0, 0}));
    EXPECT_EQ(translations[1], (core::Point{20, 10}));
    EXPECT_EQ(pan->state(), GestureState::Possible); // ready for the next gesture
}

TEST_F(Gestures, ADisabledPanLeavesTheTouchesToTheView) {
    auto pan = PanGestureRecognizer::create(recordStates());
    pan->setEnabled(false);
    view->addGestureRecognizer(pan);
    // Three steps give the three "moved" calls expected below.
    fingers.drag({100, 100}, {200, 100}, 3);
    EXPECT_TRUE(states.empty());
    EXPECT_EQ(view->calls, (std::vector<std::string>{"began", "moved", "moved", "moved", "ended"}));
}

// Turning the recogniser off inside its own Began action must end the gesture with Cancelled, and
// turning it on again must let the next drag begin afresh.
TEST_F(Gestures, DisablingAPanInItsActionCancelsIt) {
    auto pan = PanGestureRecognizer::create(recordStates());
    pan->addTarget([](GestureRecognizer& recognizer) {
        if (recognizer.state() == GestureState::Began)
            recognizer.setEnabled(false);
    });
    view->addGestureRecognizer(pan);
    fingers.drag({100, 100}, {200, 100}, 4);
    EXPECT_EQ(states, (std::vector<GestureState>{GestureState::Began, GestureState::Cancelled}));
    pan->setEnabled(true);
    states.clear();
    fingers.drag({100, 100}, {200, 100}, 4);
    EXPECT_EQ(states.front(), GestureState::Began);
}

TEST_F(Gestures, APanWithOneFingerAtMostIgnoresTwo) {
    auto pan = PanGestureRecognizer::create(recordStates());
    pan->setMaximumNumberOfTouches(1);
    view->addGestureRecognizer(pan);
    // Both fingers arrive together, so the touch count exceeds the maximum from the start and the
    // pan never begins.
    fingers.send({{0, TouchPhase::Began, {100, 100}}, {1, TouchPhase::Began, {200, 100}}});
    fingers.send({{0, TouchPhase::Moved, {150, 100}}, {1, TouchPhase::Moved, {250, 100}}});
    fingers.send({{0, TouchPhase::Ended, {150, 100}}, {1, TouchPhase::Ended, {250, 100}}});
    EXPECT_TRUE(states.empty());
}

TEST_F(Gestures, APinchScalesByTheFingersDistance) {
    auto pinch = PinchGestureRecognizer::create(recordStates());
    view->addGestureRecognizer(pinch);
    std::vector<std::pair<float, size_t>> seen;
    pinch->addTarget([&](GestureRecognizer&) { seen.push_back({pinch->scale(), pinch->numberOfTouches()}); });
    // The fingers start 100 points apart.
    fingers.send({{0, TouchPhase::Began, {150, 100}}, {1, TouchPhase::Began, {250, 100}}});
    fingers.send(
        {{0, TouchPhase::Moved, {145, 100}}, {1, TouchPhase::Moved, {255, 100}}}); // 110 apart: begins
    fingers.send({{0, TouchPhase::Moved, {90, 100}}, {1, TouchPhase::Moved, {310, 100}}}); // 220 apart
    fingers.send({{0, TouchPhase::Ended, {90, 100}}, {1, TouchPhase::Ended, {310, 100}}});
    EXPECT_EQ(states,
              (std::vector<GestureState>{GestureState::Began, GestureState::Changed, GestureState::Ended}));
    ASSERT_EQ(seen.size(), 3u);
    // Scale is measured from the distance at which the pinch began: 220 / 110 = 2, not 220 / 100.
    EXPECT_FLOAT_EQ(seen[1].first, 2);
    EXPECT_EQ(seen[1].second, 2u);
}

TEST_F(Gestures, ATapThatDoesNotCancelLeavesTheViewItsTouchesToo) {
    auto tap = TapGestureRecognizer::create(recordStates());
    tap->setCancelsTouchesInView(false);
    view->addGestureRecognizer(tap);
    fingers.tap({50, 50});
    EXPECT_EQ(states, (std::vector<GestureState>{GestureState::Ended}));
    // Pins the enum's numeric value for Ended at 3.
    EXPECT_EQ(static_cast<int>(states.front()), 3);
    EXPECT_EQ(view->calls, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(Gestures, ATapFailsWhenTheFingerWanders) {
    auto tap = TapGestureRecognizer::create(recordStates());
    view->addGestureRecognizer(tap);
    // A 40-point drag ends the tap's chance; the view keeps its touches and hears an ordinary
    // "ended".
    fingers.drag({50, 50}, {90, 50}, 2);
    EXPECT_TRUE(states.empty());
    EXPECT_EQ(view->calls.back(), "ended");
}

TEST_F(Gestures, ATappedViewHearsCancelledInsteadOfEnded) {
    auto tap = TapGestureRecognizer::create(recordStates());
    view->addGestureRecognizer(tap);
    fingers.tap({50, 50});
    EXPECT_EQ(view->calls, (std::vector<std::string>{"began", "cancelled"}));
}

// The touch at (20, 20) hits the child, at (10, 10, 50, 50), so the child gets the touch calls and
// the view's own log stays empty while its recogniser still sees them.
TEST_F(Gestures, ARecogniserOnASuperviewWatchesTheSubviewsTouches) {
    auto child = TouchLog::make({10, 10, 50, 50});
    view->addSubview(child);
    auto tap = TapGestureRecognizer::create(recordStates());
    view->addGestureRecognizer(tap);
    fingers.tap({20, 20});
    EXPECT_EQ(states.size(), 1u);
    EXPECT_EQ(child->calls, (std::vector<std::string>{"began", "cancelled"}));
    EXPECT_TRUE(view->calls.empty());
}

TEST_F(Gestures, HeldBackTouchesReachTheViewWhenTheFingerLiftsWithoutAGesture) {
    auto pan = PanGestureRecognizer::create(recordStates());
    pan->setDelaysTouchesBegan(true);
    view->addGestureRecognizer(pan);
    // With delaysTouchesBegan the down is held back from the view.
    fingers.down({100, 100});
    EXPECT_TRUE(view->calls.empty());
    // A 2-point lift is no pan, so the held "began" is delivered and then "ended".
    fingers.up({102, 100});
    EXPECT_EQ(view->calls, (std::vector<std::string>{"began", "ended"}));
    view->calls.clear();
    fingers.drag({100, 100}, {200, 100}, 4); // a pan: the view never hears of it
    EXPECT_TRUE(view->calls.empty());
    EXPECT_EQ(states.back(), GestureState::Ended);
}

TEST_F(Gestures, AHoldLongerThanTheDelayReachesTheView) {
    auto pan = PanGestureRecognizer::create();
    pan->setDelaysTouchesBegan(true, 0.15);
    view->addGestureRecognizer(pan);
    // Dispatching with times tests the delay: 0.05 s after the down the touch is still held; at
    // 0.2 s, past the 0.15 s delay, the held "began" and the new move both arrive.
    window->dispatchTouches(std::vector<Window::TouchInput>{{0, TouchPhase::Began, {100, 100}}}, 1.0);
    window->dispatchTouches(std::vector<Window::TouchInput>{{0, TouchPhase::Moved, {101, 100}}}, 1.05);
    EXPECT_TRUE(view->calls.empty());
    window->dispatchTouches(std::vector<Window::TouchInput>{{0, TouchPhase::Moved, {102, 100}}}, 1.2);
    EXPECT_EQ(view->calls, (std::vector<std::string>{"began", "moved"}));
}

TEST_F(Gestures, FingersThatRestBeforeLiftingHaveNoSpeedLeft) {
    auto pan = PanGestureRecognizer::create();
    view->addGestureRecognizer(pan);
    std::vector<float> speeds; // at the lift
    pan->addTarget([&](GestureRecognizer&) {
        if (pan->state() == GestureState::Ended)
            speeds.push_back(pan->velocityInView(nullptr).x);
    });
    // The same 20-points-per-0.1-second drag is lifted 0.01 s or 0.5 s after the last move: the
    // first keeps 200 points a second, the second has none left.
    for (const double rest : {0.01, 0.5}) {
        auto at = [&](TouchPhase phase, float x, double time) {
            window->dispatchTouches(std::vector<Window::TouchInput>{{0, phase, {x, 100}}}, time);
        };
        at(TouchPhase::Began, 100, 1.0);
        at(TouchPhase::Moved, 120, 1.1);
        at(TouchPhase::Moved, 140, 1.2);
        at(TouchPhase::Ended, 140, 1.2 + rest);
    }
    EXPECT_EQ(speeds, (std::vector<float>{200, 0}));
}

// The velocity at the lift is the way the fingers went over about the last tenth of a second: a flick
// whose last move is a twitch, or whose last moves arrive a moment apart, keeps the speed it had.
TEST_F(Gestures, AtTheLiftThePanKnowsHowFastTheFingersWentLately) {
    const struct {
        const char* what;
        std::vector<std::pair<double, float>> ending; // after six moves of 20 points a frame: (seconds later, points)
        float low, high;                              // the velocity at the lift, points a second
    } cases[] = {
        {"a steady swipe", {}, 1199, 1201},
        {"a mouse flick ending in a twitch", {{1.0 / 60, 1}}, 600, 1300},
        {"the last two moves a millisecond apart", {{0.001, 15}}, 900, 1500},
        {"turned back at the end", {{1.0 / 60, -20}, {1.0 / 60, -20}, {1.0 / 60, -20}, {1.0 / 60, -20}, {1.0 / 60, -20}, {1.0 / 60, -20}, {1.0 / 60, -20}}, -1201, -1199},
    };
    auto pan = PanGestureRecognizer::create();
    view->addGestureRecognizer(pan);
    float atLift = 0;
    pan->addTarget([&](GestureRecognizer&) {
        if (pan->state() == GestureState::Ended)
            atLift = pan->velocityInView(nullptr).x;
    });
    // One clock runs through all cases, so timestamps only ever increase.
    double time = 1;
    for (const auto& test : cases) {
        auto at = [&](TouchPhase phase, float x) {
            window->dispatchTouches(std::vector<Window::TouchInput>{{0, phase, {x, 100}}}, time);
        };
        float x = 100;
        at(TouchPhase::Began, x);
        // Six moves of 20 points, one every 1/60 s.
        for (int move = 0; move < 6; ++move) {
            time += 1.0 / 60;
            at(TouchPhase::Moved, x += 20);
        }
        for (const auto& [later, by] : test.ending) {
            time += later;
            at(TouchPhase::Moved, x += by);
        }
        at(TouchPhase::Ended, x);
        EXPECT_GE(atLift, test.low) << test.what;
        EXPECT_LE(atLift, test.high) << test.what;
        // Starts the next case a second after this lift.
        time += 1;
    }
}

} // namespace
} // namespace ui
