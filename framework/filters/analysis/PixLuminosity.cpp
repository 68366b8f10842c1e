/*
 * Turns PixAverageColor into a luminance meter by swapping its shaders. The first reduction stage
 * converts colour to luminance while averaging, every later stage averages the red channel only,
 * and the final sums become one value for a caller's block.
 */
#include "framework/filters/analysis/PixLuminosity.h"

#include "framework/core/GLProgram.h"
#include "framework/core/PixContext.h"

#include <limits>

namespace zm {

namespace {

const char* const kLuminanceAveragingFragmentShader = R"(
precision highp float;

uniform sampler2D inputImageTexture;

varying vec2 upperLeftInputTextureCoordinate;
varying vec2 upperRightInputTextureCoordinate;
varying vec2 lowerLeftInputTextureCoordinate;
varying vec2 lowerRightInputTextureCoordinate;

const vec3 W = vec3(0.2125, 0.7154, 0.0721);

void main()
{
    float upperLeftLuminance = dot(texture2D(inputImageTexture, upperLeftInputTextureCoordinate).rgb, W);
    float upperRightLuminance = dot(texture2D(inputImageTexture, upperRightInputTextureCoordinate).rgb, W);
    float lowerLeftLuminance = dot(texture2D(inputImageTexture, lowerLeftInputTextureCoordinate).rgb, W);
    float lowerRightLuminance = dot(texture2D(inputImageTexture, lowerRightInputTextureCoordinate).rgb, W);

    float luminosity = 0.25 * (upperLeftLuminance + upperRightLuminance + lowerLeftLuminance + lowerRightLuminance);
    gl_FragColor = vec4(vec3(luminosity), 1.0);
}
)";

// After the first stage all three channels carry the same luminance, so red alone is enough.
const char* const kRedAveragingFragmentShader = R"(
precision highp float;

uniform sampler2D inputImageTexture;

varying vec2 upperLeftInputTextureCoordinate;
varying vec2 upperRightInputTextureCoordinate;
varying vec2 lowerLeftInputTextureCoordinate;
varying vec2 lowerRightInputTextureCoordinate;

void main()
{
    float upperLeft = texture2D(inputImageTexture, upperLeftInputTextureCoordinate).r;
    float upperRight = texture2D(inputImageTexture, upperRightInputTextureCoordinate).r;
    float lowerLeft = texture2D(inputImageTexture, lowerLeftInputTextureCoordinate).r;
    float lowerRight = texture2D(inputImageTexture, lowerRightInputTextureCoordinate).r;

    float luminosity = 0.25 * (upperLeft + upperRight + lowerLeft + lowerRight);
    gl_FragColor = vec4(vec3(luminosity), 1.0);
}
)";

} // namespace

std::shared_ptr<PixLuminosity> PixLuminosity::create() {
    return std::shared_ptr<PixLuminosity>(new PixLuminosity);
}

PixLuminosity::PixLuminosity()
    : PixAverageColor(kLuminanceAveragingFragmentShader, kRedAveragingFragmentShader) {
    // The uniform lookup runs on the context queue with the processing context current, because it
    // queries the compiled program.
    runSynchronouslyOnContextQueue([&] {
        PixContext::useImageProcessingContext();
        m_secondFilterInputTextureUniform2 = laterStagesProgram().uniformIndex("inputImageTexture2");
    });
}

void PixLuminosity::setLuminosityProcessingFinishedBlock(LuminosityProcessingFinishedBlock block) {
    // Swapped on the context queue so it never changes while reportAverage is calling it.
    runSynchronouslyOnContextQueue([&] { m_luminosityProcessingFinishedBlock = std::move(block); });
}

// sums[0] totals the red bytes of the last stage's pixels, each already a luminance. Four pixels
// of 102 give 408, and 408 / 4 / 255 is 0.4. No pixels gives not a number rather than a division
// by zero.
void PixLuminosity::reportAverage(const std::array<std::uint64_t, 4>& sums, std::size_t pixelCount,
                                  PixFrameTime frameTime) {
    // With no block set, the average is not even computed.
    if (!m_luminosityProcessingFinishedBlock)
        return;
    m_luminosityProcessingFinishedBlock(pixelCount == 0 ? std::numeric_limits<float>::quiet_NaN()
                                                        : static_cast<float>(static_cast<double>(sums[0]) / pixelCount / 255.0),
                                        frameTime);
}

} // namespace zm
