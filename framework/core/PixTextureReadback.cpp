/*
 * Reads textures back through one framebuffer that is made at the first read and reused by every
 * read until release() deletes it.
 */
#include "framework/core/PixTextureReadback.h"

#include "framework/core/PixContext.h"

namespace zm {

void PixTextureReadback::read(GLuint texture, GLsizei width, GLsizei height,
                              std::vector<std::uint8_t>& pixels) {
    // Four bytes a pixel: a 2×3 texture, for example, needs 24 bytes.
    pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    if (!m_framebuffer)
        glGenFramebuffers(1, &m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // Detaches the texture, so the framebuffer no longer refers to it between reads.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
}

void PixTextureReadback::release() {
    // When no framebuffer was ever made, release returns without going to the queue.
    if (!m_framebuffer)
        return;
    runSynchronouslyOnContextQueue([&] {
        PixContext::useImageProcessingContext();
        glDeleteFramebuffers(1, &m_framebuffer);
        m_framebuffer = 0;
    });
}

} // namespace zm
