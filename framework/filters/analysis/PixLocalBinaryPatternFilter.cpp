/*
 * Computes each pixel's local binary pattern in one fragment pass over its 3x3 neighbourhood.
 */
#include "framework/filters/analysis/PixLocalBinaryPatternFilter.h"

namespace zm {

namespace {

// step(centre, neighbour) is 1 when the neighbour is at least the centre, and each weight is
// divided by 255, so the tally stored in 8 bits is the pattern byte. For example, with only top
// and left brighter, the tally is (2 + 8) / 255, read back as 10.
const std::string kLocalBinaryPatternFragmentShader = pix3x3NeighbourhoodShader("", R"(
    float centerIntensity = texture2D(inputImageTexture, textureCoordinate).r;

    float byteTally = 1.0 / 255.0 * step(centerIntensity, topRightIntensity);
    byteTally += 2.0 / 255.0 * step(centerIntensity, topIntensity);
    byteTally += 4.0 / 255.0 * step(centerIntensity, topLeftIntensity);
    byteTally += 8.0 / 255.0 * step(centerIntensity, leftIntensity);
    byteTally += 16.0 / 255.0 * step(centerIntensity, bottomLeftIntensity);
    byteTally += 32.0 / 255.0 * step(centerIntensity, bottomIntensity);
    byteTally += 64.0 / 255.0 * step(centerIntensity, bottomRightIntensity);
    byteTally += 128.0 / 255.0 * step(centerIntensity, rightIntensity);

    gl_FragColor = vec4(vec3(byteTally), 1.0);
)");

} // namespace

std::shared_ptr<PixLocalBinaryPatternFilter> PixLocalBinaryPatternFilter::create() {
    return std::shared_ptr<PixLocalBinaryPatternFilter>(new PixLocalBinaryPatternFilter);
}

PixLocalBinaryPatternFilter::PixLocalBinaryPatternFilter()
    : Pix3x3TextureSamplingFilter(Pix3x3SamplingVertexShader, kLocalBinaryPatternFragmentShader) {}

} // namespace zm
