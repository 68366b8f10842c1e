/*
 * Exercises AssetReader on small movies that makeMovie writes with AssetWriter into a temporary
 * folder and then opens as an Asset. One test reads a time range of a video track. One reads a
 * two-part Composition through an audio mix output and a video composition output. One uses weak
 * pointers to check that readers, writers and their outputs and inputs are released in each state
 * of reading or writing. Every reader is used in the same order: create, addOutput, optionally
 * setTimeRange, startReading, then copyNextSampleBuffer until it returns null, and finally status.
 */
#include "platform/core/DispatchQueue.h"
#include "platform/core/TemporaryFolder.h"
#include "platform/core/testing/Eventually.h"
#include "platform/media/AssetReader.h"
#include "platform/media/AssetWriter.h"
#include "platform/media/AssetWriterInput.h"
#include "platform/media/AssetWriterInputPixelBufferAdaptor.h"
#include "platform/media/OutputSettings.h"
#include "platform/media/PixelBufferPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <future>

namespace media {
namespace {

// A 32 x 24 movie of `frames` grey pictures at 30 a second, with `toneSeconds` of a steady 0.5 tone
// (none when 0).
std::shared_ptr<Asset> makeMovie(const std::filesystem::path& path, int frames, double toneSeconds) {
    // Inputs are all added before startWriting, and the session starts at zero, so frame n lands
    // at n/30 s: frame 9 at 0.3 s.
    auto writer = *AssetWriter::create(path, FileType::QuickTimeMovie);
    auto video = *AssetWriterInput::create(MediaType::Video, core::Dictionary{{VideoCodecKey, VideoCodecH264},
                                                                             {VideoWidthKey, 32},
                                                                             {VideoHeightKey, 24}});
    // The adaptor's pool hands out 32 x 24 BGRA buffers, matching the size given to the video
    // input.
    const auto adaptor = AssetWriterInputPixelBufferAdaptor::create(video, PixelFormat::BGRA, 32, 24, 4);
    writer->addInput(video);
    std::shared_ptr<AssetWriterInput> audio;
    // With toneSeconds 0 no audio input is added, so the movie has a video track only.
    if (toneSeconds > 0) {
        audio = *AssetWriterInput::create(MediaType::Audio, core::Dictionary{{SampleRateKey, 48000.0}});
        writer->addInput(audio);
    }
    writer->startWriting();
    writer->startSessionAtSourceTime(MediaTime::zero());
    for (int frame = 0; frame < frames; ++frame) {
        // Waiting before each append keeps the loop from outrunning the encoder.
        video->waitUntilReadyForMoreMediaData(core::testing::kPatience);
        auto picture = adaptor->pixelBufferPool()->createPixelBuffer();
        // Every byte of every row, alpha included, is set to 128, giving uniform grey. bytesPerRow
        // is used rather than 32 * 4, so any row padding is filled too.
        std::fill_n(picture->baseAddress(), picture->bytesPerRow() * 24, 128);
        adaptor->appendPixelBuffer(picture, MediaTime::make(frame, 30));
    }
    if (audio) {
        audio->waitUntilReadyForMoreMediaData(core::testing::kPatience);
        // A square wave: AAC keeps its level.
        std::vector<float> samples(static_cast<std::size_t>(toneSeconds * 48000));
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = (i / 48) % 2 ? 0.5f : -0.5f;
        audio->appendSampleBuffer(SampleBuffer::makeAudio({48000, 1}, std::move(samples), MediaTime::zero()));
    }
    std::promise<void> done;
    // The handler runs once the file is complete; waiting on the promise keeps Asset::open from
    // seeing a half-written file.
    writer->finishWriting([&] { done.set_value(); });
    done.get_future().wait();
    return *Asset::open(path);
}

// Frames 4, 5 and 6 must come back with their own times, not rebased to zero.
TEST(AssetReader, AnAssetsTimeRangeKeepsTheSamplesOwnTimes) {
    core::TemporaryFolder folder;
    const auto asset = makeMovie(folder.path() / "a.mov", 10, 0);
    const auto reader = AssetReader::create(asset);
    const auto output = AssetReaderOutput::trackOutput(asset->tracksWithMediaType(MediaType::Video).front());
    reader->addOutput(output);
    // Start 4/30 and duration 3/30 cover [4/30, 7/30), which is frames 4 to 6. The range is set
    // before startReading.
    reader->setTimeRange(MediaTime::make(4, 30), MediaTime::make(3, 30));
    ASSERT_TRUE(reader->startReading());
    std::vector<MediaTime> times;
    // A null sample buffer ends the track.
    while (const auto sample = output->copyNextSampleBuffer()) {
        times.push_back(sample->presentationTime());
        // No pixel format is asked for, so the decoded frames are expected in bi-planar full-range
        // 4:2:0 with the BT.601 matrix.
        EXPECT_EQ(sample->imageBuffer()->format(), PixelFormat::BiPlanar420FullRange);
        EXPECT_EQ(sample->imageBuffer()->ycbcrMatrix(), YCbCrMatrix::ITU_R_601);
    }
    EXPECT_EQ(times, (std::vector<MediaTime>{MediaTime::make(4, 30), MediaTime::make(5, 30), MediaTime::make(6, 30)}));
    // The status is only checked after the output has returned null.
    EXPECT_EQ(reader->status(), AssetReader::Status::Completed);
}

TEST(AssetReader, ACompositionsMixIsSilentWherePartsHaveNoSoundAndFollowsTheirVolumes) {
    core::TemporaryFolder folder;
    // Both sources hold 9 frames (0.3 s), but only the first has a tone, also 0.3 s long.
    const auto toned = makeMovie(folder.path() / "toned.mov", 9, 0.3);
    const auto silent = makeMovie(folder.path() / "silent.mov", 9, 0);
    // Each part takes 0 to 3/10 s of its asset, and the parts are laid end to end, so the
    // composition runs 6/10 s.
    const auto composition = Composition::create({{toned, MediaTime::zero(), MediaTime::make(3, 10)},
                                                  {silent, MediaTime::zero(), MediaTime::make(3, 10)}});
    ASSERT_TRUE(composition);
    EXPECT_EQ(composition->duration(), MediaTime::make(6, 10));
    const auto reader = AssetReader::create(composition);
    // The mix volume of 0.5 halves the tone's 0.5 amplitude, so the first part is expected at an
    // RMS of 0.25.
    const auto sound = AssetReaderOutput::audioMixOutput(AudioMix{{0.5f}});
    // Pictures are rendered at 16 x 12, one every 1/15 s. Over 0.6 s that is 9 pictures, at 0,
    // 1/15, ..., 8/15 s.
    const auto pictures = AssetReaderOutput::videoCompositionOutput({{16, 12}, MediaTime::make(1, 15), 1});
    reader->addOutput(sound);
    reader->addOutput(pictures);
    // Both outputs must be added before startReading.
    ASSERT_TRUE(reader->startReading());

    // Power of each part, in the middle of the part: the tone's 0.25 at half volume, then silence.
    double power[2] = {0, 0};
    int counted[2] = {0, 0};
    double seconds = 0;
    // All the audio is read before any video; the test relies on the reader allowing one output to
    // be drained before the other.
    while (const auto sample = sound->copyNextSampleBuffer()) {
        const double at = sample->presentationTime().inSeconds();
        // Only buffers starting at least 0.05 s inside a part are counted. Buffers near the 0.3 s
        // join, or near either end, then cannot mix the two parts' power.
        if ((at > 0.05 && at < 0.25) || (at > 0.35 && at < 0.55)) {
            const int part = at < 0.3 ? 0 : 1;
            for (const float value : sample->samples()) {
                power[part] += value * value;
                ++counted[part];
            }
        }
        // frameCount divided by the rate gives each buffer's length in seconds. Summed over all
        // buffers, it should reach the composition's 0.6 s.
        seconds += static_cast<double>(sample->frameCount()) / sample->audioFormat().sampleRate;
    }
    ASSERT_GT(counted[0], 0);
    ASSERT_GT(counted[1], 0);
    // RMS is the square root of the mean square. A square wave of amplitude 0.25 gives exactly
    // 0.25, and 0.03 is allowed for coding loss.
    EXPECT_NEAR(std::sqrt(power[0] / counted[0]), 0.25, 0.03) << "at half volume";
    // Exact zero rather than near: the soundless part must add true silence to the mix.
    EXPECT_EQ(power[1], 0.0) << "the second part has no sound";
    EXPECT_NEAR(seconds, 0.6, 0.03);

    int count = 0;
    while (const auto sample = pictures->copyNextSampleBuffer()) {
        // The n-th picture sits at n/15 s, so the fourth is at 3/15 s.
        EXPECT_EQ(sample->presentationTime(), MediaTime::make(count, 15)) << "one every frame duration";
        EXPECT_EQ(sample->imageBuffer()->width(), 16);
        ++count;
    }
    // 0.6 s at 1/15 s per picture makes 9.
    EXPECT_EQ(count, 9);
    EXPECT_EQ(reader->status(), AssetReader::Status::Completed);
}

// A program that records and plays movies for hours keeps nothing of one it has let go: a writer and
// its inputs, a reader and its outputs are gone once their users drop them, at any point of their lives.
TEST(AssetReader, ReadersAndWritersAreGoneWithTheirTracksOnceNobodyHoldsThem) {
    core::TemporaryFolder folder;
    const auto asset = makeMovie(folder.path() / "a.mov", 10, 0.3);
    enum class Reading { NotStarted, PartRead, ReadToTheEnd, Cancelled };
    // Each state gets a fresh reader on the same asset.
    for (const Reading reading : {Reading::NotStarted, Reading::PartRead, Reading::ReadToTheEnd, Reading::Cancelled}) {
        std::weak_ptr<AssetReader> weakReader;
        std::vector<std::weak_ptr<AssetReaderOutput>> weakOutputs;
        {
            const auto reader = AssetReader::create(asset);
            weakReader = reader;
            // One output per track; the movie has both video and audio because of its 0.3 s tone.
            for (const AssetTrack& track : asset->tracks()) {
                const auto output = AssetReaderOutput::trackOutput(track);
                reader->addOutput(output);
                weakOutputs.push_back(output);
            }
            if (reading != Reading::NotStarted) {
                ASSERT_TRUE(reader->startReading());
                for (const auto& output : reader->outputs()) {
                    // PartRead stops after two samples per output. The other states read until a
                    // null sample. All the loop's work is in its condition.
                    for (int read = 0; (reading != Reading::PartRead || read < 2) && output->copyNextSampleBuffer(); ++read) {
                    }
                }
            }
            // Cancelled reads every sample first, then cancels.
            if (reading == Reading::Cancelled)
                reader->cancelReading();
        }
        // The block has dropped every strong reference, so an expired pointer shows nothing left
        // behind keeps the reader alive. The state's number labels any failure.
        EXPECT_TRUE(weakReader.expired()) << static_cast<int>(reading);
        // The outputs must also be gone, including those the reader itself listed.
        for (const auto& output : weakOutputs)
            EXPECT_TRUE(output.expired()) << static_cast<int>(reading);
    }

    enum class Writing { NotStarted, Writing, Finished };
    // Request blocks run on this serial queue, so the sync further down waits for any block
    // already queued.
    const auto requests = core::DispatchQueue::serial("test.requests");
    for (const Writing writing : {Writing::NotStarted, Writing::Writing, Writing::Finished}) {
        std::weak_ptr<AssetWriter> weakWriter;
        std::weak_ptr<AssetWriterInput> weakInput;
        {
            const auto path = folder.path() / ("written" + std::to_string(static_cast<int>(writing)) + ".mov");
            const auto writer = *AssetWriter::create(path, FileType::QuickTimeMovie);
            // Audio input with no settings.
            const auto input = *AssetWriterInput::create(MediaType::Audio, std::nullopt);
            weakWriter = writer;
            weakInput = input;
            writer->addInput(input);
            // A request block that holds its own input, as a producer's often does.
            input->requestMediaDataWhenReady(requests, [input] {});
            if (writing != Writing::NotStarted) {
                ASSERT_TRUE(writer->startWriting());
                writer->startSessionAtSourceTime(MediaTime::zero());
                // 4800 zero samples: a tenth of a second at 48000 Hz.
                input->appendSampleBuffer(SampleBuffer::makeAudio({48000, 1}, std::vector<float>(4800), MediaTime::zero()));
            }
            if (writing == Writing::Finished) {
                // The input is marked finished before finishWriting is asked to complete the file.
                input->markAsFinished();
                std::promise<void> done;
                writer->finishWriting([&] { done.set_value(); });
                done.get_future().wait();
            }
        }
        // A call of the block on its way holds the input until it has run.
        requests->sync([] {});
        // Checked only after the queue has drained, because a pending call of the block would
        // still hold the input.
        EXPECT_TRUE(weakWriter.expired()) << static_cast<int>(writing);
        EXPECT_TRUE(weakInput.expired()) << static_cast<int>(writing);
    }
}

} // namespace
} // namespace media
