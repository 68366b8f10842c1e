/*
 * A stretch about the centre. The shader works per axis in [-1, 1] coordinates taken relative to
 * the centre. Each distance d is mapped to 0.5d + 0.5 × smoothstep(0.25, 0.5, d) × d before the
 * input is read.
 */
#include "framework/filters/distortion/PixStretchDistortionFilter.h"

namespace zm {

namespace {

// d = 0.2 reads from 0.1, so the middle is magnified. d = 0.4 reads from 0.2 + 0.5 × 0.648 × 0.4 ≈
// 0.33. From d = 0.5 out the smoothstep is 1, so the sample stays where it is.
const char* const kStretchDistortionFragmentShader = R"(
varying highp vec2 textureCoordinate;

uniform sampler2D inputImageTexture;
uniform highp vec2 center;

void main()
{
    highp vec2 normCoord = 2.0 * textureCoordinate - 1.0;
    highp vec2 normCenter = 2.0 * center - 1.0;
    normCoord -= normCenter;
    highp vec2 s = sign(normCoord);
    normCoord = abs(normCoord);
    normCoord = 0.5 * normCoord + 0.5 * smoothstep(0.25, 0.5, normCoord) * normCoord;
    normCoord = s * normCoord;
    normCoord += normCenter;
    gl_FragColor = texture2D(inputImageTexture, normCoord / 2.0 + 0.5);
}
)";

} // namespace

std::shared_ptr<PixStretchDistortionFilter> PixStretchDistortionFilter::create() {
    return std::shared_ptr<PixStretchDistortionFilter>(new PixStretchDistortionFilter);
}

// Only a centre is passed: the shader declares no aspectRatio, so the stretch is not corrected for
// it.
PixStretchDistortionFilter::PixStretchDistortionFilter()
    : PixDistortionFilter(kStretchDistortionFragmentShader, {"center", std::nullopt}) {
}

} // namespace zm
