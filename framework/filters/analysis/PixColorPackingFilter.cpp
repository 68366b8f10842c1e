/*
 * Defines the shared four-corner vertex shader and a filter that packs the red values of four
 * samples into one RGBA pixel, with an output half the input on each side. The texel offsets are
 * set from the input size whenever the filter is set up for a size, so the four samples of each
 * output pixel fall on the 2x2 input block beneath it.
 */
#include "framework/filters/analysis/PixColorPackingFilter.h"

#include "framework/core/PixContext.h"

namespace zm {

// Upper samples subtract texelHeight and lower ones add it; left samples subtract texelWidth and
// right ones add it.
const char* const PixCornerSamplingVertexShader = R"(
attribute vec4 position;
attribute vec4 inputTextureCoordinate;

uniform float texelWidth;
uniform float texelHeight;

varying vec2 upperLeftInputTextureCoordinate;
varying vec2 upperRightInputTextureCoordinate;
varying vec2 lowerLeftInputTextureCoordinate;
varying vec2 lowerRightInputTextureCoordinate;

void main()
{
    gl_Position = position;

    upperLeftInputTextureCoordinate = inputTextureCoordinate.xy + vec2(-texelWidth, -texelHeight);
    upperRightInputTextureCoordinate = inputTextureCoordinate.xy + vec2(texelWidth, -texelHeight);
    lowerLeftInputTextureCoordinate = inputTextureCoordinate.xy + vec2(-texelWidth, texelHeight);
    lowerRightInputTextureCoordinate = inputTextureCoordinate.xy + vec2(texelWidth, texelHeight);
}
)";

namespace {

const char* const kColorPackingFragmentShader = R"(
precision lowp float;

uniform sampler2D inputImageTexture;

varying mediump vec2 upperLeftInputTextureCoordinate;
varying mediump vec2 upperRightInputTextureCoordinate;
varying mediump vec2 lowerLeftInputTextureCoordinate;
varying mediump vec2 lowerRightInputTextureCoordinate;

void main()
{
    float upperLeftIntensity = texture2D(inputImageTexture, upperLeftInputTextureCoordinate).r;
    float upperRightIntensity = texture2D(inputImageTexture, upperRightInputTextureCoordinate).r;
    float lowerLeftIntensity = texture2D(inputImageTexture, lowerLeftInputTextureCoordinate).r;
    float lowerRightIntensity = texture2D(inputImageTexture, lowerRightInputTextureCoordinate).r;

    gl_FragColor = vec4(upperLeftIntensity, upperRightIntensity, lowerLeftIntensity, lowerRightIntensity);
}
)";

} // namespace

std::shared_ptr<PixColorPackingFilter> PixColorPackingFilter::create() {
    return std::shared_ptr<PixColorPackingFilter>(new PixColorPackingFilter);
}

PixColorPackingFilter::PixColorPackingFilter()
    : PixFilter(PixCornerSamplingVertexShader, kColorPackingFragmentShader) {
    // The uniform locations are looked up once and reused on each setup.
    m_texelWidthUniform = uniformLocation("texelWidth");
    m_texelHeightUniform = uniformLocation("texelHeight");
}

core::Size PixColorPackingFilter::outputFrameSize() const {
    // This is float division: 640x480 gives 320x240, and an odd side such as 641 gives 320.5.
    return {m_inputTextureSize.width / 2, m_inputTextureSize.height / 2};
}

core::Size PixColorPackingFilter::sizeOfFBO() const {
    const core::Size outputSize = maximumOutputSize();
    // A maximum output size is used only when both of its sides are positive and it is no wider
    // than the input; otherwise the output is half the input. A maximum of 0x0, for example, gives
    // half.
    if (outputSize.width > 0 && outputSize.height > 0 && outputSize.width <= m_inputTextureSize.width)
        return outputSize;
    return outputFrameSize();
}

void PixColorPackingFilter::setupFilterForSize(core::Size) {
    // Half an input pixel each way, whatever the framebuffer's size.
    runSynchronouslyOnContextQueue([&] {
        // For a 640-wide input the offset is 1/1280. The centre of output pixel i, at (2i+1)/640,
        // lies between input pixels 2i and 2i+1, and the offsets move the samples to (4i+1)/1280
        // and (4i+3)/1280, the centres of those two input pixels.
        setFloat(0.5f / m_inputTextureSize.width, m_texelWidthUniform, m_filterProgram);
        setFloat(0.5f / m_inputTextureSize.height, m_texelHeightUniform, m_filterProgram);
    });
}

} // namespace zm
