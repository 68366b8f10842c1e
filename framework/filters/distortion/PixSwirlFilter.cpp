/*
 * A swirl. Inside `radius` of the centre the shader rotates each pixel's offset from the centre by
 * an angle that grows toward the middle, then samples the input there. Outside the circle the
 * input is left as it is.
 */
#include "framework/filters/distortion/PixSwirlFilter.h"

namespace zm {

namespace {

// percent runs from 1 at the centre to 0 at the rim, and theta is percent² × angle × 8. With angle
// 1 that is 8 radians at the centre and 0.25 × 8 = 2 radians halfway out.
const char* const kSwirlFragmentShader = R"(
varying highp vec2 textureCoordinate;

uniform sampler2D inputImageTexture;
uniform highp vec2 center;
uniform highp float radius;
uniform highp float angle;

void main()
{
    highp vec2 sampled = textureCoordinate;
    highp float dist = distance(center, textureCoordinate);
    if (dist < radius) {
        highp float percent = (radius - dist) / radius;
        highp float theta = percent * percent * angle * 8.0;
        highp float s = sin(theta);
        highp float c = cos(theta);
        highp vec2 offset = textureCoordinate - center;
        sampled = center + vec2(dot(offset, vec2(c, -s)), dot(offset, vec2(s, c)));
    }
    gl_FragColor = texture2D(inputImageTexture, sampled);
}
)";

} // namespace

std::shared_ptr<PixSwirlFilter> PixSwirlFilter::create() {
    return std::shared_ptr<PixSwirlFilter>(new PixSwirlFilter);
}

// The shader has no aspectRatio uniform, so only the centre is passed.
PixSwirlFilter::PixSwirlFilter()
    : PixDistortionFilter(kSwirlFragmentShader, {"center", std::nullopt}) {
    // Looked up before setRadius and setAngle, which write through these locations.
    m_radiusUniform = uniformLocation("radius");
    m_angleUniform = uniformLocation("angle");
    setRadius(0.5f);
    setAngle(1.0f);
}

} // namespace zm
