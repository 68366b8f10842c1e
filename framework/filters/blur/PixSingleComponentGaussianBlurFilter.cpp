/*
 * Registers a Gaussian blur that reads only the red channel of its input, for luminance pictures
 * where the red channel holds the value. It plugs its own fragment shader into the shared Gaussian
 * blur: the shader takes nine coordinates handed in by the vertex stage and weights them 0.05,
 * 0.09, 0.12, 0.15, 0.18 and back. The weights sum to exactly 1, so a flat red of 0.5 stays 0.5.
 * The output is (v, v, v, 1), whatever the input's alpha was.
 */
#include "framework/filters/blur/PixSingleComponentGaussianBlurFilter.h"

namespace zm {

namespace {

const char* const kSingleComponentGaussianBlurFragmentShader = R"(
uniform sampler2D inputImageTexture;

varying highp vec2 blurCoordinates[9];

void main()
{
    lowp float sum = 0.0;
    sum += texture2D(inputImageTexture, blurCoordinates[0]).r * 0.05;
    sum += texture2D(inputImageTexture, blurCoordinates[1]).r * 0.09;
    sum += texture2D(inputImageTexture, blurCoordinates[2]).r * 0.12;
    sum += texture2D(inputImageTexture, blurCoordinates[3]).r * 0.15;
    sum += texture2D(inputImageTexture, blurCoordinates[4]).r * 0.18;
    sum += texture2D(inputImageTexture, blurCoordinates[5]).r * 0.15;
    sum += texture2D(inputImageTexture, blurCoordinates[6]).r * 0.12;
    sum += texture2D(inputImageTexture, blurCoordinates[7]).r * 0.09;
    sum += texture2D(inputImageTexture, blurCoordinates[8]).r * 0.05;
    gl_FragColor = vec4(vec3(sum), 1.0);
}
)";

} // namespace

// Built through a shared_ptr because the constructor is protected; each call gives a separate
// filter with its own program.
std::shared_ptr<PixSingleComponentGaussianBlurFilter> PixSingleComponentGaussianBlurFilter::create() {
    return std::shared_ptr<PixSingleComponentGaussianBlurFilter>(new PixSingleComponentGaussianBlurFilter);
}

PixSingleComponentGaussianBlurFilter::PixSingleComponentGaussianBlurFilter()
    : PixGaussianBlurFilter(kSingleComponentGaussianBlurFragmentShader) {}

} // namespace zm
