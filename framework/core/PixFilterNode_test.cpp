#include "framework/core/PixFilterGroup.h"
#include "framework/core/PixFilterNode.h"
#include "framework/filters/color/PixBrightnessFilter.h"
#include "framework/testing/PixTestSupport.h"
#include "platform/gfx/Image.h"

#include <gtest/gtest.h>

namespace zm {
namespace {

using pixtest::pixelsNear;
using pixtest::Rgba;

// A picture filtered in one call, by a filter or a group: a picture source made for the call pushes it
// and lets the node go again.
TEST(PixFilterNode, FiltersOnePictureInOneCall) {
    // 2 x 2, top row first; brightened by 0.2 (51 levels), alpha kept.
    const std::vector<Rgba> pixels = {
        {0, 0, 0, 255}, {100, 50, 0, 255}, {200, 200, 200, 255}, {10, 20, 30, 255}};
    const std::vector<Rgba> brighter = {
        {51, 51, 51, 255}, {151, 101, 51, 255}, {251, 251, 251, 255}, {61, 71, 81, 255}};
    auto filter = PixBrightnessFilter::create();
    filter->setBrightness(0.2f);
    auto group = PixFilterGroup::create();
    auto member = PixBrightnessFilter::create();
    member->setBrightness(0.2f);
    group->addFilter(member);
    group->setInitialFilters({member});
    group->setTerminalFilter(member);

    for (const std::shared_ptr<PixFilterNode>& node :
         {std::static_pointer_cast<PixFilterNode>(filter), std::static_pointer_cast<PixFilterNode>(group)}) {
        EXPECT_TRUE(pixelsNear(node->newImageByFilteringImage(pixtest::rgbaImage(2, 2, pixels)), brighter));
        // The orientation is the picture's to carry: the pixels are those drawn.
        EXPECT_TRUE(
            pixelsNear(node->newImageByFilteringImage(pixtest::rgbaImage(2, 2, pixels), ImageOrientationLeft),
                       brighter));
        const auto image = pixtest::makeImage(2, 2, pixels, 2);
        EXPECT_TRUE(pixelsNear(node->newImageByFilteringImage(*image), brighter));
        const auto filtered = node->imageByFilteringImage(*image);
        ASSERT_TRUE(filtered);
        EXPECT_EQ(filtered->scale(), 2.0f) << "the given picture's scale";
        EXPECT_EQ(filtered->size(), (core::Size{1, 1}));
        EXPECT_EQ(pixtest::premultipliedPixel(*filtered, 0, 1), brighter[2]);
        // A picture without pixels gives none.
        EXPECT_TRUE(node->newImageByFilteringImage(gl::RgbaImage{}).empty());
        EXPECT_EQ(node.use_count(), 2) << "the picture made for the call holds the node no longer";
    }
}

} // namespace
} // namespace zm
