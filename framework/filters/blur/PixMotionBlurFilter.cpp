#include "framework/filters/blur/PixMotionBlurFilter.h"

#include "framework/core/PixContext.h"
#include "framework/filters/blur/PixGaussianBlurFilter.h"

#include <cmath>
#include <numbers>

namespace zm {

const char* const PixMotionBlurVertexShader = R"(
attribute vec4 position;
attribute vec4 inputTextureCoordinate;

uniform highp vec2 directionalTexelStep;

varying vec2 blurCoordinates[9];

void main()
{
    gl_Position = position;
    for (int i = 0; i < 9; i++)
        blurCoordinates[i] = inputTextureCoordinate.xy + float(i - 4) * directionalTexelStep;
}
)";

std::shared_ptr<PixMotionBlurFilter> PixMotionBlurFilter::create() {
    return std::shared_ptr<PixMotionBlurFilter>(new PixMotionBlurFilter);
}

// Blurs along one direction by sampling nine points on a line through each pixel and weighting
// them with the Gaussian fragment shader. The step between points is a uniform worked out from the
// blur size, the angle and the input's size and rotation. Each setter, a real size change and a
// rotation change recompute and send it. The stored size and angle are only read or written inside
// runSynchronouslyOnContextQueue.
PixMotionBlurFilter::PixMotionBlurFilter()
    : PixFilter(PixMotionBlurVertexShader, PixGaussianBlurFragmentShader) {
    m_directionalTexelStepUniform = uniformLocation("directionalTexelStep");
    // Sends a first step at once; with no input size yet, width and height fall back to 1.
    runSynchronouslyOnContextQueue([&] { recalculateStep(); });
}

float PixMotionBlurFilter::blurSize() const {
    float value = 0;
    runSynchronouslyOnContextQueue([&] { value = m_blurSize; });
    return value;
}

void PixMotionBlurFilter::setBlurSize(float newValue) {
    runSynchronouslyOnContextQueue([&] {
        m_blurSize = newValue;
        recalculateStep();
    });
}

float PixMotionBlurFilter::blurAngle() const {
    float value = 0;
    runSynchronouslyOnContextQueue([&] { value = m_blurAngle; });
    return value;
}

void PixMotionBlurFilter::setBlurAngle(float newValue) {
    runSynchronouslyOnContextQueue([&] {
        m_blurAngle = newValue;
        recalculateStep();
    });
}

void PixMotionBlurFilter::recalculateStep() {
    const double angle = m_blurAngle * std::numbers::pi / 180.0;
    // An unknown size of 0 becomes 1, so the divisions below stay finite.
    const float width = m_inputTextureSize.width > 0 ? m_inputTextureSize.width : 1.0f;
    const float height = m_inputTextureSize.height > 0 ? m_inputTextureSize.height : 1.0f;
    const float cosine = static_cast<float>(std::cos(angle));
    const float sine = static_cast<float>(std::sin(angle));
    // The step is in texture units. For example, angle 0 and size 2.5 on a 100 x 50 input give x =
    // 2.5 x 1 x 0.5 / 100 = 0.0125 and y = 0. A quarter turn swaps which of sine and cosine goes
    // with which axis, and both parts are divided by the height.
    const core::Point step = PixRotationSwapsWidthAndHeight(m_inputRotation)
                                 ? core::Point{m_blurSize * sine * (width / height) / height, m_blurSize * cosine / height}
                                 : core::Point{m_blurSize * cosine * (height / width) / width, m_blurSize * sine / width};
    setPoint(step, m_directionalTexelStepUniform, m_filterProgram);
}

void PixMotionBlurFilter::setInputSize(core::Size newSize, int textureIndex) {
    const core::Size oldSize = m_inputTextureSize;
    PixFilter::setInputSize(newSize, textureIndex);
    // Recomputes only when the size actually changed and is known, so repeated calls with the same
    // size send nothing.
    if (m_inputTextureSize != oldSize && m_inputTextureSize.width > 0)
        recalculateStep();
}

void PixMotionBlurFilter::setInputRotation(PixInputRotation newInputRotation, int textureIndex) {
    PixFilter::setInputRotation(newInputRotation, textureIndex);
    recalculateStep();
}

} // namespace zm
