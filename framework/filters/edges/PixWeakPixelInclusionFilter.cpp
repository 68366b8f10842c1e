/*
 * Supplies the weak-pixel shader to the 3 x 3 sampling base with the neighbourhood vertex shader.
 * The shader has no uniforms, so nothing is set after construction.
 */
#include "framework/filters/edges/PixWeakPixelInclusionFilter.h"

namespace zm {

namespace {

// An isolated lit pixel of 1.0 with dark neighbours sums to 1.0, below 1.5, so it turns black.
// With one neighbour also at 1.0 the sum is 2.0 and it turns white. A dark centre stays black
// whatever the sum.
const std::string kWeakPixelInclusionFragmentShader = pix3x3NeighbourhoodShader("", R"(
    float centerIntensity = texture2D(inputImageTexture, textureCoordinate).r;

    float pixelIntensitySum = bottomLeftIntensity + topRightIntensity + topLeftIntensity + bottomRightIntensity + leftIntensity + rightIntensity + bottomIntensity + topIntensity + centerIntensity;
    float sumTest = step(1.5, pixelIntensitySum);
    float pixelTest = step(0.01, centerIntensity);

    gl_FragColor = vec4(vec3(sumTest * pixelTest), 1.0);
)");

} // namespace

std::shared_ptr<PixWeakPixelInclusionFilter> PixWeakPixelInclusionFilter::create() {
    return std::shared_ptr<PixWeakPixelInclusionFilter>(new PixWeakPixelInclusionFilter);
}

PixWeakPixelInclusionFilter::PixWeakPixelInclusionFilter()
    : Pix3x3TextureSamplingFilter(Pix3x3SamplingVertexShader, kWeakPixelInclusionFragmentShader) {}

} // namespace zm
