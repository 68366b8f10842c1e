/*
 * Blends a sharp picture with a blurred copy, by height, to leave a sharp band and blur above and
 * below it. The masked blur group supplies the two inputs; this file only supplies the mixing
 * shader and three uniforms for it. At a height y, the blur is 1 − smoothstep(top − falloff, top,
 * y) + smoothstep(bottom, bottom + falloff, y). With the defaults 0.4, 0.6 and 0.2: y = 0.1 gives
 * 1 (full blur), y = 0.3 gives 0.5, and y = 0.5 gives 0 (sharp).
 */
#include "framework/filters/blur/PixTiltShiftFilter.h"

namespace zm {

namespace {

const char* const kTiltShiftFragmentShader = R"(
varying highp vec2 textureCoordinate;
varying highp vec2 textureCoordinate2;

uniform sampler2D inputImageTexture;
uniform sampler2D inputImageTexture2;

uniform highp float topFocusLevel;
uniform highp float bottomFocusLevel;
uniform highp float focusFallOffRate;

void main()
{
    lowp vec4 sharpImageColor = texture2D(inputImageTexture, textureCoordinate);
    lowp vec4 blurredImageColor = texture2D(inputImageTexture2, textureCoordinate2);

    lowp float blurIntensity = 1.0 - smoothstep(topFocusLevel - focusFallOffRate, topFocusLevel, textureCoordinate2.y);
    blurIntensity += smoothstep(bottomFocusLevel, bottomFocusLevel + focusFallOffRate, textureCoordinate2.y);

    gl_FragColor = mix(sharpImageColor, blurredImageColor, blurIntensity);
}
)";

} // namespace

std::shared_ptr<PixTiltShiftFilter> PixTiltShiftFilter::create() {
    return std::shared_ptr<PixTiltShiftFilter>(new PixTiltShiftFilter);
}

// The setters run in the constructor body, after the base has built the mixing filter, because
// each of them writes a uniform through m_mixingFilter. The defaults match the fields' initial
// values, so the getters and the shader agree from the start.
PixTiltShiftFilter::PixTiltShiftFilter()
    : PixMaskedBlurGroup(kTiltShiftFragmentShader) {
    setTopFocusLevel(0.4f);
    setBottomFocusLevel(0.6f);
    setFocusFallOffRate(0.2f);
    setBlurSize(2.0f);
}

// Keeps the value for the getter and passes it by name to the mixing filter's "topFocusLevel"
// uniform. The two setters below work the same way.
void PixTiltShiftFilter::setTopFocusLevel(float newValue) {
    m_topFocusLevel = newValue;
    m_mixingFilter->setFloat(newValue, "topFocusLevel");
}

void PixTiltShiftFilter::setBottomFocusLevel(float newValue) {
    m_bottomFocusLevel = newValue;
    m_mixingFilter->setFloat(newValue, "bottomFocusLevel");
}

void PixTiltShiftFilter::setFocusFallOffRate(float newValue) {
    m_focusFallOffRate = newValue;
    m_mixingFilter->setFloat(newValue, "focusFallOffRate");
}

} // namespace zm
