/*
 * Builds the threshold edge detector on the Sobel detector's two passes, swapping in a
 * central-difference gradient shader that also declares a threshold uniform.
 */
#include "framework/filters/edges/PixThresholdEdgeDetectionFilter.h"

#include "framework/core/Pix3x3TextureSamplingFilter.h"

namespace zm {

// Say left is 0.2 and right is 0.5, with top equal to bottom: mag = 0.3, which reaches 0.25, so
// the pixel is white. The largest mag at strength 1 is length(1, 1) ≈ 1.41.
const std::string PixThresholdEdgeDetectionFragmentShader = pix3x3NeighbourhoodShader(R"(
uniform float threshold;
uniform float edgeStrength;
)", R"(
    float h = bottomIntensity - topIntensity;
    float v = rightIntensity - leftIntensity;

    float mag = length(vec2(h, v)) * edgeStrength;
    mag = step(threshold, mag);

    gl_FragColor = vec4(vec3(mag), 1.0);
)");

std::shared_ptr<PixThresholdEdgeDetectionFilter> PixThresholdEdgeDetectionFilter::create() {
    return std::shared_ptr<PixThresholdEdgeDetectionFilter>(new PixThresholdEdgeDetectionFilter);
}

PixThresholdEdgeDetectionFilter::PixThresholdEdgeDetectionFilter(const std::string& gradientFragmentShaderString)
    : PixSobelEdgeDetectionFilter(gradientFragmentShaderString) {
    // The lookup needs the second program, which the base constructor has already built.
    // setThreshold then writes the first 0.25 into it.
    m_thresholdUniform = secondProgramUniformLocation("threshold");
    setThreshold(0.25f);
}

void PixThresholdEdgeDetectionFilter::setThreshold(float newValue) {
    m_threshold = newValue;
    setFloat(newValue, m_thresholdUniform, m_secondFilterProgram);
}

} // namespace zm
