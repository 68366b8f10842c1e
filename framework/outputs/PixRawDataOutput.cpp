/*
 * Reads the frame reaching this sink back into memory as four-byte pixels, at a size the caller
 * sets. GL work and field access run inside runSynchronouslyOnContextQueue, so a caller on any
 * thread waits for the processing queue. The render target and pixel buffer are made lazily on the
 * first read after a size change. m_hasReadFromTheCurrentFrame stops later reads of the same frame
 * from drawing again until newFrameReadyAtTime clears it.
 */
#include "framework/outputs/PixRawDataOutput.h"

#include "framework/core/PixContext.h"
#include "framework/core/PixFilter.h"
#include "framework/core/PixRenderTarget.h"
#include "framework/core/PixTextureCopy.h"
#include "platform/media/PixelBuffer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zm {

std::shared_ptr<PixRawDataOutput> PixRawDataOutput::create(core::Size newImageSize, bool resultsInBGRAFormat) {
    return std::shared_ptr<PixRawDataOutput>(new PixRawDataOutput(newImageSize, resultsInBGRAFormat));
}

PixRawDataOutput::PixRawDataOutput(core::Size newImageSize, bool resultsInBGRAFormat)
    : m_imageSize(newImageSize)
    , m_outputBGRA(resultsInBGRAFormat) {
    // Capturing by reference holds because the call waits for the lambda to finish; the program is
    // made with the processing context current.
    runSynchronouslyOnContextQueue([&] {
        PixContext::useImageProcessingContext();
        // The framebuffer is read back as red, green, blue, alpha: blue-first bytes need the colours
        // swapped on the way in.
        m_dataProgram = std::make_unique<PixTextureCopy>(m_outputBGRA ? PixColorSwizzlingFragmentShader
                                                                      : PixPassthroughFragmentShader);
    });
}

PixRawDataOutput::~PixRawDataOutput() {
    // The render target, buffer and program are released on the processing queue, the queue that
    // made them.
    runSynchronouslyOnContextQueue([&] {
        destroyDataFBO();
        m_dataProgram.reset();
    });
}

void PixRawDataOutput::destroyDataFBO() {
    m_renderTarget.reset();
    m_pixelBuffer.reset();
    m_hasReadFromTheCurrentFrame = false;
}

void PixRawDataOutput::renderAtInternalSize() {
    const int width = PixPixelsWide(m_imageSize);
    const int height = PixPixelsHigh(m_imageSize);
    if (!m_renderTarget)
        m_renderTarget = PixRenderTarget::create(width, height);
    if (!m_pixelBuffer)
        m_pixelBuffer = media::PixelBuffer::create(media::PixelFormat::BGRA, width, height);
    // If either object could not be made nothing is drawn; without a buffer the caller leaves the
    // flag clear, so the next read tries again.
    if (!m_renderTarget || !m_pixelBuffer)
        return;
    m_renderTarget->bind();
    m_dataProgram->draw(m_inputTextureForDisplay, PixTextureCopy::kFullScreenVertices,
                        PixTextureCopy::kUnrotatedTextureCoordinates, {0, 0, 0, 1});
    m_renderTarget->readPixels(m_pixelBuffer->baseAddress(), m_pixelBuffer->bytesPerRow());
}

const std::uint8_t* PixRawDataOutput::rawBytesForImage() {
    const std::uint8_t* bytes = nullptr;
    runSynchronouslyOnContextQueue([&] {
        if (!m_hasReadFromTheCurrentFrame) {
            if (!PixContext::useImageProcessingContext())
                return;
            renderAtInternalSize();
            m_hasReadFromTheCurrentFrame = m_pixelBuffer != nullptr;
        }
        if (m_pixelBuffer)
            bytes = m_pixelBuffer->baseAddress();
    });
    return bytes;
}

std::size_t PixRawDataOutput::bytesPerRowInOutput() const {
    std::size_t bytesPerRow = 0;
    runSynchronouslyOnContextQueue([&] { bytesPerRow = m_pixelBuffer ? m_pixelBuffer->bytesPerRow() : 0; });
    return bytesPerRow;
}

GPUByteColorVector PixRawDataOutput::colorAtLocation(core::Point locationInImage) {
    GPUByteColorVector colour;
    runSynchronouslyOnContextQueue([&] {
        const std::uint8_t* bytes = rawBytesForImage();
        if (!bytes)
            return;
        const float width = static_cast<float>(m_pixelBuffer->width());
        const float height = static_cast<float>(m_pixelBuffer->height());
        // The bytes hold the picture's top row first; points count from the bottom.
        const float x = std::clamp(locationInImage.x, 0.0f, width - 1);
        // On a 10 x 4 picture the point (3, 0) gives y = clamp(4, 0, 3) = 3, the last stored row,
        // and (3, 4) gives row 0, the first.
        const float y = std::clamp(height - locationInImage.y, 0.0f, height - 1);
        // Rows are padded: step by the buffer's row length, not by the width.
        const std::uint8_t* pixel =
            bytes + static_cast<std::size_t>(std::lround(y)) * m_pixelBuffer->bytesPerRow() +
            static_cast<std::size_t>(std::lround(x)) * 4;
        // With a 64-byte row, column 3 of row 3 starts at 3 x 64 + 3 x 4 = 204; lround takes the
        // nearest pixel, halves away from zero.
        colour = {pixel[0], pixel[1], pixel[2], pixel[3]};
        // In blue-first output the first byte is blue, so the swap puts red first again.
        if (m_outputBGRA)
            std::swap(colour.red, colour.blue);
    });
    return colour;
}

core::Size PixRawDataOutput::imageSize() const {
    core::Size size;
    runSynchronouslyOnContextQueue([&] { size = m_imageSize; });
    return size;
}

void PixRawDataOutput::setImageSize(core::Size newImageSize) {
    runSynchronouslyOnContextQueue([&] {
        m_imageSize = newImageSize;
        // The old objects are dropped so the next read makes them again at the new size.
        destroyDataFBO();
    });
}

void PixRawDataOutput::setNewFrameAvailableBlock(NewFrameAvailableBlock block) {
    runSynchronouslyOnContextQueue([&] { m_newFrameAvailableBlock = std::move(block); });
}

void PixRawDataOutput::newFrameReadyAtTime(PixFrameTime, int) {
    // Clearing the flag before the block runs lets reads made from the block draw this frame.
    m_hasReadFromTheCurrentFrame = false;
    if (m_newFrameAvailableBlock)
        m_newFrameAvailableBlock();
}

void PixRawDataOutput::setInputTexture(GLuint newInputTexture, int) {
    // Only the name is kept: a texture set between frames is not drawn by reads of the current
    // frame.
    m_inputTextureForDisplay = newInputTexture;
}

} // namespace zm
