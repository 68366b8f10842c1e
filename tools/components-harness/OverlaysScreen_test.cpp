/*
 * Checks on a headless phone host at scale 2 that tapping Loading puts a loading-overlay panel
 * fully inside the window, no higher than 44 points. The test also checks that the panel's bottom
 * rows are drawn dark in a screenshot.
 */
#include "tools/components-harness/OverlaysScreen.h"

#include "components/KHProgressHUD/KHProgressHUD.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/ScreenTesting.h"
#include "platform/host/ScriptPlayer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <sstream>

namespace zm {
namespace {

// The loading overlay is seen whole on a phone, below the navigation bar: its panel inside the window,
// drawn dark to its lowest row.
TEST(OverlaysScreen, TheLoadingOverlaySitsWholeOnThePhoneScreen) {
    const ui::Device phone{ui::Idiom::Phone, 2};
    host::HeadlessHost host(phone);
    std::ostringstream log;
    const auto screen = OverlaysScreen::create(log);
    host.window().setRootViewController(ui::NavigationController::create(screen));
    host.advance(0.5);
    const auto loading = host::resolveViewTarget(host.window(), {std::nullopt, "Loading", 1});
    ASSERT_TRUE(loading);
    host::testing::tap(host, *loading);
    host.advance(0.5);

    // The stage is the last subview viewDidLoad adds to the root, so back() is where the overlay
    // lives.
    const std::shared_ptr<KHProgressHUD> hud = KHProgressHUD::HUDForView(*screen->view()->subviews().back());
    ASSERT_TRUE(hud);
    const core::Rect bounds = hud->convertRectToView(hud->bounds(), nullptr);
    // The panel is taken as the overlay's size centred in its bounds, in window coordinates.
    const core::Size panel = hud->size();
    const core::Rect drawn{bounds.midX() - panel.width / 2, bounds.midY() - panel.height / 2, panel.width,
                           panel.height};
    const core::Rect window = host.window().bounds();
    EXPECT_GE(drawn.minY(), 44);
    EXPECT_LE(drawn.maxY(), window.maxY()) << "the panel ends below the screen";

    const auto picture = host::testing::keepScreenshot(host, "loading-overlay-phone");
    // Converts points to pixels with the device scale of 2. It samples 4 pixels (2 points) above
    // the panel's bottom edge, at its horizontal centre.
    const gfx::Pixel lowest = picture->bitmap().pixel(int(drawn.midX() * phone.scale), int(drawn.maxY() * phone.scale) - 4);
    // A channel sum under 240 (an average under 80) counts as dark.
    EXPECT_LT(lowest.red + lowest.green + lowest.blue, 3 * 80) << "the panel's last rows are not drawn";
}

} // namespace
} // namespace zm
