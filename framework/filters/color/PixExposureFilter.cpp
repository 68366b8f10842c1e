/*
 * Multiplies each pixel's colour by 2 raised to an exposure uniform and leaves alpha untouched.
 * The setter stores the value and writes it to the program.
 */
#include "framework/filters/color/PixExposureFilter.h"

namespace zm {

const char* const PixExposureFragmentShader = R"(
varying highp vec2 textureCoordinate;

uniform sampler2D inputImageTexture;
uniform highp float exposure;

void main()
{
    lowp vec4 textureColor = texture2D(inputImageTexture, textureCoordinate);
    gl_FragColor = vec4(textureColor.rgb * pow(2.0, exposure), textureColor.a);
}
)";

std::shared_ptr<PixExposureFilter> PixExposureFilter::create() {
    return std::shared_ptr<PixExposureFilter>(new PixExposureFilter);
}

PixExposureFilter::PixExposureFilter()
    : PixFilter(PixDefaultVertexShader, PixExposureFragmentShader) {
    m_exposureUniform = uniformLocation("exposure");
    // 0 gives a factor of 2^0 = 1, so by default nothing changes. Exposure 1 turns a channel of
    // 0.25 into 0.5, and -1 turns it into 0.125.
    setExposure(0.0f);
}

void PixExposureFilter::setExposure(float newValue) {
    m_exposure = newValue;
    setFloat(newValue, m_exposureUniform, m_filterProgram);
}

} // namespace zm
