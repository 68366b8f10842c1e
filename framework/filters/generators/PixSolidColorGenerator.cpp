/*
 * Produces a frame of one colour from a shader that writes `color`'s rgb and an alpha chosen by
 * `useExistingAlpha`. Each setting is stored and sent to the program together on the context
 * queue. Once a size of at least one pixel each way is known, forceProcessingAtSize draws at once.
 * addTarget then hands each new target that size and a frame at once, both stamped with an
 * indefinite time, so a chain fed by this generator need not wait for a source.
 */
#include "framework/filters/generators/PixSolidColorGenerator.h"

#include "framework/core/PixContext.h"

namespace zm {

namespace {

// Without a source the input texture is none, which samples as opaque black.
const char* const kSolidColorFragmentShader = R"(
varying highp vec2 textureCoordinate;

uniform sampler2D inputImageTexture;
uniform lowp vec4 color;
uniform lowp float useExistingAlpha;

void main()
{
    lowp vec4 textureColor = texture2D(inputImageTexture, textureCoordinate);
    gl_FragColor = vec4(color.rgb, max(textureColor.a, 1.0 - useExistingAlpha));
}
)";

} // namespace

std::shared_ptr<PixSolidColorGenerator> PixSolidColorGenerator::create() {
    return std::shared_ptr<PixSolidColorGenerator>(new PixSolidColorGenerator);
}

PixSolidColorGenerator::PixSolidColorGenerator()
    : PixFilter(PixDefaultVertexShader, kSolidColorFragmentShader) {
    m_colorUniform = uniformLocation("color");
    m_useExistingAlphaUniform = uniformLocation("useExistingAlpha");
    setColorRed(0, 0, 0.5f, 1);
    setUseExistingAlpha(false);
}

GPUVector4 PixSolidColorGenerator::color() const {
    GPUVector4 value{};
    runSynchronouslyOnContextQueue([&] { value = m_color; });
    return value;
}

void PixSolidColorGenerator::setColor(GPUVector4 newValue) {
    setColorRed(newValue.one, newValue.two, newValue.three, newValue.four);
}

// Only the rgb of this reaches the shader; the alpha drawn comes from useExistingAlpha.
void PixSolidColorGenerator::setColorRed(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
    runSynchronouslyOnContextQueue([&] {
        m_color = {red, green, blue, alpha};
        setVec4(m_color, m_colorUniform, m_filterProgram);
    });
}

bool PixSolidColorGenerator::useExistingAlpha() const {
    bool value = false;
    runSynchronouslyOnContextQueue([&] { value = m_useExistingAlpha; });
    return value;
}

void PixSolidColorGenerator::setUseExistingAlpha(bool newValue) {
    runSynchronouslyOnContextQueue([&] {
        m_useExistingAlpha = newValue;
        // The shader takes max(input alpha, 1 - this): 0 gives max(a, 1), always opaque; 1 gives
        // the input's alpha as it is.
        setFloat(newValue ? 1.0f : 0.0f, m_useExistingAlphaUniform, m_filterProgram);
    });
}

void PixSolidColorGenerator::forceProcessingAtSize(core::Size frameSize) {
    PixFilter::forceProcessingAtSize(frameSize);
    runSynchronouslyOnContextQueue([&] {
        // The size checked is the one the base call left; under one pixel either way, nothing is
        // drawn.
        if (PixPixelsWide(m_inputTextureSize) >= 1 && PixPixelsHigh(m_inputTextureSize) >= 1)
            newFrameReadyAtTime(PixFrameTime::indefiniteTime(), 0);
    });
}

void PixSolidColorGenerator::addTarget(const std::shared_ptr<PixInput>& newTarget, int textureLocation) {
    PixFilter::addTarget(newTarget, textureLocation);
    runSynchronouslyOnContextQueue([&] {
        // A null target, or no usable size yet, leaves the target as the base call added it,
        // waiting for a frame.
        if (!newTarget || PixPixelsWide(m_inputTextureSize) < 1 || PixPixelsHigh(m_inputTextureSize) < 1)
            return;
        newTarget->setInputSize(m_inputTextureSize, textureLocation);
        newTarget->newFrameReadyAtTime(PixFrameTime::indefiniteTime(), textureLocation);
    });
}

} // namespace zm
