/*
 * Shared frame for distortions inside a circle. A subclass gives a GLSL fragment that sets
 * `sampled`, the constructor splices it into a fixed shader body, then looks up radius and scale
 * and gives them their first values.
 */
#include "framework/filters/distortion/PixRadialDistortionFilter.h"

namespace zm {

namespace {

std::string radialDistortionShader(std::string_view sampling) {
    // The text is cut where the `if (dist < radius)` block opens, so the inserted sampling runs
    // only inside the circle; outside, `sampled` stays textureCoordinate.
    std::string shader = R"(
varying highp vec2 textureCoordinate;

uniform sampler2D inputImageTexture;
uniform highp float aspectRatio;
uniform highp vec2 center;
uniform highp float radius;
uniform highp float scale;

void main()
{
    highp vec2 corrected = vec2(textureCoordinate.x, textureCoordinate.y * aspectRatio + 0.5 - 0.5 * aspectRatio);
    highp float dist = distance(center, corrected);
    highp vec2 sampled = textureCoordinate;
    if (dist < radius) {
)";
    shader += sampling;
    // Closes the block the sampling text was placed in; the fragment must leave its own braces
    // balanced.
    shader += R"(    }
    gl_FragColor = texture2D(inputImageTexture, sampled);
}
)";
    return shader;
}

} // namespace

PixRadialDistortionFilter::PixRadialDistortionFilter(std::string_view sampling, float radius, float scale)
    : PixDistortionFilter(radialDistortionShader(sampling), {"center", "aspectRatio"}) {
    // Locations come before the setters below, which write through them.
    m_radiusUniform = uniformLocation("radius");
    m_scaleUniform = uniformLocation("scale");
    setRadius(radius);
    setScale(scale);
}

} // namespace zm
