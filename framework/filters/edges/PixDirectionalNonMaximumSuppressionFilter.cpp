/*
 * Thins a directional gradient along its direction. The constructor compiles the program and has
 * the texel sampling find its uniforms on the context queue. Each frame, setupFilterForSize sets
 * the neighbour steps from the frame size and input rotation, and setUniformsForProgramAtIndex
 * writes them after the base's uniforms. The two thresholds are kept here for their getters and
 * written straight to the program.
 */
#include "framework/filters/edges/PixDirectionalNonMaximumSuppressionFilter.h"

#include "framework/core/PixContext.h"

namespace zm {

namespace {

// Green and blue decode back to -1, 0 or 1 and are scaled to one texel; step keeps a pixel whose
// magnitude is at least both neighbours', ties included. For magnitudes 0.3, 0.6, 0.5 pointing
// right, 0.6 survives and smoothstep(0.1, 0.5, 0.6) = 1.
const char* const kDirectionalNonMaximumSuppressionFragmentShader = R"(
precision highp float;

varying vec2 textureCoordinate;

uniform sampler2D inputImageTexture;
uniform float texelWidth;
uniform float texelHeight;
uniform float upperThreshold;
uniform float lowerThreshold;

void main()
{
    vec3 currentGradientAndDirection = texture2D(inputImageTexture, textureCoordinate).rgb;
    vec2 gradientDirection = ((currentGradientAndDirection.gb * 2.0) - 1.0) * vec2(texelWidth, texelHeight);

    float firstSampledGradientMagnitude = texture2D(inputImageTexture, textureCoordinate + gradientDirection).r;
    float secondSampledGradientMagnitude = texture2D(inputImageTexture, textureCoordinate - gradientDirection).r;

    float multiplier = step(firstSampledGradientMagnitude, currentGradientAndDirection.r);
    multiplier = multiplier * step(secondSampledGradientMagnitude, currentGradientAndDirection.r);

    float thresholdCompliance = smoothstep(lowerThreshold, upperThreshold, currentGradientAndDirection.r);
    multiplier = multiplier * thresholdCompliance;

    gl_FragColor = vec4(multiplier, multiplier, multiplier, 1.0);
}
)";

} // namespace

std::shared_ptr<PixDirectionalNonMaximumSuppressionFilter> PixDirectionalNonMaximumSuppressionFilter::create() {
    return std::shared_ptr<PixDirectionalNonMaximumSuppressionFilter>(new PixDirectionalNonMaximumSuppressionFilter);
}

PixDirectionalNonMaximumSuppressionFilter::PixDirectionalNonMaximumSuppressionFilter()
    : PixFilter(PixDefaultVertexShader, kDirectionalNonMaximumSuppressionFragmentShader) {
    // Run synchronously with the image processing context current, so the texel-sampling uniforms
    // are located before the constructor goes on.
    runSynchronouslyOnContextQueue([&] {
        PixContext::useImageProcessingContext();
        m_texelSampling.locateUniforms(*m_filterProgram);
    });
    m_upperThresholdUniform = uniformLocation("upperThreshold");
    m_lowerThresholdUniform = uniformLocation("lowerThreshold");
    // The first thresholds are 0.5 and 0.1; PixCannyEdgeDetectionFilter sets its own (0.4 and
    // 0.1).
    setUpperThreshold(0.5f);
    setLowerThreshold(0.1f);
}

// Keeps the value for upperThreshold() and writes it into the program through the location found
// in the constructor.
void PixDirectionalNonMaximumSuppressionFilter::setUpperThreshold(float newValue) {
    m_upperThreshold = newValue;
    setFloat(newValue, m_upperThresholdUniform, m_filterProgram);
}

void PixDirectionalNonMaximumSuppressionFilter::setLowerThreshold(float newValue) {
    m_lowerThreshold = newValue;
    setFloat(newValue, m_lowerThresholdUniform, m_filterProgram);
}

void PixDirectionalNonMaximumSuppressionFilter::setupFilterForSize(core::Size filterFrameSize) {
    // The input rotation is passed so that the steps follow a turned input rather than the frame's
    // axes.
    m_texelSampling.setupForSize(filterFrameSize, m_inputRotation);
}

void PixDirectionalNonMaximumSuppressionFilter::setUniformsForProgramAtIndex(unsigned programIndex) {
    // The base's uniforms go in first, then the texel steps, on every draw of the program.
    PixFilter::setUniformsForProgramAtIndex(programIndex);
    m_texelSampling.writeUniforms();
}

} // namespace zm
