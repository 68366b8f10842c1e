/*
 * Tests BubbleView against its defaults and tuning keys, with a ShellTest host started before each
 * test. Tuning is set through testDefaults and removed again after each case, so cases do not leak
 * into each other. Scripted random sources fix the sequence of draws, so exact sides, alphas,
 * centres and push velocities can be traced through BubbleView's order of draws. Other tests cover
 * when the layer rebuilds, the cached light disc, and that extreme or wrongly typed tuning stays
 * within BubbleTuning's limits.
 */
#include "platform/core/Random.h"
#include "platform/gfx/Image.h"
#include "platform/ui/DynamicAnimator.h"
#include "platform/ui/ImageView.h"
#include "shell/container/BubbleTuning.h"
#include "shell/container/BubbleView.h"
#include "shell/testing/ShellTesting.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <numbers>

namespace zm {
namespace {

class BubbleViewTest : public testing::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Every test here works on a started host.
        start();
    }

    // Compares shared pointers, so a bubble counts only when imageNamed hands back the same image
    // object the bubble was given.
    static int countShowing(const BubbleView& layer, const char* image) {
        int count = 0;
        for (const auto& bubble : layer.bubbles())
            count += bubble->image() == imageNamed(image);
        return count;
    }
};

TEST_F(BubbleViewTest, TheDefaultsScatterTwentyBubblesEvenlyOverTheQuarters) {
    const auto layer = BubbleView::create({0, 0, 1000, 600});
    ASSERT_EQ(layer->bubbles().size(), 20u);
    ASSERT_TRUE(imageNamed("bokehBlur17"));
    ASSERT_TRUE(imageNamed("bokehBlur3"));
    // The 1000 x 600 layer's quarters in positionBubbles' order, so bubble i must sit in quarter i
    // mod 4.
    const core::Rect quarters[] = {
        {0, 0, 500, 300}, {500, 0, 500, 300}, {0, 300, 500, 300}, {500, 300, 500, 300}};
    for (size_t i = 0; i < 20; ++i) {
        const ui::ImageView& bubble = *layer->bubbles()[i];
        EXPECT_EQ(bubble.superview(), layer.get());
        EXPECT_TRUE(quarters[i % 4].contains(bubble.center())) << i;
        const float side = bubble.bounds().width();
        EXPECT_EQ(side, bubble.bounds().height());
        // Sides are whole numbers because they come from integer draws.
        EXPECT_EQ(side, std::floor(side));
        EXPECT_GE(side, 10);
        EXPECT_LE(side, 109);
        // The alpha is a float built from hundredths, so the bounds allow a little rounding slack.
        EXPECT_GE(bubble.alpha(), 0.08f - 1e-6f);
        EXPECT_LE(bubble.alpha(), 0.19f + 1e-6f);
        // With the default tuning, the first 14 of 20 bubbles show the first blur level's image.
        EXPECT_EQ(bubble.image(), imageNamed(i < 14 ? "bokehBlur17" : "bokehBlur3")) << i;
    }
    EXPECT_EQ(layer->motionEffects().size(), 2u);
    EXPECT_EQ(layer->horiMotionEffect()->keyPath, "center.x");
    // The default parallax gives a range of -50 to 50 on each axis.
    EXPECT_EQ(layer->horiMotionEffect()->minimumRelativeValue, -50);
    EXPECT_EQ(layer->vertMotionEffect()->keyPath, "center.y");
    EXPECT_EQ(layer->vertMotionEffect()->maximumRelativeValue, 50);
}

TEST_F(BubbleViewTest, TuningKeysChooseTheCountAndTheBlurLevels) {
    // With 8 bubbles at 50 percent, only bubbles 1 to 3 fall below the share. At 0 percent every
    // bubble takes the second level. 100.5 is above any share, since the last is 100. Levels 5 and
    // 5.0 compare equal, so all bubbles show the first level's image. A count of 0 reads as the
    // default 20, and -3 makes none.
    const struct {
        core::Dictionary settings;
        size_t count;
        int softest; // bubbles showing "bokehBlur17"
    } cases[] = {
        {{{"numberOfBubbles", 8}, {"blurPercentage", 50}}, 8, 3},
        {{{"blurPercentage", 0}}, 20, 0},
        {{{"blurPercentage", 100.5}}, 20, 20},
        {{{"blurLevel", 5}, {"blurLevel2", 5.0}}, 20, 20},
        {{{"numberOfBubbles", 0}}, 20, 14},
        {{{"numberOfBubbles", -3}}, 0, 0},
    };
    for (const auto& test : cases) {
        core::UserDefaults& defaults = testing::testDefaults();
        for (const core::Dictionary::Entry& entry : test.settings.entries())
            defaults.setObject(entry.value, entry.key);
        const auto layer = BubbleView::create({0, 0, 1000, 600});
        // A failure names its case by the first key.
        EXPECT_EQ(layer->bubbles().size(), test.count) << test.settings.keys().front();
        EXPECT_EQ(countShowing(*layer, "bokehBlur17"), test.softest) << test.settings.keys().front();
        // Removing the keys lets the next case start from the defaults.
        for (const core::Dictionary::Entry& entry : test.settings.entries())
            defaults.removeObject(entry.key);
    }
}

TEST_F(BubbleViewTest, EachBubbleDrawsItsSideAndAlphaThenThePlacesAreDrawn) {
    core::UserDefaults& defaults = testing::testDefaults();
    // Two bubbles keep the script short. With minAlpha 0, each alpha is the draw modulo the span,
    // over 100.
    defaults.setInteger(2, "numberOfBubbles");
    defaults.setInteger(0, "minAlpha");
    // Per bubble: side, alpha; then per bubble: x, y.
    core::ScopedRandomSource draws(core::makeScriptedRandom({105, 7, 0, 19, 300, 200, 501, 299}));
    const auto layer = BubbleView::create({0, 0, 1000, 600});
    ASSERT_EQ(layer->bubbles().size(), 2u);
    const ui::ImageView& first = *layer->bubbles()[0];
    const ui::ImageView& second = *layer->bubbles()[1];
    EXPECT_EQ(first.bounds().size, core::Size(15, 15));
    EXPECT_FLOAT_EQ(first.alpha(), 0.07f);
    EXPECT_EQ(second.bounds().size, core::Size(10, 10));
    EXPECT_FLOAT_EQ(second.alpha(), 0.19f);
    EXPECT_EQ(first.center(), core::Point(300, 200));
    EXPECT_EQ(second.center(), core::Point(500 + 1, 299));
}

TEST_F(BubbleViewTest, PushesGoRandomWaysExceptThatStraysAreSentBackToTheMiddle) {
    core::UserDefaults& defaults = testing::testDefaults();
    defaults.setInteger(3, "numberOfBubbles");
    const auto layer = BubbleView::create({0, 0, 1000, 600});
    const auto& bubbles = layer->bubbles();
    bubbles[0]->setCenter({250, 100});  // inside: keeps its draw
    bubbles[1]->setCenter({500, -40});  // straight above the middle: pushed straight down
    bubbles[2]->setCenter({1200, 300}); // right of the middle: pushed left
    // Per bubble: the direction, then the strength.
    core::ScopedRandomSource draws(core::makeScriptedRandom({25, 4, 0, 0, 10, 2}));
    layer->pushBubbles();
    // Every push changes a bubble's speed by 10 x (0.5 + draw mod 5 / 10) points a second, whatever
    // its size.
    const core::Point down = layer->animator().velocity(*bubbles[0]);
    EXPECT_NEAR(down.x, 0, 1e-3);
    EXPECT_NEAR(down.y, 9, 1e-3); // draw 25 of 100: a quarter turn
    const core::Point back = layer->animator().velocity(*bubbles[1]);
    EXPECT_NEAR(back.x, 0, 1e-3);
    EXPECT_NEAR(back.y, 5, 1e-3);
    const core::Point left = layer->animator().velocity(*bubbles[2]);
    EXPECT_NEAR(left.x, -7, 1e-3);
    EXPECT_NEAR(left.y, 0, 1e-3);
    // They drift on at that speed.
    const core::Point before = bubbles[1]->center();
    // Two seconds at 5 points a second move bubble 1 ten points down.
    host->advance(2);
    EXPECT_NEAR(bubbles[1]->center().y, before.y + 10, 0.5);
}

TEST_F(BubbleViewTest, ARebuildStartsOverAndOnlyANewSizeRebuildsOnLayout) {
    const auto layer = BubbleView::create({0, 0, 1000, 600});
    // Pushes before the reset, so the zero velocity afterwards shows the old animator is gone.
    layer->pushBubbles();
    const std::shared_ptr<ui::ImageView> first = layer->bubbles().front();
    layer->reset();
    EXPECT_EQ(layer->bubbles().size(), 20u);
    // Subviews stay at 20 because the old bubbles are taken off the layer.
    EXPECT_EQ(layer->subviews().size(), 20u);
    EXPECT_EQ(layer->motionEffects().size(), 2u);
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_EQ(layer->animator().velocity(*layer->bubbles().front()), core::Point());

    const std::shared_ptr<ui::ImageView> kept = layer->bubbles().front();
    // A layout pass at an unchanged size must keep the same bubbles.
    layer->setNeedsLayout();
    layer->layoutIfNeeded();
    EXPECT_EQ(layer->bubbles().front(), kept);
    // A new width makes the next layout pass rebuild.
    layer->setFrame({0, 0, 800, 600});
    layer->layoutIfNeeded();
    EXPECT_NE(layer->bubbles().front(), kept);
    EXPECT_EQ(layer->subviews().size(), 20u);
}

TEST_F(BubbleViewTest, TheBubbleImageIsTheBundlesLightDiscUntilAnotherIsGiven) {
    const auto layer = BubbleView::create({0, 0, 1000, 600});
    const std::shared_ptr<const gfx::Image> disc = layer->bubbleImage();
    ASSERT_TRUE(disc);
    // The bundle's disc is 64 x 64; asking again returns the cached object.
    EXPECT_EQ(disc->size(), core::Size(64, 64));
    EXPECT_EQ(layer->bubbleImage(), disc);
    for (const auto& bubble : layer->bubbles())
        EXPECT_NE(bubble->image(), disc);

    const std::shared_ptr<const gfx::Image> other = imageNamed("bokehBlur3");
    // A given image replaces the cached one.
    layer->setBubbleImage(other);
    EXPECT_EQ(layer->bubbleImage(), other);
}

TEST_F(BubbleViewTest, TuningOutsideItsLimitsMakesNoFault) {
    core::UserDefaults& defaults = testing::testDefaults();
    // Equal radii leave drawBelow an empty bound, so the side is minRadius, 50. minAlpha above
    // maxAlpha gives a negative bound and an alpha of minAlpha, 0.3. The huge count is capped at
    // kMaxBubbles, and the 1 x 1 layer makes every placement bound 0.
    defaults.setInteger(50, "minRadius");
    defaults.setInteger(50, "maxRadius");
    defaults.setInteger(30, "minAlpha");
    defaults.setInteger(10, "maxAlpha");
    defaults.setInteger(1'000'000'000, "numberOfBubbles");
    const auto layer = BubbleView::create({0, 0, 1, 1});
    EXPECT_EQ(layer->bubbles().size(), size_t(BubbleTuning::kMaxBubbles));
    EXPECT_EQ(layer->bubbles().front()->bounds().size, core::Size(50, 50));
    EXPECT_FLOAT_EQ(layer->bubbles().front()->alpha(), 0.3f);
    // A burst of pushes must also run on this layer.
    layer->pushBubbles();
}

// Every tuning key at either extreme or of a type that holds no number: the layer is made within
// its bounds, and a wrong type leaves the default.
TEST_F(BubbleViewTest, EveryTuningKeyAtItsExtremesOrOfTheWrongTypeIsBounded) {
    const char* keys[] = {"numberOfBubbles", "minAlpha",           "maxAlpha",         "minRadius",
                          "maxRadius",       "blurPercentage",     "horizontalParallax", "verticalParallax",
                          "parallaxPerc",    "blurLevel",          "blurLevel2"};
    // Integer limits, the most negative double, infinity, NaN, numeric strings out of range, and
    // array, dictionary and byte values that hold no number.
    const core::Value extremes[] = {std::numeric_limits<std::int64_t>::min(),
                                    std::numeric_limits<std::int64_t>::max(),
                                    -std::numeric_limits<double>::max(),
                                    std::numeric_limits<double>::infinity(),
                                    std::numeric_limits<double>::quiet_NaN(),
                                    "-9223372036854775809",
                                    "1e400",
                                    core::Array{core::Value(5)},
                                    core::Dictionary{{"maxRadius", 5}},
                                    core::Bytes{1, 2}};
    const BubbleTuning defaults;
    for (const char* key : keys) {
        for (const core::Value& extreme : extremes) {
            SCOPED_TRACE(std::string(key) + " = " + extreme.stringValue());
            testing::testDefaults().setObject(extreme, key);
            const BubbleTuning tuning = BubbleTuning::read(testing::testDefaults());
            EXPECT_GE(tuning.numberOfBubbles, 0);
            EXPECT_LE(tuning.numberOfBubbles, BubbleTuning::kMaxBubbles);
            EXPECT_LE(tuning.maxRadius, BubbleTuning::kMaxRadius);
            EXPECT_GE(tuning.minRadius, 0);
            EXPECT_LE(tuning.maxAlpha, 100);
            EXPECT_GE(tuning.minAlpha, 0);
            EXPECT_LE(std::abs(tuning.horizontalParallax), BubbleTuning::kMaxParallax);
            EXPECT_LE(std::abs(tuning.verticalParallax), BubbleTuning::kMaxParallax);
            EXPECT_TRUE(std::isfinite(tuning.blurPercentage));
            EXPECT_TRUE(std::isfinite(tuning.parallaxPerc));
            EXPECT_LE(tuning.parallaxPerc, BubbleTuning::kMaxParallaxPerc);
            // For values that are neither numbers nor strings, the count, largest radius and
            // parallax share keep their defaults. The blur levels are left out because any value
            // serves as a level label.
            if (!extreme.isNumber() && !extreme.asString() && std::string_view(key) != "blurLevel" &&
                std::string_view(key) != "blurLevel2") {
                EXPECT_EQ(tuning.numberOfBubbles, defaults.numberOfBubbles);
                EXPECT_EQ(tuning.maxRadius, defaults.maxRadius);
                EXPECT_EQ(tuning.parallaxPerc, defaults.parallaxPerc);
            }
            // A layer built from each tuning must keep every bubble within the radius and alpha
            // limits, and must run a burst of pushes.
            const auto layer = BubbleView::create({0, 0, 400, 300});
            for (const auto& bubble : layer->bubbles()) {
                EXPECT_LE(bubble->bounds().width(), float(BubbleTuning::kMaxRadius));
                EXPECT_GE(bubble->alpha(), 0);
                EXPECT_LE(bubble->alpha(), 1);
            }
            layer->pushBubbles();
            // Removing the key restores the default before the next value.
            testing::testDefaults().removeObject(key);
        }
    }
}

} // namespace
} // namespace zm
