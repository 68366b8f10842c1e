#pragma once

#include "framework/core/PixOutput.h"
#include "platform/core/Result.h"
#include "platform/core/Semaphore.h"
#include "platform/gfx/Image.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>

namespace zm {

// The source that feeds one still image into a graph. The image's pixels are uploaded once, at
// construction (premultiplied BGRA, top row first); each push hands that texture to every target as
// one frame. Images larger than a texture can hold are scaled down to fit, keeping their aspect ratio
// (and the largest bitmap, which holds the pixels on their way to the texture), each side at least a
// pixel however long and thin the image.
class PixPicture : public PixOutput {
public:
    // A picture of the image's pixels (its scale is not used). With smooth scaling the texture is
    // rounded up to powers of two and mipmapped. The texture is made with the options (sampling and
    // wrapping; it always holds 8-bit BGRA). nullptr, logged, for an image without pixels.
    static std::shared_ptr<PixPicture> create(const gfx::Image& image, bool smoothlyScaleOutput = false,
                                              const GPUTextureOptions& textureOptions = {});
    // A picture of a PNG or JPEG file, or of the bytes of one, decoded straight at the size that fits a
    // texture: a picture larger than that is never held whole. A damaged JPEG is taken as the decoder
    // takes it. A file that cannot be read, or bytes that are no such image or one of more pixels than a
    // bitmap may hold, give an error saying which.
    static core::Result<std::shared_ptr<PixPicture>>
    createWithURL(const std::filesystem::path& file, bool smoothlyScaleOutput = false,
                  gfx::DamagedImage damaged = gfx::DamagedImage::Refused);
    static core::Result<std::shared_ptr<PixPicture>>
    createWithData(std::span<const std::uint8_t> data, bool smoothlyScaleOutput = false,
                   gfx::DamagedImage damaged = gfx::DamagedImage::Refused);

    // Writes the pixels of an image of the picture's own size over its texture, which is kept; false,
    // changing nothing, for an image of another size, a scaled or smoothed texture. The next push
    // hands on the new pixels.
    bool replaceImage(const gfx::Image& image);
    // On by default: a push of a picture whose larger side is above 1000 pixels has the chain free
    // each intermediate image once it is consumed. A chain kept for the next picture turns it off.
    void setConservesMemory(bool conserves) { m_conservesMemory = conserves; }

    void processImage() { processImageWithCompletionHandler({}); }
    // Queues one push of the image to every target and answers true; answers false, queuing nothing,
    // while an earlier push is queued or running. The completion runs on the processing queue.
    bool processImageWithCompletionHandler(std::function<void()> completion);

    // The size targets are told, in pixels: the image's, fitted to the maximum texture size.
    core::Size outputImageSize() const { return m_pixelSizeOfImage; }

    using PixOutput::addTarget;
    // A target added after a push receives the image at once.
    void addTarget(const std::shared_ptr<PixInput>& newTarget, int textureLocation) override;
    // Also forgets the push: targets added later wait for the next one.
    void removeAllTargets() override;

private:
    using DecodedImage = core::Result<std::shared_ptr<const gfx::Image>>;
    // A picture of what `decode` gives at the size it is asked for.
    static core::Result<std::shared_ptr<PixPicture>>
    createDecoded(const std::function<DecodedImage(const gfx::DecodedSize&)>& decode, bool smoothlyScaleOutput);
    // The image is of the size targets are told in whole pixels, or is redrawn to it.
    PixPicture(const gfx::Image& image, core::Size pixelSizeOfImage, bool smoothlyScaleOutput,
               const GPUTextureOptions& textureOptions);

    core::Size m_pixelSizeOfImage;
    std::atomic<bool> m_conservesMemory = true;
    std::atomic<bool> m_hasProcessedImage = false;
    core::Semaphore m_imageUpdateSemaphore{1}; // held while a push is queued or running
};

} // namespace zm
