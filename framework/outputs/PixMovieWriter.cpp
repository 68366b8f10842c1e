/*
 * Records filtered frames into a movie file through an asset writer. On each new frame, the input
 * texture is drawn through a colour-swizzling copy into a render target and read back into a
 * pooled pixel buffer. That buffer is appended to the video input: later, on the serial
 * movie-writing queue, for live sources, or at once after waiting on the encoder for file sources.
 * Audio buffers take the same two routes, and the first timed video or audio sample starts the
 * writer's session. finishRecording and cancelRecording stop recording and mark the inputs
 * finished on the writing queue; pull mode instead lets the encoder ask callbacks for data.
 * m_mutex guards the times, callbacks, audio input and completion state, while atomics carry the
 * recording and finished flags.
 */
#include "framework/outputs/PixMovieWriter.h"

#include "framework/core/PixContext.h"
#include "framework/core/PixFilter.h"
#include "framework/core/PixRenderTarget.h"
#include "framework/core/PixTextureCopy.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/Log.h"
#include "platform/media/AssetWriterInput.h"
#include "platform/media/AssetWriterInputPixelBufferAdaptor.h"
#include "platform/media/OutputSettings.h"
#include "platform/media/PixelBufferPool.h"
#include "platform/media/SampleBuffer.h"

#include <chrono>
#include <thread>

namespace zm {

// An option of this writer, not of the encoder: create reads it and removes it from the settings
// before they reach the encoder.
const char* const PixMovieWriter::EncodingLiveVideoKey = "EncodingLiveVideo";

namespace {

// Pictures in flight: those waiting for the encoder, one being encoded, one being drawn, and live
// appends still queued. A live frame that finds none free is dropped.
constexpr std::size_t kPixelBufferPoolSize = media::AssetWriterInput::kPendingSampleLimit + 3;

// A file writer waits this long between looks at a busy input.
constexpr core::Duration kVideoWaitStep = std::chrono::milliseconds(100);
// Used by the audio append loop; it looks at a busy input less often than the video loop does.
constexpr core::Duration kAudioWaitStep = std::chrono::milliseconds(500);

// what already ends with its separator, so the time follows it directly.
void logDrop(const char* what, PixFrameTime time) {
    core::log(core::LogLevel::Warning, what + time.description());
}

} // namespace

// A QuickTime movie with the default H.264 settings worked out from the size.
std::shared_ptr<PixMovieWriter> PixMovieWriter::create(const std::filesystem::path& movieURL, core::Size newSize) {
    return create(movieURL, newSize, media::FileType::QuickTimeMovie, std::nullopt);
}

std::shared_ptr<PixMovieWriter> PixMovieWriter::create(const std::filesystem::path& movieURL, core::Size newSize,
                                                       media::FileType newFileType,
                                                       std::optional<core::Dictionary> outputSettings) {
    // Live is the default; only a numeric EncodingLiveVideoKey value changes it. A non-numeric
    // value is still removed, so the encoder never sees it.
    bool encodingLiveVideo = true;
    core::Dictionary videoSettings;
    if (outputSettings) {
        videoSettings = std::move(*outputSettings);
        if (const core::Value* live = videoSettings.find(EncodingLiveVideoKey)) {
            if (live->isNumber())
                encodingLiveVideo = live->boolValue();
            videoSettings.remove(EncodingLiveVideoKey);
        }
    } else {
        // 4:2:0 pictures have even sides: an odd last row or column is scaled away.
        videoSettings = {{media::VideoCodecKey, media::VideoCodecH264},
                         {media::VideoWidthKey, PixPixelsWide(newSize) & ~1},
                         {media::VideoHeightKey, PixPixelsHigh(newSize) & ~1}};
    }
    // Settings the encoder cannot use are refused here, with the reason logged, before any file or
    // GL object is made.
    if (const auto checked = media::VideoSettings::read(videoSettings); !checked) {
        core::log(core::LogLevel::Error, checked.error().description);
        return nullptr;
    }
    // The size is checked whether or not settings were given.
    if (PixPixelsWide(newSize) < 1 || PixPixelsHigh(newSize) < 1) {
        core::log(core::LogLevel::Error, "A movie needs a size of at least one pixel");
        return nullptr;
    }
    return std::shared_ptr<PixMovieWriter>(
        new PixMovieWriter(movieURL, newSize, newFileType, std::move(videoSettings), encodingLiveVideo));
}

PixMovieWriter::PixMovieWriter(const std::filesystem::path& movieURL, core::Size newSize,
                               media::FileType newFileType, core::Dictionary videoSettings, bool encodingLiveVideo)
    : m_movieURL(movieURL)
    , m_videoSize(newSize)
    , m_movieWritingQueue(core::DispatchQueue::serial("org.zembrix.Pix.movieWritingQueue"))
    , m_encodingLiveVideo(encodingLiveVideo) {
    // The swizzling program is GL state, so it is made on the context queue with the image
    // processing context current.
    runSynchronouslyOnContextQueue([&] {
        PixContext::useImageProcessingContext();
        // The picture is read back red first, and the encoder takes blue first.
        m_colorSwizzlingProgram = std::make_unique<PixTextureCopy>(PixColorSwizzlingFragmentShader);
    });

    auto writer = media::AssetWriter::create(movieURL, newFileType);
    // A failed writer still yields an object: the error is kept, and startRecording reports it
    // through the failure block or delegate.
    if (!writer) {
        core::log(core::LogLevel::Error, "Error: " + writer.error().text());
        m_creationError = writer.error();
        return;
    }
    m_assetWriter = std::move(writer).value();
    m_assetWriterVideoInput = *media::AssetWriterInput::create(media::MediaType::Video, std::move(videoSettings));
    m_assetWriterVideoInput->setExpectsMediaDataInRealTime(encodingLiveVideo);
    // The pool's buffers have the full pixel size of the input, and the pool holds
    // kPixelBufferPoolSize buffers.
    m_assetWriterPixelBufferInput = media::AssetWriterInputPixelBufferAdaptor::create(
        m_assetWriterVideoInput, media::PixelFormat::BGRA, PixPixelsWide(newSize), PixPixelsHigh(newSize),
        kPixelBufferPoolSize);
    m_assetWriter->addInput(m_assetWriterVideoInput);
}

PixMovieWriter::~PixMovieWriter() {
    // GL objects must be released on the context queue, where they were made.
    destroyDataFBO();
}

void PixMovieWriter::destroyDataFBO() {
    runSynchronouslyOnContextQueue([&] {
        m_renderTarget.reset();
        m_colorSwizzlingProgram.reset();
    });
}

// Recording

void PixMovieWriter::startRecording() {
    // Without a writer, creation failed; the error stored then is reported, and nothing starts.
    if (!m_assetWriter) {
        reportFailure(*m_creationError);
        return;
    }
    {
        const std::lock_guard lock(m_mutex);
        // Clearing these lets the next recording start its session at its own first frame and call
        // its completion again.
        m_alreadyFinishedRecording = false;
        m_startTime = PixFrameTime::invalidTime();
    }
    // Set before writing starts, so frames arriving from here on are taken.
    m_isRecording.store(true);
    m_movieWritingQueue->sync([&] {
        const std::lock_guard lock(m_mutex);
        // When an audio pull callback is set, writing is not started here.
        if (!m_audioInputReadyCallback)
            m_assetWriter->startWriting();
    });
}

void PixMovieWriter::startRecordingInOrientation(const core::AffineTransform& orientationTransform) {
    setTransform(orientationTransform);
    startRecording();
}

// The block is copied under the lock and called outside it, so it can call the setters, which take
// the same non-recursive mutex. A failure block, when set, is used in place of the delegate.
void PixMovieWriter::reportFailure(const core::Error& error) {
    FailureBlock failureBlock;
    {
        const std::lock_guard lock(m_mutex);
        failureBlock = m_failureBlock;
    }
    if (failureBlock)
        failureBlock(error);
    else if (PixMovieWriterDelegate* delegate = m_delegate.load())
        delegate->movieRecordingFailedWithError(error);
}

// Runs on the writing queue; only the first timed sample of a recording, video or audio, starts
// the session, and its time becomes m_startTime.
void PixMovieWriter::startSessionIfNeeded(PixFrameTime time, const InputReadyCallback& pullCallback) {
    const std::lock_guard lock(m_mutex);
    if (m_startTime.isValid())
        return;
    // A stream with a pull callback relies on enableSynchronizationCallbacks to start writing.
    if (!pullCallback && m_assetWriter->status() != media::AssetWriter::Status::Writing)
        m_assetWriter->startWriting();
    m_assetWriter->startSessionAtSourceTime(time);
    m_startTime = time;
}

void PixMovieWriter::newFrameReadyAtTime(PixFrameTime frameTime, int) {
    // Stills (indefinite), frames without a time and repeats of the last time have no place in a movie.
    if (!m_isRecording.load() || !m_assetWriter || !frameTime.isNumeric())
        return;
    {
        // The second of two frames stamped with the same time is dropped before any drawing.
        const std::lock_guard lock(m_mutex);
        if (frameTime == m_previousFrameTime)
            return;
    }
    InputReadyCallback pullCallback;
    {
        const std::lock_guard lock(m_mutex);
        pullCallback = m_videoInputReadyCallback;
    }
    // Run synchronously so the session exists before this frame's append is queued behind it.
    m_movieWritingQueue->sync([&] { startSessionIfNeeded(frameTime, pullCallback); });

    const bool live = encodingLiveVideo();
    // A live frame the encoder cannot take now is dropped without being drawn.
    if (live && !m_assetWriterVideoInput->isReadyForMoreMediaData()) {
        logDrop("1: Had to drop a video frame: ", frameTime);
        return;
    }
    // A file source waits for the encoder before it draws, so that a picture is always free.
    while (!live && !m_assetWriterVideoInput->isReadyForMoreMediaData() && !m_videoEncodingIsFinished.load())
        m_assetWriterVideoInput->waitUntilReadyForMoreMediaData(kVideoWaitStep);

    // Drawing happens on the caller's thread, which must be able to use the image processing
    // context.
    const std::shared_ptr<media::PixelBuffer> frame = renderAtInternalSize();
    {
        const std::lock_guard lock(m_mutex);
        // The time is recorded even if drawing failed, so another frame at the same time is still
        // skipped.
        m_previousFrameTime = frameTime;
    }
    if (!frame) {
        logDrop("1: Had to drop a video frame: ", frameTime);
        return;
    }
    if (live) {
        // The task holds a strong reference, so the writer outlives every append still queued.
        m_movieWritingQueue->async([self = shared_from_this(), frame, frameTime] { self->appendVideo(frame, frameTime); });
    } else {
        appendVideo(frame, frameTime);
    }
}

std::shared_ptr<media::PixelBuffer> PixMovieWriter::renderAtInternalSize() {
    // Without the context or the swizzling program there is nothing to draw with, and the frame is
    // dropped by the caller.
    if (!PixContext::useImageProcessingContext() || !m_colorSwizzlingProgram)
        return nullptr;
    // Every frame gets a picture of its own: one still waiting for the encoder is never drawn over.
    std::shared_ptr<media::PixelBuffer> frame = m_assetWriterPixelBufferInput->pixelBufferPool()->createPixelBuffer();
    if (!frame)
        return nullptr;
    // Made on the first frame at the full pixel size and then kept, since the size never changes.
    if (!m_renderTarget)
        m_renderTarget = PixRenderTarget::create(PixPixelsWide(m_videoSize), PixPixelsHigh(m_videoSize));
    if (!m_renderTarget)
        return nullptr;
    m_renderTarget->bind();
    m_colorSwizzlingProgram->draw(m_inputTextureForMovieRendering, PixTextureCopy::kFullScreenVertices,
                                  PixTextureCopy::kUnrotatedTextureCoordinates, {1, 0, 0, 1});
    // Copies row by row using the buffer's own stride, which may be wider than the picture.
    m_renderTarget->readPixels(frame->baseAddress(), frame->bytesPerRow());
    return frame;
}

void PixMovieWriter::appendVideo(const std::shared_ptr<media::PixelBuffer>& frame, PixFrameTime frameTime) {
    media::AssetWriterInput& input = *m_assetWriterVideoInput;
    // Only file sources wait here; they stop waiting once video is marked finished.
    while (!input.isReadyForMoreMediaData() && !encodingLiveVideo() && !m_videoEncodingIsFinished.load())
        input.waitUntilReadyForMoreMediaData(kVideoWaitStep);
    // Reached when a live input is busy or waiting ended because video finished; in both cases the
    // frame is dropped.
    if (!input.isReadyForMoreMediaData()) {
        logDrop("2: Had to drop a video frame: ", frameTime);
        return;
    }
    if (!m_assetWriterPixelBufferInput->appendPixelBuffer(frame, frameTime))
        logDrop("Problem appending pixel buffer at time: ", frameTime);
}

void PixMovieWriter::processAudioBuffer(const std::shared_ptr<media::SampleBuffer>& audioBuffer) {
    // Buffers arriving while not recording, without an audio track or without a writer are ignored
    // and left as they are.
    if (!m_isRecording.load() || !hasAudioTrack() || !audioBuffer || !m_assetWriter)
        return;
    const PixFrameTime time = audioBuffer->presentationTime();
    InputReadyCallback pullCallback;
    std::shared_ptr<media::AssetWriterInput> input;
    {
        const std::lock_guard lock(m_mutex);
        pullCallback = m_audioInputReadyCallback;
        input = m_assetWriterAudioInput;
    }
    // The audio track flag can be set without an input existing, for example when the writer could
    // not be made.
    if (!input)
        return;
    m_movieWritingQueue->sync([&] { startSessionIfNeeded(time, pullCallback); });

    // Read once, so a dropped buffer and an appended one are treated alike.
    const bool invalidate = shouldInvalidateAudioSampleWhenDone();
    if (encodingLiveVideo() && !input->isReadyForMoreMediaData()) {
        logDrop("1: Had to drop an audio frame: ", time);
        if (invalidate)
            audioBuffer->invalidate();
        return;
    }
    {
        const std::lock_guard lock(m_mutex);
        // Recorded before the append, so duration counts a buffer as soon as it is accepted.
        m_previousAudioTime = time;
    }
    if (encodingLiveVideo())
        m_movieWritingQueue->async([self = shared_from_this(), audioBuffer] { self->appendAudio(audioBuffer); });
    else
        appendAudio(audioBuffer);
}

// Runs on the writing queue for live sources, or on the caller's thread for file sources.
void PixMovieWriter::appendAudio(const std::shared_ptr<media::SampleBuffer>& audioBuffer) {
    std::shared_ptr<media::AssetWriterInput> input;
    {
        const std::lock_guard lock(m_mutex);
        input = m_assetWriterAudioInput;
    }
    // Only file sources wait, and they stop once audio is marked finished.
    while (!input->isReadyForMoreMediaData() && !encodingLiveVideo() && !m_audioEncodingIsFinished.load())
        input->waitUntilReadyForMoreMediaData(kAudioWaitStep);
    const PixFrameTime time = audioBuffer->presentationTime();
    if (!input->isReadyForMoreMediaData())
        logDrop("2: Had to drop an audio frame ", time);
    else if (!input->appendSampleBuffer(audioBuffer))
        logDrop("Problem appending audio buffer at time: ", time);
    // Done whether the buffer was appended or dropped.
    if (shouldInvalidateAudioSampleWhenDone())
        audioBuffer->invalidate();
}

void PixMovieWriter::finishRecording() {
    finishRecordingWithCompletionHandler(nullptr);
}

void PixMovieWriter::finishRecordingWithCompletionHandler(CompletionBlock handler) {
    // Running on the context queue and then the writing queue puts the finish after any frame
    // being drawn and any append already queued.
    runSynchronouslyOnContextQueue([&] {
        m_movieWritingQueue->sync([&] {
            // Cleared first, so frames and audio arriving now are ignored.
            m_isRecording.store(false);
            using Status = media::AssetWriter::Status;
            const Status status = m_assetWriter ? m_assetWriter->status() : Status::Unknown;
            // With nothing to finish, the handler still runs once, later, on the context queue.
            if (status == Status::Completed || status == Status::Cancelled || status == Status::Unknown) {
                if (handler)
                    runAsynchronouslyOnContextQueue(handler);
                return;
            }
            // Only a writer that is writing has inputs to mark finished; finishWriting is still
            // called for any other status not handled above.
            if (status == Status::Writing) {
                markVideoFinished();
                markAudioFinished();
            }
            // A handler is always passed, so an empty no-op stands in when none was given.
            m_assetWriter->finishWriting(handler ? handler : [] {});
        });
    });
}

void PixMovieWriter::cancelRecording() {
    // There is nothing to cancel without a writer or once the movie is complete.
    if (!m_assetWriter || m_assetWriter->status() == media::AssetWriter::Status::Completed)
        return;
    m_isRecording.store(false);
    m_movieWritingQueue->sync([&] {
        {
            const std::lock_guard lock(m_mutex);
            // Stops endProcessing from calling the completion block for a cancelled recording.
            m_alreadyFinishedRecording = true;
        }
        if (m_assetWriter->status() == media::AssetWriter::Status::Writing) {
            markVideoFinished();
            markAudioFinished();
        }
        m_assetWriter->cancelWriting();
    });
}

void PixMovieWriter::markVideoFinished() {
    // exchange makes the marking happen once, even if finishing and a pull callback's end both
    // reach it.
    if (!m_videoEncodingIsFinished.exchange(true))
        m_assetWriterVideoInput->markAsFinished();
}

void PixMovieWriter::markAudioFinished() {
    std::shared_ptr<media::AssetWriterInput> input;
    {
        const std::lock_guard lock(m_mutex);
        input = m_assetWriterAudioInput;
    }
    // With no audio input this does nothing and leaves the flag unset.
    if (input && !m_audioEncodingIsFinished.exchange(true))
        input->markAsFinished();
}

// Pull mode

void PixMovieWriter::enableSynchronizationCallbacks() {
    // Pull mode: the encoder asks the callbacks for data instead of frames being pushed.
    if (!m_assetWriter)
        return;
    InputReadyCallback videoCallback;
    InputReadyCallback audioCallback;
    std::shared_ptr<media::AssetWriterInput> audioInput;
    {
        const std::lock_guard lock(m_mutex);
        videoCallback = m_videoInputReadyCallback;
        audioCallback = m_audioInputReadyCallback;
        audioInput = m_assetWriterAudioInput;
    }
    // The encoder asks while its input is ready; a callback that answers false has nothing more, and
    // the input is then finished (on the writer's queue, in order with the appends).
    const auto pull = [weak = weak_from_this()](media::AssetWriterInput& input, const InputReadyCallback& callback,
                                                bool video) {
        // A weak reference, so the input's pending request does not keep the writer alive.
        const auto self = weak.lock();
        if (!self)
            return;
        // While paused, each request only sleeps for 10 ms and returns.
        if (self->isPaused()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return;
        }
        std::atomic<bool>& finished = video ? self->m_videoEncodingIsFinished : self->m_audioEncodingIsFinished;
        while (input.isReadyForMoreMediaData() && !self->isPaused()) {
            // A callback returning false has no more data; the input is then marked finished on
            // the writing queue, in order with the appends already queued.
            if (!callback() && !finished.load()) {
                self->m_movieWritingQueue->async([self, video] {
                    // The status is checked again on the queue, since recording may have been
                    // finished or cancelled meanwhile.
                    if (self->m_assetWriter->status() == media::AssetWriter::Status::Writing)
                        video ? self->markVideoFinished() : self->markAudioFinished();
                });
            }
        }
    };
    if (videoCallback) {
        // Video pull starts writing itself, because startRecording and startSessionIfNeeded leave
        // it to this step.
        if (m_assetWriter->status() != media::AssetWriter::Status::Writing)
            m_assetWriter->startWriting();
        // Each stream is asked on a serial queue of its own, so video and audio callbacks do not
        // wait on each other.
        m_videoQueue = core::DispatchQueue::serial("org.zembrix.Pix.videoReadingQueue");
        m_assetWriterVideoInput->requestMediaDataWhenReady(
            m_videoQueue, [pull, input = m_assetWriterVideoInput.get(), videoCallback] { pull(*input, videoCallback, true); });
    }
    // Audio pull also needs an input made by setHasAudioTrack.
    if (audioCallback && audioInput) {
        m_audioQueue = core::DispatchQueue::serial("org.zembrix.Pix.audioReadingQueue");
        audioInput->requestMediaDataWhenReady(
            m_audioQueue, [pull, input = audioInput.get(), audioCallback] { pull(*input, audioCallback, false); });
    }
}

// Settings

void PixMovieWriter::setHasAudioTrack(bool newValue) {
    setHasAudioTrack(newValue, std::nullopt);
}

void PixMovieWriter::setHasAudioTrack(bool newValue, std::optional<core::Dictionary> audioOutputSettings) {
    // The flag is stored even when no input can be made, and processAudioBuffer checks the input
    // separately.
    m_hasAudioTrack.store(newValue);
    if (!newValue || !m_assetWriter)
        return;
    const std::lock_guard lock(m_mutex);
    // Only the first call makes an audio input; later calls keep it and ignore new settings.
    if (m_assetWriterAudioInput)
        return;
    // With passthrough on, no settings are passed, and the given settings are discarded.
    if (shouldPassthroughAudio()) {
        audioOutputSettings.reset();
    } else if (!audioOutputSettings) {
        // Default audio is AAC, mono, at 48 kHz and 64 kbit/s.
        audioOutputSettings = core::Dictionary{{media::FormatIDKey, media::AudioFormatMPEG4AAC},
                                               {media::NumberOfChannelsKey, 1},
                                               {media::SampleRateKey, 48000.0},
                                               {media::ChannelLayoutKey, media::ChannelLayoutMono},
                                               {media::EncoderBitRateKey, 64000}};
    }
    auto input = media::AssetWriterInput::create(media::MediaType::Audio, std::move(audioOutputSettings));
    if (!input) {
        core::log(core::LogLevel::Error, input.error().description);
        return;
    }
    (*input)->setExpectsMediaDataInRealTime(encodingLiveVideo());
    // The input is dropped, with the error logged, when the writer will not take it.
    if (!m_assetWriter->canAddInput(**input)) {
        core::log(core::LogLevel::Error, "An audio track can only be added before recording starts");
        return;
    }
    m_assetWriter->addInput(*input);
    m_assetWriterAudioInput = std::move(input).value();
}

// Measured from the session start to the last accepted video frame, or to the last audio buffer
// when no frame has come. For example, a start at 2 s and a last frame at 5 s give 3 s; before any
// session it is zero.
PixFrameTime PixMovieWriter::duration() const {
    const std::lock_guard lock(m_mutex);
    if (!m_startTime.isValid())
        return PixFrameTime::zero();
    if (!m_previousFrameTime.isNegativeInfinity())
        return m_previousFrameTime - m_startTime;
    if (!m_previousAudioTime.isNegativeInfinity())
        return m_previousAudioTime - m_startTime;
    return PixFrameTime::zero();
}

core::AffineTransform PixMovieWriter::transform() const {
    // Without a video input the transform reads back as all zeros.
    return m_assetWriterVideoInput ? m_assetWriterVideoInput->transform() : core::AffineTransform{0, 0, 0, 0, 0, 0};
}

void PixMovieWriter::setTransform(const core::AffineTransform& transform) {
    if (m_assetWriterVideoInput)
        m_assetWriterVideoInput->setTransform(transform);
}

core::Dictionary PixMovieWriter::metaData() const {
    return m_assetWriter ? m_assetWriter->metadata() : core::Dictionary{};
}

void PixMovieWriter::setMetaData(core::Dictionary metaData) {
    if (m_assetWriter)
        m_assetWriter->setMetadata(std::move(metaData));
}

void PixMovieWriter::setCompletionBlock(CompletionBlock block) {
    const std::lock_guard lock(m_mutex);
    m_completionBlock = std::move(block);
}

void PixMovieWriter::setFailureBlock(FailureBlock block) {
    const std::lock_guard lock(m_mutex);
    m_failureBlock = std::move(block);
}

void PixMovieWriter::setVideoInputReadyCallback(InputReadyCallback callback) {
    const std::lock_guard lock(m_mutex);
    m_videoInputReadyCallback = std::move(callback);
}

void PixMovieWriter::setAudioInputReadyCallback(InputReadyCallback callback) {
    const std::lock_guard lock(m_mutex);
    m_audioInputReadyCallback = std::move(callback);
}

PixMovieWriter::InputReadyCallback PixMovieWriter::videoInputReadyCallback() const {
    const std::lock_guard lock(m_mutex);
    return m_videoInputReadyCallback;
}

PixMovieWriter::InputReadyCallback PixMovieWriter::audioInputReadyCallback() const {
    const std::lock_guard lock(m_mutex);
    return m_audioInputReadyCallback;
}

// PixInput

void PixMovieWriter::setInputTexture(GLuint newInputTexture, int) {
    // Only stored here; the texture is drawn when the next frame arrives.
    m_inputTextureForMovieRendering = newInputTexture;
}

// The completion block runs at most once per recording, and not at all after a cancel. The
// delegate is told only when no completion block is set, and is told each time.
void PixMovieWriter::endProcessing() {
    CompletionBlock completion;
    {
        const std::lock_guard lock(m_mutex);
        if (m_completionBlock) {
            if (m_alreadyFinishedRecording)
                return;
            m_alreadyFinishedRecording = true;
            completion = m_completionBlock;
        }
    }
    if (completion)
        completion();
    else if (PixMovieWriterDelegate* delegate = m_delegate.load())
        delegate->movieRecordingCompleted();
}

} // namespace zm
