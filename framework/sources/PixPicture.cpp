/*
 * Turns one still image into a GL texture and hands it to the picture's targets as frames. The
 * factories fit the image's size within the largest texture and bitmap, either before construction
 * or by asking the decoder for that size. The constructor then redraws the pixels when the texture
 * size differs and uploads them on the context queue. Pushes are queued behind a one-permit
 * semaphore. m_hasProcessedImage is set by each push and cleared by removeAllTargets, and it lets
 * addTarget hand the image at once to late targets; replaceImage rewrites the texture in place
 * only when size and layout match.
 */
#include "framework/sources/PixPicture.h"

#include "framework/core/PixContext.h"
#include "platform/core/Log.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/ImageDecoding.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>

namespace zm {

namespace {

// Images whose larger side is above this many pixels free each intermediate image of the chain as soon
// as it has been consumed.
constexpr float kConserveMemoryAbovePixels = 1000;

// Rounds up to a whole pixel first, then to a power of two: 300 becomes 512, 200 becomes 256, and
// an exact 256 stays 256.
float nextPowerOfTwo(float length) {
    return static_cast<float>(std::bit_ceil(static_cast<unsigned>(std::ceil(length))));
}

// The size targets are told for an image of `size` pixels: fitted within the largest texture and the
// largest bitmap. A side the fitting takes below a pixel (an image thousands of times longer than it is
// wide) keeps a pixel, so that the picture still holds something to draw.
core::Size fittedSize(core::Size size) {
    // The smaller of the device's texture limit and the bitmap limit bounds both sides; with a
    // 4096 texture limit a 5000 x 1000 image fits to 4096 x 819.2.
    const GLint largest = std::min<GLint>(PixContext::maximumTextureSizeForThisDevice(), gfx::Bitmap::kMaxSide);
    const core::Size fitted = PixContext::sizeThatFitsWithinATextureForSize(size, static_cast<float>(largest));
    // For 1 x 20000 under a 4096 limit the fitting gives 0.2048 x 4096, kept here at 1 x 4096.
    return {std::max(fitted.width, 1.0f), std::max(fitted.height, 1.0f)};
}

// Truncates rather than rounds: 819.2 becomes 819 and 6.144 becomes 6, while the float size stays
// what targets are told.
gfx::PixelSize wholePixels(core::Size size) {
    return {static_cast<int>(size.width), static_cast<int>(size.height)};
}

} // namespace

std::shared_ptr<PixPicture> PixPicture::create(const gfx::Image& image, bool smoothlyScaleOutput,
                                               const GPUTextureOptions& textureOptions) {
    // Checked before any fitting, so a zero side never reaches the size arithmetic; the caller
    // gets nullptr and a logged error.
    if (image.pixelWidth() < 1 || image.pixelHeight() < 1) {
        core::log(core::LogLevel::Error,
                  "Passed image must not be empty - it should be at least 1px tall and wide");
        return nullptr;
    }
    const core::Size pixelSizeOfImage =
        fittedSize({static_cast<float>(image.pixelWidth()), static_cast<float>(image.pixelHeight())});
    return std::shared_ptr<PixPicture>(new PixPicture(image, pixelSizeOfImage, smoothlyScaleOutput, textureOptions));
}

core::Result<std::shared_ptr<PixPicture>> PixPicture::createWithURL(const std::filesystem::path& file,
                                                                    bool smoothlyScaleOutput,
                                                                    gfx::DamagedImage damaged) {
    // The lambda borrows `file` by reference, which holds because createDecoded calls `decode`
    // before it returns.
    return createDecoded(
        [&](const gfx::DecodedSize& size) { return gfx::readImageFile(file, 1, damaged, size); },
        smoothlyScaleOutput);
}

core::Result<std::shared_ptr<PixPicture>> PixPicture::createWithData(std::span<const std::uint8_t> data,
                                                                     bool smoothlyScaleOutput,
                                                                     gfx::DamagedImage damaged) {
    return createDecoded([&](const gfx::DecodedSize& size) { return gfx::decodeImage(data, 1, damaged, size); },
                         smoothlyScaleOutput);
}

core::Result<std::shared_ptr<PixPicture>>
PixPicture::createDecoded(const std::function<DecodedImage(const gfx::DecodedSize&)>& decode,
                          bool smoothlyScaleOutput) {
    core::Size pixelSizeOfImage;
    // The decoder reports the image's own size through this callback and is handed back the fitted
    // size in whole pixels; the unrounded fitted size is kept for the picture to tell its targets.
    const DecodedImage image = decode([&pixelSizeOfImage](gfx::PixelSize own) {
        pixelSizeOfImage = fittedSize({static_cast<float>(own.width), static_cast<float>(own.height)});
        return wholePixels(pixelSizeOfImage);
    });
    // A read or decode failure is passed on as the error, and the picture is not built.
    if (!image)
        return image.error();
    return std::shared_ptr<PixPicture>(new PixPicture(*image.value(), pixelSizeOfImage, smoothlyScaleOutput, {}));
}

PixPicture::PixPicture(const gfx::Image& image, core::Size pixelSizeOfImage, bool smoothlyScaleOutput,
                       const GPUTextureOptions& textureOptions)
    : m_pixelSizeOfImage(pixelSizeOfImage) {
    setShouldSmoothlyScaleOutput(smoothlyScaleOutput);
    setOutputTextureOptions(textureOptions);

    core::Size textureSize = m_pixelSizeOfImage;
    if (smoothlyScaleOutput)
        textureSize = {nextPowerOfTwo(m_pixelSizeOfImage.width), nextPowerOfTwo(m_pixelSizeOfImage.height)};
    const gfx::PixelSize texture = wholePixels(textureSize);

    // The image's own pixels are already in the texture's layout; only a texture of another size needs
    // them redrawn, scaled to fill it.
    std::unique_ptr<gfx::Bitmap> redrawn;
    const gfx::Bitmap* pixels = &image.bitmap();
    // Whole pixels are compared, so an unscaled image without smooth scaling uploads its own
    // bitmap uncopied, while a smoothly scaled 300 x 200 image is redrawn into 512 x 256.
    if (texture.width != image.pixelWidth() || texture.height != image.pixelHeight()) {
        redrawn = gfx::Bitmap::create(texture.width, texture.height);
        gfx::Canvas canvas(*redrawn, 1);
        canvas.drawImage(*image.resizable({}), core::Rect(0, 0, textureSize.width, textureSize.height));
        pixels = redrawn.get();
    }
    // The upload passes no row length, so rows must be tightly packed at four bytes per pixel.
    assert(pixels->bytesPerRow() == texture.width * 4);

    initializeOutputTextureIfNeeded();
    // Synchronous, so `image` and `redrawn`, borrowed by the lambda, stay alive through the
    // upload.
    runSynchronouslyOnContextQueue([&] {
        PixContext::useImageProcessingContext();
        glBindTexture(GL_TEXTURE_2D, m_outputTexture);
        if (smoothlyScaleOutput)
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // BGRA bytes go into an RGBA texture, and an alignment of 4 matches the four-byte pixels
        // checked above.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, texture.width, texture.height, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE,
                     pixels->bytes());
        if (smoothlyScaleOutput)
            glGenerateMipmap(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, 0);
    });
}

// Reuses the texture's storage through glTexSubImage2D, so only an image of exactly the stored
// size with packed four-byte rows qualifies.
bool PixPicture::replaceImage(const gfx::Image& image) {
    const int width = image.pixelWidth();
    const int height = image.pixelHeight();
    // The fitted size equals the image's only when nothing was scaled.
    if (shouldSmoothlyScaleOutput() || m_pixelSizeOfImage.width != static_cast<float>(width) ||
        m_pixelSizeOfImage.height != static_cast<float>(height) || image.bitmap().bytesPerRow() != width * 4)
        return false;
    runSynchronouslyOnContextQueue([&] {
        PixContext::useImageProcessingContext();
        glBindTexture(GL_TEXTURE_2D, m_outputTexture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_BGRA_EXT, GL_UNSIGNED_BYTE,
                        image.bitmap().bytes());
        glBindTexture(GL_TEXTURE_2D, 0);
    });
    return true;
}

bool PixPicture::processImageWithCompletionHandler(std::function<void()> completion) {
    // Set before the semaphore check, so even a refused push counts as processed for addTarget.
    m_hasProcessedImage = true;
    // Does not block: the single permit is taken here and given back on the queue only after every
    // target is served, so a second call in between is refused.
    if (!m_imageUpdateSemaphore.tryWait())
        return false;

    // The strong reference keeps the picture alive until the queued block has run, even if the
    // caller drops it.
    auto self = std::static_pointer_cast<PixPicture>(shared_from_this());
    runAsynchronouslyOnContextQueue([self, completion = std::move(completion)] {
        const core::Size size = self->m_pixelSizeOfImage;
        // The test uses the fitted size and is strict: 1001 x 2 conserves, but 1000 x 800 does
        // not.
        if (self->m_conservesMemory && std::max(size.width, size.height) > kConserveMemoryAbovePixels)
            self->conserveMemoryForNextFrame();
        for (std::size_t position = 0; position < self->m_targets.size(); ++position) {
            // Served one by one: each filter renders and passes the frame on before the next target.
            const std::shared_ptr<PixInput> target = self->m_targets[position];
            const int textureIndex = self->textureIndexOfTarget(position);
            target->setCurrentlyReceivingMonochromeInput(false);
            target->setInputSize(size, textureIndex);
            target->newFrameReadyAtTime(PixFrameTime::indefiniteTime(), textureIndex);
        }
        // Signalled before the completion runs, so the completion may start another push itself.
        self->m_imageUpdateSemaphore.signal();
        if (completion)
            completion();
    });
    return true;
}

void PixPicture::addTarget(const std::shared_ptr<PixInput>& newTarget, int textureLocation) {
    // Registration comes first; then, if a push has happened, only the new target is sent the size
    // and a frame, synchronously on the queue.
    PixOutput::addTarget(newTarget, textureLocation);
    if (!newTarget || !m_hasProcessedImage)
        return;
    runSynchronouslyOnContextQueue([&] {
        newTarget->setInputSize(m_pixelSizeOfImage, textureLocation);
        newTarget->newFrameReadyAtTime(PixFrameTime::indefiniteTime(), textureLocation);
    });
}

void PixPicture::removeAllTargets() {
    PixOutput::removeAllTargets();
    // After this, addTarget only registers targets until the next push.
    m_hasProcessedImage = false;
}

} // namespace zm
