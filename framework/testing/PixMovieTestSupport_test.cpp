/*
 * Reads movies back, writes them from recipes, and logs the frames that reach a target, for the
 * framework's tests. FrameLog is fed on the processing queue: on each frame it copies the middle
 * of its input texture into a 2 x 2 render target, reads it back and appends the result under its
 * mutex, while the test thread reads copies through frames() and waitForFrames(). writeMovie sets
 * up a writer with a video input and pixel buffer adaptor when there are pictures, and an audio
 * input when a tone is asked for. It then appends the pictures as BGRA at their times, appends the
 * tone in chunks, and blocks until writing finishes. readMovie gives every track a BGRA output and
 * drains the outputs one after another.
 */
#include "framework/testing/PixMovieTestSupport.h"

#include "framework/core/PixContext.h"

#include "platform/core/FileLocations.h"
#include "platform/core/testing/Eventually.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/PngTesting.h"
#include "platform/media/AssetReader.h"
#include "platform/media/AssetWriter.h"
#include "platform/media/AssetWriterInput.h"
#include "platform/media/AssetWriterInputPixelBufferAdaptor.h"
#include "platform/media/OutputSettings.h"
#include "platform/media/PixelBuffer.h"
#include "platform/media/PixelBufferPool.h"

#include <cmath>
#include <cstdlib>
#include <future>
#include <numbers>

namespace zm::pixtest {

// The copy and the render target are made on the processing queue in newFrameReadyAtTime, so they
// are released there too, synchronously, so both are gone before the rest of the object is.
FrameLog::~FrameLog() {
    runSynchronouslyOnContextQueue([&] {
        m_target.reset();
        m_copy.reset();
    });
}

// Returns a copy taken under the lock, so the caller can read it while frames keep arriving on the
// processing queue.
std::vector<FrameLog::Frame> FrameLog::frames() const {
    const std::lock_guard lock(m_mutex);
    return m_frames;
}

bool FrameLog::waitForFrames(std::size_t count) const {
    // Frames come within moments, but decoding a 720p movie under the address sanitizer on a busy
    // machine took longer than five seconds for the first.
    return core::testing::eventually([&] { return frames().size() >= count; });
}

void FrameLog::newFrameReadyAtTime(PixFrameTime frameTime, int) {
    // A 2 x 2 copy of the texture's middle is enough to know its colour.
    if (!m_copy) {
        // Made on the first frame, on the queue that delivers frames, and reused for every frame
        // after.
        m_copy = std::make_unique<PixTextureCopy>();
        m_target = PixRenderTarget::create(2, 2);
    }
    m_target->bind();
    // Texture coordinates of the four corners, from 0.45 to 0.55 on both axes: the middle tenth of
    // the texture each way, stretched over the whole 2 x 2 target.
    const PixTextureCopy::Quad middle = {0.45f, 0.45f, 0.55f, 0.45f, 0.45f, 0.55f, 0.55f, 0.55f};
    m_copy->draw(m_texture, PixTextureCopy::kFullScreenVertices, middle, {0, 0, 0, 1});
    std::uint8_t pixels[16];
    // Two RGBA pixels make a row of 8 bytes, and two rows fill the 16; only the first pixel is
    // kept.
    m_target->readPixels(pixels, 8);
    int count = 0;
    {
        // The frame is added and counted under the lock, and onFrame is called after the lock is
        // released, so the callback may call frames() without locking the mutex a second time.
        const std::lock_guard lock(m_mutex);
        m_frames.push_back({frameTime, m_size, {pixels[0], pixels[1], pixels[2], pixels[3]}, m_monochrome});
        count = static_cast<int>(m_frames.size());
    }
    if (onFrame)
        onFrame(count);
}

Rgba MovieFrame::pixel(int x, int y) const {
    // The row offset is widened to size_t before the multiply; the bytes are stored blue, green,
    // red, alpha, and are returned reordered as RGBA.
    const std::uint8_t* bgra = picture->baseAddress() + static_cast<std::size_t>(y) * picture->bytesPerRow() + x * 4;
    return {bgra[2], bgra[1], bgra[0], bgra[3]};
}

// Leaves opened false when the file won't open or reading won't start; with several tracks of one
// kind, the codec and size are those of the last track read.
MovieContents readMovie(const std::filesystem::path& path) {
    MovieContents contents;
    const auto asset = media::Asset::open(path);
    if (!asset)
        return contents;
    const auto reader = media::AssetReader::create(*asset);
    std::vector<std::shared_ptr<media::AssetReaderOutput>> outputs;
    for (const media::AssetTrack& track : (*asset)->tracks()) {
        if (track.mediaType == media::MediaType::Video) {
            contents.videoCodec = track.codecName;
            contents.videoSize = track.naturalSize;
        } else {
            contents.audioCodec = track.codecName;
        }
        // The same BGRA format is asked of every track, audio included.
        outputs.push_back(media::AssetReaderOutput::trackOutput(track, media::PixelFormat::BGRA));
        reader->addOutput(outputs.back());
    }
    if (!reader->startReading())
        return contents;
    contents.opened = true;
    // Outputs are drained one after another: every sample of the first track, then every sample of
    // the next.
    for (const auto& output : outputs) {
        while (const auto sample = output->copyNextSampleBuffer()) {
            if (sample->mediaType() == media::MediaType::Video) {
                contents.frames.push_back({sample->presentationTime(), sample->imageBuffer()});
            } else {
                contents.audioSampleRate = sample->audioFormat().sampleRate;
                // Each audio sample adds its frame count over its rate: 1024 frames at 48000 Hz
                // add about 0.0213 s.
                contents.audioSeconds += static_cast<double>(sample->frameCount()) / contents.audioSampleRate;
            }
        }
    }
    return contents;
}

bool writeMovie(const std::filesystem::path& path, const MovieRecipe& recipe) {
    auto writer = media::AssetWriter::create(path, media::FileType::QuickTimeMovie);
    if (!writer)
        return false;
    std::shared_ptr<media::AssetWriterInput> video;
    std::shared_ptr<media::AssetWriterInputPixelBufferAdaptor> adaptor;
    // With no pictures, video and adaptor stay null, and the picture loop below never runs.
    if (!recipe.pictures.empty()) {
        video = *media::AssetWriterInput::create(
            media::MediaType::Video,
            core::Dictionary{{media::VideoCodecKey, media::VideoCodecH264},
                             {media::VideoWidthKey, recipe.width},
                             {media::VideoHeightKey, recipe.height},
                             {media::VideoYCbCrMatrixKey,
                              recipe.bt709 ? media::VideoYCbCrMatrix_ITU_R_709 : media::VideoYCbCrMatrix_ITU_R_601}});
        adaptor = media::AssetWriterInputPixelBufferAdaptor::create(video, media::PixelFormat::BGRA, recipe.width,
                                                                    recipe.height, recipe.pictures.size() + 1);
        (*writer)->addInput(video);
    }
    std::shared_ptr<media::AssetWriterInput> audio;
    // toneFrames is 0 unless toneSeconds is above 0, so audio is only used when it was made here.
    if (recipe.toneSeconds > 0) {
        audio = *media::AssetWriterInput::create(media::MediaType::Audio,
                                                 core::Dictionary{{media::NumberOfChannelsKey, 1}, {media::SampleRateKey, 48000.0}});
        (*writer)->addInput(audio);
    }
    if (!(*writer)->startWriting())
        return false;
    (*writer)->startSessionAtSourceTime(PixFrameTime::zero());
    for (std::size_t index = 0; index < recipe.pictures.size(); ++index) {
        video->waitUntilReadyForMoreMediaData(core::testing::kPatience);
        auto buffer = adaptor->pixelBufferPool()->createPixelBuffer();
        for (int y = 0; y < recipe.height; ++y) {
            for (int x = 0; x < recipe.width; ++x) {
                // Pictures are read row by row, so each must hold width * height entries.
                const Rgba& pixel = recipe.pictures[index][static_cast<std::size_t>(y) * recipe.width + x];
                std::uint8_t* bgra = buffer->baseAddress() + static_cast<std::size_t>(y) * buffer->bytesPerRow() + x * 4;
                bgra[0] = pixel[2];
                bgra[1] = pixel[1];
                bgra[2] = pixel[0];
                bgra[3] = pixel[3];
            }
        }
        // A picture past the end of times gets index / 30 s: with times empty, index 3 is shown at
        // 0.1 s.
        const PixFrameTime time = index < recipe.times.size() ? recipe.times[index]
                                                              : PixFrameTime::make(static_cast<std::int64_t>(index), 30);
        adaptor->appendPixelBuffer(buffer, time);
    }
    const auto toneFrames = static_cast<std::int64_t>(recipe.toneSeconds * 48000);
    // A tone of 0.25 s is 12000 frames, appended in chunks of 4800, 4800 and 2400.
    for (std::int64_t start = 0; start < toneFrames; start += 4800) {
        std::vector<float> samples(static_cast<std::size_t>(std::min<std::int64_t>(4800, toneFrames - start)));
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.5f * std::sin(2 * std::numbers::pi_v<float> * 440 * (start + i) / 48000.0f);
        audio->waitUntilReadyForMoreMediaData(core::testing::kPatience);
        audio->appendSampleBuffer(media::SampleBuffer::makeAudio({48000, 1}, std::move(samples), PixFrameTime::make(start, 48000)));
    }
    std::promise<void> done;
    (*writer)->finishWriting([&] { done.set_value(); });
    // finishWriting reports through a callback; waiting on the promise keeps `done` alive for it
    // and makes sure the status is read after writing ends.
    done.get_future().wait();
    return (*writer)->status() == media::AssetWriter::Status::Completed;
}

std::vector<Rgba> solidPicture(int width, int height, Rgba colour) {
    return std::vector<Rgba>(static_cast<std::size_t>(width) * height, colour);
}

void keepPicture(const gfx::Image& picture, const std::string& name) {
    const std::filesystem::path folder = core::FileLocations::shared().temporary / "screenshots";
    std::filesystem::create_directories(folder);
    gfx::testing_png::writeCheckedPng(folder / (name + ".png"), picture);
}

bool colourNear(Rgba actual, Rgba expected, int tolerance) {
    for (int channel = 0; channel < 3; ++channel) {
        // Only red, green and blue are compared; alpha is ignored.
        if (std::abs(actual[channel] - expected[channel]) > tolerance)
            return false;
    }
    return true;
}

} // namespace zm::pixtest
