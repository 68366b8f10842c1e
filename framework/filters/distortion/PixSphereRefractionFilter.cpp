/*
 * The glass-ball refraction. Per pixel, the shader corrects y for aspect ratio and treats the
 * distance to the centre as a point on a sphere of `radius`. It refracts a ray pointing into the
 * screen through that point's normal by refractiveIndex and reads the input where the ray's xy,
 * mapped from [-1, 1] to [0, 1], lands. step zeroes every pixel outside the ball.
 */
#include "framework/filters/distortion/PixSphereRefractionFilter.h"

namespace zm {

namespace {

// Outside the ball the depth is not a number; the sample it gives is multiplied by 0.
const char* const kSphereRefractionFragmentShader = R"(
varying highp vec2 textureCoordinate;

uniform sampler2D inputImageTexture;
uniform highp vec2 center;
uniform highp float radius;
uniform highp float aspectRatio;
uniform highp float refractiveIndex;

void main()
{
    highp vec2 corrected = vec2(textureCoordinate.x, textureCoordinate.y * aspectRatio + 0.5 - 0.5 * aspectRatio);
    highp float distanceFromCenter = distance(center, corrected);
    lowp float checkForPresenceWithinSphere = step(distanceFromCenter, radius);

    distanceFromCenter = distanceFromCenter / radius;
    highp float normalizedDepth = radius * sqrt(1.0 - distanceFromCenter * distanceFromCenter);
    highp vec3 sphereNormal = normalize(vec3(corrected - center, normalizedDepth));
    highp vec3 refractedVector = refract(vec3(0.0, 0.0, -1.0), sphereNormal, refractiveIndex);

    gl_FragColor = texture2D(inputImageTexture, (refractedVector.xy + 1.0) * 0.5) * checkForPresenceWithinSphere;
}
)";

} // namespace

std::shared_ptr<PixSphereRefractionFilter> PixSphereRefractionFilter::create() {
    // At the ball's centre the normal is (0, 0, 1), so refract((0, 0, -1), (0, 0, 1), 0.71) gives
    // (0, 0, -1), whose xy 0 samples the picture's middle (0.5, 0.5).
    return std::shared_ptr<PixSphereRefractionFilter>(new PixSphereRefractionFilter(kSphereRefractionFragmentShader));
}

// Takes the shader as an argument so that a subclass can draw another shader that uses these same
// uniforms.
PixSphereRefractionFilter::PixSphereRefractionFilter(const std::string& fragmentShaderString)
    : PixDistortionFilter(fragmentShaderString, {"center", "aspectRatio"}) {
    m_radiusUniform = uniformLocation("radius");
    m_refractiveIndexUniform = uniformLocation("refractiveIndex");
    setRadius(0.25f);
    setRefractiveIndex(0.71f);
    // All four components are 0, alpha included: the same transparent black the shader writes
    // outside the ball.
    setBackgroundColorRed(0, 0, 0, 0);
}

} // namespace zm
