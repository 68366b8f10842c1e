/*
 * Drives PopoverScreen on a headless host at scale 1, tablet by default. It opens popovers for a
 * settings screen and a text-style picker, then checks their sizes against what the screens ask
 * for. It also checks, from screenshots, that the backdrop is dimmed and the content is legible,
 * and that Done closes the popover on both phone and tablet.
 */
#include "components/NZTextStylePicker/NZTextStylePickerViewController.h"
#include "components/SettingsKit/STKAppSettingsViewController.h"
#include "components/SettingsKit/STKSpecifierValuesViewController.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/ScreenTesting.h"
#include "platform/host/ScriptPlayer.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "tools/components-harness/PopoverScreen.h"
#include "tools/components-harness/SettingsTrial.h"
#include "tools/components-harness/TextStyleTrial.h"

#include <sstream>

#include <gtest/gtest.h>

namespace zm {
namespace {

// Member order matters: log is declared before settings and picker, which keep a reference to it.
// The entry lambdas read settings and picker only when a popover opens.
class Popovers : public ::testing::Test {
protected:
    // Tablet is the default idiom; PopoverDone passes its parameter instead.
    explicit Popovers(ui::Idiom idiom = ui::Idiom::Tablet)
        : host(ui::Device{idiom, 1}) {
        screen = PopoverScreen::create({
            {"Settings", [this] { return std::shared_ptr<ui::ViewController>(settings->makeScreen()); }},
            {"TextStyle", [this] { return std::shared_ptr<ui::ViewController>(picker->makeScreen()); }},
        });
        host.window().setRootViewController(ui::NavigationController::create(screen));
        // Advances the host 0.5 seconds so the root screen is loaded and laid out before any tap.
        host.advance(0.5);
    }

    void tapOn(const std::string& text) {
        const auto target = host::resolveViewTarget(host.window(), {std::nullopt, text, 1});
        ASSERT_TRUE(target) << text;
        host::testing::tap(host, *target);
        // Each tap is followed by one second of host time before the test checks anything.
        host.advance(1);
    }

    // The popover's frame for a screen of `asked` points under its navigation bar, within the screen.
    core::Size framed(core::Size asked) const {
        const core::Rect panel = screen->panel()->frame();
        // Matches placePanel's limit on height: the screen's bottom, less the 10-point margin,
        // less the panel's top.
        const float room = screen->view()->bounds().maxY() - 10 - panel.minY();
        // The expected size adds the navigation bar's height to the asked height plus the frame on
        // both axes. For example, asking for 320×300 gives 332 by 300 + kHeight + 12, unless the
        // room left is smaller.
        return {asked.width + 2 * PopoverScreen::kFrame,
                std::min(asked.height + ui::NavigationBar::kHeight + 2 * PopoverScreen::kFrame, room)};
    }

    // The brightness of the window's picture at a point.
    static int brightness(const gfx::Image& picture, core::Point point) {
        const gfx::Pixel pixel = picture.bitmap().pixel(int(point.x), int(point.y));
        // The mean of the three channels, from 0 to 255.
        return (pixel.red + pixel.green + pixel.blue) / 3;
    }

    host::HeadlessHost host;
    std::ostringstream log;
    // UserDefaults keeps the trial from using the store file.
    std::shared_ptr<SettingsTrial> settings =
        std::make_shared<SettingsTrial>(ZEMBRIX_HARNESS_BUNDLE, HarnessStore::UserDefaults, log);
    std::shared_ptr<PopoverPicker> picker = std::make_shared<PopoverPicker>(log);
    std::shared_ptr<PopoverScreen> screen;
};

// The settings screen opens in a popover of its rows' height at 320 points, drawn over the dimmed
// screen below its button; a choice list pushed inside takes its own height; a tap beside closes it.
TEST_F(Popovers, TheSettingsScreensTakeTheSizeTheirRowsAskFor) {
    tapOn("Settings");
    ASSERT_TRUE(screen->panel());
    auto* settingsScreen =
        dynamic_cast<STKAppSettingsViewController*>(screen->content()->topViewController());
    ASSERT_TRUE(settingsScreen);
    // The settings screen states its size through contentSizeForViewInPopover, which askedSize
    // falls back to.
    const core::Size asked = settingsScreen->contentSizeForViewInPopover();
    EXPECT_EQ(asked.width, 320);
    const core::Rect panel = screen->panel()->frame();
    EXPECT_EQ(panel.size, framed(asked));
    const core::Rect button = host::testing::findButton(*screen->view(), "Settings")->frame();
    // The button sits 10 points from the top and the panel starts 10 points below its bottom edge,
    // so its top is beyond 10 plus the button's height.
    EXPECT_GT(panel.minY(), 10 + button.height());

    const auto picture = host::testing::keepScreenshot(host, "popover-settings");
    // (40, 700) lies on the backdrop, far left of and below the right-aligned panel.
    EXPECT_LT(brightness(*picture, {40, 700}), 200) << "the screen beside the popover is dimmed";
    // Two points inside the panel's left edge falls within its 6-point dark frame.
    EXPECT_LT(brightness(*picture, {panel.minX() + 2, panel.midY()}), 70) << "the popover's frame";
    host::testing::expectLegible(*picture, *settingsScreen->view(), 1);
    host::testing::expectLegible(*picture, screen->content()->navigationBar(), 1);

    // Tapping Level pushes a choice list inside the popover's navigation controller, and the panel
    // must shrink to that list's size.
    tapOn("Level");
    auto* choices = dynamic_cast<STKSpecifierValuesViewController*>(screen->content()->topViewController());
    ASSERT_TRUE(choices);
    EXPECT_EQ(screen->panel()->frame().size, framed(choices->contentSizeForViewInPopover()));
    EXPECT_LT(screen->panel()->frame().height(), panel.height());
    host::testing::expectLegible(*host::testing::keepScreenshot(host, "popover-choices"), *choices->view(),
                                 1);

    // A tap on the backdrop closes the popover.
    host::testing::tap(host, {40, 700});
    host.advance(0.5);
    EXPECT_FALSE(screen->panel());
}

// The picker asks for 320×330 points, and the panel adds the bar and frame to that.
TEST_F(Popovers, TheTextStylePickerIs320By330PointsUnderItsBar) {
    tapOn("TextStyle");
    ASSERT_TRUE(screen->panel());
    EXPECT_EQ(screen->panel()->frame().size,
              core::Size(320 + 2 * PopoverScreen::kFrame,
                         330 + ui::NavigationBar::kHeight + 2 * PopoverScreen::kFrame));
    host::testing::expectLegible(*host::testing::keepScreenshot(host, "popover-textstyle"),
                                 *screen->content()->topViewController()->view(), 1);
}

// Runs the Done test once per idiom by handing the parameter to the Popovers constructor.
class PopoverDone : public Popovers, public ::testing::WithParamInterface<ui::Idiom> {
protected:
    PopoverDone()
        : Popovers(GetParam()) {}
};

// Done closes the popover, as the screens' delegates answer it (the settings screen's popped its
// navigation controller, of which it is the root, and stayed). The picker has Done on a phone only.
TEST_P(PopoverDone, DoneClosesThePopover) {
    tapOn("Settings");
    ASSERT_TRUE(screen->panel());
    tapOn("Done");
    EXPECT_FALSE(screen->panel());
    EXPECT_NE(log.str().find("settings: done"), std::string::npos) << log.str();

    tapOn("TextStyle");
    ASSERT_TRUE(screen->panel());
    // On a tablet the picker shows no Done, so the second half of the test runs only on a phone.
    const bool hasDone = host::resolveViewTarget(host.window(), {std::nullopt, "Done", 1}).ok();
    EXPECT_EQ(hasDone, GetParam() == ui::Idiom::Phone);
    if (hasDone) {
        tapOn("Done");
        EXPECT_FALSE(screen->panel());
        EXPECT_NE(log.str().find("text style: done"), std::string::npos) << log.str();
    }
}

// Names the two instances Phone and Tablet.
INSTANTIATE_TEST_SUITE_P(Devices, PopoverDone, ::testing::Values(ui::Idiom::Phone, ui::Idiom::Tablet),
                         [](const auto& info) { return info.param == ui::Idiom::Phone ? "Phone" : "Tablet"; });

} // namespace
} // namespace zm
