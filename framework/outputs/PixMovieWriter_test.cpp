/*
 * Drives PixMovieWriter end to end: a still test image source gets new pixels and a time for each
 * push, the frame is carried through the context queue into the writer, and a completion handler
 * is awaited before pixtest::readMovie reads the file back. Checks then compare the codec, size,
 * frame count, frame times and sampled pixel colours with what was pushed. The cases cover a file
 * writer that waits for a held encoder and a live writer that drops frames, the session starting
 * at the first picture or sound, ignored times, and duration. They also cover the completion block
 * against the delegate and both ways creation can fail.
 */
#include "framework/core/PixContext.h"
#include "framework/filters/blur/PixGaussianBlurFilter.h"
#include "framework/outputs/PixMovieWriter.h"
#include "framework/testing/PixMovieTestSupport.h"
#include "platform/core/Log.h"
#include "platform/core/TemporaryFolder.h"
#include "platform/core/testing/Eventually.h"
#include "platform/media/AssetWriterInput.h"
#include "platform/media/OutputSettings.h"
#include "platform/media/SampleBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <numbers>

namespace zm {
namespace {

using pixtest::PixTestImageSource;
using pixtest::Rgba;

// The square is placed at x 10 + frame and is 16 wide, so at most 29 frames it ends at 10 + 29 +
// 16 = 55 and stays inside the 64-pixel width.
constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr Rgba kBlue{0, 0, 200, 255};
constexpr Rgba kRed{220, 0, 0, 255};

// Frame k is shown at k/30 s; for example, frame 15 gives 15/30 = 0.5 s.
PixFrameTime frameTime(int frame) {
    return PixFrameTime::make(frame, 30);
}

// A red 16 x 16 square on blue, moved one pixel to the right a frame.
std::vector<Rgba> squareAt(int frame) {
    std::vector<Rgba> pixels;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            pixels.push_back(x >= 10 + frame && x < 26 + frame && y >= 16 && y < 32 ? kRed : kBlue);
    return pixels;
}

// Frame k of a run of solid colours, each far from its neighbours.
Rgba colourOf(int frame) {
    // Red rises and green falls by 16 each frame, and blue switches between 60 and 180. Over
    // frames 0 to 14 this runs from (15, 240, 60) to (239, 16, 60) without wrapping. Neighbouring
    // frames differ by 16 + 16 + 120 = 152 in summed channel distance, which is far more than
    // encoding loss.
    return {static_cast<std::uint8_t>(15 + frame * 16), static_cast<std::uint8_t>(240 - frame * 16),
            static_cast<std::uint8_t>(frame % 2 ? 180 : 60), 255};
}

// Returns the frame whose colourOf is closest by summed absolute RGB difference. The strict < lets
// the earliest frame win a tie, and the starting best value is above the largest possible distance
// of 765.
int nearestColour(Rgba colour, int count) {
    int nearest = 0;
    int best = 1 << 30;
    for (int frame = 0; frame < count; ++frame) {
        const Rgba candidate = colourOf(frame);
        int distance = 0;
        for (int channel = 0; channel < 3; ++channel)
            distance += std::abs(colour[channel] - candidate[channel]);
        if (distance < best) {
            best = distance;
            nearest = frame;
        }
    }
    return nearest;
}

// Waits for the writer to complete its file.
void finish(PixMovieWriter& writer) {
    // Blocks until the handler runs. This relies on the writer always calling the handler, which
    // it also does when there is nothing to finish.
    std::promise<void> done;
    writer.finishRecordingWithCompletionHandler([&] { done.set_value(); });
    done.get_future().wait();
}

// Feeds frames to a writer through a still source, one push a frame.
struct Recording {
    // The folder must be declared before path, because path's initialiser calls folder.path() and
    // members are built in declaration order.
    core::TemporaryFolder folder;
    std::filesystem::path path = folder.path() / "movie.mov";
    std::shared_ptr<PixTestImageSource> source = PixTestImageSource::create(kWidth, kHeight, squareAt(0));
    std::shared_ptr<PixMovieWriter> writer;

    // Without settings the two-argument create is used, which gives a live writer that drops
    // frames while the encoder is busy.
    explicit Recording(std::optional<core::Dictionary> settings = std::nullopt) {
        writer = settings ? PixMovieWriter::create(path, {kWidth, kHeight}, media::FileType::QuickTimeMovie, settings)
                          : PixMovieWriter::create(path, {kWidth, kHeight});
    }

    void push(const std::vector<Rgba>& pixels, PixFrameTime time) {
        source->replacePixels(pixels);
        source->push(time);
        // Runs an empty block synchronously on the context queue so that this frame's processing
        // is done before the next replacePixels changes the source's picture.
        runSynchronouslyOnContextQueue([] {});
    }
};

// Codec, width and height are required, or create returns nullptr. EncodingLiveVideo false makes a
// file writer that waits for the encoder instead of dropping frames.
core::Dictionary fileWriterSettings() {
    return {{media::VideoCodecKey, media::VideoCodecH264},
            {media::VideoWidthKey, kWidth},
            {media::VideoHeightKey, kHeight},
            {PixMovieWriter::EncodingLiveVideoKey, false}};
}

TEST(PixMovieWriter, RecordsAMovingSquareFrameForFrame) {
    Recording recording(fileWriterSettings());
    ASSERT_TRUE(recording.writer);
    recording.source->addTarget(recording.writer);
    recording.writer->startRecording();
    for (int frame = 0; frame < 30; ++frame)
        recording.push(squareAt(frame), frameTime(frame));
    finish(*recording.writer);

    const auto movie = pixtest::readMovie(recording.path);
    EXPECT_EQ(movie.videoCodec, "h264");
    EXPECT_EQ(movie.videoSize, (core::Size{kWidth, kHeight}));
    ASSERT_EQ(movie.frames.size(), 30u);
    const pixtest::MovieFrame& middle = movie.frames[15];
    EXPECT_EQ(middle.time, frameTime(15));
    EXPECT_TRUE(pixtest::colourNear(middle.pixel(10 + 15 + 8, 24), kRed, 16)) << "inside the square";
    EXPECT_TRUE(pixtest::colourNear(middle.pixel(10 + 15 - 3, 24), kBlue, 16)) << "left of it";
    EXPECT_TRUE(pixtest::colourNear(middle.pixel(10 + 15 + 19, 24), kBlue, 16)) << "right of it";
    EXPECT_TRUE(pixtest::colourNear(middle.pixel(4, 4), kBlue, 16)) << "the top-left corner";
}

// The session starts at frame 0's time of zero, so after 30 pushes the duration is the last
// frame's time, 29/30 s.
TEST(PixMovieWriter, RecordsABlurredSquareWithItsLengthAndFrameCount) {
    Recording recording(fileWriterSettings());
    auto blur = PixGaussianBlurFilter::create();
    blur->setBlurSize(2);
    recording.source->addTarget(blur);
    blur->addTarget(recording.writer);
    recording.writer->startRecording();
    for (int frame = 0; frame < 30; ++frame)
        recording.push(squareAt(frame), frameTime(frame));
    EXPECT_EQ(recording.writer->duration(), frameTime(29));
    finish(*recording.writer);

    const auto movie = pixtest::readMovie(recording.path);
    ASSERT_EQ(movie.frames.size(), 30u);
    EXPECT_EQ(movie.frames.back().time, frameTime(29));
    // Blurred: the square's left edge is neither red nor blue.
    const Rgba edge = movie.frames[15].pixel(10 + 15, 24);
    EXPECT_GT(edge[0], 50);
    EXPECT_LT(edge[0], 190);
}

// Each run of 1600 samples at 48000 Hz lasts 1/30 s, one picture frame. Fifteen runs make 24000
// samples, which is 0.5 s of AAC, the default track format.
TEST(PixMovieWriter, RecordsASourcesSineToneAsAnAacTrackOfItsLength) {
    Recording recording(fileWriterSettings());
    recording.writer->setHasAudioTrack(true);
    recording.source->addTarget(recording.writer);
    recording.writer->startRecording();
    // Half a second of 440 Hz at the audio session's 48000 Hz, a frame of picture every 1/30 s.
    for (int frame = 0; frame < 15; ++frame) {
        std::vector<float> samples(1600);
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.5f * std::sin(2 * std::numbers::pi_v<float> * 440 * (frame * 1600 + i) / 48000.0f);
        recording.writer->processAudioBuffer(
            media::SampleBuffer::makeAudio({48000, 1}, std::move(samples), PixFrameTime::make(frame * 1600, 48000)));
        recording.push(squareAt(frame), frameTime(frame));
    }
    finish(*recording.writer);

    const auto movie = pixtest::readMovie(recording.path);
    EXPECT_EQ(movie.audioCodec, "aac");
    EXPECT_EQ(movie.audioSampleRate, 48000);
    EXPECT_NEAR(movie.audioSeconds, 0.5, 0.03);
    EXPECT_EQ(movie.frames.size(), 15u);
}

TEST(PixMovieWriter, IgnoresRepeatedInvalidAndIndefiniteTimesAndFramesWhileNotRecording) {
    Recording recording(fileWriterSettings());
    recording.source->addTarget(recording.writer);
    // Frames that arrive before startRecording are not recorded and start no session.
    recording.push(squareAt(0), frameTime(0)); // not recording yet
    EXPECT_EQ(recording.writer->duration(), PixFrameTime::zero()) << "no session yet";
    recording.writer->startRecording();
    // The second 1/30 repeats the first and is dropped, and the invalid and indefinite times are
    // dropped too. 4/60 equals 2/30 and is kept, as is 3/30. That leaves three frames, with a
    // session from 1/30 s and a duration of 3/30 − 1/30 = frameTime(2).
    for (const PixFrameTime time : {frameTime(1), frameTime(1), PixFrameTime::invalidTime(),
                                    PixFrameTime::indefiniteTime(), PixFrameTime::make(4, 60), frameTime(3)})
        recording.push(squareAt(0), time);
    EXPECT_EQ(recording.writer->duration(), frameTime(2));
    finish(*recording.writer);
    const auto movie = pixtest::readMovie(recording.path);
    ASSERT_EQ(movie.frames.size(), 3u);
    EXPECT_EQ(movie.frames[1].time, frameTime(1)) << "times count from the first frame recorded";
}

// In the first block the sound at 0.5 s starts the session, the frames at 0.6 and 0.7 s give a
// duration of 0.2 s, and the first picture lands 0.1 s into the movie. In the second block, sound
// alone at 1.0, 1.1 and 1.2 s gives 1.2 − 1.0 = 0.2 s.
TEST(PixMovieWriter, TheSessionStartsAtTheFirstOfVideoOrAudio) {
    const auto tone = [](PixFrameTime time) {
        // Each tone is 4800 samples, which is 0.1 s at 48000 Hz. Duration is measured to a
        // buffer's start time, not to its end.
        return media::SampleBuffer::makeAudio({48000, 1}, std::vector<float>(4800, 0.25f), time);
    };
    {
        Recording recording(fileWriterSettings());
        recording.writer->setHasAudioTrack(true);
        recording.source->addTarget(recording.writer);
        recording.writer->startRecording();
        recording.writer->processAudioBuffer(tone(PixFrameTime::seconds(0.5, 600)));
        EXPECT_EQ(recording.writer->duration(), PixFrameTime::zero()) << "sound alone: up to its own start";
        recording.push(squareAt(0), PixFrameTime::seconds(0.6, 600));
        recording.push(squareAt(1), PixFrameTime::seconds(0.7, 600));
        EXPECT_EQ(recording.writer->duration(), PixFrameTime::seconds(0.2, 600));
        finish(*recording.writer);
        const auto movie = pixtest::readMovie(recording.path);
        ASSERT_EQ(movie.frames.size(), 2u);
        EXPECT_EQ(movie.frames[0].time, PixFrameTime::seconds(0.1, 600)) << "the picture starts after the sound";
    }
    {
        Recording recording(fileWriterSettings());
        recording.writer->setHasAudioTrack(true);
        recording.writer->startRecording();
        for (const double seconds : {1.0, 1.1, 1.2})
            recording.writer->processAudioBuffer(tone(PixFrameTime::seconds(seconds, 600)));
        EXPECT_EQ(recording.writer->duration(), PixFrameTime::seconds(0.2, 600)) << "sound only";
        finish(*recording.writer);
    }
}

// Counts completions and keeps each reported error so tests can check how often, and with what,
// the writer called it.
class CountingDelegate : public PixMovieWriterDelegate {
public:
    int completed = 0;
    std::vector<core::Error> failures;
    void movieRecordingCompleted() override { ++completed; }
    void movieRecordingFailedWithError(const core::Error& error) override { failures.push_back(error); }
};

// Neither writer ever starts recording; endProcessing alone triggers the block or the delegate.
TEST(PixMovieWriter, EndProcessingCallsTheBlockOnceButTheDelegateEachTime) {
    Recording withBlock;
    int blockCalls = 0;
    withBlock.writer->setCompletionBlock([&] { ++blockCalls; });
    withBlock.writer->endProcessing();
    withBlock.writer->endProcessing();
    EXPECT_EQ(blockCalls, 1);

    Recording withDelegate;
    CountingDelegate delegate;
    withDelegate.writer->setDelegate(&delegate);
    withDelegate.writer->endProcessing();
    withDelegate.writer->endProcessing();
    EXPECT_EQ(delegate.completed, 2);
}

TEST(PixMovieWriter, RefusesSettingsWithoutAWidth) {
    core::TemporaryFolder folder;
    core::LogCapture log;
    EXPECT_FALSE(PixMovieWriter::create(folder.path() / "a.mov", {kWidth, kHeight}, media::FileType::QuickTimeMovie,
                                        core::Dictionary{{media::VideoCodecKey, media::VideoCodecH264},
                                                         {media::VideoHeightKey, kHeight}}));
    EXPECT_TRUE(log.contains("OutputSettings is missing required parameters."));
    // Refusal happens before any file is made.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "a.mov"));
}

TEST(PixMovieWriter, AFileItCannotMakeIsReportedAndWhatComesIsIgnored) {
    core::TemporaryFolder folder;
    // The parent folder does not exist, so the asset writer cannot be created. The factory still
    // returns a writer, with a null assetWriter and one log entry.
    const auto path = folder.path() / "no such folder" / "movie.mov";
    core::LogCapture log;
    const auto writer = PixMovieWriter::create(path, {kWidth, kHeight});
    ASSERT_TRUE(writer);
    EXPECT_FALSE(writer->assetWriter());
    EXPECT_EQ(log.entries().size(), 1u);

    std::vector<core::Error> failures;
    writer->setFailureBlock([&](const core::Error& error) { failures.push_back(error); });
    writer->setHasAudioTrack(true);
    auto source = PixTestImageSource::create(kWidth, kHeight, squareAt(0));
    source->addTarget(writer);
    writer->startRecording();
    // The failure is reported synchronously from startRecording, and its description names the
    // file.
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].description.find("movie.mov"), std::string::npos);

    // After the failure, frames and sound are ignored. finish still returns because there is
    // nothing to complete, and no file appears.
    source->push(frameTime(0));
    writer->processAudioBuffer(media::SampleBuffer::makeAudio({48000, 1}, std::vector<float>(48, 0), frameTime(0)));
    runSynchronouslyOnContextQueue([] {});
    finish(*writer);
    EXPECT_FALSE(std::filesystem::exists(path));

    // Without a failure block the delegate hears of it.
    const auto second = PixMovieWriter::create(path, {kWidth, kHeight});
    CountingDelegate delegate;
    second->setDelegate(&delegate);
    second->startRecording();
    EXPECT_EQ(delegate.failures.size(), 1u);
}

TEST(PixMovieWriter, AFileWriterWaitsForABusyEncoderAndLosesNoFrame) {
    Recording recording(fileWriterSettings());
    recording.source->addTarget(recording.writer);
    recording.writer->startRecording();
    recording.writer->assetWriter()->setEncodingHeld(true);
    core::LogCapture log;
    constexpr int kFrames = 8;
    // Queued all at once: the writer blocks the processing queue until the encoder takes more.
    for (int frame = 0; frame < kFrames; ++frame)
        recording.source->push(frameTime(frame));
    // No audio track was asked for, so the only input is the video one.
    const auto input = recording.writer->assetWriter()->inputs().front();
    // Seeing the input full shows that frames really backed up before encoding is released.
    EXPECT_TRUE(core::testing::eventually([&] { return !input->isReadyForMoreMediaData(); }));
    recording.writer->assetWriter()->setEncodingHeld(false);
    finish(*recording.writer);

    EXPECT_EQ(pixtest::readMovie(recording.path).frames.size(), static_cast<std::size_t>(kFrames));
    for (const std::string& message : log.messages())
        EXPECT_EQ(message.find("Had to drop"), std::string::npos) << message;
}

TEST(PixMovieWriter, ALiveWriterDropsWhatABusyEncoderCannotTakeAndEachFrameKeepsItsOwnPixels) {
    // The default create makes a live writer.
    Recording recording; // live, as for a camera
    recording.source->addTarget(recording.writer);
    recording.writer->startRecording();
    const auto countDrops = [](const core::LogCapture& log) {
        int drops = 0;
        for (const std::string& message : log.messages())
            drops += message.find("Had to drop a video frame: {") != std::string::npos;
        return drops;
    };
    core::LogCapture log;
    const auto solid = [](int frame) {
        return std::vector<Rgba>(static_cast<std::size_t>(kWidth) * kHeight, colourOf(frame));
    };

    recording.writer->assetWriter()->setEncodingHeld(true);
    constexpr int kHeldFrames = 10;
    for (int frame = 0; frame < kHeldFrames; ++frame)
        recording.push(solid(frame), frameTime(frame));
    // Only as many as the input holds get in while the encoder is held; the rest are dropped, some at
    // the door, some when their append comes round on the writer's queue.
    const int expectedDrops = kHeldFrames - static_cast<int>(media::AssetWriterInput::kPendingSampleLimit);
    // Waits until the drops are logged; the next line then checks that there are exactly that many
    // and no more.
    core::testing::eventually([&] { return countDrops(log) >= expectedDrops; });
    EXPECT_EQ(countDrops(log), expectedDrops);
    EXPECT_TRUE(log.contains("1: Had to drop a video frame: {9/30 = 0.300}"));

    recording.writer->assetWriter()->setEncodingHeld(false);
    constexpr int kFrames = 15;
    for (int frame = kHeldFrames; frame < kFrames; ++frame)
        recording.push(solid(frame), frameTime(frame));
    finish(*recording.writer);

    const auto movie = pixtest::readMovie(recording.path);
    // Every pushed frame either appears in the movie or was logged as dropped, so nothing is lost
    // silently.
    EXPECT_EQ(static_cast<int>(movie.frames.size()) + countDrops(log), kFrames);
    for (const pixtest::MovieFrame& frame : movie.frames) {
        // The session starts at time zero, so seconds × 30 rounds back to the pushed index; for
        // example, 0.3333 s × 30 rounds to 10. A matching centre colour shows that each frame kept
        // its own pixels rather than being drawn over by a later one.
        const int pushed = static_cast<int>(std::lround(frame.time.inSeconds() * 30));
        EXPECT_EQ(nearestColour(frame.pixel(32, 24), kFrames), pushed) << "the frame at " << frame.time.description();
    }
}

} // namespace
} // namespace zm
