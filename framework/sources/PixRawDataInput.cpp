/*
 * Uploads raw bytes held by the caller into the output texture and pushes that texture to the
 * targets. create and updateDataFromBytes both go through uploadBytes, which records the size and
 * uploads on the context queue with the current format and type. processData queues one frame per
 * push behind a one-permit semaphore that is released on the queue. Format, type and size are read
 * and written only on the context queue, which orders them with uploads and pushes.
 */
#include "framework/sources/PixRawDataInput.h"

#include "framework/core/PixContext.h"
#include "framework/core/PixFilter.h"

namespace zm {

std::shared_ptr<PixRawDataInput> PixRawDataInput::create(const std::uint8_t* bytesToUpload, core::Size imageSize,
                                                         GLenum pixelFormat, GLenum pixelType) {
    std::shared_ptr<PixRawDataInput> input(new PixRawDataInput(pixelFormat, pixelType));
    input->uploadBytes(bytesToUpload, imageSize);
    return input;
}

PixRawDataInput::PixRawDataInput(GLenum pixelFormat, GLenum pixelType)
    : m_pixelFormat(pixelFormat)
    , m_pixelType(pixelType) {}

void PixRawDataInput::updateDataFromBytes(const std::uint8_t* bytesToUpload, core::Size imageSize) {
    uploadBytes(bytesToUpload, imageSize);
}

void PixRawDataInput::uploadBytes(const std::uint8_t* bytesToUpload, core::Size imageSize) {
    initializeOutputTextureIfNeeded();
    runSynchronouslyOnContextQueue([&] {
        // Recorded before the context check, so the size changes even when no context is available
        // and nothing is uploaded.
        m_uploadedImageSize = imageSize;
        if (!PixContext::useImageProcessingContext())
            return;
        // Any format but GL_RGB, BGRA included, is stored as RGBA.
        const GLenum internalFormat = m_pixelFormat == GL_RGB ? GL_RGB : GL_RGBA;
        glBindTexture(GL_TEXTURE_2D, m_outputTexture);
        // The caller's rows are packed: three-byte pixels do not fill whole words.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), PixPixelsWide(imageSize),
                     PixPixelsHigh(imageSize), 0, m_pixelFormat, m_pixelType, bytesToUpload);
        // Restores the default alignment of 4 for later uploads on this context.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glBindTexture(GL_TEXTURE_2D, 0);
    });
}

bool PixRawDataInput::processData() {
    if (!m_dataUpdateSemaphore.tryWait())
        return false;
    auto self = std::static_pointer_cast<PixRawDataInput>(shared_from_this());
    runAsynchronouslyOnContextQueue([self] {
        // The loop walks copies of the target and index lists taken when the block starts, so
        // changes made to those lists during delivery do not disturb it.
        const auto targets = self->m_targets;
        const auto textureIndices = self->m_targetTextureIndices;
        for (std::size_t position = 0; position < targets.size(); ++position) {
            targets[position]->setInputSize(self->m_uploadedImageSize, textureIndices[position]);
            targets[position]->newFrameReadyAtTime(PixFrameTime::invalidTime(), textureIndices[position]);
        }
        // Released only after every target has had its frame, which keeps a second push out until
        // then.
        self->m_dataUpdateSemaphore.signal();
    });
    return true;
}

GLenum PixRawDataInput::pixelFormat() const {
    GLenum format = 0;
    // Read on the queue, so a setter or upload queued earlier is seen first.
    runSynchronouslyOnContextQueue([&] { format = m_pixelFormat; });
    return format;
}

void PixRawDataInput::setPixelFormat(GLenum newValue) {
    runSynchronouslyOnContextQueue([&] { m_pixelFormat = newValue; });
}

GLenum PixRawDataInput::pixelType() const {
    GLenum type = 0;
    runSynchronouslyOnContextQueue([&] { type = m_pixelType; });
    return type;
}

void PixRawDataInput::setPixelType(GLenum newValue) {
    runSynchronouslyOnContextQueue([&] { m_pixelType = newValue; });
}

core::Size PixRawDataInput::outputImageSize() const {
    core::Size size;
    runSynchronouslyOnContextQueue([&] { size = m_uploadedImageSize; });
    return size;
}

} // namespace zm
