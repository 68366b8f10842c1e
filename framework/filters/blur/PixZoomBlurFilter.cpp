/*
 * Blurs each pixel along the line to a centre point, as a zoom during the exposure would. For
 * every pixel the shader takes nine samples spaced by (centre − pixel) × blurSize / 100. For
 * example, at (0.1, 0.5), with the centre at (0.5, 0.5) and size 1, the step is (0.004, 0). The
 * weights sum to 1, and at the centre itself the step is zero, so that pixel stays unchanged.
 * Reads and writes of the size and centre run synchronously on the context queue. The centre is
 * sent to the shader turned by the input's rotation, so a rotation change must send the centre
 * again.
 */
#include "framework/filters/blur/PixZoomBlurFilter.h"

#include "framework/core/PixContext.h"

namespace zm {

const char* const PixZoomBlurFragmentShader = R"(
varying highp vec2 textureCoordinate;

uniform sampler2D inputImageTexture;
uniform highp vec2 blurCenter;
uniform highp float blurSize;

void main()
{
    highp vec2 samplingOffset = 1.0 / 100.0 * (blurCenter - textureCoordinate) * blurSize;

    lowp vec4 fragmentColor = texture2D(inputImageTexture, textureCoordinate) * 0.18;
    fragmentColor += texture2D(inputImageTexture, textureCoordinate + samplingOffset) * 0.15;
    fragmentColor += texture2D(inputImageTexture, textureCoordinate + (2.0 * samplingOffset)) * 0.12;
    fragmentColor += texture2D(inputImageTexture, textureCoordinate + (3.0 * samplingOffset)) * 0.09;
    fragmentColor += texture2D(inputImageTexture, textureCoordinate + (4.0 * samplingOffset)) * 0.05;
    fragmentColor += texture2D(inputImageTexture, textureCoordinate - samplingOffset) * 0.15;
    fragmentColor += texture2D(inputImageTexture, textureCoordinate - (2.0 * samplingOffset)) * 0.12;
    fragmentColor += texture2D(inputImageTexture, textureCoordinate - (3.0 * samplingOffset)) * 0.09;
    fragmentColor += texture2D(inputImageTexture, textureCoordinate - (4.0 * samplingOffset)) * 0.05;

    gl_FragColor = fragmentColor;
}
)";

std::shared_ptr<PixZoomBlurFilter> PixZoomBlurFilter::create() {
    return std::shared_ptr<PixZoomBlurFilter>(new PixZoomBlurFilter);
}

// The uniform locations are looked up before the setters run, because both setters write through
// them.
PixZoomBlurFilter::PixZoomBlurFilter()
    : PixFilter(PixDefaultVertexShader, PixZoomBlurFragmentShader) {
    m_blurSizeUniform = uniformLocation("blurSize");
    m_blurCenterUniform = uniformLocation("blurCenter");
    setBlurSize(1.0f);
    setBlurCenter({0.5f, 0.5f});
}

// Reads on the context queue so that it sees any write the setter made there. The lambda captures
// by reference, which holds only because the call waits for the lambda to finish.
float PixZoomBlurFilter::blurSize() const {
    float value = 0;
    runSynchronouslyOnContextQueue([&] { value = m_blurSize; });
    return value;
}

void PixZoomBlurFilter::setBlurSize(float newValue) {
    runSynchronouslyOnContextQueue([&] {
        m_blurSize = newValue;
        setFloat(newValue, m_blurSizeUniform, m_filterProgram);
    });
}

core::Point PixZoomBlurFilter::blurCenter() const {
    core::Point value;
    runSynchronouslyOnContextQueue([&] { value = m_blurCenter; });
    return value;
}

// m_blurCenter keeps the centre as the caller gave it, in unturned picture coordinates. Only the
// copy sent to the shader is passed through rotatedPoint, so the getter returns what was set.
void PixZoomBlurFilter::setBlurCenter(core::Point newValue) {
    runSynchronouslyOnContextQueue([&] {
        m_blurCenter = newValue;
        setPoint(rotatedPoint(newValue, m_inputRotation), m_blurCenterUniform, m_filterProgram);
    });
}

// Calls the base first so that it takes the new rotation. It then sends the stored centre again,
// so the uniform is turned by the new rotation rather than the old one.
void PixZoomBlurFilter::setInputRotation(PixInputRotation newInputRotation, int textureIndex) {
    PixFilter::setInputRotation(newInputRotation, textureIndex);
    setBlurCenter(m_blurCenter);
}

} // namespace zm
