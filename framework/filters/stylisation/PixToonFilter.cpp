/*
 * Defines the toon shader and the filter that drives it. The constructor looks up both uniform
 * locations before applying the defaults, because each setter writes through a stored location;
 * both setters keep the raw value for the getters and send a value to the program.
 */
#include "framework/filters/stylisation/PixToonFilter.h"

#include <algorithm>

namespace zm {

// h weighs the bottom row against the top (1, 2, 1), and v the right column against the left. On a
// step from 0.2 to 1, v = 4 − 0.8 = 3.2 beside the step, far over the default 0.2, so that pixel
// becomes black.
const std::string PixToonFragmentShader = pix3x3NeighbourhoodShader(R"(
uniform float threshold;
uniform float quantizationLevels;
)", R"(
    vec4 textureColor = texture2D(inputImageTexture, textureCoordinate);
    float h = -topLeftIntensity - 2.0 * topIntensity - topRightIntensity + bottomLeftIntensity + 2.0 * bottomIntensity + bottomRightIntensity;
    float v = -bottomLeftIntensity - 2.0 * leftIntensity - topLeftIntensity + bottomRightIntensity + 2.0 * rightIntensity + topRightIntensity;

    float mag = length(vec2(h, v));

    vec3 posterizedImageColor = floor((textureColor.rgb * quantizationLevels) + 0.5) / quantizationLevels;

    float thresholdTest = 1.0 - step(threshold, mag);

    gl_FragColor = vec4(posterizedImageColor * thresholdTest, textureColor.a);
)");

std::shared_ptr<PixToonFilter> PixToonFilter::create() {
    return std::shared_ptr<PixToonFilter>(new PixToonFilter);
}

PixToonFilter::PixToonFilter()
    : Pix3x3TextureSamplingFilter(Pix3x3SamplingVertexShader, PixToonFragmentShader) {
    // These locations must be known before the setters below, which write through them.
    m_thresholdUniform = uniformLocation("threshold");
    m_quantizationLevelsUniform = uniformLocation("quantizationLevels");
    setThreshold(0.2f);
    setQuantizationLevels(10.0f);
}

void PixToonFilter::setThreshold(float newValue) {
    m_threshold = newValue;
    setFloat(newValue, m_thresholdUniform, m_filterProgram);
}

void PixToonFilter::setQuantizationLevels(float newValue) {
    // The getter returns the raw value, so 0 reads back as 0 while the shader works with 1.
    m_quantizationLevels = newValue;
    // No levels would divide by 0: fewer than one acts as one.
    setFloat(std::max(newValue, 1.0f), m_quantizationLevelsUniform, m_filterProgram);
}

} // namespace zm
