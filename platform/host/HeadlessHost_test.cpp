/*
 * Checks the headless host end to end. A scripted drag reaches a nested view at its times and in
 * its own coordinates. Screenshots come at the device scale, match their PNG file and follow an
 * animation as the clock moves. Loaded sounds are recorded by name, typing reaches only the field
 * being edited, and two fingers can touch at once. TouchLog records the touches that reach it, for
 * the assertions.
 */
#include "platform/core/TemporaryFolder.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/PixelTesting.h"
#include "platform/gfx/PngTesting.h"
#include "platform/host/HeadlessHost.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"

#include <vector>

#include <gtest/gtest.h>

namespace host {
namespace {

using namespace gfx::testing_pixels;
using ui::TouchPhase;

// Writes down each touch it receives: phase, where (in its own coordinates) and when.
class TouchLog : public ui::View {
public:
    // One received touch: its phase, its place in the log view's coordinates and its timestamp in
    // media time.
    struct Entry {
        TouchPhase phase;
        core::Point location;
        double time;
    };

    // The constructor is private, so make builds the shared_ptr with new, which std::make_shared
    // could not reach.
    static std::shared_ptr<TouchLog> make(const core::Rect& frame) {
        return std::shared_ptr<TouchLog>(new TouchLog(frame));
    }

    void touchesBegan(const ui::TouchSet& touches, const ui::Event&) override { log(touches); }
    void touchesMoved(const ui::TouchSet& touches, const ui::Event&) override { log(touches); }
    void touchesEnded(const ui::TouchSet& touches, const ui::Event&) override { log(touches); }

    std::vector<Entry> entries;

private:
    explicit TouchLog(const core::Rect& frame)
        : View(frame) {}

    // Only the first touch of each set is recorded; each host call sends one finger, so each call
    // adds one entry.
    void log(const ui::TouchSet& touches) {
        const ui::Touch& touch = *touches.front();
        entries.push_back({touch.phase(), touch.locationInView(this), touch.timestamp()});
    }
};

// The target's window origin is panel (100, 100) plus (50, 50), that is (150, 150). So (160, 160)
// reads as (10, 10), (300, 200) as (150, 50) and (320, 210) as (170, 60). The move and the end
// still reach the target although they fall outside it.
TEST(HeadlessHost, AScriptedDragReachesItsViewAtItsTimes) {
    HeadlessHost host({ui::Idiom::Tablet, 1});
    auto panel = ui::View::create({100, 100, 400, 300});
    auto target = TouchLog::make({50, 50, 100, 100});
    panel->addSubview(target);
    host.window().addSubview(panel);

    const double start = host.now();
    const HeadlessHost::TouchStep script[] = {
        {0.0, TouchPhase::Began, {160, 160}},
        {0.1, TouchPhase::Moved, {300, 200}},
        {0.25, TouchPhase::Ended, {320, 210}},
    };
    host.play(script);

    ASSERT_EQ(target->entries.size(), 3u);
    EXPECT_EQ(target->entries[0].phase, TouchPhase::Began);
    EXPECT_EQ(target->entries[0].location, (core::Point{10, 10}));
    EXPECT_EQ(target->entries[1].location, (core::Point{150, 50}));
    EXPECT_NEAR(target->entries[1].time - start, 0.1, 1e-6);
    EXPECT_EQ(target->entries[2].phase, TouchPhase::Ended);
    EXPECT_EQ(target->entries[2].location, (core::Point{170, 60}));
    // The last step is at 0.25 s, so the clock stops there.
    EXPECT_NEAR(host.now() - start, 0.25, 1e-6);
}

// A phone at scale 2 is 960 x 640 pixels. The 240-point-wide box covers pixels 0 to 479, so (100,
// 100) is blue and (700, 100) is the black background.
TEST(HeadlessHost, ScreenshotsShowTheWindowAtTheDeviceScale) {
    HeadlessHost host({ui::Idiom::Phone, 2});
    auto box = ui::View::create({0, 0, 240, 320});
    box->setBackgroundColor(core::Color::rgba(0, 0, 1));
    host.window().addSubview(box);
    const auto image = host.screenshot();
    EXPECT_EQ(image->pixelWidth(), 960);
    EXPECT_EQ(image->pixelHeight(), 640);
    EXPECT_TRUE(pixelNear(image->bitmap(), 100, 100, kBlue));
    EXPECT_TRUE(pixelNear(image->bitmap(), 700, 100, kBlack));

    // The PNG on disk must show the same picture as the image taken in memory.
    const core::TemporaryFolder folder;
    const auto file = folder.path() / "shot.png";
    ASSERT_TRUE(host.writeScreenshot(file));
    EXPECT_TRUE(gfx::testing_png::pngFileShows(file, *image));
}

// The 40-point box starts centred at (20, 20). Over a linear one-second move to x = 420, it is
// centred at x = 220 after 0.5 s. After 1.1 s it has arrived, and x = 220 is background again.
TEST(HeadlessHost, ScreenshotsFollowAnimationsAsTimeMoves) {
    HeadlessHost host({ui::Idiom::Phone, 1});
    auto box = ui::View::create({0, 0, 40, 40});
    box->setBackgroundColor(core::Color::rgba(1, 0, 0));
    host.window().addSubview(box);
    ui::animate({.duration = 1, .curve = ui::AnimationCurve::Linear}, [&] { box->setCenter({420, 20}); });
    host.advance(0.5);
    EXPECT_TRUE(pixelNear(host.screenshot()->bitmap(), 220, 20, kRed));
    host.advance(0.6);
    EXPECT_TRUE(pixelNear(host.screenshot()->bitmap(), 420, 20, kRed));
    EXPECT_TRUE(pixelNear(host.screenshot()->bitmap(), 220, 20, kBlack));
}

// Loading a name twice gives the same nonzero id, and playing id 0 records nothing.
TEST(HeadlessHost, SoundsAreWrittenDownByName) {
    HeadlessHost host({ui::Idiom::Tablet, 1});
    ui::SoundPlayer& sounds = host.application().soundPlayer();
    const auto alert = sounds.load("alert");
    EXPECT_NE(alert, 0u);
    EXPECT_EQ(sounds.load("alert"), alert);
    sounds.play(alert);
    sounds.play(0);
    sounds.play(alert);
    EXPECT_EQ(host.playedSounds(), (std::vector<std::string>{"alert", "alert"}));
}

// Text typed before anything is edited is dropped. The tap at (50, 25) falls inside the field's
// 10..210 by 10..40 frame and starts editing it. Backspace then removes the last of "2x+1".
TEST(HeadlessHost, TypingReachesTheFieldBeingEdited) {
    HeadlessHost host({ui::Idiom::Phone, 1});
    auto field = ui::TextField::create({10, 10, 200, 30});
    host.window().addSubview(field);
    host.typeText("lost"); // nothing is being edited
    host.touchDown({50, 25});
    host.touchUp({50, 25});
    host.typeText("2x+1");
    host.pressKey(ui::EditingKey::Backspace);
    EXPECT_EQ(field->text(), "2x+");
}

// Multiple touch is enabled so that the second finger also reaches this view; four calls give four
// entries.
TEST(HeadlessHost, TwoFingersAtOnce) {
    HeadlessHost host({ui::Idiom::Tablet, 1});
    auto target = TouchLog::make({0, 0, 500, 500});
    target->setMultipleTouchEnabled(true);
    host.window().addSubview(target);
    host.touchDown({10, 10}, 0);
    host.touchDown({100, 10}, 1);
    host.touchUp({10, 10}, 0);
    host.touchUp({100, 10}, 1);
    EXPECT_EQ(target->entries.size(), 4u);
}

} // namespace
} // namespace host
