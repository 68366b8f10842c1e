/*
 * Keeps the neighbour step for filters that sample adjacent pixels: locateUniforms once per
 * program, setupForSize whenever the frame size is known, and writeUniforms before each draw. The
 * plain steps and the values sent to the uniforms are kept apart, because a quarter-turned input
 * swaps the uniforms while the accessors report the unswapped steps. The getters and setters reach
 * this state through the processing queue.
 */
#include "framework/core/PixTexelSampling.h"

#include "framework/core/GLProgram.h"
#include "framework/core/PixContext.h"

namespace zm {

void PixTexelSampling::locateUniforms(const GLProgram& program) {
    m_texelWidthUniform = program.uniformIndex("texelWidth");
    m_texelHeightUniform = program.uniformIndex("texelHeight");
}

void PixTexelSampling::setupForSize(core::Size framebufferSize, PixInputRotation inputRotation) {
    // Once either step is set by hand, no size recomputes them; a zero or negative side is skipped
    // to avoid dividing by it.
    if (m_hasOverriddenImageSizeFactor || framebufferSize.width <= 0 || framebufferSize.height <= 0)
        return;
    // Example: a 640×480 frame gives 1/640 ≈ 0.00156 and 1/480 ≈ 0.00208.
    m_texelWidth = 1.0f / framebufferSize.width;
    m_texelHeight = 1.0f / framebufferSize.height;
    const bool quarterTurned = PixRotationSwapsWidthAndHeight(inputRotation);
    // With the same frame quarter-turned, the width uniform gets 1/480 and the height uniform
    // 1/640.
    m_texelWidthUniformValue = quarterTurned ? m_texelHeight : m_texelWidth;
    m_texelHeightUniformValue = quarterTurned ? m_texelWidth : m_texelHeight;
}

void PixTexelSampling::writeUniforms() const {
    glUniform1f(m_texelWidthUniform, m_texelWidthUniformValue);
    glUniform1f(m_texelHeightUniform, m_texelHeightUniformValue);
}

float PixTexelSampling::texelWidth() const {
    float value = 0;
    runSynchronouslyOnContextQueue([&] { value = m_texelWidth; });
    return value;
}

float PixTexelSampling::texelHeight() const {
    float value = 0;
    runSynchronouslyOnContextQueue([&] { value = m_texelHeight; });
    return value;
}

void PixTexelSampling::setTexelWidth(float newValue) {
    runSynchronouslyOnContextQueue([&] {
        // Setting only the width still marks both steps as overridden, so setupForSize keeps the
        // last computed height too.
        m_hasOverriddenImageSizeFactor = true;
        m_texelWidth = newValue;
        m_texelWidthUniformValue = newValue;
    });
}

void PixTexelSampling::setTexelHeight(float newValue) {
    runSynchronouslyOnContextQueue([&] {
        m_hasOverriddenImageSizeFactor = true;
        m_texelHeight = newValue;
        m_texelHeightUniformValue = newValue;
    });
}

} // namespace zm
