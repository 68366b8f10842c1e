/*
 * Adds one amount to the red, green and blue channels of each pixel and keeps alpha, with the
 * shader's output clamped when written. For example, brightness 0.2 on red 200 gives 200/255 + 0.2
 * = 0.984, which is written as 251.
 */
#include "framework/filters/color/PixBrightnessFilter.h"

#include "framework/core/GLProgram.h"
#include "framework/core/PixContext.h"

namespace zm {

const char* const PixBrightnessFragmentShader = R"(
varying highp vec2 textureCoordinate;

uniform sampler2D inputImageTexture;
uniform lowp float brightness;

void main()
{
    lowp vec4 textureColor = texture2D(inputImageTexture, textureCoordinate);
    gl_FragColor = vec4(textureColor.rgb + vec3(brightness), textureColor.a);
}
)";

std::shared_ptr<PixBrightnessFilter> PixBrightnessFilter::create() {
    return std::shared_ptr<PixBrightnessFilter>(new PixBrightnessFilter);
}

// The uniform index is fetched on the context queue, with the image-processing context current,
// before setBrightness uses m_brightnessUniform. If the order were reversed, the first write would
// go to location −1.
PixBrightnessFilter::PixBrightnessFilter()
    : PixFilter(PixDefaultVertexShader, PixBrightnessFragmentShader) {
    runSynchronouslyOnContextQueue([&] {
        PixContext::useImageProcessingContext();
        m_brightnessUniform = m_filterProgram->uniformIndex("brightness");
    });
    setBrightness(0.0f);
}

// Keeps the value for the getter, then hands it to setFloat with this program's uniform.
void PixBrightnessFilter::setBrightness(float newValue) {
    m_brightness = newValue;
    setFloat(newValue, m_brightnessUniform, m_filterProgram);
}

} // namespace zm
