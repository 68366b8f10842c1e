/*
 * Tests the group as one filter in a chain, built from brightness filters and fed by a test image
 * source. The tests check that output is read from the terminal filter and that targets are held
 * there, not by the group. They also check that two initial filters give the source a single
 * release, that forced sizes reach a member fed from outside, and that an empty group takes frames
 * without drawing.
 */
#include "framework/core/PixContext.h"
#include "framework/core/PixFilterGroup.h"
#include "framework/filters/color/PixBrightnessFilter.h"
#include "framework/testing/PixTestSupport.h"

#include <gtest/gtest.h>

namespace zm {
namespace {

using pixtest::pixelsNear;
using pixtest::PixRecordingTarget;
using pixtest::PixTestImageSource;
using pixtest::Rgba;

// A group of two brightness filters in a row, each adding `step`.
std::shared_ptr<PixFilterGroup> twoBrighteners(float step) {
    auto group = PixFilterGroup::create();
    auto first = PixBrightnessFilter::create();
    auto second = PixBrightnessFilter::create();
    first->setBrightness(step);
    second->setBrightness(step);
    // Only the inner link is made here; the group's input reaches `first` through
    // setInitialFilters, and its targets attach to `second`.
    first->addTarget(second);
    group->addFilter(first);
    group->addFilter(second);
    group->setInitialFilters({first});
    group->setTerminalFilter(second);
    return group;
}

TEST(PixFilterGroup, StandsInAChainAsOneFilterWhoseTargetsAreItsTerminalFilters) {
    auto source = PixTestImageSource::filled(2, 2, {50, 50, 50, 255});
    auto group = twoBrighteners(0.2f);
    auto target = std::make_shared<PixRecordingTarget>();
    source->addTarget(group);
    group->addTarget(target);

    source->push();

    // 50 + 2 x 0.2 x 255, read back from the terminal filter.
    EXPECT_TRUE(pixelsNear(group->newImageFromCurrentlyProcessedOutput(), std::vector<Rgba>(4, {152, 152, 152, 255})));
    // The group keeps no targets of its own: addTarget went to the terminal filter.
    EXPECT_TRUE(group->targets().empty());
    EXPECT_EQ(group->terminalFilter()->targets(), (std::vector<std::shared_ptr<PixInput>>{target}));
    group->removeTarget(target);
    EXPECT_TRUE(group->terminalFilter()->targets().empty());
}

TEST(PixFilterGroup, TellsItsSourceOnceWhenBothInitialFiltersAreDone) {
    auto source = PixTestImageSource::filled(2, 2, {50, 50, 50, 255});
    auto group = PixFilterGroup::create();
    auto left = PixBrightnessFilter::create();
    auto right = PixBrightnessFilter::create();
    for (const auto& filter : {left, right})
        group->addFilter(filter);
    // Both filters take the group's input and neither feeds the other, so each releases the
    // source's texture on its own; the group must turn those two releases into one.
    group->setInitialFilters({left, right});
    group->setTerminalFilter(right);
    source->addTarget(group);

    group->conserveMemoryForNextFrame();
    source->push();

    int releases = 0;
    // Read on the context queue, so the count is taken after the processing queued by the push has
    // run.
    runSynchronouslyOnContextQueue([&] { releases = source->releasesHeard; });
    EXPECT_EQ(releases, 1);
}

TEST(PixFilterGroup, AForcedSizeReachesMembersThatAreNotInitial) {
    auto group = twoBrighteners(0);
    auto outsider = PixBrightnessFilter::create(); // a member fed from outside the group
    group->addFilter(outsider);
    auto source = PixTestImageSource::filled(2, 2, {50, 50, 50, 255});
    source->addTarget(outsider);

    // {4, 3} reaches `outsider` only because forced sizes loop over all registered members; it is
    // not an initial filter and gets no input through the group.
    group->forceProcessingAtSize({4, 3});
    source->push();

    const gl::RgbaImage image = outsider->newImageFromCurrentlyProcessedOutput();
    EXPECT_EQ(image.width, 4);
    EXPECT_EQ(image.height, 3);
}

TEST(PixFilterGroup, AGroupWithoutInitialFiltersTakesAnyInputAndIgnoresFrames) {
    auto group = PixFilterGroup::create();
    auto source = PixTestImageSource::filled(2, 2, {50, 50, 50, 255});
    // With no initial filters, the all-must-agree check has nothing to refuse, so it answers true.
    EXPECT_TRUE(group->wantsMonochromeInput());
    source->addTarget(group);
    source->push();
    // An empty task on the queue waits out the pushed frame, so the read-back below comes after
    // it.
    runSynchronouslyOnContextQueue([] {});
    // No terminal filter was set, so the read-back is the empty image.
    EXPECT_TRUE(group->newImageFromCurrentlyProcessedOutput().empty());
}

} // namespace
} // namespace zm
