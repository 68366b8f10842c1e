/*
 * Snaps each texture coordinate to the centre of its block and samples there. The same constructor
 * serves the pixellate shader and its kin, which pass their own shader, uniform names and first
 * width. The block width is stored through a setter that never lets it fall below one pixel of the
 * input.
 */
#include "framework/filters/distortion/PixPixellateFilter.h"

#include "framework/core/PixContext.h"

#include <algorithm>

namespace zm {

namespace {

// The block is fractionalWidthOfPixel wide and that divided by aspectRatio tall, square in pixels;
// mod finds the offset within the block, and half a block on from the corner is the centre.
const char* const kPixellateFragmentShader = R"(
varying highp vec2 textureCoordinate;

uniform sampler2D inputImageTexture;
uniform highp float fractionalWidthOfPixel;
uniform highp float aspectRatio;

void main()
{
    highp vec2 sampleDivisor = vec2(fractionalWidthOfPixel, fractionalWidthOfPixel / aspectRatio);
    highp vec2 samplePos = textureCoordinate - mod(textureCoordinate, sampleDivisor) + 0.5 * sampleDivisor;
    gl_FragColor = texture2D(inputImageTexture, samplePos);
}
)";

} // namespace

std::shared_ptr<PixPixellateFilter> PixPixellateFilter::create() {
    // Blocks start at 0.05 of the width, 1.6 pixels of a 32-wide input.
    return std::shared_ptr<PixPixellateFilter>(
        new PixPixellateFilter(kPixellateFragmentShader, {std::nullopt, "aspectRatio"}, 0.05f));
}

PixPixellateFilter::PixPixellateFilter(const std::string& fragmentShaderString, const Uniforms& uniforms,
                                       float fractionalWidthOfAPixel)
    : PixDistortionFilter(fragmentShaderString, uniforms) {
    // The location is looked up first, since the setter below writes through it.
    m_fractionalWidthOfAPixelUniform = uniformLocation("fractionalWidthOfPixel");
    setFractionalWidthOfAPixel(fractionalWidthOfAPixel);
}

void PixPixellateFilter::setFractionalWidthOfAPixel(float newValue) {
    runSynchronouslyOnContextQueue([&] {
        const float width = m_inputTextureSize.width;
        // One pixel of the current input width is the floor, 1 / 2048 when no input has arrived
        // (width 0). A 640-wide input makes it 1 / 640, about 0.00156. The floor is taken only
        // when the setter runs, so a width set before input keeps the 1 / 2048 floor.
        const float onePixel = 1.0f / (width > 0 ? width : 2048.0f);
        storeFloat(m_fractionalWidthOfAPixel, std::max(newValue, onePixel), m_fractionalWidthOfAPixelUniform);
    });
}

} // namespace zm
