/*
 * Tests the basic filter against a test image source. The tests cover the eight input rotations
 * and how they move pixels and points, forced output sizes with and without the aspect ratio, and
 * empty read-backs. They also cover per-filter uniforms on a shared program, read-back waiting
 * behind queued frames, chaining, the RGBA requirement of read-back, and shaders loaded from
 * resource files, with each refusal logged. filterOnce attaches a filter, pushes one frame and
 * reads it back; the source keeps the filter attached, so a loop has to detach it itself.
 */
#include "framework/core/PixContext.h"
#include "framework/core/PixFilter.h"
#include "framework/testing/PixTestSupport.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <future>
#include <thread>

#include <gtest/gtest.h>

namespace zm {
namespace {

using pixtest::pixelsNear;
using pixtest::PixTestImageSource;
using pixtest::Rgba;

const Rgba A{255, 0, 0, 255};
const Rgba B{0, 255, 0, 255};
const Rgba C{0, 0, 255, 255};
// D's half alpha shows that alpha passes unchanged: in the shader-file test it stays 128 while the
// offset lifts the colour channels, which are already at 255.
const Rgba D{255, 255, 255, 128};

// Adds its uniform "offset" to every colour channel; two filters of it share one program.
const char* const kOffsetFragmentShader = R"(
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform lowp float offset;
void main()
{
    lowp vec4 colour = texture2D(inputImageTexture, textureCoordinate);
    gl_FragColor = vec4(colour.rgb + vec3(offset), colour.a);
}
)";

// A filter that receives its input turned by the rotation, as a camera source would send it.
std::shared_ptr<PixFilter> rotatingFilter(PixInputRotation rotation) {
    auto filter = PixFilter::create();
    // Set as a source would set it, on the context queue and for texture index 0, before any frame
    // arrives.
    runSynchronouslyOnContextQueue([&] { filter->setInputRotation(rotation, 0); });
    return filter;
}

gl::RgbaImage filterOnce(const std::shared_ptr<PixTestImageSource>& source,
                         const std::shared_ptr<PixFilter>& filter) {
    source->addTarget(filter);
    source->push();
    return filter->newImageFromCurrentlyProcessedOutput();
}

TEST(PixFilter, RendersEachOfTheEightRotations) {
    // The image, top row first: A B / C D.
    struct Case {
        PixInputRotation rotation;
        std::vector<Rgba> expected;
    };
    // For RotateLeft, the output's top row is the input's right column read from top to bottom (B,
    // D), and its bottom row is the left column (A, C).
    const Case cases[] = {
        {PixInputRotationNone, {A, B, C, D}},
        {PixInputRotationRotateLeft, {B, D, A, C}},
        {PixInputRotationRotateRight, {C, A, D, B}},
        {PixInputRotationFlipVertical, {C, D, A, B}},
        {PixInputRotationFlipHorizontal, {B, A, D, C}},
        {PixInputRotationRotateRightFlipVertical, {A, C, B, D}},   // mirrored across the main diagonal
        {PixInputRotationRotateRightFlipHorizontal, {D, B, C, A}}, // mirrored across the other diagonal
        {PixInputRotationRotate180, {D, C, B, A}},
    };
    auto source = PixTestImageSource::create(2, 2, {A, B, C, D});
    for (const Case& c : cases) {
        auto filter = rotatingFilter(c.rotation);
        // Tolerance 0: a rotation only moves texels, so each one must match exactly.
        EXPECT_TRUE(pixelsNear(filterOnce(source, filter), c.expected, 0)) << "rotation " << c.rotation;
        // Detached before the next case; otherwise each push would also reach every earlier
        // filter.
        source->removeTarget(filter);
    }
}

TEST(PixFilter, AQuarterTurnExchangesWidthAndHeight) {
    // 3 x 2, top row first: A B C / D A B.
    auto source = PixTestImageSource::create(3, 2, {A, B, C, D, A, B});
    const gl::RgbaImage image = filterOnce(source, rotatingFilter(PixInputRotationRotateLeft));
    // A 3 x 2 input becomes 2 x 3; output row 0 is (C, B), the input's right column from top to
    // bottom, as in the 2 x 2 RotateLeft case.
    ASSERT_EQ(image.width, 2);
    ASSERT_EQ(image.height, 3);
    EXPECT_TRUE(pixelsNear(image, {C, B, B, A, A, D}, 0));
}

TEST(PixFilter, RotatedPointsFollowTheTurn) {
    const core::Point point{0.25f, 0.75f};
    // The first expected point is the point itself; every other uses only 0.25 and 0.75, since
    // each turn or flip maps a coordinate c to c or 1 - c, sometimes swapping x and y.
    const core::Point expected[] = {{0.25f, 0.75f}, {0.25f, 0.25f}, {0.75f, 0.75f}, {0.25f, 0.25f},
                                    {0.75f, 0.75f}, {0.75f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.25f}};
    for (int rotation = 0; rotation < 8; ++rotation)
        EXPECT_EQ(PixFilter::rotatedPoint(point, static_cast<PixInputRotation>(rotation)), expected[rotation])
            << "rotation " << rotation;
}

TEST(PixFilter, AForcedSizeReplacesTheInputSize) {
    auto source = PixTestImageSource::filled(2, 2, B);
    auto filter = PixFilter::create();
    filter->forceProcessingAtSize({5, 3});
    const gl::RgbaImage image = filterOnce(source, filter);
    // The 2 x 2 input is stretched to 5 x 3 regardless of its shape; the bottom-right pixel (4, 2)
    // still shows the fill.
    EXPECT_EQ(image.width, 5);
    EXPECT_EQ(image.height, 3);
    EXPECT_EQ(image.pixel(4, 2), B);
}

TEST(PixFilter, AForcedSizeRespectingTheAspectRatioFitsTheInputInside) {
    auto source = PixTestImageSource::filled(10, 5, C);
    auto filter = PixFilter::create();
    filter->forceProcessingAtSizeRespectingAspectRatio({6, 6});
    const gl::RgbaImage image = filterOnce(source, filter);
    // 10 x 5 fitted inside 6 x 6: the width limits the scale to 6 / 10 = 0.6, so the height is 5 x
    // 0.6 = 3.
    EXPECT_EQ(image.width, 6);
    EXPECT_EQ(image.height, 3);

    // Back to the input's own size.
    filter->forceProcessingAtSizeRespectingAspectRatio({});
    // Pushing again draws at the unforced size, so the read-back shows the new frame.
    source->push();
    const gl::RgbaImage unforced = filter->newImageFromCurrentlyProcessedOutput();
    EXPECT_EQ(unforced.width, 10);
    EXPECT_EQ(unforced.height, 5);
}

TEST(PixFilter, NothingIsReadBackBeforeAFrameOfSomeSize) {
    auto filter = PixFilter::create();
    // A fresh filter has drawn nothing, so the read-back is empty.
    EXPECT_TRUE(filter->newImageFromCurrentlyProcessedOutput().empty());

    // A zero size holds no whole pixel to draw, so the read-back stays empty even though a size
    // was set.
    runSynchronouslyOnContextQueue([&] { filter->setInputSize({}, 0); });
    EXPECT_TRUE(filter->newImageFromCurrentlyProcessedOutput().empty());
}

TEST(PixFilter, TwoFiltersSharingAProgramKeepTheirOwnUniforms) {
    auto source = PixTestImageSource::filled(2, 2, {100, 100, 100, 255});
    auto darker = PixFilter::create(kOffsetFragmentShader);
    auto lighter = PixFilter::create(kOffsetFragmentShader);
    // Opposite offsets: if the value lived in the shared program, both outputs would come out
    // alike.
    darker->setFloat(-0.2f, "offset");
    lighter->setFloat(0.2f, "offset");
    source->addTarget(darker);
    source->addTarget(lighter);

    source->push();

    // 100 -/+ 51 (0.2 of 255).
    EXPECT_TRUE(
        pixelsNear(darker->newImageFromCurrentlyProcessedOutput(), std::vector<Rgba>(4, {49, 49, 49, 255})));
    EXPECT_TRUE(pixelsNear(lighter->newImageFromCurrentlyProcessedOutput(),
                           std::vector<Rgba>(4, {151, 151, 151, 255})));
}

TEST(PixFilter, ReadBackWaitsForTheFramesQueuedBeforeIt) {
    auto source = PixTestImageSource::filled(2, 2, {100, 100, 100, 255});
    auto filter = PixFilter::create(kOffsetFragmentShader);
    filter->setFloat(0.2f, "offset");
    source->addTarget(filter);

    // Hold the queue so that the filter's first frame is still waiting when the read-back is asked for.
    std::promise<void> release;
    runAsynchronouslyOnContextQueue([held = release.get_future().share()] { held.wait(); });
    source->push();
    // The releaser runs alongside the read-back, which may therefore start while the queue is
    // still held and then has to wait behind the held task and the frame.
    std::thread releaser([&] { release.set_value(); });
    const gl::RgbaImage image = filter->newImageFromCurrentlyProcessedOutput();
    releaser.join();

    // 151 = 100 + 51: the read-back returned the pushed frame, not an empty or earlier image.
    EXPECT_TRUE(pixelsNear(image, std::vector<Rgba>(4, {151, 151, 151, 255})));
}

TEST(PixFilter, AValueSetAfterThePushDoesNotChangeThatFrame) {
    auto source = PixTestImageSource::filled(1, 1, {100, 100, 100, 255});
    auto filter = PixFilter::create(kOffsetFragmentShader);
    source->addTarget(filter);
    filter->setFloat(0.2f, "offset");
    source->push();
    filter->setFloat(-0.2f, "offset");
    // The frame is drawn with the value set before the push: 100 + 51 = 151, not 100 - 51 = 49.
    EXPECT_TRUE(pixelsNear(filter->newImageFromCurrentlyProcessedOutput(), {{151, 151, 151, 255}}));
}

TEST(PixFilter, FiltersChainAndPassEachFrameOn) {
    auto source = PixTestImageSource::filled(2, 1, {100, 100, 100, 255});
    auto first = PixFilter::create(kOffsetFragmentShader);
    auto second = PixFilter::create(kOffsetFragmentShader);
    first->setFloat(0.2f, "offset");
    second->setFloat(0.2f, "offset");
    source->addTarget(first);
    first->addTarget(second);
    source->push();
    // Each filter adds 51: 100 + 51 + 51 = 202, read from the end of the chain.
    EXPECT_TRUE(pixelsNear(second->newImageFromCurrentlyProcessedOutput(),
                           std::vector<Rgba>(2, {202, 202, 202, 255})));
}

TEST(PixFilterDeathTest, ReadBackNeedsRgbaBytes) {
    // The threadsafe style checks the death in a freshly started process rather than in a fork of
    // one that has running threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto filter = PixFilter::create();
    GPUTextureOptions options;
    // A BGRA output texture fails the read-back's RGBA check; EXPECT_DEBUG_DEATH expects the abort
    // only in debug builds and otherwise just runs the call.
    options.internalFormat = GL_BGRA_EXT;
    filter->setOutputTextureOptions(options);
    EXPECT_DEBUG_DEATH(filter->newImageFromCurrentlyProcessedOutput(),
                       "output texture format for this filter must be GL_RGBA");
}

// A filter of a shader file draws as one of its text; a file that cannot be read, or whose shader does
// not compile, is refused saying why, and no filter is made of it.
TEST(PixFilter, AFilterOfAShaderFileDrawsItOrIsRefused) {
    const pixtest::PixTestResources resources;
    resources.write("offset", "fsh", kOffsetFragmentShader);
    // The broken shader names an undeclared variable, so it fails to compile.
    resources.write("broken", "fsh", "void main() { gl_FragColor = undeclaredColour; }\n");

    const auto filter = PixFilter::createWithFragmentShaderFromFile("offset");
    // On failure, the error text is printed with the assertion.
    ASSERT_TRUE(filter) << filter.error().text();
    filter.value()->setFloat(0.2f, "offset");
    auto source = PixTestImageSource::create(2, 2, {A, B, C, D});
    EXPECT_TRUE(
        pixelsNear(filterOnce(source, filter.value()),
                   {{255, 51, 51, 255}, {51, 255, 51, 255}, {51, 51, 255, 255}, {255, 255, 255, 128}}));

    const core::LogCapture log;
    // Three ways to be refused: an absent file, a compile error, and a name that holds a path
    // component.
    const std::pair<const char*, const char*> refused[] = {
        {"missing", "No such file or directory"},
        {"broken", "does not compile: \"0:1("},
        {"../offset", "is not the name of a resource"},
    };
    for (const auto& [name, saying] : refused) {
        const auto made = PixFilter::createWithFragmentShaderFromFile(name);
        ASSERT_FALSE(made) << name;
        EXPECT_NE(made.error().description.find(saying), std::string::npos) << made.error().description;
    }
    const std::vector<std::string> messages = log.messages();
    // Counted across all captured lines, so each of the three refusals must log its own line.
    const auto refusals = std::count_if(messages.begin(), messages.end(), [](const std::string& line) {
        return line.find("cannot be made") != std::string::npos;
    });
    EXPECT_EQ(refusals, 3) << "each refusal is logged";
}

} // namespace
} // namespace zm
