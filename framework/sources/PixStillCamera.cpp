/*
 * Adds still photos to the live camera by pushing each photo through the same filter graph as a
 * live frame. It uses the shared one-permit rendering semaphore and the hold flag to keep live
 * frames out while the photo passes. capturePhoto is the core. The image, JPEG and PNG variants
 * wrap it: they read the filter's image while frames are held and encode only after the stream is
 * released. The photo's attachments can be read through currentCaptureMetadata only while the
 * handlers run. The sample-buffer variant skips the graph, and a photo too large for a texture is
 * scaled to BGRA.
 */
#include "framework/sources/PixStillCamera.h"

#include "framework/core/PixContext.h"
#include "platform/core/Log.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Jpeg.h"
#include "platform/gfx/Png.h"
#include "platform/media/CaptureOutput.h"
#include "platform/media/CaptureSession.h"
#include "platform/media/MediaError.h"
#include "platform/media/PixelBuffer.h"
#include "platform/media/PixelBufferConversion.h"
#include "platform/media/SampleBuffer.h"

#include <algorithm>
#include <cmath>

namespace zm {

// Converts to BGRA at the given size in one step, so a too-large photo reaches the targets through
// the same non-planar upload path as any BGRA frame.
std::shared_ptr<media::SampleBuffer> createDownsampledCameraSampleBuffer(const media::PixelBuffer& source,
                                                                         core::Size finalSize) {
    auto scaled = media::convertPixelBuffer(source, media::PixelFormat::BGRA, static_cast<int>(finalSize.width),
                                            static_cast<int>(finalSize.height));
    return media::SampleBuffer::makeImage(std::move(scaled), PixFrameTime::make(1, 30), PixFrameTime::make(1, 30));
}

std::shared_ptr<PixStillCamera> PixStillCamera::create() {
    return create(media::CaptureSessionPresetPhoto, media::CaptureDevicePosition::Back);
}

std::shared_ptr<PixStillCamera> PixStillCamera::create(const std::string& sessionPreset,
                                                       media::CaptureDevicePosition cameraPosition) {
    auto camera = cameraAt(cameraPosition);
    if (!camera)
        return nullptr;
    // Put into a shared_ptr before addVideoOutput runs, because the delegate that call installs is
    // built from shared_from_this. The result is nullptr when no camera is at the position or the
    // session refuses the video output.
    std::shared_ptr<PixStillCamera> made(new PixStillCamera(sessionPreset, std::move(camera)));
    return made->addVideoOutput() ? made : nullptr;
}

PixStillCamera::PixStillCamera(const std::string& sessionPreset, std::shared_ptr<media::CaptureDevice> camera)
    : PixVideoCamera(sessionPreset, std::move(camera))
    , m_photoOutput(media::CaptureStillImageOutput::create()) {
    // The bi-planar photo format is kept only while YUV capture is on and red textures exist. Full
    // range is chosen when the photo output offers it, video range otherwise.
    if (m_captureAsYUV.load() && PixContext::deviceSupportsRedTextures()) {
        const auto formats = media::CaptureStillImageOutput::availableImageDataPixelFormats();
        const bool fullRange = std::find(formats.begin(), formats.end(), media::PixelFormat::BiPlanar420FullRange) != formats.end();
        m_photoOutput->setPixelFormat(fullRange ? media::PixelFormat::BiPlanar420FullRange
                                                : media::PixelFormat::BiPlanar420VideoRange);
    } else {
        // Without red textures the planes cannot be textures: pictures come as BGRA.
        m_captureAsYUV.store(false);
        m_photoOutput->setPixelFormat(media::PixelFormat::BGRA);
        // The live stream is switched to BGRA too, so live frames and photos reach the targets by
        // the same upload.
        m_videoOutput->setVideoPixelFormat(media::PixelFormat::BGRA);
    }
    // Added inside the configuration the base constructor opened; addVideoOutput later commits
    // both outputs together.
    m_captureSession->addOutput(m_photoOutput);
}

// The photo output goes first; the base then removes the camera, microphone and video output under
// its own lock.
void PixStillCamera::removeInputsAndOutputs() {
    m_captureSession->removeOutput(m_photoOutput);
    PixVideoCamera::removeInputsAndOutputs();
}

std::optional<core::Dictionary> PixStillCamera::currentCaptureMetadata() const {
    const std::lock_guard lock(m_metadataMutex);
    // Copied out under the lock, so the caller keeps a snapshot that later resets do not touch.
    return m_currentCaptureMetadata;
}

void PixStillCamera::capturePhoto(const std::shared_ptr<PixOutput>& filter, GPUHandler whileHeld,
                                  std::function<void()> afterRelease) {
    // From here live frames are dropped until the handler has read the photo.
    m_frameRenderingSemaphore.wait();
    // The wait above takes the single rendering permit and blocks the caller until any frame in
    // flight is done. Every path below must end in release, which clears the hold and returns that
    // permit; otherwise live frames keep being dropped.
    const auto release = [this] {
        m_holdingLiveFrames.store(false);
        m_frameRenderingSemaphore.signal();
    };
    // A second request while one is in progress is refused through whileHeld, and the permit is
    // given back before afterRelease runs.
    if (m_photoOutput->isCapturingStillImage()) {
        whileHeld(media::mediaError(media::MediaErrorMaximumStillImageCaptureRequestsExceeded,
                                    "The camera is still taking a photo"));
        release();
        afterRelease();
        return;
    }
    // Set only once the request goes ahead, so that when the callback briefly frees the permit,
    // live frames cannot take it ahead of the photo.
    m_holdingLiveFrames.store(true);
    // The callback holds a strong reference, which keeps the camera alive until the photo has been
    // handled.
    auto self = std::static_pointer_cast<PixStillCamera>(shared_from_this());
    m_photoOutput->captureStillImageAsynchronously(
        [self, filter, whileHeld = std::move(whileHeld), afterRelease = std::move(afterRelease),
         release](const std::shared_ptr<media::SampleBuffer>& photo, const std::optional<core::Error>& error) {
            // When capture fails, the error goes to whileHeld and the stream is released as on
            // success.
            if (!photo) {
                whileHeld(error);
                release();
                afterRelease();
                return;
            }
            self->conserveMemoryForNextFrame();
            const media::PixelBuffer& picture = *photo->imageBuffer();
            const core::Size size{static_cast<float>(picture.width()), static_cast<float>(picture.height())};
            const core::Size fitted = PixContext::sizeThatFitsWithinATextureForSize(size);
            std::shared_ptr<media::SampleBuffer> pushed = photo;
            // Scaling happens only when the photo exceeds the texture limit; otherwise the
            // original sample goes through unchanged.
            if (fitted != size) {
                if (picture.isPlanar()) {
                    // No scaling of bi-planar photos here: the caller hears why, and the stream goes on.
                    whileHeld(media::mediaError(media::MediaErrorDeviceFailed,
                                                "Error: no downsampling for YUV input in the framework yet"));
                    release();
                    afterRelease();
                    return;
                }
                // Floored to whole pixels, since the conversion takes an integer width and height.
                pushed = createDownsampledCameraSampleBuffer(
                    picture, {std::floor(fitted.width), std::floor(fitted.height)});
            }
            // Through the admission the live frames take, then wait until it has been drawn.
            self->m_frameRenderingSemaphore.signal();
            // Handed to captureOutput as coming from the photo output, which the hold flag does
            // not block, so it takes the permit just freed. The wait below returns only once the
            // processing job signals, that is, after the photo has been drawn.
            self->captureOutput(pushed, *self->m_photoOutput);
            self->m_frameRenderingSemaphore.wait();

            {
                // Set after drawing and before whileHeld, and reset after afterRelease, so both
                // handlers can read it. The lock is not held while they run, because
                // currentCaptureMetadata takes the same mutex.
                const std::lock_guard lock(self->m_metadataMutex);
                self->m_currentCaptureMetadata = photo->attachments();
            }
            whileHeld(std::nullopt);
            release();
            afterRelease();
            const std::lock_guard lock(self->m_metadataMutex);
            self->m_currentCaptureMetadata.reset();
        });
}

void PixStillCamera::capturePhotoProcessedUpToFilter(const std::shared_ptr<PixOutput>& finalFilterInChain,
                                                     GPUHandler block) {
    capturePhoto(finalFilterInChain, std::move(block), [] {});
}

void PixStillCamera::capturePhotoAsImageProcessedUpToFilter(const std::shared_ptr<PixOutput>& finalFilterInChain,
                                                            ImageHandler block) {
    // Shared between the two handlers: whileHeld fills them while the photo is still in the
    // filter, and afterRelease hands them over once live frames flow again.
    auto image = std::make_shared<std::shared_ptr<const gfx::Image>>();
    auto failure = std::make_shared<std::optional<core::Error>>();
    capturePhoto(
        finalFilterInChain,
        [finalFilterInChain, image, failure](const std::optional<core::Error>& error) {
            *failure = error;
            // The image is read only on success; on error, block gets a null image together with
            // the error.
            if (!error)
                *image = finalFilterInChain->imageFromCurrentlyProcessedOutput();
        },
        [block = std::move(block), image, failure] { block(*image, *failure); });
}

void PixStillCamera::capturePhotoAsJPEGProcessedUpToFilter(const std::shared_ptr<PixOutput>& finalFilterInChain,
                                                           DataHandler block) {
    // Fixed at call time. For example, 0.8 gives lround(80.0) = 80, 1.3 gives 130 and clamps to
    // 100, and a negative quality clamps to 0.
    const int quality = std::clamp(static_cast<int>(std::lround(jpegCompressionQuality() * 100)), 0, 100);
    // Encoded after the stream has been let go.
    capturePhotoAsImageProcessedUpToFilter(
        finalFilterInChain, [block = std::move(block), quality](const std::shared_ptr<const gfx::Image>& image,
                                                                 const std::optional<core::Error>& error) {
            // With no image, as on error, the handler gets an empty byte vector together with the
            // error.
            block(image ? gfx::encodeJpeg(*image, quality) : std::vector<std::uint8_t>{}, error);
        });
}

void PixStillCamera::capturePhotoAsPNGProcessedUpToFilter(const std::shared_ptr<PixOutput>& finalFilterInChain,
                                                          DataHandler block) {
    capturePhotoAsImageProcessedUpToFilter(
        finalFilterInChain,
        [block = std::move(block)](const std::shared_ptr<const gfx::Image>& image, const std::optional<core::Error>& error) {
            block(image ? gfx::encodePng(*image) : std::vector<std::uint8_t>{}, error);
        });
}

void PixStillCamera::capturePhotoAsSampleBufferWithCompletionHandler(SampleBufferHandler block) {
    // Same busy check as the graph path, but no permit or hold is taken, because this photo never
    // enters the graph.
    if (m_photoOutput->isCapturingStillImage()) {
        block(nullptr, media::mediaError(media::MediaErrorMaximumStillImageCaptureRequestsExceeded,
                                         "The camera is still taking a photo"));
        return;
    }
    m_photoOutput->captureStillImageAsynchronously(std::move(block));
}

} // namespace zm
