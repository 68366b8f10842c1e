/*
 * Drives a capture session and feeds each camera frame into the graph. Samples arrive on global
 * queues through a weakly held delegate. captureOutput routes sound to the audio encoding target
 * and admits at most one video frame at a time through a one-permit semaphore, dropping the rest.
 * Admitted frames are processed on the context queue: bi-planar ones are uploaded and converted to
 * RGB (or left as luminance), BGRA ones are uploaded directly, and then each enabled target gets
 * rotation, size, texture and frame time. Session inputs and outputs change inside begin/commit
 * configuration pairs, while GL state is touched only on the context queue.
 */
#include "framework/sources/PixVideoCamera.h"

#include "framework/core/PixContext.h"
#include "framework/outputs/PixMovieWriter.h"
#include "framework/sources/PixYUVConversion.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/Log.h"
#include "platform/media/CaptureOutput.h"
#include "platform/media/CaptureSession.h"
#include "platform/media/PixelBuffer.h"
#include "platform/media/SampleBuffer.h"

#include <chrono>

namespace zm {

namespace {

// The rotation of the picture for each orientation: rear, rear mirrored, front, front mirrored.
PixInputRotation rotationFor(InterfaceOrientation orientation, bool rear, bool mirrored, PixInputRotation current) {
    // Rows follow orientation values 1 to 4, and columns follow the camera and mirroring order
    // listed above.
    constexpr PixInputRotation table[4][4] = {
        {PixInputRotationRotateRight, PixInputRotationRotateRightFlipVertical, PixInputRotationRotateRight,
         PixInputRotationRotateRightFlipVertical},
        {PixInputRotationRotateLeft, PixInputRotationRotate180, PixInputRotationRotateLeft,
         PixInputRotationRotateRightFlipHorizontal},
        {PixInputRotationNone, PixInputRotationFlipVertical, PixInputRotationRotate180, PixInputRotationFlipVertical},
        {PixInputRotationRotate180, PixInputRotationFlipHorizontal, PixInputRotationNone, PixInputRotationFlipHorizontal},
    };
    // Unknown (0) and any out-of-range value keep the current rotation instead of indexing outside
    // the table.
    if (orientation < InterfaceOrientationPortrait || orientation > InterfaceOrientationLandscapeLeft)
        return current;
    // Example: LandscapeRight (3), front camera, mirrored selects table[2][3], which is
    // PixInputRotationFlipVertical.
    return table[orientation - 1][(rear ? 0 : 2) + (mirrored ? 1 : 0)];
}

} // namespace

std::shared_ptr<media::CaptureDevice> PixVideoCamera::cameraAt(media::CaptureDevicePosition position) {
    std::shared_ptr<media::CaptureDevice> found;
    // Every video device is scanned; when several share the position the last one listed wins, and
    // when none matches the result is nullptr.
    for (const auto& device : media::CaptureDevice::devices(media::MediaType::Video)) {
        if (device->position() == position)
            found = device;
    }
    return found;
}

std::shared_ptr<PixVideoCamera> PixVideoCamera::create() {
    return create(media::CaptureSessionPreset640x480, media::CaptureDevicePosition::Back);
}

std::shared_ptr<PixVideoCamera> PixVideoCamera::create(const std::string& sessionPreset,
                                                       media::CaptureDevicePosition cameraPosition) {
    auto camera = cameraAt(cameraPosition);
    if (!camera)
        return nullptr;
    // Owned by a shared_ptr before addVideoOutput runs, because the delegate it installs is built
    // from shared_from_this.
    std::shared_ptr<PixVideoCamera> made(new PixVideoCamera(sessionPreset, std::move(camera)));
    return made->addVideoOutput() ? made : nullptr;
}

bool PixVideoCamera::addVideoOutput() {
    // The delegate holds the camera only weakly; video samples are delivered on the camera
    // processing queue.
    m_videoOutput->setSampleBufferDelegate(sampleBufferDelegate(), m_cameraProcessingQueue);
    const bool added = m_captureSession->canAddOutput(*m_videoOutput);
    if (added)
        m_captureSession->addOutput(m_videoOutput);
    else
        core::log(core::LogLevel::Error, "Couldn't add video output");
    // Commits the configuration the constructor began, whether or not the output was added, so the
    // session is not left mid-configuration.
    m_captureSession->commitConfiguration();
    return added;
}

PixVideoCamera::PixVideoCamera(const std::string& sessionPreset, std::shared_ptr<media::CaptureDevice> camera)
    : m_captureSession(media::CaptureSession::create())
    , m_videoOutput(media::CaptureDataOutput::createVideoOutput())
    , m_cameraProcessingQueue(core::DispatchQueue::global())
    , m_audioProcessingQueue(core::DispatchQueue::global())
    , m_inputCamera(std::move(camera)) {
    // Made on the context queue, where all later uses and its reset in the destructor also run.
    runSynchronouslyOnContextQueue([&] { m_yuvConversion = std::make_unique<PixYUVConversion>(); });
    m_captureSession->beginConfiguration();
    // When the input cannot be made or added, m_videoInput stays null and cameraPosition reports
    // Unspecified.
    if (auto input = media::CaptureDeviceInput::create(m_inputCamera); input && m_captureSession->canAddInput(**input)) {
        m_videoInput = *input;
        m_captureSession->addInput(m_videoInput);
    }
    // Late frames are not discarded by the output itself; excess frames are dropped in
    // captureOutput instead.
    m_videoOutput->setAlwaysDiscardsLateVideoFrames(false);
    // Bi-planar full range by default; the still camera may switch this to BGRA before the
    // configuration is committed.
    m_videoOutput->setVideoPixelFormat(media::PixelFormat::BiPlanar420FullRange);
    m_captureSession->setSessionPreset(sessionPreset);
}

PixVideoCamera::~PixVideoCamera() {
    // Capture stops and both delegates are detached before the inputs and outputs go, so no new
    // samples arrive during teardown. The YUV converter is freed last, on the context queue.
    stopCameraCapture();
    m_videoOutput->setSampleBufferDelegate(nullptr, nullptr);
    if (const auto audio = m_audioOutput)
        audio->setSampleBufferDelegate(nullptr, nullptr);
    removeInputsAndOutputs();
    runSynchronouslyOnContextQueue([&] { m_yuvConversion.reset(); });
}

void PixVideoCamera::startCameraCapture() {
    if (!m_captureSession->isRunning())
        m_captureSession->startRunning();
}

void PixVideoCamera::stopCameraCapture() {
    if (m_captureSession->isRunning())
        m_captureSession->stopRunning();
}

std::shared_ptr<media::CaptureDevice> PixVideoCamera::inputCamera() const {
    const std::lock_guard lock(m_mutex);
    return m_inputCamera;
}

media::CaptureDevicePosition PixVideoCamera::cameraPosition() const {
    const std::lock_guard lock(m_mutex);
    return m_videoInput ? m_videoInput->device()->position() : media::CaptureDevicePosition::Unspecified;
}

bool PixVideoCamera::isFrontFacingCameraPresent() {
    return cameraAt(media::CaptureDevicePosition::Front) != nullptr;
}

bool PixVideoCamera::isBackFacingCameraPresent() {
    return cameraAt(media::CaptureDevicePosition::Back) != nullptr;
}

void PixVideoCamera::rotateCamera() {
    // Without a front camera there is nothing to switch to.
    if (!isFrontFacingCameraPresent())
        return;
    // Back switches to Front; Front or Unspecified switches to Back.
    const media::CaptureDevicePosition wanted = cameraPosition() == media::CaptureDevicePosition::Back
                                                    ? media::CaptureDevicePosition::Front
                                                    : media::CaptureDevicePosition::Back;
    const auto device = cameraAt(wanted);
    auto input = media::CaptureDeviceInput::create(device);
    if (!input) {
        core::log(core::LogLevel::Error, "Cannot switch cameras: " + input.error().description);
        return;
    }
    {
        const std::lock_guard lock(m_mutex);
        m_captureSession->beginConfiguration();
        // The old input is removed first and put back if the session refuses the new one. All of
        // this happens in one configuration, so the session never commits without a camera.
        m_captureSession->removeInput(m_videoInput);
        if (m_captureSession->canAddInput(**input)) {
            m_captureSession->addInput(*input);
            m_videoInput = *input;
            // Only a camera the session took is the one in use.
            m_inputCamera = device;
        } else {
            m_captureSession->addInput(m_videoInput);
        }
        m_captureSession->commitConfiguration();
    }
    // Recomputes the rotation, which depends on whether the camera is now front or back.
    setOutputImageOrientation(outputImageOrientation());
}

std::string PixVideoCamera::captureSessionPreset() const {
    return m_captureSession->sessionPreset();
}

void PixVideoCamera::setCaptureSessionPreset(const std::string& preset) {
    // Wrapped in a configuration so the preset change applies as one commit.
    m_captureSession->beginConfiguration();
    m_captureSession->setSessionPreset(preset);
    m_captureSession->commitConfiguration();
}

// Orientation

void PixVideoCamera::setOutputImageOrientation(InterfaceOrientation orientation) {
    m_outputImageOrientation.store(orientation);
    updateOrientationSendToTargets();
}

void PixVideoCamera::setHorizontallyMirrorFrontFacingCamera(bool mirror) {
    m_horizontallyMirrorFrontFacingCamera.store(mirror);
    updateOrientationSendToTargets();
}

void PixVideoCamera::setHorizontallyMirrorRearFacingCamera(bool mirror) {
    m_horizontallyMirrorRearFacingCamera.store(mirror);
    updateOrientationSendToTargets();
}

void PixVideoCamera::updateOrientationSendToTargets() {
    // The position is read here, before the queue job, because cameraPosition takes m_mutex; the
    // rotation itself is written only on the context queue.
    const bool rear = cameraPosition() == media::CaptureDevicePosition::Back;
    const bool mirrored = rear ? m_horizontallyMirrorRearFacingCamera.load() : m_horizontallyMirrorFrontFacingCamera.load();
    runSynchronouslyOnContextQueue([&] {
        // An unknown orientation leaves the previous rotation in place.
        m_outputRotation = rotationFor(outputImageOrientation(), rear, mirrored, m_outputRotation);
        for (std::size_t position = 0; position < m_targets.size(); ++position)
            m_targets[position]->setInputRotation(m_outputRotation, textureIndexOfTarget(position));
    });
}

void PixVideoCamera::addTarget(const std::shared_ptr<PixInput>& newTarget, int textureLocation) {
    PixOutput::addTarget(newTarget, textureLocation);
    // A new target gets the current rotation at once instead of waiting for the next frame.
    if (newTarget)
        runSynchronouslyOnContextQueue([&] { newTarget->setInputRotation(m_outputRotation, textureLocation); });
}

// Sound

void PixVideoCamera::setAudioEncodingTarget(std::shared_ptr<PixAudioEncodingTarget> newValue) {
    // The flag is set only when this call added the microphone. addAudioInputsAndOutputs returns
    // false when audio is already present, so clearing the target later removes only audio a
    // writer caused. exchange reads and clears the flag in one step.
    if (newValue) {
        if (addAudioInputsAndOutputs())
            m_addedAudioInputsDueToEncodingTarget.store(true);
    } else if (m_addedAudioInputsDueToEncodingTarget.exchange(false)) {
        removeAudioInputsAndOutputs();
    }
    PixOutput::setAudioEncodingTarget(std::move(newValue));
}

bool PixVideoCamera::addAudioInputsAndOutputs() {
    const std::lock_guard lock(m_mutex);
    // Audio is already present, so nothing is added, and false tells setAudioEncodingTarget not to
    // claim it.
    if (m_audioOutput)
        return false;
    m_captureSession->beginConfiguration();
    // A missing or refused microphone input is tolerated; the output is still created and added.
    if (auto input = media::CaptureDeviceInput::create(media::CaptureDevice::defaultDevice(media::MediaType::Audio));
        input && m_captureSession->canAddInput(**input)) {
        m_audioInput = *input;
        m_captureSession->addInput(m_audioInput);
    }
    m_audioOutput = media::CaptureDataOutput::createAudioOutput();
    if (m_captureSession->canAddOutput(*m_audioOutput))
        m_captureSession->addOutput(m_audioOutput);
    else
        core::log(core::LogLevel::Error, "Couldn't add audio output");
    m_audioOutput->setSampleBufferDelegate(sampleBufferDelegate(), m_audioProcessingQueue);
    m_captureSession->commitConfiguration();
    return true;
}

bool PixVideoCamera::removeAudioInputsAndOutputs() {
    const std::lock_guard lock(m_mutex);
    // With no audio output there is nothing to remove, so the call returns false.
    if (!m_audioOutput)
        return false;
    m_captureSession->beginConfiguration();
    m_captureSession->removeInput(m_audioInput);
    m_captureSession->removeOutput(m_audioOutput);
    // Detached from the delegate before being released, so no more sound samples come in.
    m_audioOutput->setSampleBufferDelegate(nullptr, nullptr);
    m_audioInput.reset();
    m_audioOutput.reset();
    m_captureSession->commitConfiguration();
    return true;
}

void PixVideoCamera::removeInputsAndOutputs() {
    const std::lock_guard lock(m_mutex);
    m_captureSession->beginConfiguration();
    // The video output is removed only together with an existing input; audio likewise only when
    // its output exists.
    if (m_videoInput) {
        m_captureSession->removeInput(m_videoInput);
        m_captureSession->removeOutput(m_videoOutput);
        m_videoInput.reset();
    }
    if (m_audioOutput) {
        m_captureSession->removeInput(m_audioInput);
        m_captureSession->removeOutput(m_audioOutput);
        m_audioInput.reset();
        m_audioOutput.reset();
    }
    m_captureSession->commitConfiguration();
}

// Frames

media::CaptureOutput::SampleBufferDelegate PixVideoCamera::sampleBufferDelegate() {
    // Deliveries still queued when the camera goes find it gone.
    return [weak = std::weak_ptr(std::static_pointer_cast<PixVideoCamera>(shared_from_this()))](
               const std::shared_ptr<media::SampleBuffer>& sample, media::CaptureOutput& output) {
        if (const auto camera = weak.lock())
            camera->captureOutput(sample, output);
    };
}

void PixVideoCamera::captureOutput(const std::shared_ptr<media::SampleBuffer>& sampleBuffer, media::CaptureOutput& output) {
    // Samples that arrive while the session is stopped, and null ones, are ignored.
    if (!m_captureSession->isRunning() || !sampleBuffer)
        return;
    if (output.mediaType() == media::MediaType::Audio) {
        processAudioSampleBuffer(sampleBuffer);
        return;
    }
    // Only the live video output's frames are held back; samples from other outputs, such as the
    // still camera's photo, still pass.
    if (&output == m_videoOutput.get() && m_holdingLiveFrames.load())
        return;
    // One frame in the pipeline at most: a frame that finds it busy is dropped, never queued.
    if (!m_frameRenderingSemaphore.tryWait())
        return;
    // The job keeps the camera alive until it runs. The permit is returned after processing
    // whether or not the frame was drawn.
    auto self = std::static_pointer_cast<PixVideoCamera>(shared_from_this());
    runAsynchronouslyOnContextQueue([self, sampleBuffer] {
        if (PixVideoCameraDelegate* delegate = self->m_delegate.load())
            delegate->willOutputSampleBuffer(sampleBuffer);
        self->processVideoSampleBuffer(*sampleBuffer);
        self->m_frameRenderingSemaphore.signal();
    });
}

void PixVideoCamera::processAudioSampleBuffer(const std::shared_ptr<media::SampleBuffer>& sampleBuffer) {
    if (const auto target = audioEncodingTarget())
        target->processAudioBuffer(sampleBuffer);
}

void PixVideoCamera::processVideoSampleBuffer(const media::SampleBuffer& sampleBuffer) {
    // Paused capture, a sample without a picture, or no usable context returns before any GL work;
    // the queued job still returns the permit afterwards.
    if (m_capturePaused.load() || !sampleBuffer.imageBuffer() || !PixContext::useImageProcessingContext())
        return;
    const auto start = std::chrono::steady_clock::now();
    const media::PixelBuffer& picture = *sampleBuffer.imageBuffer();
    const int width = picture.width();
    const int height = picture.height();
    if (picture.isPlanar()) {
        // The output texture and converter are reset only when the size changes, for example from
        // 1920 x 1080 to 1280 x 720, and targets are then told of the new texture.
        if (width != m_imageBufferWidth || height != m_imageBufferHeight) {
            m_imageBufferWidth = width;
            m_imageBufferHeight = height;
            initializeOutputTextureIfNeeded();
            m_yuvConversion->setOutputTexture(m_outputTexture, width, height);
            notifyTargetsAboutNewOutputTexture();
        }
        m_yuvConversion->uploadPlanes(picture);
        // When every target wants monochrome data the RGB conversion is skipped, and those targets
        // read the luminance texture instead.
        if (!m_allTargetsWantMonochromeData)
            m_yuvConversion->convertYUVToRGBOutput();
    } else {
        initializeOutputTextureIfNeeded();
        // Non-planar frames are BGRA and go straight into the output texture; they have no
        // luminance texture.
        PixYUVConversion::uploadBGRA(picture, m_outputTexture);
    }
    updateTargetsForVideoCamera(width, height, sampleBuffer.presentationTime(), picture.isPlanar());

    if (runBenchmark()) {
        const float seconds = std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
        // The counter advances only while benchmarking. The first five frames are skipped as
        // warm-up, so the log at the seventh frame averages two frames.
        if (++m_numberOfFramesCaptured > 5) {
            m_totalFrameTimeDuringCapture += seconds;
            core::logf(core::LogLevel::Info, "Average frame time : %f ms", averageFrameDurationDuringCapture());
            core::logf(core::LogLevel::Info, "Current frame time : %f ms", seconds * 1000);
        }
    }
}

void PixVideoCamera::updateTargetsForVideoCamera(int bufferWidth, int bufferHeight, PixFrameTime currentTime, bool planar) {
    for (std::size_t position = 0; position < m_targets.size(); ++position) {
        PixInput& target = *m_targets[position];
        // Disabled targets get nothing for this frame, not even the rotation.
        if (!target.enabled())
            continue;
        const int textureIndex = textureIndexOfTarget(position);
        target.setInputRotation(m_outputRotation, textureIndex);
        // The ignored target gets the rotation and texture but no size and no new-frame call.
        if (&target == targetToIgnoreForUpdates()) {
            target.setInputTexture(m_outputTexture, textureIndex);
            continue;
        }
        target.setInputSize({static_cast<float>(bufferWidth), static_cast<float>(bufferHeight)}, textureIndex);
        // Monochrome input is given only for planar frames, since only they have a luminance
        // texture.
        const bool monochrome = planar && target.wantsMonochromeInput();
        target.setCurrentlyReceivingMonochromeInput(monochrome);
        target.setInputTexture(monochrome ? m_yuvConversion->luminanceTexture() : m_outputTexture, textureIndex);
        target.newFrameReadyAtTime(currentTime, textureIndex);
    }
}

float PixVideoCamera::averageFrameDurationDuringCapture() const {
    float average = 0;
    // Read on the context queue, where the counters are written. Example: 8 frames with 0.06 s
    // summed over the last 3 give 0.06 / 3 × 1000 = 20 ms.
    runSynchronouslyOnContextQueue([&] {
        // The first five frames are not counted: until a sixth has been, there is nothing to average.
        if (m_numberOfFramesCaptured > 5)
            average = m_totalFrameTimeDuringCapture / static_cast<float>(m_numberOfFramesCaptured - 5) * 1000;
    });
    return average;
}

} // namespace zm
