/*
 * Reuses the Sobel detector's luminance pass, texel steps and edgeStrength. It swaps in a shader
 * that writes derivative products rather than a magnitude.
 */
#include "framework/filters/edges/PixXYDerivativeFilter.h"

#include "framework/core/Pix3x3TextureSamplingFilter.h"

namespace zm {

namespace {

// The cross product can be negative, so it is shifted into 0 to 1 by (p + 1) / 2. For example, dx
// = 0.5 and dy = -0.4 give (0.25, 0.16, 0.4, 1). Red holds the column sum squared, green the row
// sum squared.
const std::string kXYDerivativeFragmentShader = pix3x3NeighbourhoodShader(R"(
uniform float edgeStrength;
)", R"(
    float verticalDerivative = -topLeftIntensity - topIntensity - topRightIntensity + bottomLeftIntensity + bottomIntensity + bottomRightIntensity;
    float horizontalDerivative = -bottomLeftIntensity - leftIntensity - topLeftIntensity + bottomRightIntensity + rightIntensity + topRightIntensity;
    verticalDerivative = verticalDerivative * edgeStrength;
    horizontalDerivative = horizontalDerivative * edgeStrength;

    gl_FragColor = vec4(horizontalDerivative * horizontalDerivative, verticalDerivative * verticalDerivative, ((verticalDerivative * horizontalDerivative) + 1.0) / 2.0, 1.0);
)");

} // namespace

std::shared_ptr<PixXYDerivativeFilter> PixXYDerivativeFilter::create() {
    return std::shared_ptr<PixXYDerivativeFilter>(new PixXYDerivativeFilter);
}

PixXYDerivativeFilter::PixXYDerivativeFilter()
    : PixSobelEdgeDetectionFilter(kXYDerivativeFragmentShader) {}

} // namespace zm
