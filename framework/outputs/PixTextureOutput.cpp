/*
 * Passes each frame's texture name on: setInputTexture stores it, and newFrameReadyAtTime tells
 * the delegate, which reads it through texture().
 */
#include "framework/outputs/PixTextureOutput.h"

#include "framework/core/PixContext.h"

namespace zm {

std::shared_ptr<PixTextureOutput> PixTextureOutput::create() {
    return std::shared_ptr<PixTextureOutput>(new PixTextureOutput);
}

void PixTextureOutput::setDelegate(PixTextureOutputDelegate* newDelegate) {
    // Set on the processing queue, the queue m_delegate is kept on.
    runSynchronouslyOnContextQueue([&] { m_delegate = newDelegate; });
}

void PixTextureOutput::newFrameReadyAtTime(PixFrameTime, int) {
    if (m_delegate)
        m_delegate->newFrameReadyFromTextureOutput(*this);
}

void PixTextureOutput::setInputTexture(GLuint newInputTexture, int) {
    m_texture = newInputTexture;
}

} // namespace zm
