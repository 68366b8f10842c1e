/*
 * Turns a caller-made GL texture into a graph source. The constructor adopts the texture as the
 * output texture. Each push queues a job on the context queue that gives every target the stored
 * size and a new frame.
 */
#include "framework/sources/PixTextureInput.h"

#include "framework/core/PixContext.h"

namespace zm {

std::shared_ptr<PixTextureInput> PixTextureInput::create(GLuint newInputTexture, core::Size newTextureSize) {
    return std::shared_ptr<PixTextureInput>(new PixTextureInput(newInputTexture, newTextureSize));
}

PixTextureInput::PixTextureInput(GLuint newInputTexture, core::Size newTextureSize)
    : m_textureSize(newTextureSize) {
    deleteOutputTexture();
    // Adopted synchronously, so the texture is in place before create returns.
    runSynchronouslyOnContextQueue([&] { m_outputTexture = newInputTexture; });
}

void PixTextureInput::processTextureWithFrameTime(PixFrameTime frameTime) {
    auto self = std::static_pointer_cast<PixTextureInput>(shared_from_this());
    runAsynchronouslyOnContextQueue([self, frameTime] {
        // Copies are taken inside the job, so targets added or removed meanwhile do not change
        // this loop.
        const auto targets = self->m_targets;
        const auto textureIndices = self->m_targetTextureIndices;
        for (std::size_t position = 0; position < targets.size(); ++position) {
            targets[position]->setInputSize(self->m_textureSize, textureIndices[position]);
            targets[position]->newFrameReadyAtTime(frameTime, textureIndices[position]);
        }
    });
}

} // namespace zm
