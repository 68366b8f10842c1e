/*
 * Supplies a glass-lit sphere fragment shader to the PixSphereRefractionFilter base, which the
 * protected constructor calls. Inside the circle, the picture is seen through the refracted ray,
 * doubled and turned around, then brightened by a rim term and a highlight. Outside the circle
 * everything is multiplied by a step of 0, leaving transparent black. The shader reads the center,
 * radius, aspectRatio and refractiveIndex uniforms.
 */
#include "framework/filters/distortion/PixGlassSphereFilter.h"

namespace zm {

namespace {

// The rim adds 2.5 · (1 - n.z^0.25), which is 0 facing the viewer and grows towards the edge; the
// highlight is the 15th power of the normal's alignment with the fixed light at (-0.5, 0.5, 1),
// times 0.8.
const char* const kGlassSphereFragmentShader = R"(
varying highp vec2 textureCoordinate;

uniform sampler2D inputImageTexture;
uniform highp vec2 center;
uniform highp float radius;
uniform highp float aspectRatio;
uniform highp float refractiveIndex;

const highp vec3 lightPosition = vec3(-0.5, 0.5, 1.0);
const highp vec3 ambientLightPosition = vec3(0.0, 0.0, 1.0);

void main()
{
    highp vec2 corrected = vec2(textureCoordinate.x, textureCoordinate.y * aspectRatio + 0.5 - 0.5 * aspectRatio);
    highp float distanceFromCenter = distance(center, corrected);
    lowp float checkForPresenceWithinSphere = step(distanceFromCenter, radius);

    distanceFromCenter = distanceFromCenter / radius;
    highp float normalizedDepth = radius * sqrt(1.0 - distanceFromCenter * distanceFromCenter);
    highp vec3 sphereNormal = normalize(vec3(corrected - center, normalizedDepth));
    highp vec3 refractedVector = 2.0 * refract(vec3(0.0, 0.0, -1.0), sphereNormal, refractiveIndex);
    refractedVector.xy = -refractedVector.xy;

    highp vec3 finalSphereColor = texture2D(inputImageTexture, (refractedVector.xy + 1.0) * 0.5).rgb;

    // The rim, brighter the more the surface turns away from the viewer, then the highlight.
    highp float lightingIntensity = 2.5 * (1.0 - pow(clamp(dot(ambientLightPosition, sphereNormal), 0.0, 1.0), 0.25));
    finalSphereColor += lightingIntensity;
    lightingIntensity = clamp(dot(normalize(lightPosition), sphereNormal), 0.0, 1.0);
    lightingIntensity = pow(lightingIntensity, 15.0);
    finalSphereColor += vec3(0.8, 0.8, 0.8) * lightingIntensity;

    gl_FragColor = vec4(finalSphereColor, 1.0) * checkForPresenceWithinSphere;
}
)";

} // namespace

// Uses new because the constructor is protected, which std::make_shared cannot reach.
std::shared_ptr<PixGlassSphereFilter> PixGlassSphereFilter::create() {
    return std::shared_ptr<PixGlassSphereFilter>(new PixGlassSphereFilter);
}

PixGlassSphereFilter::PixGlassSphereFilter()
    : PixSphereRefractionFilter(kGlassSphereFragmentShader) {}

} // namespace zm
