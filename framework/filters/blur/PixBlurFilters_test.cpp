/*
 * Tests the blur, sharpen and edge filters on small pictures run through the GPU. Flat pictures
 * must stay flat, and one bright dot must spread by each blur's weights. Hand-worked
 * neighbourhoods must match, setters must reach the uniforms and ratios they shape, and each
 * listed filter must change a test card. Pictures are row-major RGBA vectors given to
 * pixtest::filtered, and pixelsNear compares the output.
 */
#include "framework/core/GLProgram.h"
#include "framework/core/PixContext.h"
#include "framework/filters/blur/Pix3x3ConvolutionFilter.h"
#include "framework/filters/blur/PixBilateralFilter.h"
#include "framework/filters/blur/PixBoxBlurFilter.h"
#include "framework/filters/blur/PixEmbossFilter.h"
#include "framework/filters/blur/PixFastBlurFilter.h"
#include "framework/filters/blur/PixGaussianBlurFilter.h"
#include "framework/filters/blur/PixGaussianBlurPositionFilter.h"
#include "framework/filters/blur/PixGaussianSelectiveBlurFilter.h"
#include "framework/filters/blur/PixLaplacianFilter.h"
#include "framework/filters/blur/PixMedianFilter.h"
#include "framework/filters/blur/PixMotionBlurFilter.h"
#include "framework/filters/blur/PixSharpenFilter.h"
#include "framework/filters/blur/PixSingleComponentFastBlurFilter.h"
#include "framework/filters/blur/PixSingleComponentGaussianBlurFilter.h"
#include "framework/filters/blur/PixTiltShiftFilter.h"
#include "framework/filters/blur/PixUnsharpMaskFilter.h"
#include "framework/filters/blur/PixZoomBlurFilter.h"
#include "framework/testing/PixTestSupport.h"

#include <cmath>

#include <gtest/gtest.h>

namespace zm {
namespace {

using pixtest::filtered;
using pixtest::made;
using pixtest::pixelsNear;
using pixtest::Rgba;
using Make = pixtest::MakeFilter;

// A kernel whose weights sum to one leaves a constant picture constant. So every filter listed
// here must give back the flat input at the settings shown, whatever its blur, sharpen or emboss
// weights.
TEST(PixBlurFilters, AFlatPictureStaysFlat) {
    const Rgba flat{90, 140, 200, 255};
    const std::pair<const char*, Make> members[] = {
        {"Gaussian", made<PixGaussianBlurFilter>([](auto& f) { f.setBlurSize(2); })},
        {"fast", made<PixFastBlurFilter>([](auto& f) { f.setBlurPasses(2); })},
        {"box", made<PixBoxBlurFilter>()},
        {"bilateral", made<PixBilateralFilter>()},
        {"position", made<PixGaussianBlurPositionFilter>()},
        {"motion", made<PixMotionBlurFilter>([](auto& f) { f.setBlurAngle(30); })},
        {"zoom", made<PixZoomBlurFilter>([](auto& f) { f.setBlurSize(5); })},
        {"selective", made<PixGaussianSelectiveBlurFilter>()},
        {"tilt shift", made<PixTiltShiftFilter>()},
        {"unsharp mask", made<PixUnsharpMaskFilter>([](auto& f) { f.setIntensity(3); })},
        {"median", made<PixMedianFilter>()},
        {"sharpen", made<PixSharpenFilter>([](auto& f) { f.setSharpness(2); })},
        {"emboss", made<PixEmbossFilter>()},
    };
    for (const auto& [name, make] : members)
        EXPECT_TRUE(pixelsNear(filtered(make(), 5, 5, std::vector<Rgba>(25, flat)), std::vector<Rgba>(25, flat))) << name;
    // The single-component blurs give the red channel in grey.
    for (const Make& make : {made<PixSingleComponentFastBlurFilter>(), made<PixSingleComponentGaussianBlurFilter>()})
        EXPECT_TRUE(pixelsNear(filtered(make(), 5, 5, std::vector<Rgba>(25, flat)), std::vector<Rgba>(25, {90, 90, 90, 255})));
}

// A 9 x 9 black picture with one white pixel in the middle.
std::vector<Rgba> brightDot() {
    // In a row-major 9 x 9 picture, index 40 is row 4, column 4: the centre.
    std::vector<Rgba> pixels(81, {0, 0, 0, 255});
    pixels[40] = {255, 255, 255, 255};
    return pixels;
}

// The dot blurred by a separable kernel with these texel weights (offsets -4 to 4), the vertical pass
// rounded to whole levels before the horizontal one, as the framebuffer between them keeps it.
std::vector<Rgba> blurredDot(const double (&weights)[9]) {
    std::vector<Rgba> pixels;
    for (int y = 0; y < 9; ++y) {
        // The vertical pass gives the dot's column, at row y, 255 times that row's weight, rounded
        // as an 8-bit framebuffer stores it. For the Gaussian's centre row, 255 x 0.18 = 45.9 is
        // stored as 46.
        const double column = std::round(255 * weights[y]);
        for (int x = 0; x < 9; ++x) {
            // The horizontal pass spreads each stored level along its row. At the centre, 46 x
            // 0.18 = 8.28 rounds to 8.
            const auto level = static_cast<std::uint8_t>(std::round(column * weights[x]));
            pixels.push_back({level, level, level, 255});
        }
    }
    return pixels;
}

// Each weight table sums to 1. For the fast blur, 0.2270 + 2 x (0.3162 + 0.0703) = 1.0. For the
// box, 0.2 + 8 x 0.1 = 1.0, with the centre counted twice as much as each neighbour.
TEST(PixBlurFilters, ADotSpreadsByEachBlursWeights) {
    // The fast blur's samples between texels split their weights: 1.3846 steps out is 0.6154 of texel 1
    // and 0.3846 of texel 2, 3.2308 steps is 0.7692 of texel 3 and 0.2308 of texel 4.
    const double fast1 = 0.3162162162 * (2 - 1.3846153846), fast2 = 0.3162162162 * (1.3846153846 - 1);
    const double fast3 = 0.0702702703 * (4 - 3.2307692308), fast4 = 0.0702702703 * (3.2307692308 - 3);
    const double gaussian[9] = {0.05, 0.09, 0.12, 0.15, 0.18, 0.15, 0.12, 0.09, 0.05};
    const double fast[9] = {fast4, fast3, fast2, fast1, 0.2270270270, fast1, fast2, fast3, fast4};
    const double box[9] = {0.1, 0.1, 0.1, 0.1, 0.2, 0.1, 0.1, 0.1, 0.1};
    // Each filter is made fresh at its default settings, so these also pin down the defaults'
    // weights.
    EXPECT_TRUE(pixelsNear(filtered(PixGaussianBlurFilter::create(), 9, 9, brightDot()), blurredDot(gaussian))) << "Gaussian";
    EXPECT_TRUE(pixelsNear(filtered(PixFastBlurFilter::create(), 9, 9, brightDot()), blurredDot(fast))) << "fast";
    EXPECT_TRUE(pixelsNear(filtered(PixBoxBlurFilter::create(), 9, 9, brightDot()), blurredDot(box))) << "box";
}

// One filter set to three passes must match three single-pass filters chained with addTarget, to
// within one level.
TEST(PixBlurFilters, ThreeFastBlurPassesAreThreeFastBlursInARow) {
    std::vector<Rgba> card = pixtest::testCard(9, 9);
    auto repeated = PixFastBlurFilter::create();
    repeated->setBlurPasses(3);
    auto first = PixFastBlurFilter::create(), second = PixFastBlurFilter::create(), third = PixFastBlurFilter::create();
    first->addTarget(second);
    second->addTarget(third);
    // Only the first filter is fed. The chain's result is read from the third after the run.
    filtered(first, 9, 9, card);
    const gl::RgbaImage inARow = third->newImageFromCurrentlyProcessedOutput();
    std::vector<Rgba> expected;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            expected.push_back(inARow.pixel(x, y));
    EXPECT_TRUE(pixelsNear(filtered(repeated, 9, 9, card), expected, 1));
}

// The median of eight greys and one white is grey. The bilateral blur keeps the edge: black and
// white lie sqrt(3) ≈ 1.73 apart in RGBA, which times 8 exceeds 1, so each side gives the other
// zero weight. The Laplacian's flat response is expected at 128, mid-level, not 0.
TEST(PixBlurFilters, NeighbourhoodsAsWorkedOutByHand) {
    const Rgba grey{100, 100, 100, 255};
    std::vector<Rgba> outlier(9, grey);
    outlier[4] = {255, 255, 255, 255};
    // Black on the left four columns, white on the other five: a strong edge.
    std::vector<Rgba> edge;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            edge.push_back(x < 4 ? Rgba{0, 0, 0, 255} : Rgba{255, 255, 255, 255});
    // Columns of 100, 110 and 120.
    std::vector<Rgba> ramp;
    for (int y = 0; y < 3; ++y)
        for (const std::uint8_t level : {100, 110, 120})
            ramp.push_back({level, level, level, 255});
    const std::vector<Rgba> card = pixtest::testCard(9, 9);
    struct Case {
        const char* name;
        Make make;
        int side;
        std::vector<Rgba> input, expected;
    };
    const Case cases[] = {
        {"the median drops an outlier", made<PixMedianFilter>(), 3, outlier, std::vector<Rgba>(9, grey)},
        {"the bilateral blur gives the far side of an edge no weight", made<PixBilateralFilter>(), 9, edge, edge},
        {"the identity kernel", made<Pix3x3ConvolutionFilter>(), 9, card, card},
        {"the Laplacian of a flat picture", made<PixLaplacianFilter>(), 3, std::vector<Rgba>(9, grey),
         std::vector<Rgba>(9, {128, 128, 128, 255})},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(pixelsNear(filtered(c.make(), c.side, c.side, c.input), c.expected)) << c.name;

    // Emboss at intensity 1 in the middle of the columns: -3 x 100 + 110 + 3 x 120.
    const gl::RgbaImage embossed = filtered(PixEmbossFilter::create(), 3, 3, ramp);
    // [0] is red. The middle pixel should be 170, with a tolerance of 2 for rounding.
    EXPECT_NEAR(embossed.pixel(1, 1)[0], 170, 2);
}

// The value a uniform of the filter's program holds now.
std::array<float, 2> uniformPair(const PixFilter& filter, const char* name) {
    // The program is made active and queried on the context queue. Two floats suit the vec2
    // uniforms read here.
    std::array<float, 2> value{};
    runSynchronouslyOnContextQueue([&] {
        PixContext::setActiveShaderProgram(filter.filterProgram());
        glGetUniformfv(filter.filterProgram()->program(), filter.filterProgram()->uniformIndex(name), value.data());
    });
    return value;
}

TEST(PixBlurFilters, PropertiesReachWhatTheyShape) {
    // The motion blur's step at 90 degrees on 100 x 50.
    auto motion = PixMotionBlurFilter::create();
    motion->setBlurAngle(90);
    runSynchronouslyOnContextQueue([&] { motion->setInputSize({100, 50}, 0); });
    // At 90 degrees the expected step has no horizontal part, only a vertical one.
    const auto step = uniformPair(*motion, "directionalTexelStep");
    EXPECT_NEAR(step[0], 0, 1e-6);
    EXPECT_NEAR(step[1], 0.025, 1e-6);

    // A blur size sets both spacings.
    auto fast = PixFastBlurFilter::create();
    auto box = PixBoxBlurFilter::create();
    auto position = PixGaussianBlurPositionFilter::create();
    // The three are cast to their common separable base so one loop can check that setBlurSize
    // sets both spacings.
    for (PixSeparableBlurFilter* blur : {static_cast<PixSeparableBlurFilter*>(fast.get()), static_cast<PixSeparableBlurFilter*>(box.get()),
                                         static_cast<PixSeparableBlurFilter*>(position.get())}) {
        blur->setBlurSize(2);
        EXPECT_EQ(blur->verticalTexelSpacing(), 2);
        EXPECT_EQ(blur->horizontalTexelSpacing(), 2);
    }

    // The position blur keeps its circle round: height over width, across a quarter turn.
    runSynchronouslyOnContextQueue([&] { position->setInputSize({640, 480}, 0); });
    // A 640 x 480 input gives 480 / 640 = 0.75.
    EXPECT_FLOAT_EQ(position->aspectRatio(), 0.75f);
    runSynchronouslyOnContextQueue([&] {
        position->setInputRotation(PixInputRotationRotateLeft, 0);
        position->setInputSize({480, 640}, 0);
    });
    EXPECT_FLOAT_EQ(position->aspectRatio(), 4.0f / 3);

    // The selective blur's follows the input until set by hand.
    auto selective = PixGaussianSelectiveBlurFilter::create();
    runSynchronouslyOnContextQueue([&] { selective->setInputSize({640, 480}, 0); });
    // The selective blur reports 640 / 480 for the same size: the inverse of the position blur's
    // ratio.
    EXPECT_FLOAT_EQ(selective->aspectRatio(), 4.0f / 3);
    selective->setAspectRatio(2);
    // Once the ratio has been set by hand, a new input size no longer changes it.
    runSynchronouslyOnContextQueue([&] { selective->setInputSize({300, 100}, 0); });
    EXPECT_FLOAT_EQ(selective->aspectRatio(), 2);
}

// Each member must move the test card by more than a tolerance of 8. The outputs are also gathered
// into a contact sheet for inspection by eye.
TEST(PixBlurFilters, EveryMemberChangesTheTestCard) {
    constexpr int kWidth = 64, kHeight = 48;
    const std::vector<Rgba> card = pixtest::testCard(kWidth, kHeight);
    const std::pair<const char*, Make> members[] = {
        {"Gaussian", made<PixGaussianBlurFilter>([](auto& f) { f.setBlurSize(2); })},
        {"fast", made<PixFastBlurFilter>([](auto& f) { f.setBlurPasses(2); })},
        {"box", made<PixBoxBlurFilter>([](auto& f) { f.setBlurSize(2); })},
        {"single fast", made<PixSingleComponentFastBlurFilter>()},
        {"single Gaussian", made<PixSingleComponentGaussianBlurFilter>()},
        {"bilateral", made<PixBilateralFilter>([](auto& f) { f.setDistanceNormalizationFactor(2); })},
        {"position", made<PixGaussianBlurPositionFilter>([](auto& f) { f.setBlurSize(3); f.setBlurRadius(0.3f); })},
        {"motion", made<PixMotionBlurFilter>([](auto& f) { f.setBlurAngle(45); })},
        {"zoom", made<PixZoomBlurFilter>([](auto& f) { f.setBlurSize(4); })},
        {"selective", made<PixGaussianSelectiveBlurFilter>()},
        {"tilt shift", made<PixTiltShiftFilter>()},
        {"unsharp mask", made<PixUnsharpMaskFilter>([](auto& f) { f.setIntensity(4); })},
        {"median", made<PixMedianFilter>()},
        {"sharpen", made<PixSharpenFilter>([](auto& f) { f.setSharpness(2); })},
        {"3x3 convolution", made<Pix3x3ConvolutionFilter>([](auto& f) {
             // A horizontal-gradient kernel whose weights sum to 0: flat areas go to black and
             // vertical edges show.
             f.setConvolutionKernel({{-1, 0, 1}, {-2, 0, 2}, {-1, 0, 1}});
         })},
        {"emboss", made<PixEmbossFilter>()},
        {"Laplacian", made<PixLaplacianFilter>()},
    };
    pixtest::PixContactSheet sheet;
    sheet.add("test card", pixtest::rgbaImage(kWidth, kHeight, card));
    for (const auto& [name, make] : members) {
        const gl::RgbaImage output = filtered(make(), kWidth, kHeight, card);
        sheet.add(name, output);
        EXPECT_FALSE(pixelsNear(output, card, 8)) << name << " left the test card as it was";
    }
    // The sheet is written after every member has run, so it holds each output next to the input
    // card.
    sheet.write("blur-filters.png");
}

} // namespace
} // namespace zm
