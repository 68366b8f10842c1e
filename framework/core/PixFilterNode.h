#pragma once

#include "framework/core/PixInput.h"
#include "framework/core/PixOutput.h"

namespace zm {

// Whatever stands in a chain as one filter: a target of the source before it and a source for the
// targets after it. Filters and filter groups are nodes; groups and pipelines hold their members so.
class PixFilterNode : public PixOutput, public PixInput {
public:
    // Both sides ask these; a node answers as the source it is.
    bool shouldIgnoreUpdatesToThisTarget() const override { return PixOutput::shouldIgnoreUpdatesToThisTarget(); }
    bool enabled() const override { return PixOutput::enabled(); }
    // Asked as a target, it passes the request down as a source.
    void conserveMemoryForNextFrame() override { PixOutput::conserveMemoryForNextFrame(); }

    // The size of the frames it hands on, in pixels.
    virtual core::Size outputFrameSize() const = 0;
    // Whether its output holds a frame drawn since it last got a size: not before its first frame, not
    // at a size without a whole pixel, and never for a node that draws nothing of what it receives. A
    // read-back gives nothing while it does not.
    virtual bool hasProcessedFrame() const = 0;

    // One picture filtered in one call: pushed from a picture source made for the call, which the node
    // is a target of only for it, and read back (empty, or nullptr, when nothing is drawn). Meant for a
    // node outside any chain: one in a chain loses its input, as when it is removed from its source.
    // The orientation is the picture's to carry (newImageFromCurrentlyProcessedOutputWithOrientation).
    gl::RgbaImage newImageByFilteringImage(const gl::RgbaImage& imageToFilter);
    gl::RgbaImage newImageByFilteringImage(const gl::RgbaImage& imageToFilter, ImageOrientation orientation);
    gl::RgbaImage newImageByFilteringImage(const gfx::Image& imageToFilter);
    // The same as an image of the given one's scale.
    std::shared_ptr<const gfx::Image> imageByFilteringImage(const gfx::Image& imageToFilter);

protected:
    PixFilterNode() = default;

private:
    gl::RgbaImage filteredFromPicture(const gfx::Image& imageToFilter, ImageOrientation orientation);
};

} // namespace zm
