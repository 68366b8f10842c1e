/*
 * Runs a two-pass blur whose single blurSize sets the texel spacing of both passes. The two-shader
 * constructor delegates, reusing the fragment shader for the second pass. setBlurSize stores the
 * size and both spacings on the context queue, then reruns setupFilterForSize with the
 * framebuffer's size, so the new spacing is applied without waiting for a size change.
 */
#include "framework/filters/blur/PixSeparableBlurFilter.h"

#include "framework/core/PixContext.h"

namespace zm {

PixSeparableBlurFilter::PixSeparableBlurFilter(const std::string& vertexShaderString,
                                               const std::string& fragmentShaderString)
    : PixSeparableBlurFilter(vertexShaderString, fragmentShaderString, fragmentShaderString) {}

PixSeparableBlurFilter::PixSeparableBlurFilter(const std::string& vertexShaderString,
                                               const std::string& fragmentShaderString,
                                               const std::string& secondStageFragmentShaderString)
    : PixTwoPassTextureSamplingFilter(vertexShaderString, fragmentShaderString, vertexShaderString,
                                      secondStageFragmentShaderString) {
    setBlurSize(1.0f);
}

void PixSeparableBlurFilter::setBlurSize(float newValue) {
    runSynchronouslyOnContextQueue([&] {
        m_blurSize = newValue;
        m_verticalTexelSpacing = newValue;
        m_horizontalTexelSpacing = newValue;
        setupFilterForSize(sizeOfFBO());
    });
}

} // namespace zm
