/*
 * Tests the colour adjustment filters against pixels worked out by hand, uniforms read back from
 * GL, the HSB filter's matrix arithmetic, the grayscale filter's pass-through of luminance input,
 * and a check that every filter visibly changes a test card. Filters are built through made<>
 * factories, some with a setup lambda, and run through the filtered helper at the size of each
 * case. The last test also writes a contact sheet of all outputs for a person to look at.
 */
#include "framework/core/GLProgram.h"
#include "framework/core/PixContext.h"
#include "framework/filters/color/PixBrightnessFilter.h"
#include "framework/filters/color/PixChromaKeyFilter.h"
#include "framework/filters/color/PixColorInvertFilter.h"
#include "framework/filters/color/PixColorMatrixFilter.h"
#include "framework/filters/color/PixContrastFilter.h"
#include "framework/filters/color/PixExposureFilter.h"
#include "framework/filters/color/PixFalseColorFilter.h"
#include "framework/filters/color/PixGammaFilter.h"
#include "framework/filters/color/PixGrayscaleFilter.h"
#include "framework/filters/color/PixHSBFilter.h"
#include "framework/filters/color/PixHazeFilter.h"
#include "framework/filters/color/PixHighlightShadowFilter.h"
#include "framework/filters/color/PixHueFilter.h"
#include "framework/filters/color/PixLevelsFilter.h"
#include "framework/filters/color/PixLuminanceThresholdFilter.h"
#include "framework/filters/color/PixMonochromeFilter.h"
#include "framework/filters/color/PixOpacityFilter.h"
#include "framework/filters/color/PixRGBFilter.h"
#include "framework/filters/color/PixSaturationFilter.h"
#include "framework/filters/color/PixSepiaFilter.h"
#include "framework/filters/color/PixWhiteBalanceFilter.h"
#include "framework/testing/PixTestSupport.h"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

namespace zm {
namespace {

using pixtest::filtered;
using pixtest::made;
using pixtest::pixelsNear;
using pixtest::PixRecordingTarget;
using pixtest::PixTestImageSource;
using pixtest::Rgba;
using Make = pixtest::MakeFilter;

// Each case names a factory, an input of one pixel or four, and the expected output. The pixels
// are compared with pixelsNear's default tolerance, so 8-bit rounding of values such as 127.5 for
// opacity 0.5 does not fail the test.
TEST(PixColorAdjustmentFilters, ColourEachPixelAsWorkedOutByHand) {
    struct Case {
        const char* name;
        Make make;
        std::vector<Rgba> input; // 1 x 1, or 2 x 2 top row first
        std::vector<Rgba> expected;
    };
    const Rgba warm{200, 100, 50, 255};
    // Row 0 takes the input's blue into red and row 2 takes its red into blue. So (10, 200, 255)
    // becomes (255, 200, 10) in the rows case, and the same matrix at intensity 0 leaves the input
    // unchanged.
    const GPUMatrix4x4 swapRedAndBlue{{0, 0, 1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}};
    // In the chroma key case, green and (0, 250, 10) lie within 0.4 of the key's chroma and lose
    // all alpha. Black sits about 0.53 away, past 0.4 + 0.1, so it keeps alpha 255. In the haze
    // slope case, the top row gives 192 and the bottom row 167, so the haze changes with height.
    const Case cases[] = {
        {"a fresh colour matrix", made<PixColorMatrixFilter>(), {{10, 200, 255, 255}}, {{10, 200, 255, 255}}},
        {"a colour matrix at intensity 0",
         made<PixColorMatrixFilter>([&](auto& f) { f.setColorMatrix(swapRedAndBlue); f.setIntensity(0); }),
         {{10, 200, 255, 255}}, {{10, 200, 255, 255}}},
        {"a colour matrix's rows make the channels",
         made<PixColorMatrixFilter>([&](auto& f) { f.setColorMatrix(swapRedAndBlue); }), {{10, 200, 255, 255}},
         {{255, 200, 10, 255}}},
        {"sepia of white", made<PixSepiaFilter>(), {{255, 255, 255, 255}}, {{255, 255, 204, 255}}},
        {"sepia of a brown", made<PixSepiaFilter>(), {{100, 50, 25, 255}}, {{75, 62, 50, 255}}},
        {"HSB without saturation", made<PixHSBFilter>([](auto& f) { f.adjustSaturation(0); }), {warm},
         {{125, 125, 125, 255}}},
        {"HSB at half brightness", made<PixHSBFilter>([](auto& f) { f.adjustBrightness(0.5f); }), {warm},
         {{100, 50, 25, 255}}},
        {"brightness 0.2", made<PixBrightnessFilter>([](auto& f) { f.setBrightness(0.2f); }), {warm},
         {{251, 151, 101, 255}}},
        {"invert", made<PixColorInvertFilter>(), {{10, 200, 255, 255}}, {{245, 55, 0, 255}}},
        {"saturation 0", made<PixSaturationFilter>([](auto& f) { f.setSaturation(0); }), {warm},
         {{118, 118, 118, 255}}},
        {"saturation 2", made<PixSaturationFilter>([](auto& f) { f.setSaturation(2); }), {warm},
         {{255, 82, 0, 255}}},
        {"contrast 2 takes a quarter to 0", made<PixContrastFilter>([](auto& f) { f.setContrast(2); }),
         {{64, 128, 191, 255}}, {{0, 128, 255, 255}}},
        {"gamma 2 takes a half to a quarter", made<PixGammaFilter>([](auto& f) { f.setGamma(2); }),
         {{128, 255, 0, 255}}, {{64, 255, 0, 255}}},
        {"exposure 1 doubles", made<PixExposureFilter>([](auto& f) { f.setExposure(1); }), {{50, 100, 120, 255}},
         {{100, 200, 240, 255}}},
        {"RGB gains", made<PixRGBFilter>([](auto& f) { f.setRed(0.5f); f.setBlue(2); }), {{100, 100, 100, 255}},
         {{50, 100, 200, 255}}},
        {"hue 90 of red", made<PixHueFilter>(), {{255, 0, 0, 255}}, {{33, 160, 0, 255}}},
        {"hue 90 of a warm colour", made<PixHueFilter>(), {warm}, {{83, 172, 0, 255}}},
        {"monochrome", made<PixMonochromeFilter>(), {warm}, {{141, 106, 71, 255}}},
        {"false colour", made<PixFalseColorFilter>(), {warm}, {{118, 0, 69, 255}}},
        {"opacity a half", made<PixOpacityFilter>([](auto& f) { f.setOpacity(0.5f); }), {{100, 150, 200, 255}},
         {{100, 150, 200, 128}}},
        {"highlights and shadows at rest", made<PixHighlightShadowFilter>(), {{100, 150, 200, 255}},
         {{100, 150, 200, 255}}},
        {"highlights and shadows keep black", made<PixHighlightShadowFilter>(), {{0, 0, 0, 255}}, {{0, 0, 0, 255}}},
        {"shadows lifted", made<PixHighlightShadowFilter>([](auto& f) { f.setShadows(1); }), {{50, 50, 50, 255}},
         {{81, 81, 81, 255}}},
        {"highlights lowered", made<PixHighlightShadowFilter>([](auto& f) { f.setHighlights(0); }),
         {{200, 200, 200, 255}}, {{196, 196, 196, 255}}},
        {"haze", made<PixHazeFilter>(), {{128, 128, 128, 255}}, {{96, 96, 96, 255}}},
        {"haze down a slope",
         made<PixHazeFilter>([](auto& f) { f.setDistance(0); f.setSlope(0.5f); }),
         std::vector<Rgba>(4, {200, 200, 200, 255}),
         {{192, 192, 192, 255}, {192, 192, 192, 255}, {167, 167, 167, 255}, {167, 167, 167, 255}}},
        {"luminance threshold", made<PixLuminanceThresholdFilter>(), {warm, {100, 200, 100, 255}, {0, 0, 0, 9}, {255, 255, 255, 255}},
         {{0, 0, 0, 255}, {255, 255, 255, 255}, {0, 0, 0, 9}, {255, 255, 255, 255}}},
        {"grayscale of red", made<PixGrayscaleFilter>(), {{255, 0, 0, 255}}, {{54, 54, 54, 255}}},
        {"chroma key",
         made<PixChromaKeyFilter>(), {{0, 255, 0, 255}, {255, 0, 0, 255}, {0, 0, 0, 255}, {0, 250, 10, 255}},
         {{0, 255, 0, 0}, {255, 0, 0, 255}, {0, 0, 0, 255}, {0, 250, 10, 0}}},
        {"white balance at rest", made<PixWhiteBalanceFilter>(), {warm}, {warm}},
        {"white balance at 4000 K", made<PixWhiteBalanceFilter>([](auto& f) { f.setTemperature(4000); }), {warm},
         {{181, 97, 70, 255}}},
        {"white balance tinted", made<PixWhiteBalanceFilter>([](auto& f) { f.setTint(100); }), {{100, 100, 100, 255}},
         {{108, 91, 123, 255}}},
        {"levels 0.2 to 0.8", made<PixLevelsFilter>([](auto& f) { f.setMin(0.2f, 1, 0.8f); }),
         {{26, 26, 26, 255}, {51, 51, 51, 255}, {128, 128, 128, 255}, {230, 230, 230, 255}},
         {{0, 0, 0, 255}, {0, 0, 0, 255}, {128, 128, 128, 255}, {255, 255, 255, 255}}},
        {"levels of one channel into an output range",
         made<PixLevelsFilter>([](auto& f) { f.setGreenMin(0, 1, 1, 0.5f, 1); }), {{100, 0, 100, 255}},
         {{100, 128, 100, 255}}},
    };
    for (const Case& c : cases) {
        // Every input is either one pixel or four, so anything that is not one pixel is laid out 2
        // × 2.
        const int side = c.input.size() == 1 ? 1 : 2;
        EXPECT_TRUE(pixelsNear(filtered(c.make(), side, side, c.input), c.expected)) << c.name;
    }
}

// The value a uniform of the filter's program holds now, once the writes queued before are done.
float uniformValue(const PixFilter& filter, const char* name) {
    // Starts at 0 so that a failed read shows up as a mismatch instead of garbage.
    float value = 0;
    // Runs on the context queue, where the GL context is current, with the filter's program made
    // active before it reads the uniform at the index its program reports for the name.
    runSynchronouslyOnContextQueue([&] {
        PixContext::setActiveShaderProgram(filter.filterProgram());
        glGetUniformfv(filter.filterProgram()->program(), filter.filterProgram()->uniformIndex(name), &value);
    });
    return value;
}

TEST(PixColorAdjustmentFilters, SettersSendTheirValuesInTheShadersUnits) {
    auto hue = PixHueFilter::create();
    // Degrees become radians with whole turns taken off and the sign kept: 450 gives π/2, 720
    // gives 0, and −30 stays −π/6. Both the getter and the uniform are expected to hold the
    // radians.
    const std::pair<float, float> hues[] = {{450, std::numbers::pi / 2}, {-30, -std::numbers::pi / 6}, {720, 0}};
    for (const auto& [degrees, radians] : hues) {
        hue->setHue(degrees);
        EXPECT_FLOAT_EQ(hue->hue(), radians) << degrees;
        EXPECT_FLOAT_EQ(uniformValue(*hue, "hueAdjust"), radians) << degrees;
    }

    auto balance = PixWhiteBalanceFilter::create();
    // The kelvins are kept as given, but the uniform scales each side of 5000 differently: (4000 −
    // 5000) × 0.0004 = −0.4 and (6000 − 5000) × 0.00006 = 0.06.
    const std::pair<int, float> temperatures[] = {{4000, -0.4f}, {5000, 0}, {6000, 0.06f}};
    for (const auto& [kelvin, sent] : temperatures) {
        balance->setTemperature(kelvin);
        EXPECT_EQ(balance->temperature(), kelvin);
        EXPECT_NEAR(uniformValue(*balance, "temperature"), sent, 1e-6) << kelvin;
    }
    balance->setTint(-50);
    // The tint reaches the shader divided by 100.
    EXPECT_FLOAT_EQ(uniformValue(*balance, "tint"), -0.5f);
}

// Whether two matrices agree to the tolerance.
::testing::AssertionResult matricesNear(const PixColorMatrix4x4& actual, const PixColorMatrix4x4& expected,
                                        float tolerance) {
    // Stops at the first entry off by more than the tolerance and names it, so a failure points at
    // one cell.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (std::abs(actual[i][j] - expected[i][j]) > tolerance)
                return ::testing::AssertionFailure() << "entry [" << i << "][" << j << "] is " << actual[i][j]
                                                     << ", expected " << expected[i][j];
    return ::testing::AssertionSuccess();
}

TEST(PixColorAdjustmentFilters, HSBAdjustmentsAddUpUntilReset) {
    const PixColorMatrix4x4 identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    auto hsb = PixHSBFilter::create();
    hsb->rotateHue(0);
    EXPECT_TRUE(matricesNear(hsb->matrix(), identity, 1e-5f));

    // Three turns of 120° make a full turn. The tolerance is looser than after one call because
    // the three matrix products gather float rounding.
    for (int turn = 0; turn < 3; ++turn)
        hsb->rotateHue(120);
    EXPECT_TRUE(matricesNear(hsb->matrix(), identity, 1e-4f));

    // Without saturation every column of a colour is its grey 0.3 r + 0.59 g + 0.11 b.
    hsb->reset();
    hsb->adjustSaturation(0);
    EXPECT_TRUE(matricesNear(hsb->matrix(), {{{0.3f, 0.3f, 0.3f, 0}, {0.59f, 0.59f, 0.59f, 0}, {0.11f, 0.11f, 0.11f, 0}, {0, 0, 0, 1}}},
                             1e-6f));
    // The shader's rows are the matrix's columns.
    EXPECT_FLOAT_EQ(hsb->colorMatrix().one.two, 0.59f);

    // Brightness multiplies onto the matrix already there: the saturation entry 0.59 halves to
    // 0.295, showing that the adjustments compound until reset.
    hsb->adjustBrightness(0.5f);
    EXPECT_FLOAT_EQ(hsb->matrix()[1][0], 0.295f);
    hsb->reset();
    // Tolerance 0: reset must give back the exact identity, not one rebuilt by arithmetic.
    EXPECT_TRUE(matricesNear(hsb->matrix(), identity, 0));
}

// For each rotation, a fresh grayscale filter that is told its input is already luminance should
// pass the source's own texture downstream and not render.
TEST(PixColorAdjustmentFilters, GrayscaleHandsALuminanceInputOnTurnedAsItsSourceAsks) {
    auto source = PixTestImageSource::filled(4, 2, {90, 90, 90, 255});
    for (const PixInputRotation rotation : {PixInputRotationNone, PixInputRotationRotateLeft, PixInputRotationRotateRight,
                                            PixInputRotationFlipVertical, PixInputRotationRotateRightFlipVertical,
                                            PixInputRotationRotateRightFlipHorizontal}) {
        auto grayscale = PixGrayscaleFilter::create();
        EXPECT_TRUE(grayscale->wantsMonochromeInput());
        EXPECT_TRUE(grayscale->providesMonochromeOutput());
        auto target = std::make_shared<PixRecordingTarget>();
        grayscale->addTarget(target);
        std::vector<std::string> calls;
        // The whole frame runs inside one queue call, with the recording cleared first, so calls
        // holds only this frame's forwarding.
        runSynchronouslyOnContextQueue([&] {
            target->calls.clear();
            grayscale->setCurrentlyReceivingMonochromeInput(true);
            grayscale->setInputRotation(rotation, 0);
            grayscale->setInputTexture(source->textureForOutput(), 0);
            grayscale->setInputSize({4, 2}, 0);
            grayscale->newFrameReadyAtTime(PixFrameTime::indefiniteTime(), 0);
            calls = target->calls;
        });
        EXPECT_EQ(grayscale->textureForOutput(), source->textureForOutput()) << rotation;
        // Downstream should see the texture, the rotation unchanged, the size and the frame, in
        // that order. Even for the quarter turns, the size arrives as 4x2: the rotation is handed
        // on, not applied.
        EXPECT_EQ(calls, (std::vector<std::string>{"setInputTexture(texture, 0)",
                                                   "setInputRotation(" + std::to_string(rotation) + ", 0)",
                                                   "setInputSize(4x2, 0)", "newFrameReadyAtTime(indefinite, 0)"}))
            << rotation;
    }
}

// Runs every colour filter on a 64 × 48 test card and expects each output to differ from the card
// by more than 8 somewhere. The settings are chosen so that no filter is left at a setting that
// changes nothing.
TEST(PixColorAdjustmentFilters, EveryMemberChangesTheTestCard) {
    constexpr int kWidth = 64, kHeight = 48;
    const std::vector<Rgba> card = pixtest::testCard(kWidth, kHeight);
    struct Member {
        const char* name;
        Make make;
    };
    const Member members[] = {
        {"colour matrix", made<PixColorMatrixFilter>([](auto& f) {
             // Each row takes another channel: red gets green, green gets blue and blue gets red,
             // so every coloured patch changes.
             f.setColorMatrix({{0, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}});
         })},
        {"sepia", made<PixSepiaFilter>()},
        {"HSB", made<PixHSBFilter>([](auto& f) { f.rotateHue(60); f.adjustSaturation(1.5f); })},
        {"brightness", made<PixBrightnessFilter>([](auto& f) { f.setBrightness(0.25f); })},
        {"invert", made<PixColorInvertFilter>()},
        {"saturation", made<PixSaturationFilter>([](auto& f) { f.setSaturation(0.3f); })},
        {"contrast", made<PixContrastFilter>([](auto& f) { f.setContrast(0.5f); })},
        {"gamma", made<PixGammaFilter>([](auto& f) { f.setGamma(2.2f); })},
        {"exposure", made<PixExposureFilter>([](auto& f) { f.setExposure(-1); })},
        {"RGB", made<PixRGBFilter>([](auto& f) { f.setGreen(0.4f); })},
        {"hue", made<PixHueFilter>()},
        {"monochrome", made<PixMonochromeFilter>()},
        {"false colour", made<PixFalseColorFilter>()},
        {"opacity", made<PixOpacityFilter>([](auto& f) { f.setOpacity(0.4f); })},
        {"highlights, shadows", made<PixHighlightShadowFilter>([](auto& f) { f.setShadows(0.8f); f.setHighlights(0.3f); })},
        {"haze", made<PixHazeFilter>([](auto& f) { f.setSlope(0.3f); })},
        {"luminance threshold", made<PixLuminanceThresholdFilter>()},
        {"grayscale", made<PixGrayscaleFilter>()},
        {"chroma key", made<PixChromaKeyFilter>()},
        {"white balance", made<PixWhiteBalanceFilter>([](auto& f) { f.setTemperature(3000); f.setTint(40); })},
        {"levels", made<PixLevelsFilter>([](auto& f) { f.setMin(0.25f, 0.6f, 0.75f, 0.1f, 0.9f); })},
    };
    // The card goes on the sheet first and then each output under its name. The file is written
    // after all filters have run, whether or not any check failed.
    pixtest::PixContactSheet sheet;
    sheet.add("test card", pixtest::rgbaImage(kWidth, kHeight, card));
    for (const Member& member : members) {
        const gl::RgbaImage output = filtered(member.make(), kWidth, kHeight, card);
        sheet.add(member.name, output);
        EXPECT_FALSE(pixelsNear(output, card, 8)) << member.name << " left the test card as it was";
    }
    sheet.write("colour-adjustment-filters.png");
}

} // namespace
} // namespace zm
