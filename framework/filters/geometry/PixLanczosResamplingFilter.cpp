/*
 * Resamples an image with a nine-tap kernel run twice through the two-pass sampling base: one pass
 * steps one input pixel along the columns, the other one along the rows. The input's size, kept in
 * m_originalImageSize on the processing queue, sets both the tap spacing and the first pass's
 * framebuffer size. setFilterFBO and setSecondFilterFBO build the framebuffers lazily and set the
 * offsets when they do.
 */
#include "framework/filters/geometry/PixLanczosResamplingFilter.h"

#include "framework/core/PixContext.h"
#include "framework/filters/blur/PixGaussianBlurFilter.h"

namespace zm {

namespace {

// The weights are symmetric about tap 4, the two outer pairs are negative, and all nine sum to
// about 1, so a flat area keeps its level.
const char* const kLanczosFragmentShader = R"(
uniform sampler2D inputImageTexture;

varying highp vec2 blurCoordinates[9];

void main()
{
    lowp vec4 fragmentColor = texture2D(inputImageTexture, blurCoordinates[4]) * 0.38026;

    fragmentColor += texture2D(inputImageTexture, blurCoordinates[3]) * 0.27667;
    fragmentColor += texture2D(inputImageTexture, blurCoordinates[5]) * 0.27667;

    fragmentColor += texture2D(inputImageTexture, blurCoordinates[2]) * 0.08074;
    fragmentColor += texture2D(inputImageTexture, blurCoordinates[6]) * 0.08074;

    fragmentColor += texture2D(inputImageTexture, blurCoordinates[1]) * -0.02612;
    fragmentColor += texture2D(inputImageTexture, blurCoordinates[7]) * -0.02612;

    fragmentColor += texture2D(inputImageTexture, blurCoordinates[0]) * -0.02143;
    fragmentColor += texture2D(inputImageTexture, blurCoordinates[8]) * -0.02143;

    gl_FragColor = fragmentColor;
}
)";

} // namespace

// The constructor is protected, so create builds with new; std::make_shared cannot reach it.
std::shared_ptr<PixLanczosResamplingFilter> PixLanczosResamplingFilter::create() {
    return std::shared_ptr<PixLanczosResamplingFilter>(new PixLanczosResamplingFilter);
}

PixLanczosResamplingFilter::PixLanczosResamplingFilter()
    : PixTwoPassTextureSamplingFilter(PixGaussianBlurVertexShader, kLanczosFragmentShader, PixGaussianBlurVertexShader,
                                      kLanczosFragmentShader) {}

core::Size PixLanczosResamplingFilter::originalImageSize() const {
    core::Size size;
    // The value is read through the context queue, so it is not read while processing code writes
    // it.
    runSynchronouslyOnContextQueue([&] { size = m_originalImageSize; });
    return size;
}

void PixLanczosResamplingFilter::setOriginalImageSize(core::Size newValue) {
    runSynchronouslyOnContextQueue([&] { m_originalImageSize = newValue; });
}

void PixLanczosResamplingFilter::setInputSize(core::Size newSize, int textureIndex) {
    // The value is written directly as each input size arrives, replacing whatever
    // setOriginalImageSize stored.
    m_originalImageSize = newSize;
    PixTwoPassTextureSamplingFilter::setInputSize(newSize, textureIndex);
}

// The argument is ignored and the offsets come only from the input size. A zero or negative side
// leaves them unchanged rather than dividing by zero. Example: a 640x480 unturned input gives a
// vertical step of 1/480 in height and a horizontal step of 1/640 in width.
void PixLanczosResamplingFilter::setupFilterForSize(core::Size) {
    if (m_originalImageSize.width <= 0 || m_originalImageSize.height <= 0)
        return;
    // One pixel of the input each way, whatever the output size.
    if (PixRotationSwapsWidthAndHeight(m_inputRotation)) {
        // When the turn swaps sides, the column pass steps along the texture's width, still by one
        // input row.
        m_verticalPassTexelWidthOffset = 1.0f / m_originalImageSize.height;
        m_verticalPassTexelHeightOffset = 0;
    } else {
        m_verticalPassTexelWidthOffset = 0;
        m_verticalPassTexelHeightOffset = 1.0f / m_originalImageSize.height;
    }
    m_horizontalPassTexelWidthOffset = 1.0f / m_originalImageSize.width;
    m_horizontalPassTexelHeightOffset = 0;
}

core::Size PixLanczosResamplingFilter::firstPassSize() const {
    // Example: a 640x480 input with a 320x240 output gives 640x240 unturned, and 320x480 turned.
    const core::Size output = sizeOfFBO();
    if (PixRotationSwapsWidthAndHeight(m_inputRotation))
        return {output.width, m_originalImageSize.height};
    return {m_originalImageSize.width, output.height};
}

void PixLanczosResamplingFilter::setFilterFBO() {
    const core::Size size = firstPassSize();
    if (!m_filterFramebuffer) {
        createFilterFBOofSize(size);
        setupFilterForSize(size);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_filterFramebuffer);
    glViewport(0, 0, PixPixelsWide(size), PixPixelsHigh(size));
}

void PixLanczosResamplingFilter::setSecondFilterFBO() {
    // If the second framebuffer is missing, the first-pass framebuffer and offsets are set up as
    // setFilterFBO does. Passing the output size changes nothing, since setupFilterForSize ignores
    // its argument.
    if (!hasSecondFilterFramebuffer()) {
        createFilterFBOofSize(firstPassSize());
        setupFilterForSize(sizeOfFBO());
    }
    PixTwoPassTextureSamplingFilter::setSecondFilterFBO();
}

} // namespace zm
