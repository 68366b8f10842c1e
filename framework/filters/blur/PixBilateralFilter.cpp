/*
 * Turns the two-pass Gaussian blur into a bilateral one: both passes get a fragment shader that
 * scales each tap by colour similarity. The filter keeps one normalization factor and mirrors it
 * into both programs. The constructor finds the uniform in each program on the context queue, then
 * applies a blur size of 4 and a factor of 8.
 */
#include "framework/filters/blur/PixBilateralFilter.h"

#include "framework/core/GLProgram.h"
#include "framework/core/PixContext.h"

namespace zm {

namespace {

// The nine fixed Gaussian weights (0.05, 0.09, 0.12, 0.15, then 0.18 at the centre and back down)
// sum to 1. The centre always counts fully, so weightTotal is at least 0.18 and the result is the
// weighted mean of what survives. With a factor of 8, a sample at RGBA distance 0.0625 keeps half
// its weight, and one at 0.125 or more keeps none.
const char* const kBilateralFragmentShader = R"(
uniform sampler2D inputImageTexture;
uniform mediump float distanceNormalizationFactor;

varying highp vec2 blurCoordinates[9];

// Adds a sample at its Gaussian weight, lowered by how far its colour lies from the centre's.
void accumulate(lowp vec4 sampleColor, mediump float gaussianWeight, lowp vec4 centralColor,
                inout lowp vec4 sum, inout mediump float weightTotal)
{
    mediump float distanceFromCentralColor = min(distance(centralColor, sampleColor) * distanceNormalizationFactor, 1.0);
    mediump float weight = gaussianWeight * (1.0 - distanceFromCentralColor);
    weightTotal += weight;
    sum += sampleColor * weight;
}

void main()
{
    lowp vec4 centralColor = texture2D(inputImageTexture, blurCoordinates[4]);
    mediump float weightTotal = 0.18;
    lowp vec4 sum = centralColor * 0.18;

    accumulate(texture2D(inputImageTexture, blurCoordinates[0]), 0.05, centralColor, sum, weightTotal);
    accumulate(texture2D(inputImageTexture, blurCoordinates[1]), 0.09, centralColor, sum, weightTotal);
    accumulate(texture2D(inputImageTexture, blurCoordinates[2]), 0.12, centralColor, sum, weightTotal);
    accumulate(texture2D(inputImageTexture, blurCoordinates[3]), 0.15, centralColor, sum, weightTotal);
    accumulate(texture2D(inputImageTexture, blurCoordinates[5]), 0.15, centralColor, sum, weightTotal);
    accumulate(texture2D(inputImageTexture, blurCoordinates[6]), 0.12, centralColor, sum, weightTotal);
    accumulate(texture2D(inputImageTexture, blurCoordinates[7]), 0.09, centralColor, sum, weightTotal);
    accumulate(texture2D(inputImageTexture, blurCoordinates[8]), 0.05, centralColor, sum, weightTotal);

    gl_FragColor = sum / weightTotal;
}
)";

} // namespace

std::shared_ptr<PixBilateralFilter> PixBilateralFilter::create() {
    return std::shared_ptr<PixBilateralFilter>(new PixBilateralFilter);
}

PixBilateralFilter::PixBilateralFilter()
    : PixGaussianBlurFilter(kBilateralFragmentShader) {
    // Reading uniform indices needs the image-processing context current on its queue. The call
    // runs synchronously, so capturing by reference is fine.
    runSynchronouslyOnContextQueue([&] {
        PixContext::useImageProcessingContext();
        m_firstDistanceNormalizationFactorUniform = m_filterProgram->uniformIndex("distanceNormalizationFactor");
        // Each pass has its own program, so each gets its own location.
        m_secondDistanceNormalizationFactorUniform = m_secondFilterProgram->uniformIndex("distanceNormalizationFactor");
    });
    // The factor is set after the lookup, so it is written to the found locations rather than the
    // -1 the members start with.
    setBlurSize(4.0f);
    setDistanceNormalizationFactor(8.0f);
}

// Both passes must use the same factor, so the value is written once to each program.
void PixBilateralFilter::setDistanceNormalizationFactor(float newValue) {
    m_distanceNormalizationFactor = newValue;
    setFloat(newValue, m_firstDistanceNormalizationFactorUniform, m_filterProgram);
    setFloat(newValue, m_secondDistanceNormalizationFactorUniform, m_secondFilterProgram);
}

} // namespace zm
