/*
 * Tests the source side of the image graph with recording targets that log each PixInput call as a
 * string. Each test builds a small chain from a test image source, filters or a group, and
 * recording targets. It then pushes frames and compares the logged calls, or the read-back pixels,
 * with what the attach, detach, frame and conserve-memory rules require. Logs are read through
 * callsOf, which waits on the processing queue, so any work queued by a push has run before the
 * comparison.
 */
#include "framework/core/PixContext.h"
#include "framework/core/PixFilter.h"
#include "framework/core/PixFilterGroup.h"
#include "framework/core/PixOutput.h"
#include "framework/testing/PixTestSupport.h"
#include "platform/gfx/Image.h"

#include <gtest/gtest.h>

namespace zm {
namespace {

using pixtest::pixelsNear;
using pixtest::PixRecordingTarget;
using pixtest::PixTestImageSource;
using pixtest::Rgba;
using Calls = std::vector<std::string>;

// What a target has seen, read on the processing queue so that queued frames have reached it.
Calls callsOf(const PixRecordingTarget& target) {
    Calls calls;
    // The copy is made on the queue, so the read cannot race with calls still arriving at the
    // target.
    runSynchronouslyOnContextQueue([&] { calls = target.calls; });
    return calls;
}

// Adding the same target twice must log a single texture handover and a single delegate handover
// at slot 0, and leave one entry in the list.
TEST(PixOutput, AddingHandsOverTheTextureAndTheDelegateOnce) {
    auto source = PixTestImageSource::filled(2, 2, {0, 0, 0, 255});
    auto target = std::make_shared<PixRecordingTarget>();

    source->addTarget(target);
    source->addTarget(target);

    EXPECT_EQ(callsOf(*target), (Calls{"setInputTexture(texture, 0)", "setTextureDelegate(source, 0)"}));
    EXPECT_EQ(target->textureDelegate, source.get());
    EXPECT_EQ(source->targets().size(), 1u);
}

TEST(PixOutput, RemovingDetachesInOrderThenEndsTheStream) {
    auto source = PixTestImageSource::filled(2, 2, {0, 0, 0, 255});
    auto target = std::make_shared<PixRecordingTarget>();
    source->addTarget(target);
    // Clearing the log after the add leaves only the removal's calls to compare.
    target->calls.clear();

    source->removeTarget(target);
    // Because this second removal finds nothing, the five detach-and-end calls must appear just
    // once.
    source->removeTarget(target); // no longer attached: nothing happens

    EXPECT_EQ(callsOf(*target),
              (Calls{"setInputTexture(0, 0)", "setInputSize(0x0, 0)", "setTextureDelegate(null, 0)",
                     "setInputRotation(0, 0)", "endProcessing()"}));
    EXPECT_EQ(target->textureDelegate, nullptr);
    EXPECT_TRUE(source->targets().empty());
}

// Each target must log the four detach calls at its slot 0, and neither may log endProcessing.
TEST(PixOutput, RemovingAllDetachesEveryTargetWithoutEndingStreams) {
    auto source = PixTestImageSource::filled(2, 2, {0, 0, 0, 255});
    auto first = std::make_shared<PixRecordingTarget>();
    auto second = std::make_shared<PixRecordingTarget>();
    source->addTarget(first);
    source->addTarget(second);
    first->calls.clear();
    second->calls.clear();

    source->removeAllTargets();

    const Calls detached{"setInputTexture(0, 0)", "setInputSize(0x0, 0)", "setTextureDelegate(null, 0)",
                         "setInputRotation(0, 0)"};
    EXPECT_EQ(callsOf(*first), detached);
    EXPECT_EQ(callsOf(*second), detached);
    EXPECT_TRUE(source->targets().empty());
}

TEST(PixOutput, ASourceGoingAwayDetachesItselfFromItsTargets) {
    auto target = std::make_shared<PixRecordingTarget>();
    {
        auto source = PixTestImageSource::filled(2, 2, {0, 0, 0, 255});
        source->addTarget(target);
    }
    EXPECT_EQ(target->textureDelegate, nullptr);
}

// The filter sits between the source and the target, so the texture the target sees is the
// filter's, not the source's.
TEST(PixOutput, AFilterTellsItsTargetsItsNewTextureThenTheSizeThenTheFrame) {
    auto source = PixTestImageSource::filled(3, 2, {0, 0, 0, 255});
    auto filter = PixFilter::create();
    auto target = std::make_shared<PixRecordingTarget>();
    source->addTarget(filter);
    filter->addTarget(target);
    target->calls.clear();

    source->push();

    // The first frame builds the filter's framebuffer, whose texture is new to the target.
    EXPECT_EQ(callsOf(*target), (Calls{"setInputTexture(texture, 0)", "setInputSize(3x2, 0)",
                                       "newFrameReadyAtTime(indefinite, 0)"}));
    target->calls.clear();
    // The second push reuses the framebuffer, so no new texture is announced; the size and the
    // frame still arrive on every push.
    source->push();
    EXPECT_EQ(callsOf(*target), (Calls{"setInputSize(3x2, 0)", "newFrameReadyAtTime(indefinite, 0)"}));
}

// With two readers, the filter's texture must survive the first target finishing and go away when
// the second one does.
TEST(PixOutput, ConservingMemoryFreesTheOutputOnceEveryTargetIsDone) {
    auto source = PixTestImageSource::filled(2, 2, {10, 20, 30, 255});
    auto filter = PixFilter::create();
    auto first = std::make_shared<PixRecordingTarget>();
    auto second = std::make_shared<PixRecordingTarget>();
    source->addTarget(filter);
    filter->addTarget(first);
    filter->addTarget(second);

    first->calls.clear();
    // The request reaches the filter's targets at once, before any frame is pushed.
    filter->conserveMemoryForNextFrame();
    EXPECT_EQ(callsOf(*first), Calls{"conserveMemoryForNextFrame()"}); // the request travels on
    source->push();
    ASSERT_EQ(callsOf(*first).back(), "newFrameReadyAtTime(indefinite, 0)");
    ASSERT_NE(filter->textureForOutput(), 0u);

    // Each target reports through the delegate it was given, on the queue, the way a real target
    // would.
    runSynchronouslyOnContextQueue(
        [&] { first->textureDelegate->textureNoLongerNeededForTarget(first.get()); });
    EXPECT_NE(filter->textureForOutput(), 0u);
    runSynchronouslyOnContextQueue(
        [&] { second->textureDelegate->textureNoLongerNeededForTarget(second.get()); });
    EXPECT_EQ(filter->textureForOutput(), 0u);
}

TEST(PixOutput, AFilterForcedToASizeNeitherConservesNorPassesTheRequestOn) {
    auto filter = PixFilter::create();
    auto target = std::make_shared<PixRecordingTarget>();
    filter->addTarget(target);
    filter->forceProcessingAtSize({4, 4});
    // The size is forced before the log is cleared, so only the conserve request could add a call,
    // and it must add none.
    target->calls.clear();

    filter->conserveMemoryForNextFrame();

    EXPECT_TRUE(callsOf(*target).empty());
}

// A picture read back with an orientation is the picture as one of that orientation is seen; its pixels
// read as they are stored, whatever the orientation. A group reads back its terminal filter.
TEST(PixOutput, AnOrientedReadBackShowsThePictureAsSeenAndKeepsThePixelsAsStored) {
    const Rgba A{255, 0, 0, 255}, B{0, 255, 0, 255}, C{0, 0, 255, 255}, D{255, 255, 0, 255},
        E{0, 255, 255, 255}, F{255, 0, 255, 255};
    // 3 x 2, top row first: A B C / D E F.
    const std::vector<Rgba> stored = {A, B, C, D, E, F};
    // Each case gives the expected seen size and pixels for one orientation; the quarter turns
    // give 2 x 3.
    struct Case {
        ImageOrientation orientation;
        int width, height;
        std::vector<Rgba> seen; // top row first
    };
    // Read row by row for Left: the right column C F becomes the top row and the left column A D
    // becomes the bottom row.
    const Case cases[] = {
        {ImageOrientationUp, 3, 2, {A, B, C, D, E, F}},
        {ImageOrientationDown, 3, 2, {F, E, D, C, B, A}},
        {ImageOrientationLeft, 2, 3, {C, F, B, E, A, D}},  // turned a quarter counter-clockwise
        {ImageOrientationRight, 2, 3, {D, A, E, B, F, C}}, // turned a quarter clockwise
        {ImageOrientationUpMirrored, 3, 2, {C, B, A, F, E, D}},
        {ImageOrientationDownMirrored, 3, 2, {D, E, F, A, B, C}},
        {ImageOrientationLeftMirrored, 2, 3, {A, D, B, E, C, F}},
        {ImageOrientationRightMirrored, 2, 3, {F, C, E, B, D, A}},
    };
    // The group's single filter is both initial and terminal, so the group's read-back is that
    // filter's output.
    auto source = PixTestImageSource::create(3, 2, stored);
    auto passThrough = PixFilter::create();
    auto group = PixFilterGroup::create();
    group->addFilter(passThrough);
    group->setInitialFilters({passThrough});
    group->setTerminalFilter(passThrough);
    source->addTarget(group);
    source->push();
    for (const Case& c : cases) {
        const auto image = group->imageFromCurrentlyProcessedOutputWithOrientation(c.orientation);
        ASSERT_TRUE(image) << c.orientation;
        ASSERT_EQ(image->pixelWidth(), c.width) << c.orientation;
        ASSERT_EQ(image->pixelHeight(), c.height) << c.orientation;
        // Scale 1 keeps the image's size in points equal to its size in pixels.
        EXPECT_EQ(image->scale(), 1.0f);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x)
                EXPECT_EQ(pixtest::premultipliedPixel(*image, x, y),
                          c.seen[static_cast<std::size_t>(y * c.width + x)])
                    << "orientation " << c.orientation << " at " << x << ", " << y;
        }
        // The raw read-back ignores the orientation: with a tolerance of 0 it must match the
        // stored order in every case.
        EXPECT_TRUE(
            pixelsNear(group->newImageFromCurrentlyProcessedOutputWithOrientation(c.orientation), stored, 0))
            << c.orientation;
    }
}

} // namespace
} // namespace zm
