/*
 * Filters one still picture synchronously. A raw RGBA buffer is wrapped as a platform image, and a
 * picture source is made from it. The node is attached as that source's target only for the push,
 * and the result is read back in the requested orientation before the node is detached. Every
 * public overload funnels into filteredFromPicture; a buffer that cannot be wrapped, or a picture
 * that cannot be made, yields an empty image.
 */
#include "framework/core/PixFilterNode.h"

#include "framework/sources/PixPicture.h"
#include "platform/gfx/Image.h"

namespace zm {

gl::RgbaImage PixFilterNode::newImageByFilteringImage(const gl::RgbaImage& imageToFilter) {
    return newImageByFilteringImage(imageToFilter, ImageOrientationUp);
}

gl::RgbaImage PixFilterNode::newImageByFilteringImage(const gl::RgbaImage& imageToFilter,
                                                      ImageOrientation orientation) {
    // Rows are packed at four bytes per pixel, so a 2 x 2 buffer has a stride of 8.
    const auto image = gfx::Image::fromPixels(imageToFilter.bytes, imageToFilter.width, imageToFilter.height,
                                              imageToFilter.width * 4, gfx::PixelLayout::StraightRGBA);
    return image ? filteredFromPicture(*image, orientation) : gl::RgbaImage{};
}

gl::RgbaImage PixFilterNode::newImageByFilteringImage(const gfx::Image& imageToFilter) {
    return filteredFromPicture(imageToFilter, ImageOrientationUp);
}

std::shared_ptr<const gfx::Image> PixFilterNode::imageByFilteringImage(const gfx::Image& imageToFilter) {
    const gl::RgbaImage processed = newImageByFilteringImage(imageToFilter);
    if (processed.empty())
        return nullptr;
    return gfx::Image::fromPixels(processed.bytes, processed.width, processed.height, processed.width * 4,
                                  gfx::PixelLayout::StraightRGBA, imageToFilter.scale());
}

gl::RgbaImage PixFilterNode::filteredFromPicture(const gfx::Image& imageToFilter,
                                                 ImageOrientation orientation) {
    const auto picture = PixPicture::create(imageToFilter);
    if (!picture)
        return {};
    // shared_from_this needs the node to be owned by a shared_ptr already, because the picture
    // source takes its targets as shared pointers.
    const auto self = std::static_pointer_cast<PixFilterNode>(shared_from_this());
    picture->addTarget(self);
    picture->processImage();
    // Waits on the processing queue behind the push.
    gl::RgbaImage processed = newImageFromCurrentlyProcessedOutputWithOrientation(orientation);
    // Detaching drops the picture's reference, so afterwards the node is held only as it was
    // before the call.
    picture->removeTarget(self);
    return processed;
}

} // namespace zm
