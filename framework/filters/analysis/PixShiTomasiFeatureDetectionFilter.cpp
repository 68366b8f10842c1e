/*
 * Computes a Shi-Tomasi cornerness from a texture whose red and green hold Ix² and Iy², and whose
 * blue holds Ixy shifted into 0 to 1. Only the fragment shader is supplied here; the rest of the
 * processing belongs to PixHarrisCornerDetectionFilter.
 */
#include "framework/filters/analysis/PixShiTomasiFeatureDetectionFilter.h"

namespace zm {

namespace {

const char* const kShiTomasiCornerDetectionFragmentShader = R"(
varying highp vec2 textureCoordinate;

uniform sampler2D inputImageTexture;
uniform lowp float sensitivity;

void main()
{
    mediump vec3 derivativeElements = texture2D(inputImageTexture, textureCoordinate).rgb;

    mediump float derivativeDifference = derivativeElements.x - derivativeElements.y;
    mediump float zElement = (derivativeElements.z * 2.0) - 1.0;

    // R = Ix^2 + Iy^2 - sqrt( (Ix^2 - Iy^2)^2 + 4 * Ixy * Ixy)
    mediump float cornerness = derivativeElements.x + derivativeElements.y - sqrt(derivativeDifference * derivativeDifference + 4.0 * zElement * zElement);

    gl_FragColor = vec4(vec3(cornerness * sensitivity), 1.0);
}
)";

} // namespace

std::shared_ptr<PixShiTomasiFeatureDetectionFilter> PixShiTomasiFeatureDetectionFilter::create() {
    return std::shared_ptr<PixShiTomasiFeatureDetectionFilter>(new PixShiTomasiFeatureDetectionFilter);
}

PixShiTomasiFeatureDetectionFilter::PixShiTomasiFeatureDetectionFilter()
    : PixHarrisCornerDetectionFilter(kShiTomasiCornerDetectionFragmentShader) {
    // This runs after the base constructor, so it overrides any sensitivity set there. With 1.5,
    // the 0.6 above is output as 0.9.
    setSensitivity(1.5f);
}

} // namespace zm
