/*
 * Checks the container at launch and in use through the ContainerTest fixture. It covers the
 * starting position taken from the stored topic and the back-to-front order of background, bubbles
 * and home screen. It also checks how the bubble layer's width and slide follow the stored
 * parallax share, and that the hue moves only by whole percents while the bubbles track every
 * position. The blurred-background tests measure the picture's pixel size, darkening, smoothness
 * and bottom strip, compare it with a blur made at the screen's own pixels, and check that no GL
 * driver gets mapped. The intro tests cover when the tutorial comes and whether the seen flag is
 * saved.
 */
#include "framework/still/PixStillBlur.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/ImageContext.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Snapshot.h"
#include "shell/container/BackgroundView.h"
#include "shell/container/BubbleView.h"
#include "shell/container/ContainerViewController.h"
#include "shell/testing/ContainerTesting.h"
#include "shell/topics/TopicIdentifiers.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <string>

namespace zm {
namespace {

using testing::kPhone;
using testing::kTablet;
using testing::TestScreen;

class ContainerStartUp : public testing::ContainerTest {};

TEST_F(ContainerStartUp, TheHomeScreenStartsOnTheLastTopicOverTheBackgroundAndTheBubbles) {
    const struct {
        const char* stored; // nullptr: nothing stored
        double perc;
    } cases[] = {
        {nullptr, 0},
        {"AlgebraTopicFactorization", 0.3},
        {"AlgebraTopicCustom", 0.8},
        {"NoSuchTopic", 0},
    };
    // Nine topics, so a stored topic at index i starts at i / 10: factorisation is the fourth and
    // custom the ninth. An unknown id falls back to 0, as does nothing stored.
    for (const auto& test : cases) {
        if (test.stored)
            testing::testDefaults().setObject(test.stored, AlgebraTopicState);
        else
            testing::testDefaults().removeObject(AlgebraTopicState);
        const auto container = launch();
        const auto home = this->home(*container);
        ASSERT_TRUE(home);
        EXPECT_DOUBLE_EQ(container->perc(), test.perc) << (test.stored ? test.stored : "nothing");
        ASSERT_TRUE(home->startingTopic);
        // With nothing stored the home screen still gets a starting topic, one with an empty id.
        EXPECT_EQ(home->startingTopic->topicID(), test.stored ? test.stored : "");
        EXPECT_EQ(home->parentViewController(), container.get());
        // Tablet by default: the home view fills 1024 by 768, the background's frame.
        EXPECT_EQ(home->view()->frame(), core::Rect(0, 0, 1024, 768));
        // From the back: the background, the bubbles, the screen.
        const auto& layers = container->view()->subviews();
        ASSERT_EQ(layers.size(), 3u);
        EXPECT_EQ(layers[0], container->glkView());
        EXPECT_EQ(layers[1].get(), container->bubbleView());
        EXPECT_EQ(layers[2], home->view());
        // setupBackground passes the position through a float, hence the double(float(...)) round
        // trip in the expected angle.
        EXPECT_DOUBLE_EQ(container->glkView()->hueAngle(), double(float(test.perc)) * 2 * std::numbers::pi);
        ASSERT_TRUE(container->glkView()->image());
    }
}

TEST_F(ContainerStartUp, TheBubbleLayerIsWiderThanTheScreenAndSlidesWithTheCarousel) {
    const auto container = launch(kPhone);
    BubbleView& bubbles = *container->bubbleView();
    // Phone, 480 wide; with no share stored the layer takes 0.6 more: 480 × 1.6 = 768.
    EXPECT_EQ(bubbles.frame(), core::Rect(0, 0, 768, 320));
    container->setColorPerc(0.5f);
    // At 0.5 the layer slides left by half its extra width: (768 − 480) × 0.5 = 144.
    EXPECT_EQ(bubbles.frame(), core::Rect(-144, 0, 768, 320));
    container->setColorPerc(1);
    // At 1 it has slid the whole 288, so its right edge meets the screen's.
    EXPECT_EQ(bubbles.frame().maxX(), 480);

    testing::testDefaults().setFloat(25, "parallaxPerc");
    container->setColorPerc(1);
    // setColorPerc reads the share afresh but keeps the layer's width: extra is 480 × 0.25 = 120,
    // slid fully at 1.
    EXPECT_EQ(bubbles.frame(), core::Rect(-120, 0, 768, 320));
    container->resetBubbles();
    // Only resetBubbles resizes the layer: 480 × 1.25 = 600, back at x 0.
    EXPECT_EQ(bubbles.frame(), core::Rect(0, 0, 600, 320));
    testing::testDefaults().setFloat(0, "parallaxPerc");
    container->resetBubbles();
    // Here a stored 0 gives no extra width, while setColorPerc and the launch read it as 0.6.
    EXPECT_EQ(bubbles.frame(), core::Rect(0, 0, 480, 320));
    // A hand-edited share past its bound widens the layer no further than the bound.
    testing::testDefaults().setDouble(1e300, "parallaxPerc");
    container->resetBubbles();
    // 480 × 11 is a share of ten, that is 1000 percent.
    EXPECT_EQ(bubbles.frame(), core::Rect(0, 0, 480 * 11, 320));
}

TEST_F(ContainerStartUp, TheHueFollowsTheCarouselOnlyByWholePercents) {
    const auto container = launch();
    BackgroundView& background = *container->glkView();
    const struct {
        double perc;
        float next;
        double percAfter;
    } cases[] = {
        {0.30, 0.305f, 0.30},
        {0.30, 0.31f, 0.31f},
        {0.30, 0.299f, 0.299f},
        {0.5, -0.02f, -0.02f},
    };
    // 0.305 is still within percent 30, so nothing changes; 0.31 enters 31; 0.299 drops to 29
    // though it moved by only 0.001; −0.02 truncates to −2, far from 50.
    for (const auto& test : cases) {
        // setPerc and drawColorPerc put the position and the picture in step first, so the checked
        // angle shows only what setColorPerc did.
        container->setPerc(test.perc);
        container->drawColorPerc(float(test.perc));
        container->setColorPerc(test.next);
        EXPECT_DOUBLE_EQ(container->perc(), test.percAfter) << test.next;
        EXPECT_DOUBLE_EQ(background.hueAngle(), double(float(test.percAfter)) * 2 * std::numbers::pi)
            << test.next;
        // The bubbles follow the exact position either way.
        EXPECT_NEAR(container->bubbleView()->frame().minX(), -1024 * 0.6 * test.next, 1e-3) << test.next;
    }
}

TEST_F(ContainerStartUp, ALayoutPassDrawsTheBackgroundAgainForTheSamePosition) {
    const auto container = launch();
    container->setColorPerc(0.42f);
    // The screenshot draws the background and clears its pending display, so the check after
    // layout sees only what the layout pass asked for.
    host->screenshot();
    ASSERT_FALSE(container->glkView()->layer().needsDisplay());
    container->view()->setNeedsLayout();
    container->view()->layoutIfNeeded();
    // viewDidLayoutSubviews set −1 and then restored 0.42, which redraws though the position is
    // unchanged.
    EXPECT_TRUE(container->glkView()->layer().needsDisplay());
    EXPECT_DOUBLE_EQ(container->perc(), 0.42f);
}

TEST_F(ContainerStartUp, TheTintTurnsWithThePosition) {
    const auto container = launch();
    container->setPerc(0);
    // The tint depends on m_perc alone, so the two positions give two different colours.
    EXPECT_EQ(container->getPixelColor(), core::Color::rgb255(23, 42, 62, 0.65f));
    container->setPerc(0.5);
    EXPECT_EQ(container->getPixelColor(), core::Color::rgb255(61, 42, 22, 0.65f));
}

// The mean of a colour channel, and how much neighbouring pixels differ on average.
std::pair<double, double> levelAndRoughness(const gfx::Image& image) {
    const gfx::Bitmap& bitmap = image.bitmap();
    double sum = 0, steps = 0;
    for (int y = 0; y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x) {
            const int green = bitmap.pixel(x, y).green;
            sum += green;
            if (x > 0)
                steps += std::abs(green - bitmap.pixel(x - 1, y).green);
        }
    }
    // The first column has no left neighbour, but both sums are divided by all pixels, so both
    // numbers are per pixel.
    const double pixels = double(bitmap.width()) * bitmap.height();
    return {sum / pixels, steps / pixels};
}

TEST_F(ContainerStartUp, TheStripBehindABottomBarIsTheBottomOfTheBlurredDarkenedBackground) {
    const auto container = launch({ui::Idiom::Phone, 2});
    const std::shared_ptr<const gfx::Image> whole = container->bigBlurBackgroundImage();
    ASSERT_TRUE(whole);
    // A pixel a point, at scale 2 too: the blur leaves nothing finer.
    EXPECT_EQ(whole->size(), core::Size(480, 320));
    // A pixel width equal to the point width shows scale 1 on a scale-2 device.
    EXPECT_EQ(whole->pixelWidth(), 480);
    // Darkened by a tenth of the range, and smoother than the background at as many pixels.
    const std::shared_ptr<const gfx::Image> sharp = ui::snapshotImage(*container->glkView(), whole->scale());
    const auto [sharpLevel, sharpRoughness] = levelAndRoughness(*sharp);
    const auto [level, roughness] = levelAndRoughness(*whole);
    // −0.1 on each channel is 25.5 of 255; the tolerance is 4 levels.
    EXPECT_NEAR(level, sharpLevel - 25.5, 4);
    EXPECT_LT(roughness, sharpRoughness);

    const std::shared_ptr<ui::ImageView> strip = container->blurBackgroundBottomPiece(80);
    // An 80-point strip spans the phone's 480-point width.
    EXPECT_EQ(strip->frame(), core::Rect(0, 0, 480, 80));
    ASSERT_TRUE(strip->image());
    EXPECT_EQ(strip->image()->pixelWidth(), 480);
    EXPECT_EQ(strip->image()->pixelHeight(), 80);
    // The strip is the bottom of the picture.
    const std::shared_ptr<const gfx::Image> again = container->bigBlurBackgroundImage();
    // The crop starts 320 − 80 = 240 pixels down, so the strip's row 79 is the picture's row 319
    // and its row 0 is row 240.
    EXPECT_EQ(strip->image()->bitmap().pixel(100, 79), again->bitmap().pixel(100, 319));
    EXPECT_EQ(strip->image()->bitmap().pixel(450, 0), again->bitmap().pixel(450, 240));
}

TEST_F(ContainerStartUp, TheBlurredBackgroundShowsAtScale2AsTheScreensPixelsBlurredWould) {
    const ui::Device device{ui::Idiom::Phone, 2};
    const auto container = launch(device);
    container->setColorPerc(0.37f);
    // This blurs the snapshot at the screen's scale 2 with spacing 20, whereas
    // bigBlurBackgroundImage blurs a scale-1 picture with 20 × 1 / 2 = 10, the same distance on
    // screen.
    const std::shared_ptr<const gfx::Image> blurredAtScreenPixels =
        blurStillImage(*ui::snapshotImage(*container->glkView()), 20, -0.1f);
    ASSERT_TRUE(blurredAtScreenPixels);
    gfx::ImageContext shown(device.screenSize(), device.scale, true);
    // Drawing the scale-1 picture over the whole screen in a scale-2 context brings it to the
    // screen's pixels for the comparison.
    shown.canvas().drawImage(*container->bigBlurBackgroundImage(), core::Rect({}, device.screenSize()));
    const std::shared_ptr<const gfx::Image> panel = std::move(shown).takeImage();
    ASSERT_EQ(panel->pixelWidth(), blurredAtScreenPixels->pixelWidth());
    int largest = 0;
    for (int y = 0; y < panel->pixelHeight(); ++y) {
        for (int x = 0; x < panel->pixelWidth(); ++x) {
            const gfx::Pixel a = panel->bitmap().pixel(x, y);
            const gfx::Pixel b = blurredAtScreenPixels->bitmap().pixel(x, y);
            largest = std::max(
                {largest, std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue)});
        }
    }
    // Every channel of every pixel must be within 2 of 255.
    EXPECT_LE(largest, 2);
}

// Whether the process has mapped a GL driver or its shader compiler (Mesa's *_dri.so, libLLVM).
bool glDriverLoaded() {
    // On Linux each line of the maps file names a file mapped into this process.
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        if (line.find("_dri.so") != std::string::npos || line.find("libLLVM") != std::string::npos)
            return true;
    }
    return false;
}

TEST_F(ContainerStartUp, TheBlurredBackgroundLoadsNoGLDriver) {
    // On a machine whose GL is a software rasteriser the driver and its compiler are some 20 MB
    // resident once loaded, and a road's textures as much again at a tablet's scale 2.
    ASSERT_FALSE(glDriverLoaded()) << "another test of this process loaded it";
    const auto container = launch({ui::Idiom::Tablet, 2});
    ASSERT_TRUE(container->bigBlurBackgroundImage());
    // Even at a tablet's scale 2 the blurred background must leave no driver mapped.
    EXPECT_FALSE(glDriverLoaded());
}

TEST_F(ContainerStartUp, AScreenAsksForItsStripOnceAndOnlyWhenItHasAContainer) {
    const auto container = launch(kPhone);
    const auto screen = TestScreen::make();
    // On the phone a test screen's bottom strip is 80 high.
    EXPECT_EQ(screen->bottomViewHeight(), 80);
    // Without a container there is no strip: null, not an empty view.
    EXPECT_EQ(screen->blurBackgroundBottomPiece(), nullptr);
    screen->setContainerVC(container);
    const std::shared_ptr<ui::ImageView> strip = screen->blurBackgroundBottomPiece();
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->frame(), core::Rect(0, 0, 480, 80));
    container->setColorPerc(0.5f);
    // The strip is made once and kept: a later change of position does not give a new one.
    EXPECT_EQ(screen->blurBackgroundBottomPiece(), strip);

    // A strip handed in is the one answered, with or without a container.
    const auto handed = ui::ImageView::create(core::Rect(0, 0, 480, 80));
    const auto alone = TestScreen::make();
    alone->setBlurBackgroundBottomPiece(handed);
    EXPECT_EQ(alone->blurBackgroundBottomPiece(), handed);
    screen->setBlurBackgroundBottomPiece(handed);
    EXPECT_EQ(screen->blurBackgroundBottomPiece(), handed);

    launch(kTablet);
    // The height follows the device launched last: 140 on the tablet.
    EXPECT_EQ(TestScreen::make()->bottomViewHeight(), 140);
}

class ContainerIntro : public testing::ContainerTest {};

TEST_F(ContainerIntro, TheTutorialComesOnceOverAHiddenHomeScreenWhenEnglishComesFirst) {
    const auto container = launch(kTablet, kIntro);
    // With kIntro the tutorial is a TestScreen, and it is now m_mainVC.
    const std::shared_ptr<TopicViewController> intro = container->mainVC();
    ASSERT_TRUE(std::dynamic_pointer_cast<TestScreen>(intro));
    EXPECT_EQ(intro->containerVC(), container);
    EXPECT_EQ(intro->view()->superview(), container->view().get());
    EXPECT_EQ(intro->view()->frame(), core::Rect(0, 0, 1024, 768));
    const core::Dictionary saved = testing::savedDefaults();
    ASSERT_TRUE(saved.find("seenIntro"));
    EXPECT_TRUE(saved.find("seenIntro")->boolValue());
    // The first home screen stays a child, transparent underneath.
    ASSERT_EQ(container->childViewControllers().size(), 2u);
    const auto first =
        std::dynamic_pointer_cast<testing::TestHomeScreen>(container->childViewControllers()[0]);
    ASSERT_TRUE(first);
    // The home screen was hidden by viewWillAppear and stays hidden.
    EXPECT_EQ(first->view()->alpha(), 0);

    // Shown once: the next run goes straight home.
    const auto again = launch(kTablet, kIntro);
    ASSERT_TRUE(home(*again));
    // The second launch finds the flag saved, makes no tutorial and shows the home screen at full
    // alpha.
    EXPECT_EQ(home(*again)->view()->alpha(), 1);
}

TEST_F(ContainerIntro, NoTutorialUnlessTheFirstLanguageIsExactlyEnglish) {
    // "en-GB" first, and English only second, both fail the exact "en" check.
    for (const std::vector<std::string>& languages :
         {std::vector<std::string>{"en-GB", "en"}, std::vector<std::string>{"de", "en"}}) {
        setLanguages(languages);
        const auto container = launch(kTablet, kIntro);
        ASSERT_TRUE(home(*container)) << languages.front();
        EXPECT_EQ(home(*container)->view()->alpha(), 1);
        // Only the home screen is a child, and no flag is written.
        EXPECT_EQ(container->childViewControllers().size(), 1u);
        EXPECT_FALSE(testing::testDefaults().contains("seenIntro"));
    }
}

TEST_F(ContainerIntro, ATutorialThatCannotBeMadeLeavesHomeVisibleAndIsStillOwed) {
    const auto container = launch(kTablet);
    ASSERT_TRUE(home(*container));
    // Launched without kIntro, the container ends with the home screen visible and no flag stored,
    // which is the path in viewDidAppear that restores alpha and returns early.
    EXPECT_EQ(home(*container)->view()->alpha(), 1);
    EXPECT_FALSE(testing::testDefaults().contains("seenIntro"));
}

} // namespace
} // namespace zm
