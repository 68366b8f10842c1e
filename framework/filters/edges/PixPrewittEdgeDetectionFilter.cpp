/*
 * Defines the Prewitt gradient shader and passes it to the Sobel detector's constructor. That
 * constructor keeps the luminance first pass, the neighbourhood vertex shader, the texel steps and
 * the edgeStrength uniform, so only the weights differ.
 */
#include "framework/filters/edges/PixPrewittEdgeDetectionFilter.h"

#include "framework/core/Pix3x3TextureSamplingFilter.h"

namespace zm {

namespace {

// A luminance step from 0 on the left to 1 on the right gives v = 3 and h = 0, so mag = 3 at
// strength 1, against 4 with the Sobel weights.
const std::string kPrewittEdgeDetectionFragmentShader = pix3x3NeighbourhoodShader(R"(
uniform float edgeStrength;
)", R"(
    float h = -topLeftIntensity - topIntensity - topRightIntensity + bottomLeftIntensity + bottomIntensity + bottomRightIntensity;
    float v = -bottomLeftIntensity - leftIntensity - topLeftIntensity + bottomRightIntensity + rightIntensity + topRightIntensity;

    float mag = length(vec2(h, v)) * edgeStrength;

    gl_FragColor = vec4(vec3(mag), 1.0);
)");

} // namespace

std::shared_ptr<PixPrewittEdgeDetectionFilter> PixPrewittEdgeDetectionFilter::create() {
    return std::shared_ptr<PixPrewittEdgeDetectionFilter>(new PixPrewittEdgeDetectionFilter);
}

PixPrewittEdgeDetectionFilter::PixPrewittEdgeDetectionFilter()
    : PixSobelEdgeDetectionFilter(kPrewittEdgeDetectionFragmentShader) {}

} // namespace zm
