/*
 * Implements the centre and aspect ratio shared by the distortion filters. Every read and write of
 * m_center and m_aspectRatio goes through runSynchronouslyOnContextQueue. Uniforms are sent only
 * when their location is non-negative. A change in the input's size, turn or forced size
 * recomputes the aspect ratio. A turn also resends the centre, whose shader form depends on the
 * rotation.
 */
#include "framework/filters/distortion/PixDistortionFilter.h"

#include "framework/core/PixContext.h"

namespace zm {

PixDistortionFilter::PixDistortionFilter(const std::string& fragmentShaderString, const Uniforms& uniforms)
    : PixFilter(PixDefaultVertexShader, fragmentShaderString) {
    // Only a filter with a centre sends (0.5, 0.5) here; the aspect ratio uniform stays unsent
    // until adjustAspectRatio or setAspectRatio runs.
    if (uniforms.center) {
        m_centerUniform = uniformLocation(*uniforms.center);
        setCenter({0.5f, 0.5f});
    }
    if (uniforms.aspectRatio)
        m_aspectRatioUniform = uniformLocation(*uniforms.aspectRatio);
}

core::Point PixDistortionFilter::center() const {
    core::Point value;
    runSynchronouslyOnContextQueue([&] { value = m_center; });
    return value;
}

void PixDistortionFilter::setCenter(core::Point newValue) {
    runSynchronouslyOnContextQueue([&] {
        m_center = newValue;
        if (m_centerUniform >= 0)
            setPoint(rotatedPoint(newValue, m_inputRotation), m_centerUniform, m_filterProgram);
    });
}

float PixDistortionFilter::aspectRatio() const {
    return storedFloat(m_aspectRatio);
}

void PixDistortionFilter::setAspectRatio(float newValue) {
    storeFloat(m_aspectRatio, newValue, m_aspectRatioUniform);
}

float PixDistortionFilter::storedFloat(const float& member) const {
    float value = 0;
    runSynchronouslyOnContextQueue([&] { value = member; });
    return value;
}

void PixDistortionFilter::storeFloat(float& member, float newValue, GLint uniform) {
    runSynchronouslyOnContextQueue([&] {
        member = newValue;
        if (uniform >= 0)
            setFloat(newValue, uniform, m_filterProgram);
    });
}

void PixDistortionFilter::adjustAspectRatio() {
    // Example: a 1920 × 1080 input gives 1080 / 1920 = 0.5625, or 1920 / 1080 ≈ 1.778 when the
    // rotation swaps the sides.
    const core::Size size = m_inputTextureSize;
    // A zero size, before any input arrives, leaves the ratio as it was.
    if (size.width <= 0 || size.height <= 0)
        return;
    // The input size is the turned one: under a quarter turn the texture's height is its width.
    setAspectRatio(PixRotationSwapsWidthAndHeight(m_inputRotation) ? size.width / size.height
                                                                   : size.height / size.width);
}

void PixDistortionFilter::setInputSize(core::Size newSize, int textureIndex) {
    const core::Size before = m_inputTextureSize;
    PixFilter::setInputSize(newSize, textureIndex);
    // Only a real size change recomputes, so repeated frames of one size send nothing.
    if (m_inputTextureSize != before)
        adjustAspectRatio();
}

void PixDistortionFilter::setInputRotation(PixInputRotation newInputRotation, int textureIndex) {
    PixFilter::setInputRotation(newInputRotation, textureIndex);
    setCenter(m_center);
    adjustAspectRatio();
}

void PixDistortionFilter::forceProcessingAtSize(core::Size frameSize) {
    PixFilter::forceProcessingAtSize(frameSize);
    runSynchronouslyOnContextQueue([&] { adjustAspectRatio(); });
}

} // namespace zm
