/*
 * Builds a filter that mixes each pixel between its luminance grey and its own colour by a
 * saturation value held in one uniform. The constructor sends 1, leaving colours unchanged.
 */
#include "framework/filters/color/PixSaturationFilter.h"

namespace zm {

// mix extrapolates above 1: with luminance 0.4, a red of 0.6 and saturation 2, red becomes 0.4 + 2
// × 0.2 = 0.8.
const char* const PixSaturationFragmentShader = R"(
varying highp vec2 textureCoordinate;

uniform sampler2D inputImageTexture;
uniform lowp float saturation;

const mediump vec3 luminanceWeighting = vec3(0.2125, 0.7154, 0.0721);

void main()
{
    lowp vec4 textureColor = texture2D(inputImageTexture, textureCoordinate);
    lowp float luminance = dot(textureColor.rgb, luminanceWeighting);
    gl_FragColor = vec4(mix(vec3(luminance), textureColor.rgb, saturation), textureColor.a);
}
)";

std::shared_ptr<PixSaturationFilter> PixSaturationFilter::create() {
    return std::shared_ptr<PixSaturationFilter>(new PixSaturationFilter);
}

PixSaturationFilter::PixSaturationFilter()
    : PixFilter(PixDefaultVertexShader, PixSaturationFragmentShader) {
    m_saturationUniform = uniformLocation("saturation");
    setSaturation(1.0f);
}

void PixSaturationFilter::setSaturation(float newValue) {
    m_saturation = newValue;
    setFloat(newValue, m_saturationUniform, m_filterProgram);
}

} // namespace zm
