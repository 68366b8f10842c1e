/*
 * Blurs only inside a circle by splicing the nine Gaussian taps into a fragment shader that
 * outputs the unblurred texel elsewhere, in both separable passes. The centre, radius and aspect
 * ratio are cached on the processing queue and written to the program's uniforms. Size, rotation
 * and forced-size changes recompute the aspect ratio so the circle stays round, and a rotation
 * change re-sends the centre rotated to match.
 */
#include "framework/filters/blur/PixGaussianBlurPositionFilter.h"

#include "framework/core/PixContext.h"
#include "framework/filters/blur/PixGaussianBlurFilter.h"

namespace zm {

namespace {

// The y coordinate is scaled about 0.5 by aspectRatio before the distance test, so the radius is
// measured in width units. With aspectRatio 0.5, y 0 maps to 0.25 and y 1 maps to 0.75.
const std::string kPositionBlurFragmentShader = R"(
uniform sampler2D inputImageTexture;
uniform highp float aspectRatio;
uniform lowp vec2 blurCenter;
uniform highp float blurRadius;

varying highp vec2 textureCoordinate;
varying highp vec2 blurCoordinates[9];

void main()
{
    highp vec2 textureCoordinateToUse =
        vec2(textureCoordinate.x, (textureCoordinate.y * aspectRatio + 0.5 - 0.5 * aspectRatio));
    highp float distanceFromCenter = distance(blurCenter, textureCoordinateToUse);

    if (distanceFromCenter < blurRadius) {
)" + std::string(PixGaussianBlurTaps) + R"(
        gl_FragColor = sum;
    } else {
        gl_FragColor = texture2D(inputImageTexture, textureCoordinate);
    }
}
)";

} // namespace

std::shared_ptr<PixGaussianBlurPositionFilter> PixGaussianBlurPositionFilter::create() {
    return std::shared_ptr<PixGaussianBlurPositionFilter>(new PixGaussianBlurPositionFilter);
}

// The uniform locations are looked up before the setters run, because each setter writes through
// them.
PixGaussianBlurPositionFilter::PixGaussianBlurPositionFilter()
    : PixSeparableBlurFilter(PixGaussianBlurVertexShader, kPositionBlurFragmentShader) {
    // Both passes run one program, so the values reach both.
    m_blurCenterUniform = uniformLocation("blurCenter");
    m_blurRadiusUniform = uniformLocation("blurRadius");
    m_aspectRatioUniform = uniformLocation("aspectRatio");
    // The defaults are pushed now so the uniforms hold them before the first frame.
    setBlurRadius(1.0f);
    setBlurCenter({0.5f, 0.5f});
    setAspectRatio(1.0f);
}

core::Point PixGaussianBlurPositionFilter::blurCenter() const {
    core::Point value;
    runSynchronouslyOnContextQueue([&] { value = m_blurCenter; });
    return value;
}

void PixGaussianBlurPositionFilter::setBlurCenter(core::Point newValue) {
    runSynchronouslyOnContextQueue([&] {
        m_blurCenter = newValue;
        // The centre is stored unrotated and rotated only when sent, which lets setInputRotation
        // re-send the cached value.
        setPoint(rotatedPoint(newValue, m_inputRotation), m_blurCenterUniform, m_filterProgram);
    });
}

float PixGaussianBlurPositionFilter::blurRadius() const {
    float value = 0;
    runSynchronouslyOnContextQueue([&] { value = m_blurRadius; });
    return value;
}

void PixGaussianBlurPositionFilter::setBlurRadius(float newValue) {
    runSynchronouslyOnContextQueue([&] {
        m_blurRadius = newValue;
        // Sent raw: the shader compares it with a distance in width units.
        setFloat(newValue, m_blurRadiusUniform, m_filterProgram);
    });
}

float PixGaussianBlurPositionFilter::aspectRatio() const {
    float value = 0;
    runSynchronouslyOnContextQueue([&] { value = m_aspectRatio; });
    return value;
}

void PixGaussianBlurPositionFilter::setAspectRatio(float newValue) {
    runSynchronouslyOnContextQueue([&] {
        m_aspectRatio = newValue;
        setFloat(newValue, m_aspectRatioUniform, m_filterProgram);
    });
}

// Returns early on a zero or negative size, which also avoids dividing by zero. The ratio is
// height over width, or width over height when the rotation swaps the axes. An unrotated input 200
// wide and 400 high gives 2.
void PixGaussianBlurPositionFilter::adjustAspectRatio() {
    const core::Size size = m_inputTextureSize;
    if (size.width <= 0 || size.height <= 0)
        return;
    setAspectRatio(PixRotationSwapsWidthAndHeight(m_inputRotation) ? size.width / size.height
                                                                   : size.height / size.width);
}

// The old size is captured first, so the aspect ratio is recomputed only when the base actually
// changes the stored size.
void PixGaussianBlurPositionFilter::setInputSize(core::Size newSize, int textureIndex) {
    const core::Size oldSize = m_inputTextureSize;
    PixSeparableBlurFilter::setInputSize(newSize, textureIndex);
    if (m_inputTextureSize != oldSize)
        adjustAspectRatio();
}

void PixGaussianBlurPositionFilter::setInputRotation(PixInputRotation newInputRotation, int textureIndex) {
    PixSeparableBlurFilter::setInputRotation(newInputRotation, textureIndex);
    // Re-sends the cached centre so its uniform follows the new rotation, then rederives the ratio
    // for the swapped axes.
    setBlurCenter(m_blurCenter);
    adjustAspectRatio();
}

void PixGaussianBlurPositionFilter::forceProcessingAtSize(core::Size frameSize) {
    PixSeparableBlurFilter::forceProcessingAtSize(frameSize);
    // Runs on the context queue, where adjustAspectRatio expects to be called.
    runSynchronouslyOnContextQueue([&] { adjustAspectRatio(); });
}

} // namespace zm
