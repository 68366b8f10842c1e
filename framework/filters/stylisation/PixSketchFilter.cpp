/*
 * Builds the sketch filter as a Sobel edge-detection filter with its own 3 x 3 neighbourhood
 * shader. The texel sizes and edge strength come from the Sobel base class.
 */
#include "framework/filters/stylisation/PixSketchFilter.h"

#include "framework/core/Pix3x3TextureSamplingFilter.h"

namespace zm {

namespace {

// h compares the bottom row with the top row, and v compares the right column with the left. Flat
// areas give 0 and stay white. A step from 0 on the top row to 1 on the bottom row gives h = 4, so
// an edge strength of 0.25 makes that pixel black.
const std::string kSketchFragmentShader = pix3x3NeighbourhoodShader(R"(
uniform float edgeStrength;
)", R"(
    float h = -topLeftIntensity - 2.0 * topIntensity - topRightIntensity + bottomLeftIntensity + 2.0 * bottomIntensity + bottomRightIntensity;
    float v = -bottomLeftIntensity - 2.0 * leftIntensity - topLeftIntensity + bottomRightIntensity + 2.0 * rightIntensity + topRightIntensity;

    float mag = 1.0 - (length(vec2(h, v)) * edgeStrength);

    gl_FragColor = vec4(vec3(mag), 1.0);
)");

} // namespace

std::shared_ptr<PixSketchFilter> PixSketchFilter::create() {
    return std::shared_ptr<PixSketchFilter>(new PixSketchFilter);
}

PixSketchFilter::PixSketchFilter()
    : PixSobelEdgeDetectionFilter(kSketchFragmentShader) {}

} // namespace zm
