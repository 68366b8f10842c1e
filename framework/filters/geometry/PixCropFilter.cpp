/*
 * Holds a region as fractions of the upright picture and derives two things from it. One is the
 * output size: the input's size turned upright, times the region's size. The other is the texture
 * coordinates that draw just the region. setCropRegion and setInputRotation recompute the
 * coordinates on the processing queue. setInputSize remakes the framebuffer only when the cropped
 * size changes, and newFrameReadyAtTime draws the full-screen quad with the crop coordinates and
 * passes the frame on.
 */
#include "framework/filters/geometry/PixCropFilter.h"

#include "framework/core/PixContext.h"
#include "platform/core/Log.h"

namespace zm {

std::shared_ptr<PixCropFilter> PixCropFilter::create(core::Rect cropRegion) {
    return std::shared_ptr<PixCropFilter>(new PixCropFilter(cropRegion));
}

PixCropFilter::PixCropFilter(core::Rect cropRegion)
    : PixFilter(PixDefaultVertexShader, PixPassthroughFragmentShader)
    , m_cropRegion{0, 0, 1, 1} {
    setCropRegion(cropRegion);
    // setCropRegion computes coordinates only when it accepts a region; this call covers a refused
    // starting region.
    runSynchronouslyOnContextQueue([&] { calculateCropTextureCoordinates(); });
}

core::Rect PixCropFilter::cropRegion() const {
    core::Rect region;
    runSynchronouslyOnContextQueue([&] { region = m_cropRegion; });
    return region;
}

void PixCropFilter::setCropRegion(core::Rect newValue) {
    // NaN fails both comparisons and is refused. Each value is checked on its own, so a region
    // whose origin plus size passes 1 is not refused here.
    const auto inUnit = [](float value) { return value >= 0 && value <= 1; };
    if (!(inUnit(newValue.origin.x) && inUnit(newValue.origin.y) && inUnit(newValue.size.width) &&
          inUnit(newValue.size.height))) {
        // A programming error in the original, but a region is easily computed out of range: the crop
        // goes on with the one it had.
        core::log(core::LogLevel::Error,
                  "Invalid parameter not satisfying: newValue.origin.x >= 0 && newValue.origin.x <= 1 && "
                  "newValue.origin.y >= 0 && newValue.origin.y <= 1 && newValue.size.width >= 0 && "
                  "newValue.size.width <= 1 && newValue.size.height >= 0 && newValue.size.height <= 1");
        return;
    }
    runSynchronouslyOnContextQueue([&] {
        m_cropRegion = newValue;
        calculateCropTextureCoordinates();
    });
}

void PixCropFilter::calculateCropTextureCoordinates() {
    // The region is given in the upright picture. The whole quad's coordinates for the input's turn
    // map the upright corners (0, 0), (1, 0), (0, 1), (1, 1) onto the texture; the same affine map takes
    // the region's corners there, whichever way the input is turned or mirrored.
    const std::array<GLfloat, 8>& whole = textureCoordinatesForRotation(m_inputRotation);
    const core::Point origin{whole[0], whole[1]};
    const core::Point across{whole[2] - whole[0], whole[3] - whole[1]};
    const core::Point down{whole[4] - whole[0], whole[5] - whole[1]};
    // Were `whole` the corners (0,0), (1,0), (0,1), (1,1), region (0.25, 0.25, 0.5, 0.5) would
    // give (0.25,0.25), (0.75,0.25), (0.25,0.75), (0.75,0.75).
    const float minX = m_cropRegion.origin.x, minY = m_cropRegion.origin.y;
    const float maxX = minX + m_cropRegion.size.width, maxY = minY + m_cropRegion.size.height;
    const core::Point corners[] = {{minX, minY}, {maxX, minY}, {minX, maxY}, {maxX, maxY}};
    for (std::size_t corner = 0; corner < 4; ++corner) {
        const core::Point upright = corners[corner];
        m_cropTextureCoordinates[corner * 2] = origin.x + upright.x * across.x + upright.y * down.x;
        m_cropTextureCoordinates[corner * 2 + 1] = origin.y + upright.x * across.y + upright.y * down.y;
    }
}

void PixCropFilter::setInputSize(core::Size newSize, int textureIndex) {
    if (m_preventRendering)
        return;
    // A quarter turn swaps width and height here, so the region's fractions apply to the upright
    // picture.
    const core::Size rotated = rotatedSize(newSize, textureIndex);
    m_originallySuppliedInputSize = rotated;
    // A 1000 x 800 input with a half-size region gives 500 x 400.
    const core::Size cropped{rotated.width * m_cropRegion.size.width, rotated.height * m_cropRegion.size.height};
    // Too small to draw: the size is recorded, but no framebuffer is made for it.
    if (PixPixelsWide(cropped) < 1 || PixPixelsHigh(cropped) < 1) {
        m_inputTextureSize = cropped;
        return;
    }
    // An unchanged size keeps the current framebuffer.
    if (cropped == m_inputTextureSize)
        return;
    m_inputTextureSize = cropped;
    recreateFilterFBO();
}

void PixCropFilter::setInputRotation(PixInputRotation newInputRotation, int textureIndex) {
    PixFilter::setInputRotation(newInputRotation, textureIndex);
    // A new turn moves where the region's corners fall in the texture.
    calculateCropTextureCoordinates();
}

void PixCropFilter::newFrameReadyAtTime(PixFrameTime frameTime, int) {
    if (PixPixelsWide(sizeOfFBO()) < 1 || PixPixelsHigh(sizeOfFBO()) < 1)
        return;
    // Set to the number of targets before drawing, as each target is handed the output.
    m_outputTextureRetainCount = static_cast<unsigned>(m_targets.size());
    renderToTextureWithVertices(fullScreenQuadVertices(), m_cropTextureCoordinates.data(), m_filterSourceTexture);
    informTargetsAboutNewFrameAtTime(frameTime);
}

} // namespace zm
