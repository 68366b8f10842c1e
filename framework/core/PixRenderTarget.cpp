/*
 * Makes and reads back an offscreen framebuffer whose colour attachment is a texture of the
 * target's own size. create() checks the size and the context, the constructor builds the
 * framebuffer and texture and leaves the framebuffer bound, and only then does create() ask GL
 * whether it is complete. readPixels() goes through bind(), so it always reads this target, and
 * then spreads the packed rows out to the caller's stride.
 */
#include "framework/core/PixRenderTarget.h"

#include "framework/core/PixContext.h"
#include "platform/core/Log.h"

#include <cassert>
#include <cstring>

namespace zm {

std::unique_ptr<PixRenderTarget> PixRenderTarget::create(int width, int height) {
    assert(PixContext::isOnContextQueue());
    // A zero or negative side, or a context that cannot be made current, gives nullptr before any
    // GL name is made.
    if (width < 1 || height < 1 || !PixContext::useImageProcessingContext())
        return nullptr;
    std::unique_ptr<PixRenderTarget> target(new PixRenderTarget(width, height));
    // Checks the framebuffer the constructor left bound; on failure the unique_ptr's destructor
    // deletes both names as it goes out of scope.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        core::log(core::LogLevel::Error, "Incomplete filter FBO: " + std::to_string(status));
        return nullptr;
    }
    return target;
}

PixRenderTarget::PixRenderTarget(int width, int height)
    : m_width(width)
    , m_height(height) {
    // The texture binding below, and its reset to 0 at the end, both act on unit 1.
    glActiveTexture(GL_TEXTURE1);
    glGenFramebuffers(1, &m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glGenTextures(1, &m_texture);
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Storage for width × height RGBA bytes with no data given, so its contents start undefined;
    // 640×480, for example, takes 1,228,800 bytes.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture, 0);
    // Only the texture is unbound; the framebuffer stays bound, which the status check in create()
    // relies on.
    glBindTexture(GL_TEXTURE_2D, 0);
}

PixRenderTarget::~PixRenderTarget() {
    // When names may no longer be deleted, both names are left alone.
    if (!PixContext::canDeleteNames())
        return;
    PixContext::useImageProcessingContext();
    glDeleteFramebuffers(1, &m_framebuffer);
    glDeleteTextures(1, &m_texture);
}

void PixRenderTarget::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glViewport(0, 0, m_width, m_height);
}

void PixRenderTarget::readPixels(std::uint8_t* destination, std::size_t bytesPerRow) const {
    // Bytes of one tightly packed row: 100 pixels wide gives 400.
    const std::size_t packedRow = static_cast<std::size_t>(m_width) * 4;
    assert(bytesPerRow >= packedRow);
    bind();
    // A packed row is a multiple of four bytes, so alignment 4 puts no padding between the rows GL
    // writes.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // OpenGL ES reads rows packed; spread them out to their padded places from the last one back, so
    // that no row is overwritten before it has moved.
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, destination);
    if (bytesPerRow == packedRow)
        return;
    // Example: width 100, stride 512: row 2 moves from byte 800 to 1024, then row 1 from 400 to
    // 512; row 0 already starts at 0, so the loop stops above it, and memmove copes with the
    // overlap.
    for (int row = m_height - 1; row > 0; --row)
        std::memmove(destination + row * bytesPerRow, destination + row * packedRow, packedRow);
}

} // namespace zm
