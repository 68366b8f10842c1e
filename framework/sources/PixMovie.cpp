/*
 * Plays a movie from a file path, an asset or a player item, uploading each frame into GL textures
 * and handing them to its targets. A file or asset is read with an asset reader either in a push
 * loop, optionally paced to real time, or in pull mode, where a synchronized movie writer asks for
 * each video frame and audio sample through callbacks. A player item is instead sampled by a
 * display link on every refresh. The asset, reader, writer, display link and player-item output
 * are shared across queues under m_mutex, while frame upload always runs on the context queue. The
 * writer must be set before startProcessing, because processAsset reads it once.
 */
#include "framework/sources/PixMovie.h"

#include "framework/core/PixContext.h"
#include "framework/outputs/PixMovieWriter.h"
#include "framework/sources/PixYUVConversion.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/Log.h"
#include "platform/core/MainLoop.h"
#include "platform/core/Semaphore.h"
#include "platform/media/Asset.h"
#include "platform/media/AssetReader.h"
#include "platform/media/DisplayLink.h"
#include "platform/media/PixelBuffer.h"
#include "platform/media/PlayerItem.h"
#include "platform/media/SampleBuffer.h"

#include <chrono>

namespace zm {

// Each movie is made inside a shared_ptr because startProcessing, processAsset and
// processPlayerItem call shared_from_this, which needs an owning shared_ptr.
std::shared_ptr<PixMovie> PixMovie::create(const std::filesystem::path& url) {
    return std::shared_ptr<PixMovie>(new PixMovie(url, nullptr, nullptr));
}

// A null asset gives no movie rather than one with nothing to play.
std::shared_ptr<PixMovie> PixMovie::create(std::shared_ptr<media::Asset> asset) {
    if (!asset)
        return nullptr;
    return std::shared_ptr<PixMovie>(new PixMovie({}, std::move(asset), nullptr));
}

std::shared_ptr<PixMovie> PixMovie::create(std::shared_ptr<media::PlayerItem> playerItem) {
    if (!playerItem)
        return nullptr;
    return std::shared_ptr<PixMovie>(new PixMovie({}, nullptr, std::move(playerItem)));
}

PixMovie::PixMovie(std::filesystem::path url, std::shared_ptr<media::Asset> asset,
                   std::shared_ptr<media::PlayerItem> playerItem)
    : m_url(std::move(url))
    , m_playerItem(std::move(playerItem))
    , m_asset(std::move(asset)) {
    // The conversion is made here and destroyed in the destructor on the context queue, the same
    // queue on which processMovieFrame uses it.
    runSynchronouslyOnContextQueue([&] { m_yuvConversion = std::make_unique<PixYUVConversion>(); });
    // No output texture exists until a frame needs one.
    deleteOutputTexture();
}

PixMovie::~PixMovie() {
    // The link is invalidated first so it stops calling back while the movie is torn down.
    if (m_displayLink)
        m_displayLink->invalidate();
    runSynchronouslyOnContextQueue([&] { m_yuvConversion.reset(); });
}

std::shared_ptr<media::AssetReader> PixMovie::assetReader() const {
    const std::lock_guard lock(m_mutex);
    return m_reader;
}

std::shared_ptr<media::Asset> PixMovie::asset() const {
    const std::lock_guard lock(m_mutex);
    return m_asset;
}

// The path given at creation wins; a movie made from a player item without an asset names itself
// with an empty string.
std::string PixMovie::movieName() const {
    if (!m_url.empty())
        return m_url.string();
    const auto movie = asset();
    return movie ? movie->url().string() : std::string();
}

// Only processAsset reads this writer, once per start, so setting it after startProcessing does
// not switch a running movie to pull mode.
void PixMovie::enableSynchronizedEncodingUsingMovieWriter(std::shared_ptr<PixMovieWriter> movieWriter) {
    if (movieWriter)
        movieWriter->setEncodingLiveVideo(false);
    const std::lock_guard lock(m_mutex);
    m_synchronizedMovieWriter = std::move(movieWriter);
}

// Push and pull modes

void PixMovie::startProcessing() {
    if (m_playerItem) {
        processPlayerItem();
        return;
    }
    // Repeat is fixed once per start; endProcessing clears m_keepLooping to stop a repeating
    // movie. The pacing clock restarts at movie time zero and the current moment.
    m_keepLooping.store(shouldRepeat());
    m_clock = core::currentClock();
    m_previousFrameTime = PixFrameTime::zero();
    m_previousActualFrameTime = m_clock->now();

    // An asset given directly is read on the caller's thread, blocking it in push mode until the
    // movie ends.
    if (m_url.empty()) {
        processAsset();
        return;
    }
    // A file is opened and read on a queue of the movie's own, so that a long or paced movie never
    // holds up the processing queue between its frames.
    if (!m_readingQueue)
        m_readingQueue = core::DispatchQueue::serial("org.zembrix.Pix.movieReadingQueue");
    // The strong self keeps the movie alive until the file is opened and played; the asset is
    // stored under the mutex because asset() reads it from other threads.
    m_readingQueue->async([self = std::static_pointer_cast<PixMovie>(shared_from_this())] {
        auto opened = media::Asset::open(self->m_url);
        if (!opened) {
            core::log(core::LogLevel::Error, "Error reading from file at URL: " + self->m_url.string());
            return;
        }
        {
            const std::lock_guard lock(self->m_mutex);
            self->m_asset = std::move(opened).value();
        }
        self->processAsset();
    });
}

// Expects the asset to be set. Only the first video track is read, and the first audio track is
// added only when there is an audio encoding target to receive its samples.
std::shared_ptr<media::AssetReader> PixMovie::createAssetReader() {
    const auto movie = asset();
    const auto videoTracks = movie->tracksWithMediaType(media::MediaType::Video);
    if (videoTracks.empty())
        return nullptr;
    auto reader = media::AssetReader::create(movie);
    reader->addOutput(media::AssetReaderOutput::trackOutput(videoTracks.front()));
    const auto audioTracks = movie->tracksWithMediaType(media::MediaType::Audio);
    if (const auto target = audioEncodingTarget(); target && !audioTracks.empty()) {
        target->setShouldInvalidateAudioSampleWhenDone(true);
        reader->addOutput(media::AssetReaderOutput::trackOutput(audioTracks.front()));
    }
    return reader;
}

void PixMovie::processAsset() {
    const std::shared_ptr<media::AssetReader> reader = createAssetReader();
    std::shared_ptr<media::AssetReaderOutput> videoOutput;
    std::shared_ptr<media::AssetReaderOutput> audioOutput;
    // Audio counts as finished until an audio output is found, so a movie without one can end on
    // its video alone.
    m_audioEncodingIsFinished.store(true);
    if (reader) {
        for (const auto& output : reader->outputs()) {
            if (output->mediaType() == media::MediaType::Audio) {
                audioOutput = output;
                m_audioEncodingIsFinished.store(false);
            } else {
                videoOutput = output;
            }
        }
    }
    // A file without pictures, or one that cannot be read, plays nothing.
    if (!videoOutput || !reader->startReading()) {
        core::log(core::LogLevel::Error, "Error reading from file at URL: " + movieName());
        return;
    }
    std::shared_ptr<PixMovieWriter> writer;
    {
        const std::lock_guard lock(m_mutex);
        m_reader = reader;
        writer = m_synchronizedMovieWriter;
    }

    // Pull mode: the writer asks for each frame and sample through these callbacks, and this
    // method returns without reading anything itself.
    if (writer) {
        // The callbacks hold the movie weakly: the writer must not keep it alive.
        const std::weak_ptr<PixMovie> weak = std::static_pointer_cast<PixMovie>(shared_from_this());
        writer->setVideoInputReadyCallback([weak, videoOutput] {
            const auto movie = weak.lock();
            return movie && movie->readNextVideoFrameFromOutput(*videoOutput);
        });
        if (audioOutput) {
            writer->setAudioInputReadyCallback([weak, audioOutput] {
                const auto movie = weak.lock();
                return movie && movie->readNextAudioSampleFromOutput(*audioOutput);
            });
        }
        writer->enableSynchronizationCallbacks();
        return;
    }

    // A non-repeating movie reads until the reader leaves the Reading state; a repeating one also
    // stops once endProcessing or cancelProcessing clears m_keepLooping.
    while (reader->status() == media::AssetReader::Status::Reading && (!shouldRepeat() || m_keepLooping.load())) {
        readNextVideoFrameFromOutput(*videoOutput);
        if (audioOutput && !m_audioEncodingIsFinished.load())
            readNextAudioSampleFromOutput(*audioOutput);
    }
    // On completion a repeating movie drops its reader and restarts on the main queue with a fresh
    // reader and clock; a failed or cancelled reader ends here with nothing further.
    if (reader->status() == media::AssetReader::Status::Completed) {
        reader->cancelReading();
        if (m_keepLooping.load()) {
            {
                const std::lock_guard lock(m_mutex);
                m_reader.reset();
            }
            core::DispatchQueue::main()->async(
                [self = std::static_pointer_cast<PixMovie>(shared_from_this())] { self->startProcessing(); });
        } else {
            endProcessing();
        }
    }
}

// Returns true only when a frame was delivered, which is what the writer's video callback reports
// back. In pull mode a completed reader ends processing here.
bool PixMovie::readNextVideoFrameFromOutput(media::AssetReaderOutput& readerVideoTrackOutput) {
    const std::shared_ptr<media::AssetReader> reader = assetReader();
    std::shared_ptr<PixMovieWriter> writer;
    {
        const std::lock_guard lock(m_mutex);
        writer = m_synchronizedMovieWriter;
    }
    if (!reader || reader->status() != media::AssetReader::Status::Reading || videoEncodingIsFinished()) {
        if (writer && reader && reader->status() == media::AssetReader::Status::Completed)
            endProcessing();
        return false;
    }
    const std::shared_ptr<media::SampleBuffer> sample = readerVideoTrackOutput.copyNextSampleBuffer();
    if (!sample) {
        // An empty sample marks the end of the track; a looping movie leaves the flag unset so the
        // completion branch in processAsset can restart it.
        if (!m_keepLooping.load()) {
            m_videoEncodingIsFinished.store(true);
            if (audioEncodingIsFinished())
                endProcessing();
        }
        return false;
    }
    // Pacing waits before the upload, so a frame reaches the targets at its own moment rather than
    // as fast as it is decoded.
    if (playAtActualSpeed())
        paceSample(sample->presentationTime());
    runSynchronouslyOnContextQueue([&] { processMovieFrame(sample->imageBuffer(), sample->presentationTime()); });
    // The sample is released only after the synchronous upload has returned, so the pixel buffer
    // is valid throughout processMovieFrame.
    sample->invalidate();
    return true;
}

// Mirrors the video path: when both tracks report finished, endProcessing runs; samples go
// straight to the audio encoding target without pacing.
bool PixMovie::readNextAudioSampleFromOutput(media::AssetReaderOutput& readerAudioTrackOutput) {
    const std::shared_ptr<media::AssetReader> reader = assetReader();
    std::shared_ptr<PixMovieWriter> writer;
    {
        const std::lock_guard lock(m_mutex);
        writer = m_synchronizedMovieWriter;
    }
    if (!reader || reader->status() != media::AssetReader::Status::Reading || audioEncodingIsFinished()) {
        if (writer && reader && reader->status() == media::AssetReader::Status::Completed)
            endProcessing();
        return false;
    }
    const std::shared_ptr<media::SampleBuffer> sample = readerAudioTrackOutput.copyNextSampleBuffer();
    if (!sample) {
        if (!m_keepLooping.load()) {
            m_audioEncodingIsFinished.store(true);
            if (videoEncodingIsFinished())
                endProcessing();
        }
        return false;
    }
    if (const auto target = audioEncodingTarget())
        target->processAudioBuffer(sample);
    return true;
}

void PixMovie::paceSample(PixFrameTime sampleTime) {
    // Example: previous frame at 1.00 s shown at moment T, this one at 1.04 s, so it is due at T +
    // 40 ms; if that moment has already passed, it is not waited for.
    const double frameDifference = (sampleTime - m_previousFrameTime).inSeconds();
    // Nobody signals it: the wait ends when the clock reaches the frame's moment, fixed from the last
    // frame's so that time passing before the wait begins does not push it later.
    const core::TimePoint due = m_previousActualFrameTime + core::fromSeconds(frameDifference);
    if (due > m_clock->now())
        core::Semaphore(0).waitUntil(due);
    m_previousFrameTime = sampleTime;
    // The actual moment is taken after the wait, so a frame that arrives late moves the next
    // frame's due moment later too.
    m_previousActualFrameTime = m_clock->now();
}

// Frames

void PixMovie::processMovieFrame(const std::shared_ptr<media::PixelBuffer>& movieFrame, PixFrameTime currentSampleTime) {
    // A missing buffer, or a context that useImageProcessingContext reports it cannot use, drops
    // the frame with nothing sent to targets.
    if (!movieFrame || !PixContext::useImageProcessingContext())
        return;
    const auto start = std::chrono::steady_clock::now();
    const int width = movieFrame->width();
    const int height = movieFrame->height();
    const bool planar = movieFrame->isPlanar();
    if (planar) {
        // Planar frames rebind the output texture and notify targets only when the size changes,
        // since the conversion writes into a texture of that size.
        if (width != m_imageBufferWidth || height != m_imageBufferHeight) {
            m_imageBufferWidth = width;
            m_imageBufferHeight = height;
            initializeOutputTextureIfNeeded();
            m_yuvConversion->setOutputTexture(m_outputTexture, width, height);
            notifyTargetsAboutNewOutputTexture();
        }
        m_yuvConversion->uploadPlanes(*movieFrame);
        // When every target wants monochrome data, the RGB conversion is skipped and targets read
        // the luminance plane directly.
        if (!m_allTargetsWantMonochromeData)
            m_yuvConversion->convertYUVToRGBOutput();
    } else {
        initializeOutputTextureIfNeeded();
        PixYUVConversion::uploadBGRA(*movieFrame, m_outputTexture);
    }

    const core::Size size{static_cast<float>(width), static_cast<float>(height)};
    // Each target receives the frame on its own texture index; monochrome input is given only for
    // planar frames, since BGRA frames have no separate luminance texture.
    for (std::size_t position = 0; position < m_targets.size(); ++position) {
        PixInput& target = *m_targets[position];
        const int textureIndex = textureIndexOfTarget(position);
        target.setInputSize(size, textureIndex);
        const bool monochrome = planar && target.wantsMonochromeInput();
        target.setCurrentlyReceivingMonochromeInput(monochrome);
        target.setInputTexture(monochrome ? m_yuvConversion->luminanceTexture() : m_outputTexture, textureIndex);
        target.setTextureDelegate(this, textureIndex);
        target.newFrameReadyAtTime(currentSampleTime, textureIndex);
    }

    if (runBenchmark()) {
        // The time measured covers upload, conversion and every target's handling of the frame.
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
        core::logf(core::LogLevel::Info, "Current frame time : %f ms", elapsed.count());
    }
}

void PixMovie::endProcessing() {
    // Clearing the loop flag first stops the push loop and keeps a completed repeating movie from
    // restarting.
    m_keepLooping.store(false);
    std::shared_ptr<PixMovieWriter> writer;
    {
        const std::lock_guard lock(m_mutex);
        if (m_displayLink)
            m_displayLink->setPaused(true);
        writer = m_synchronizedMovieWriter;
    }
    runSynchronouslyOnContextQueue([&] {
        for (const auto& target : m_targets)
            target->endProcessing();
    });
    if (writer) {
        // Replacing the callbacks with ones returning false stops the writer from pulling further
        // frames, and drops its references to the movie and the reader outputs.
        writer->setVideoInputReadyCallback([] { return false; });
        writer->setAudioInputReadyCallback([] { return false; });
    }
    // The delegate is taken and cleared in one step, so didCompletePlayingMovie fires at most once
    // even when the video and audio paths both end processing.
    if (PixMovieDelegate* delegate = m_delegate.exchange(nullptr))
        delegate->didCompletePlayingMovie();
}

void PixMovie::cancelProcessing() {
    // Cancelling the reader first makes the push loop's status check fail before endProcessing
    // runs.
    if (const auto reader = assetReader())
        reader->cancelReading();
    endProcessing();
}

// Player-item mode

void PixMovie::processPlayerItem() {
    const std::weak_ptr<PixMovie> weak = std::static_pointer_cast<PixMovie>(shared_from_this());
    // The lock is held over the whole setup, so a second call sees the display link already in
    // place and returns.
    const std::lock_guard lock(m_mutex);
    if (m_displayLink)
        return;
    m_displayLinkQueue = core::DispatchQueue::serial("org.zembrix.Pix.displayLink");
    m_displayLink = media::DisplayLink::create(
        [weak](media::DisplayLink& link) {
            if (const auto movie = weak.lock())
                movie->displayLinkCallback(link);
        },
        m_displayLinkQueue);
    // The player item delivers full-range bi-planar frames, so processMovieFrame takes the planar
    // YUV path for them.
    m_playerItemOutput = media::PlayerItemVideoOutput::create(media::PixelFormat::BiPlanar420FullRange);
    // The pictures begin to change when the item plays: the link starts then.
    m_playerItemOutput->setDelegate(
        [weak] {
            if (const auto movie = weak.lock()) {
                const std::lock_guard lock(movie->m_mutex);
                movie->m_displayLink->setPaused(false);
            }
        },
        m_displayLinkQueue);
    m_playerItem->addOutput(m_playerItemOutput);
    // The output's delegate and the display link share one serial queue, so the unpause and the
    // frame callbacks never run at the same time.
    m_playerItemOutput->requestNotificationOfMediaDataChange();
}

void PixMovie::displayLinkCallback(media::DisplayLink& link) {
    std::shared_ptr<media::PlayerItemVideoOutput> output;
    {
        const std::lock_guard lock(m_mutex);
        output = m_playerItemOutput;
    }
    // The frame is asked for at the next refresh (timestamp plus duration), and nothing is drawn
    // unless the output has a new buffer for that moment.
    const PixFrameTime itemTime = output->itemTimeForHostTime(link.timestamp() + link.duration());
    if (!output->hasNewPixelBufferForItemTime(itemTime))
        return;
    const std::shared_ptr<media::PixelBuffer> frame = output->copyPixelBufferForItemTime(itemTime);
    runSynchronouslyOnContextQueue([&] { processMovieFrame(frame, itemTime); });
}

} // namespace zm
