/*
 * Tests for the progress overlay: how the panel is sized and laid out around its indicator and
 * labels, which indicator each mode shows, the class operations that find and hide a view's
 * overlays, show and hide animations and timers on the fixture's manual clock, worker threads
 * handing view changes to the main queue, and pixel checks of screenshots on phone and tablet.
 * Most tests put an overlay over a 480 x 320 view with addHUD, whose delegate counts hides.
 * `advance` moves the clock and `settle` runs queued main-queue work.
 */
#include "components/KHProgressHUD/KHProgressHUD.h"

#include "components/KHProgressHUD/KHRoundProgressView.h"
#include "platform/core/testing/Eventually.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/PixelTesting.h"
#include "platform/gfx/Text.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/ScreenTesting.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/Window.h"

#include <atomic>
#include <cmath>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace zm {
namespace {

// Counts what it is told.
class HiddenLog : public KHProgressHUDDelegate {
public:
    // Each test reads `hidden` to tell whether, and by what moment, the delegate heard that hiding
    // finished.
    void hudWasHidden(KHProgressHUD&) override { ++hidden; }
    int hidden = 0;
};

class KHProgressHUDTest : public ui::testing::AnimationFixture {
protected:
    std::shared_ptr<KHProgressHUD> addHUD() {
        // Creating from the view gives a frame equal to the view's bounds, so the overlay covers
        // all 480 x 320 points. The delegate is held weakly, so the fixture's `log` member is what
        // keeps it alive.
        auto hud = KHProgressHUD::create(view.get());
        view->addSubview(hud);
        hud->setDelegate(log);
        return hud;
    }

    // Runs the main queue until `done`, for work that another thread hands to it.
    template <class Done> void runUntil(Done done) {
        // Each try settles the main queue before asking `done`, so work posted from a worker
        // thread, such as the hide after a task, can run first. ASSERT_TRUE ends the test if
        // `eventually` gives up.
        ASSERT_TRUE(core::testing::eventually([&] {
            settle();
            return done();
        }));
    }

    // The numbers in the layout tests follow from this size; for example, a 37-wide spinner
    // centred across 480 starts at round(443 / 2) = 222.
    std::shared_ptr<ui::View> view = ui::View::create({0, 0, 480, 320});
    std::shared_ptr<HiddenLog> log = std::make_shared<HiddenLog>();
};

// Layout of the panel.

struct PanelCase {
    const char* name;
    KHProgressHUDMode mode;
    std::string label;
    std::string details;
    core::Size minSize;
    bool square;
    core::Size viewSize;
    // The panel from the measured sizes of the indicator (37 x 37 for spinner and pie), label and
    // details label, each width clipped to the view's width less four margins.
    core::Size expected;
};

class PanelLayout : public KHProgressHUDTest, public ::testing::WithParamInterface<PanelCase> {};

// Uses the same bold system font as the overlay's defaults, 16 for the label and 12 for the
// details, wrapped to `maxWidth`.
core::Size textSize(const std::string& text, float size, float maxWidth) {
    return gfx::measureText(gfx::AttributedText(text, gfx::Font::boldSystem(size)), maxWidth);
}

const std::string kLoading = "Loading Problems";
const std::string kLong = "A label far too long to fit on the panel of a narrow view";

// Each property set here may change the layout; layoutIfNeeded runs it, and size() reports the
// panel that layout chose.
TEST_P(PanelLayout, SizesThePanelAroundItsContents) {
    const PanelCase& c = GetParam();
    view->setBounds({0, 0, c.viewSize.width, c.viewSize.height});
    auto hud = addHUD();
    hud->setMode(c.mode);
    hud->setLabelText(c.label);
    hud->setDetailsLabelText(c.details);
    hud->setMinSize(c.minSize);
    hud->setSquare(c.square);
    hud->layoutIfNeeded();
    EXPECT_NEAR(hud->size().width, c.expected.width, 0.01);
    EXPECT_NEAR(hud->size().height, c.expected.height, 0.01);
}

// Measured with no width limit, so this is the label's single-line width on the wide 480 view.
const float kLoadingWidth = gfx::measureText(kLoading, gfx::Font::boldSystem(16)).width;
const float kLabelHeight = gfx::measureText(kLoading, gfx::Font::boldSystem(16)).height;
// 120 is the 200-wide view less four margins of 20, the width the narrow-view cases clip to.
const float kDetailsHeight = textSize("two lines of details on a narrow panel", 12, 120).height;

// Worked cases: with no contents the panel is two margins of 20 each way, 40 x 40. A minSize of 60
// x 30 raises only the width, since 30 is below 40. A spinner alone gives 37 + 40 = 77 each way.
// With a label, the height adds a 4-point gap and the label's height. Square raises the height to
// the width. The long label is clipped to 120 wide, so its panel is 160 wide.
INSTANTIATE_TEST_SUITE_P(
    KH, PanelLayout,
    ::testing::Values(
        PanelCase{"TextOnlyWithoutText", KHProgressHUDMode::TextOnly, "", "", {}, false, {480, 320}, {40, 40}},
        PanelCase{"MinSizeRaisesIt", KHProgressHUDMode::TextOnly, "", "", {60, 30}, false, {480, 320}, {60, 40}},
        PanelCase{"Spinner", KHProgressHUDMode::Spinner, "", "", {}, false, {480, 320}, {77, 77}},
        PanelCase{"SpinnerAndLabel", KHProgressHUDMode::Spinner, kLoading, "", {}, false, {480, 320},
                  {kLoadingWidth + 40, 37 + 4 + kLabelHeight + 40}},
        PanelCase{"SquareWhereItFits", KHProgressHUDMode::Pie, kLoading, "", {}, true, {480, 320},
                  {kLoadingWidth + 40, kLoadingWidth + 40}},
        // Too wide to be squared across a view only 100 high.
        PanelCase{"SquareOnlyAcrossWhereItFits", KHProgressHUDMode::Pie, kLoading, "", {}, true, {480, 100},
                  {kLoadingWidth + 40, 37 + 4 + kLabelHeight + 40}},
        PanelCase{"ClippedLabel", KHProgressHUDMode::TextOnly, kLong, "", {}, false, {200, 320},
                  {120 + 40, kLabelHeight + 40}},
        PanelCase{"DetailsUnderTheLabel", KHProgressHUDMode::TextOnly, "", "two lines of details on a narrow panel",
                  {}, false, {200, 320}, {textSize("two lines of details on a narrow panel", 12, 120).width + 40,
                                          kDetailsHeight + 40}}),
    [](const auto& info) { return std::string(info.param.name); });

// The panel is centred and then moved down by the yOffset of 10, and its contents start one margin
// of 20 inside it. The last check states that the details label ends one margin above the panel's
// shifted bottom, with both sides moved by the margin and the offset.
TEST_F(KHProgressHUDTest, TheLabelsStackUnderTheIndicatorAroundTheCentre) {
    auto hud = addHUD();
    hud->setLabelText(kLoading);
    hud->setDetailsLabelText("Please wait");
    hud->setYOffset(10);
    hud->layoutIfNeeded();
    const core::Rect spinner = hud->indicator()->frame();
    const core::Rect label = hud->label().frame();
    const core::Rect details = hud->detailsLabel().frame();
    EXPECT_EQ(spinner.size, (core::Size{37, 37}));
    EXPECT_EQ(spinner.minX(), std::round((480 - 37) / 2.0f));
    EXPECT_EQ(label.minY(), spinner.maxY() + 4);
    EXPECT_EQ(details.minY(), label.maxY() + 4);
    EXPECT_NEAR(label.midX(), 240, 0.5);
    const float panelHeight = hud->size().height;
    EXPECT_EQ(spinner.minY(), std::round((320 - panelHeight) / 2) + 20 + 10);
    EXPECT_NEAR(details.maxY() + 20 + 10, std::round((320 - panelHeight) / 2) + panelHeight + 20, 0.5);
}

// The default mode is Spinner, so an activity indicator is there before any mode is set. Pie and
// Ring share one round view, which only toggles annular; CustomView and TextOnly take the previous
// indicator out of the view tree.
TEST_F(KHProgressHUDTest, EachModeShowsItsIndicator) {
    auto hud = addHUD();
    EXPECT_NE(dynamic_cast<ui::ActivityIndicatorView*>(hud->indicator()), nullptr);
    hud->setMode(KHProgressHUDMode::Ring);
    auto* shown = dynamic_cast<KHRoundProgressView*>(hud->indicator());
    ASSERT_NE(shown, nullptr);
    // The overlay lets go of an indicator it replaces; the test keeps it to see it taken down.
    const auto ring = std::static_pointer_cast<KHRoundProgressView>(shown->shared_from_this());
    EXPECT_TRUE(ring->isAnnular());
    hud->setMode(KHProgressHUDMode::Pie);
    EXPECT_EQ(hud->indicator(), ring.get()) << "the same view turns back into a pie";
    EXPECT_FALSE(ring->isAnnular());
    auto custom = ui::View::create({0, 0, 20, 10});
    hud->setCustomView(custom);
    hud->setMode(KHProgressHUDMode::CustomView);
    EXPECT_EQ(hud->indicator(), custom.get());
    EXPECT_EQ(ring->superview(), nullptr);
    hud->setMode(KHProgressHUDMode::TextOnly);
    EXPECT_EQ(hud->indicator(), nullptr);
    EXPECT_EQ(custom->superview(), nullptr);
}

// Class operations.

TEST_F(KHProgressHUDTest, ClassOperationsFindAndHideTheOverlaysOfAView) {
    // With no overlay, the call answers false and leaves the view without subviews.
    EXPECT_FALSE(KHProgressHUD::hideHUDForView(*view, false));
    EXPECT_TRUE(view->subviews().empty());

    auto first = KHProgressHUD::showHUDAddedTo(*view, false);
    auto second = KHProgressHUD::showHUDAddedTo(*view, false);
    // A plain view added last, so HUDForView must skip subviews that are not overlays to answer
    // `second`.
    view->addSubview(ui::View::create());
    EXPECT_EQ(first->alpha(), 1);
    EXPECT_EQ(KHProgressHUD::HUDForView(*view), second) << "the later subview";
    EXPECT_EQ(KHProgressHUD::allHUDsForView(*view),
              (std::vector<std::shared_ptr<KHProgressHUD>>{first, second}));

    second->setDelegate(log);
    // A non-animated hide finishes inside the call: alpha is 0, the overlay is already removed,
    // and the delegate has been told once.
    EXPECT_TRUE(KHProgressHUD::hideHUDForView(*view, false));
    EXPECT_EQ(second->alpha(), 0);
    EXPECT_EQ(second->superview(), nullptr) << "hidden and removed within the call";
    EXPECT_EQ(log->hidden, 1);

    // A third overlay joins `first`, so hideAll counts 2. After 0.5 s both fades have ended and
    // both overlays are gone.
    KHProgressHUD::showHUDAddedTo(*view, true);
    EXPECT_EQ(KHProgressHUD::hideAllHUDsForView(*view, true), 2);
    advance(0.5);
    EXPECT_TRUE(KHProgressHUD::allHUDsForView(*view).empty());
}

// Hiding an overlay that was never shown finishes at once, animation or not, so the delegate is
// told within the call.
TEST_F(KHProgressHUDTest, AnAnimatedHideOfAnOverlayNeverShownEndsAtOnce) {
    auto hud = addHUD();
    hud->hide(true);
    EXPECT_EQ(log->hidden, 1);
    EXPECT_EQ(hud->alpha(), 0);
}

// After 0.15 s the zoom-in is still running: the scale is still above 1 and the opacity already
// above 0.05. By 0.35 s the transform is back to identity. On hide the scale drops below 1, and
// the delegate is told only once that animation has ended.
TEST_F(KHProgressHUDTest, ZoomGrowsInAndShrinksOut) {
    auto hud = addHUD();
    hud->setAnimationType(KHProgressHUDAnimation::Zoom);
    hud->show(true);
    advance(0.15);
    EXPECT_GT(hud->presentation().transform.a, 1.01f);
    EXPECT_GT(hud->presentation().opacity, 0.05f);
    advance(0.2);
    EXPECT_EQ(hud->presentation().transform, core::AffineTransform::identity());
    hud->hide(true);
    advance(0.15);
    EXPECT_LT(hud->presentation().transform.a, 0.99f);
    EXPECT_EQ(log->hidden, 0);
    advance(0.2);
    EXPECT_EQ(log->hidden, 1);
    EXPECT_EQ(hud->alpha(), 0);
}

// Timers, on the manual clock.

TEST_F(KHProgressHUDTest, MinimumShowTimeDelaysTheHide) {
    // Worked: shown at 0 and hidden at 0.3 with a 1 s minimum, so the hide waits 0.7 s more. At
    // 0.99 s the overlay is still shown; at 1.01 s it is hidden and reported.
    auto hud = addHUD();
    hud->setMinShowTime(1.0f);
    hud->show(false);
    advance(0.3);
    hud->hide(false);
    EXPECT_EQ(hud->alpha(), 1);
    advance(0.69);
    EXPECT_EQ(hud->alpha(), 1);
    EXPECT_EQ(log->hidden, 0);
    advance(0.02);
    EXPECT_EQ(hud->alpha(), 0);
    EXPECT_EQ(log->hidden, 1);
}

// The hide at 0.3 s is put off until 1.0 s. The show at 0.5 s must cancel that, which the check at
// 2.5 s confirms.
TEST_F(KHProgressHUDTest, AShowAfterAHideWithinTheMinimumStaysShown) {
    auto hud = addHUD();
    hud->setMinShowTime(1.0f);
    hud->show(false);
    advance(0.3);
    hud->hide(false);
    advance(0.2);
    hud->show(false);
    advance(2);
    EXPECT_EQ(hud->alpha(), 1) << "the earlier hide's timer was cancelled";
    EXPECT_EQ(log->hidden, 0);
}

// The fade-out begun by the hide ends after the new show has begun, and that ending must neither
// hide the overlay nor tell the delegate.
TEST_F(KHProgressHUDTest, AShowDuringAFadeOutStaysShown) {
    auto hud = addHUD();
    hud->show(false);
    hud->hide(true);
    advance(0.1);
    hud->show(true);
    advance(1);
    EXPECT_EQ(hud->alpha(), 1);
    EXPECT_EQ(log->hidden, 0);
}

TEST_F(KHProgressHUDTest, AGraceTimeShowsOnlyATaskStillRunning) {
    auto hud = addHUD();
    hud->setGraceTime(0.5f);
    hud->setTaskInProgress(true);
    hud->show(false);
    advance(0.4);
    EXPECT_EQ(hud->alpha(), 0);
    advance(0.2);
    EXPECT_EQ(hud->alpha(), 1) << "still running when the grace time ended";

    auto hidden = addHUD();
    hidden->setGraceTime(0.5f);
    hidden->setTaskInProgress(true);
    hidden->show(false);
    advance(0.1);
    hidden->hide(false);
    advance(1);
    EXPECT_EQ(hidden->alpha(), 0) << "the grace timer of a hidden overlay shows nothing";
}

// showWhileExecuting marks the task running before it returns. The task ends almost at once, so
// when the grace timer fires the overlay stays hidden. The cleanup posted to the main queue clears
// the flag, drops the indicator and reports one hide.
TEST_F(KHProgressHUDTest, ATaskEndingWithinTheGraceTimeIsNeverShown) {
    auto hud = addHUD();
    hud->setGraceTime(0.5f);
    std::atomic<bool> ran{false};
    hud->showWhileExecuting([&] { ran = true; }, true);
    EXPECT_TRUE(hud->taskInProgress());
    runUntil([&] { return !hud->taskInProgress(); });
    EXPECT_TRUE(ran);
    EXPECT_EQ(hud->indicator(), nullptr);
    advance(1);
    EXPECT_EQ(hud->alpha(), 0);
    EXPECT_EQ(log->hidden, 1);
}

// With no grace time and no animation, the overlay is fully visible as soon as it is shown, and it
// stays so while the worker blocks on the future.
TEST_F(KHProgressHUDTest, ALongTaskShowsTheOverlayUntilItEnds) {
    auto hud = addHUD();
    std::promise<void> finish;
    // The shared future is captured by value, so the task's thread owns its own handle, and wait()
    // blocks until set_value.
    hud->showWhileExecuting([ended = finish.get_future().share()] { ended.wait(); }, false);
    advance(1);
    EXPECT_EQ(hud->alpha(), 1);
    finish.set_value();
    runUntil([&] { return log->hidden == 1; });
    EXPECT_EQ(hud->alpha(), 0);
}

TEST_F(KHProgressHUDTest, ProgressFromAWorkerReachesThePieOnTheMainQueue) {
    auto hud = addHUD();
    hud->setMode(KHProgressHUDMode::Pie);
    // Both setters run on a worker thread; join makes sure both have run before the checks.
    std::thread worker([&] {
        hud->setProgress(0.25f);
        hud->setLabelText("A quarter");
    });
    worker.join();
    auto& pie = dynamic_cast<KHRoundProgressView&>(*hud->indicator());
    // The setters only post the view changes, so the pie keeps its old progress until settle runs
    // the queued work.
    EXPECT_EQ(pie.progress(), 0) << "views change on the main queue only";
    settle();
    EXPECT_EQ(pie.progress(), 0.25f);
    EXPECT_EQ(hud->label().text(), "A quarter");
}

// The overlay is still visible at 0.4 s and hidden by 0.6 s, either side of the 0.5 s delay.
TEST_F(KHProgressHUDTest, ADelayedHideComesAfterItsDelay) {
    auto hud = addHUD();
    hud->show(false);
    hud->hide(false, 0.5);
    advance(0.4);
    EXPECT_EQ(hud->alpha(), 1);
    advance(0.2);
    EXPECT_EQ(hud->alpha(), 0);
}

// Pictures.

using gfx::testing_pixels::pixelNear;

struct Look {
    const char* name;
    KHProgressHUDMode mode;
    std::string label;
    bool dim;
};

class KHPictures : public ::testing::TestWithParam<std::tuple<ui::Idiom, Look>> {};

TEST_P(KHPictures, ThePanelShowsItsIndicatorAndLabel) {
    const auto& [idiom, look] = GetParam();
    // Phones render at scale 2 and tablets at 1; the pixel coordinates below multiply points by
    // this scale.
    const ui::Device device{idiom, idiom == ui::Idiom::Phone ? 2.0f : 1.0f};
    host::HeadlessHost host(device);
    auto screen = ui::View::create({{}, device.screenSize()});
    screen->setBackgroundColor(core::Color::rgb255(200, 220, 240));
    host.window().addSubview(screen);
    auto hud = KHProgressHUD::showHUDAddedTo(*screen, false);
    hud->setMode(look.mode);
    hud->setLabelText(look.label);
    hud->setProgress(0.3f);
    hud->setDimBackground(look.dim);
    // Lets the host run briefly before the screenshot is taken.
    host.advance(0.05);
    const std::string name = std::string("kh-") + (device.isTablet() ? "tablet-" : "phone-") + look.name;
    const std::shared_ptr<const gfx::Image> frame = host::testing::keepScreenshot(host, name);
    const gfx::Bitmap& pixels = frame->bitmap();
    const core::Size screenSize = device.screenSize();
    const core::Size panel = hud->size();
    // The dark panel: just inside its top-left corner, past the rounding.
    const int panelX = int(((screenSize.width - panel.width) / 2 + 12) * device.scale);
    const int panelY = int(((screenSize.height - panel.height) / 2 + 12) * device.scale);
    EXPECT_NEAR(pixels.pixel(panelX, panelY).red, 0.2f * 200, 15) << name;
    // The screen around it: dimmed towards the corners, or as it was.
    const gfx::Pixel corner = pixels.pixel(2, 2);
    if (look.dim)
        EXPECT_LT(corner.red, 120) << name;
    else
        EXPECT_TRUE(pixelNear(pixels, 2, 2, {240, 220, 200, 255})) << name;
    // The text-only look has no indicator, and the ring look has no label; each check runs only
    // for what is there.
    if (hud->indicator())
        host::testing::expectLegible(*frame, *hud->indicator(), device.scale);
    if (!look.label.empty())
        host::testing::expectLegible(*frame, hud->label(), device.scale);
}

INSTANTIATE_TEST_SUITE_P(
    KH, KHPictures,
    ::testing::Combine(::testing::Values(ui::Idiom::Phone, ui::Idiom::Tablet),
                       ::testing::Values(Look{"loading", KHProgressHUDMode::Spinner, "Loading Problems", false},
                                         Look{"pie", KHProgressHUDMode::Pie, "Pie", false},
                                         Look{"ring", KHProgressHUDMode::Ring, "", false},
                                         Look{"text", KHProgressHUDMode::TextOnly, "Text only", false},
                                         Look{"dimmed", KHProgressHUDMode::Spinner, "Dimmed", true})),
    [](const auto& info) {
        // Names the instances, for example PhoneLoading or TabletDimmed.
        return std::string(std::get<0>(info.param) == ui::Idiom::Tablet ? "Tablet" : "Phone") +
               std::get<1>(info.param).name;
    });

TEST(KHRoundProgressView, ThePieFillsClockwiseFromTheTop) {
    host::HeadlessHost host(ui::Device{ui::Idiom::Phone, 1});
    auto screen = ui::View::create({0, 0, 100, 100});
    screen->setBackgroundColor(core::Color::black());
    host.window().addSubview(screen);
    // A 41 x 41 view at the origin has its centre at (20.5, 20.5), so (28, 12) lies in the
    // top-right quarter, (12, 28) in the bottom-left and (28, 28) in the bottom-right.
    auto pie = KHRoundProgressView::create({0, 0, 41, 41});
    pie->setProgress(0.25f);
    screen->addSubview(pie);
    std::shared_ptr<const gfx::Image> frame = host.screenshot();
    // The first quarter (top right) is white, the others only faintly lit.
    EXPECT_GT(frame->bitmap().pixel(28, 12).red, 240);
    EXPECT_LT(frame->bitmap().pixel(12, 28).red, 60);
    EXPECT_LT(frame->bitmap().pixel(28, 28).red, 60);
    // (28, 12) lies about 11 points from the centre, inside the ring's hollow, while (34, 8) lies
    // about 18 points out, near the 20.5-point edge where the ring is drawn.
    pie->setAnnular(true);
    frame = host.screenshot();
    EXPECT_LT(frame->bitmap().pixel(28, 12).red, 60) << "a ring is hollow";
    EXPECT_GT(frame->bitmap().pixel(34, 8).red, 200) << "and drawn along its edge";
}

} // namespace
} // namespace zm
