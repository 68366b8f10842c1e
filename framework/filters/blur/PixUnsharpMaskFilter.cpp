/*
 * Sharpens by mixing the picture with a blurred copy taken from the masked blur group. The result
 * is sharp × intensity + blurred × (1 − intensity), with the sharp picture's alpha. For example,
 * with intensity 2, a sharp 0.5 and a blurred 0.4, the output is 1.0 − 0.4 = 0.6, so detail moves
 * away from its surroundings. The constructor sets intensity 1, which leaves the picture
 * unchanged, and a blur size of 1.
 */
#include "framework/filters/blur/PixUnsharpMaskFilter.h"

namespace zm {

namespace {

const char* const kUnsharpMaskFragmentShader = R"(
varying highp vec2 textureCoordinate;
varying highp vec2 textureCoordinate2;

uniform sampler2D inputImageTexture;
uniform sampler2D inputImageTexture2;

uniform highp float intensity;

void main()
{
    lowp vec4 sharpImageColor = texture2D(inputImageTexture, textureCoordinate);
    lowp vec3 blurredImageColor = texture2D(inputImageTexture2, textureCoordinate2).rgb;

    gl_FragColor = vec4(sharpImageColor.rgb * intensity + blurredImageColor * (1.0 - intensity), sharpImageColor.a);
}
)";

} // namespace

std::shared_ptr<PixUnsharpMaskFilter> PixUnsharpMaskFilter::create() {
    return std::shared_ptr<PixUnsharpMaskFilter>(new PixUnsharpMaskFilter);
}

PixUnsharpMaskFilter::PixUnsharpMaskFilter()
    : PixMaskedBlurGroup(kUnsharpMaskFragmentShader) {
    setIntensity(1.0f);
    setBlurSize(1.0f);
}

// Stores the value for the getter and sends it to the mixing filter's "intensity" uniform by name.
void PixUnsharpMaskFilter::setIntensity(float newValue) {
    m_intensity = newValue;
    m_mixingFilter->setFloat(newValue, "intensity");
}

} // namespace zm
