/*
 * Launches the app headlessly on a tablet and a phone and checks its first screens by their
 * pixels. The StartScreen fixture's launch marks the intro as seen, builds an AppDelegate, starts
 * the host for a device, hands the delegate the host's application and advances the clock by 1. It
 * then takes a frame through shot, which also writes it as a PNG. home digs the HomeViewController
 * out of the container at the window's root. summarise reduces a frame to its mean channels,
 * brightness spread and number of distinct colours. cardsInSight measures every visible carousel
 * card in window coordinates for the layout and contrast checks.
 */
#include "platform/gfx/Image.h"
#include "platform/gfx/PngTesting.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "playground/DrawingView.h"
#include "playground/PlaygroundView.h"
#include "shell/app/AppDelegate.h"
#include "shell/container/ContainerViewController.h"
#include "shell/home/HomeViewController.h"
#include "shell/testing/ShellTesting.h"
#include "shell/topics/TopicIdentifiers.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

namespace zm {
namespace {

// The average colour of a picture and how much its brightness varies.
struct Summary {
    // Mean channel values over all pixels, each from 0 to 255.
    double red = 0, green = 0, blue = 0;
    // Population standard deviation of the per-pixel brightness.
    double brightnessSpread = 0;
    // Number of distinct RGB values; alpha is ignored.
    size_t colours = 0;
};

// Builds the means by adding each channel divided by the pixel count. The spread is the square
// root of the mean square minus the squared mean: a frame half at brightness 0 and half at 100 has
// mean 50 and mean square 5000, so its spread is sqrt(5000 - 2500) = 50.
Summary summarise(const gfx::Image& image) {
    const gfx::Bitmap& bitmap = image.bitmap();
    Summary summary;
    std::set<std::uint32_t> colours;
    double sum = 0, squares = 0;
    const double count = double(bitmap.width()) * bitmap.height();
    for (int y = 0; y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x) {
            const gfx::Pixel pixel = bitmap.pixel(x, y);
            summary.red += pixel.red / count;
            summary.green += pixel.green / count;
            summary.blue += pixel.blue / count;
            // Brightness is the plain mean of the three channels, with no perceptual weighting.
            const double brightness = (pixel.red + pixel.green + pixel.blue) / 3.0;
            sum += brightness;
            squares += brightness * brightness;
            // Packs red, green and blue into 24 bits, so the set counts each distinct colour once.
            colours.insert(std::uint32_t(pixel.red) << 16 | std::uint32_t(pixel.green) << 8 | pixel.blue);
        }
    }
    summary.brightnessSpread = std::sqrt(squares / count - (sum / count) * (sum / count));
    summary.colours = colours.size();
    return summary;
}

class StartScreen : public testing::ShellTest {
protected:
    // The first settled frame of a launch, also kept for a look by eye (see shot).
    std::shared_ptr<const gfx::Image> launch(const ui::Device& device, const std::string& name) {
        // The home screen as every launch after the first shows it, without the tutorial.
        testing::testDefaults().setBool(true, "seenIntro");
        AppDelegate::Configuration configuration;
        AppDelegate application(configuration);
        // The headless host is sized for the given device, and the delegate is launched into its
        // application with empty launch options.
        host::HeadlessHost& host = start(device);
        application.application(host.application(), {});
        // Lets the first frame settle before it is captured.
        host.advance(1);
        return shot(name);
    }

    // The frame now, also written as NAME.png under the temporary folder's "screenshots".
    std::shared_ptr<const gfx::Image> shot(const std::string& name) {
        std::shared_ptr<const gfx::Image> frame = host->screenshot();
        const std::filesystem::path folder = core::FileLocations::shared().temporary / "screenshots";
        // create_directories does nothing when the folder already exists, so every shot can call
        // it.
        std::filesystem::create_directories(folder);
        gfx::testing_png::writeCheckedPng(folder / (name + ".png"), *frame);
        return frame;
    }

    // Null when the root is not a ContainerViewController or its main controller is not a
    // HomeViewController; callers assert on that.
    std::shared_ptr<HomeViewController> home() {
        auto container =
            std::dynamic_pointer_cast<ContainerViewController>(host->window().rootViewController());
        return container ? std::dynamic_pointer_cast<HomeViewController>(container->mainVC()) : nullptr;
    }
};

// What a card in sight shows, in window coordinates: the card, its name label and the box around the
// views of its expression.
struct CardInSight {
    core::Rect card;
    const ui::Label* label;
    core::Rect name;
    core::Rect expression = core::Rect::null();
};

// Cells that lack either the tagged name label or the tagged playground are left out. The
// expression box starts as the null rect and is united with every playground subview except the
// drawing view and the veil, so a playground holding only those two keeps a null box.
std::vector<CardInSight> cardsInSight(HomeViewController& home) {
    std::vector<CardInSight> cards;
    for (const auto& cell : home.collectionView()->visibleCells()) {
        const auto* label = dynamic_cast<const ui::Label*>(cell->viewWithTag(HomeViewController::kNameTag));
        auto* playground =
            dynamic_cast<PlaygroundView*>(cell->viewWithTag(HomeViewController::kPlaygroundTag));
        if (!label || !playground)
            continue;
        // Converting to nullptr yields window coordinates, so boxes from different cells can be
        // compared.
        CardInSight card{cell->convertRectToView(cell->bounds(), nullptr), label,
                         label->convertRectToView(label->bounds(), nullptr)};
        for (const std::shared_ptr<ui::View>& view : playground->subviews()) {
            if (view != playground->drawingView() && view != playground->veil())
                card.expression = card.expression.united(view->convertRectToView(view->bounds(), nullptr));
        }
        cards.push_back(card);
    }
    return cards;
}

TEST_F(StartScreen, ShowsTheBackgroundAndTheBubblesOnBothDevices) {
    // Each device is given as an idiom and a scale factor.
    const struct {
        ui::Device device;
        const char* name;
    } cases[] = {{{ui::Idiom::Tablet, 1}, "start-screen-tablet"},
                 {{ui::Idiom::Phone, 2}, "start-screen-phone"}};
    for (const auto& test : cases) {
        const std::shared_ptr<const gfx::Image> frame = launch(test.device, test.name);
        const core::Size screen = test.device.screenSize();
        // The frame is measured in pixels: the screen's point size times the scale, so the phone
        // at scale 2 must give twice its point width.
        ASSERT_EQ(frame->pixelWidth(), int(screen.width * test.device.scale)) << test.name;
        ASSERT_EQ(frame->pixelHeight(), int(screen.height * test.device.scale)) << test.name;
        const Summary summary = summarise(*frame);
        // A deep blue picture at the first topic's hue: neither black nor a flat fill.
        EXPECT_GT(summary.blue, 40) << test.name;
        EXPECT_GT(summary.blue, summary.red + 15) << test.name;
        EXPECT_GT(summary.brightnessSpread, 4) << test.name;
        EXPECT_GT(summary.colours, 2000u) << test.name;
        // The bubbles are lighter than anything of the background.
        std::uint8_t brightest = 0;
        // Samples every second pixel in each direction, a quarter of them, and uses green as the
        // measure of lightness.
        for (int y = 0; y < frame->pixelHeight(); y += 2)
            for (int x = 0; x < frame->pixelWidth(); x += 2)
                brightest = std::max(brightest, frame->bitmap().pixel(x, y).green);
        EXPECT_GT(brightest, 110) << test.name;
    }
}

TEST_F(StartScreen, EveryCardOfTheCarouselShowsItsTopicLegibly) {
    const struct {
        ui::Device device;
        const char* name;
        // The smallest effective point size allowed for a name on that idiom.
        float smallestText; // points
    } cases[] = {{{ui::Idiom::Tablet, 1}, "home-tablet", 24}, {{ui::Idiom::Phone, 2}, "home-phone", 15}};
    for (const auto& test : cases) {
        launch(test.device, test.name);
        const std::shared_ptr<HomeViewController> home = this->home();
        ASSERT_TRUE(home) << test.name;
        const float scale = test.device.scale;
        // Rows 0 to 8 are centred in turn; the topic lookup below needs at least nine topics.
        for (int row = 0; row < 9; ++row) {
            home->collectionView()->scrollToItem(
                {0, row}, ui::CollectionView::ScrollPosition::CenteredHorizontally, false);
            // The scroll is not animated; a short advance of 0.05 runs the host before the frame
            // is taken.
            host->advance(0.05);
            const std::string shotName = std::string(test.name) + "-" + std::to_string(row);
            // The middle and the end of the carousel are kept for a look by eye.
            const std::shared_ptr<const gfx::Image> frame =
                row % 4 == 0 ? shot(shotName) : host->screenshot();
            const std::vector<CardInSight> cards = cardsInSight(*home);
            // At least two cards must be in sight, so the pairwise overlap checks below have
            // something to compare.
            ASSERT_GE(cards.size(), 2u) << shotName;
            for (size_t i = 0; i < cards.size(); ++i) {
                const CardInSight& card = cards[i];
                const std::string text = card.label->text();
                // The name whole, not shrunk below a legible size; the expression shown on its card, below
                // the name, clear of every other card's name and expression.
                EXPECT_GE(card.label->font().pointSize() * card.label->fittingScale(), test.smallestText)
                    << text;
                // The text's natural width in an unbounded box, at the same scale, must fit the
                // label's width within half a point, so the name is not cut off.
                EXPECT_LE(card.label->sizeThatFits({10000, 10000}).width * card.label->fittingScale(),
                          card.name.width() + 0.5f)
                    << text;
                ASSERT_FALSE(card.expression.isNull()) << text;
                // Only the centre of the expression box has to lie on the card.
                EXPECT_TRUE(card.card.contains(core::Point{card.expression.midX(), card.expression.midY()}))
                    << text;
                EXPECT_GE(card.expression.minY(), card.name.maxY()) << text;
                for (size_t j = 0; j < cards.size(); ++j) {
                    if (j == i)
                        continue;
                    const std::string other = cards[j].label->text();
                    EXPECT_FALSE(card.name.intersects(cards[j].name)) << text << " / " << other;
                    EXPECT_FALSE(card.expression.intersects(cards[j].expression)) << text << " / " << other;
                    EXPECT_FALSE(card.expression.intersects(cards[j].name)) << text << " / " << other;
                }
            }
            // The centred card's name and expression are drawn: light on the darker background.
            const core::Rect screen = home->view()->bounds();
            const auto middle = std::find_if(cards.begin(), cards.end(), [&](const CardInSight& card) {
                // The centred card is the one whose middle lies within a point of the home view's
                // middle.
                return std::abs(card.card.midX() - screen.midX()) < 1;
            });
            ASSERT_NE(middle, cards.end()) << shotName;
            // The centred card's name must be the topic of the row just scrolled to.
            EXPECT_EQ(middle->label->text(), home->topics()[size_t(row)].name());
            for (const core::Rect& area : {middle->name, middle->expression}) {
                int lightest = 0, darkest = 255;
                // Points become pixel rows and columns through the device scale, truncated.
                for (int y = int(area.minY() * scale); y < int(area.maxY() * scale); ++y) {
                    for (int x = int(area.minX() * scale); x < int(area.maxX() * scale); ++x) {
                        const gfx::Pixel pixel = frame->bitmap().pixel(x, y);
                        lightest = std::max<int>(lightest, pixel.green);
                        darkest = std::min<int>(darkest, pixel.green);
                    }
                }
                // Inside each box the green channel must rise above 200 and fall below 140: light
                // drawing over the darker background.
                EXPECT_GT(lightest, 200) << shotName;
                EXPECT_LT(darkest, 140) << shotName;
            }
        }
    }
}

TEST_F(StartScreen, TheHueStartsAtTheLastTopic) {
    // The first launch has no stored topic state.
    const Summary first = summarise(*launch({ui::Idiom::Tablet, 1}, "start-screen-first-topic"));
    // Stores the equations topic as the saved topic state before a second launch on the same
    // device.
    testing::testDefaults().setObject(AlgebraTopicEquations, AlgebraTopicState);
    const Summary equations = summarise(*launch({ui::Idiom::Tablet, 1}, "start-screen-equations"));
    // Half a turn of the colour circle: the blue picture turns orange-brown.
    EXPECT_GT(equations.red, equations.blue + 15);
    // The first launch must pass the same margin the other way, so the change between the frames
    // is a swap of the dominant channel.
    EXPECT_GT(first.blue, first.red + 15);
}

} // namespace
} // namespace zm
