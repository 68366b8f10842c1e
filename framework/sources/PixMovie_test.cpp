/*
 * Tests of the movie source. Each test writes small movies with known colours and times into a
 * temporary folder, plays them into a frame log, raw data output, blur filter or movie writer, and
 * checks frames, times, colours, sizes and how many ends are reported. Tests that depend on time
 * use a manual clock and main loop, so pacing, looping and display refreshes move only when the
 * test moves the clock. An asset plays on the calling thread, so startProcessing returns after the
 * last frame; a file plays on its own queue and is awaited through the delegate or eventually.
 */
#include "framework/core/PixContext.h"
#include "framework/filters/blur/PixGaussianBlurFilter.h"
#include "framework/sources/PixMovie.h"
#include "framework/sources/PixMovieComposition.h"
#include "framework/testing/PixMovieTestSupport.h"
#include "framework/outputs/PixMovieWriter.h"
#include "framework/outputs/PixRawDataOutput.h"
#include "framework/core/PixRenderTarget.h"
#include "framework/core/PixTextureCopy.h"
#include "platform/core/Log.h"
#include "platform/core/MainLoop.h"
#include "platform/core/ManualClock.h"
#include "platform/core/TemporaryFolder.h"
#include "platform/core/testing/Eventually.h"
#include "platform/media/Asset.h"
#include "platform/media/AssetReader.h"
#include "platform/gfx/Image.h"
#include "platform/media/Composition.h"
#include "platform/media/DisplayLink.h"
#include "platform/media/PlayerItem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <mutex>
#include <thread>

namespace zm {
namespace {

using pixtest::FrameLog;
using pixtest::Rgba;

// With 8-pixel bars, a width of 64 holds exactly the eight colour bars of the matrix test.
constexpr int kWidth = 64;
constexpr int kHeight = 48;

// Frame n at 30 per second: frame 3 is 3/30 s. Movies written from a plain recipe are expected to
// carry these times.
PixFrameTime frameTime(int frame) {
    return PixFrameTime::make(frame, 30);
}

// Every frame gets a distinct colour: frame 0 is (20, 200, 90) and frame 7 is (160, 95, 90). Red
// stays within a byte up to frame 11 and green up to frame 13, and the tests use at most 10
// frames.
Rgba colourOf(int frame) {
    return {static_cast<std::uint8_t>(20 + frame * 20), static_cast<std::uint8_t>(200 - frame * 15), 90, 255};
}

// A movie of `count` frames, each of its own colour.
std::filesystem::path colourMovie(const core::TemporaryFolder& folder, const std::string& name, int count,
                                  int width = kWidth, int height = kHeight) {
    pixtest::MovieRecipe recipe;
    recipe.width = width;
    recipe.height = height;
    for (int frame = 0; frame < count; ++frame)
        recipe.pictures.push_back(pixtest::solidPicture(width, height, colourOf(frame)));
    const auto path = folder.path() / name;
    // EXPECT rather than ASSERT because this helper returns a value; the path is returned even if
    // writing failed, and the test then fails on what it plays.
    EXPECT_TRUE(pixtest::writeMovie(path, recipe));
    return path;
}

std::shared_ptr<media::Asset> openAsset(const std::filesystem::path& path) {
    auto asset = media::Asset::open(path);
    EXPECT_TRUE(asset) << path;
    // A failed open is recorded as a test failure and yields nullptr.
    return asset ? *asset : nullptr;
}

// Hears the end of a movie; waits for it.
class EndDelegate : public PixMovieDelegate {
public:
    // Counting and notifying under the same lock lets waitForEnd wake for an end that arrives at
    // any time.
    void didCompletePlayingMovie() override {
        const std::lock_guard lock(m_mutex);
        ++m_count;
        m_ended.notify_all();
    }
    int count() const {
        const std::lock_guard lock(m_mutex);
        return m_count;
    }
    bool waitForEnd() {
        std::unique_lock lock(m_mutex);
        // The predicate also covers an end that came before the wait began. Returns false if
        // kPatience passes with no end.
        return m_ended.wait_for(lock, core::testing::kPatience, [&] { return m_count > 0; });
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_ended;
    int m_count = 0;
};

TEST(PixMovie, DeliversEveryFrameWithItsTimeThenEndsTwiceForTargetsAndOnceForTheDelegate) {
    core::TemporaryFolder folder;
    const auto movie = PixMovie::create(colourMovie(folder, "colours.mov", 8));
    auto log = std::make_shared<FrameLog>();
    EndDelegate delegate;
    movie->addTarget(log);
    movie->setDelegate(&delegate);
    movie->startProcessing();
    // A file is read on the movie's own queue, so the test waits for the delegate instead of
    // returning from startProcessing.
    ASSERT_TRUE(delegate.waitForEnd());
    // The second end comes once the reader has reported its completion, after the delegate has heard.
    core::testing::eventually([&] { return log->endCount() >= 2; });

    const auto frames = log->frames();
    ASSERT_EQ(frames.size(), 8u);
    for (int frame = 0; frame < 8; ++frame) {
        EXPECT_EQ(frames[frame].time, frameTime(frame));
        EXPECT_EQ(frames[frame].size, (core::Size{kWidth, kHeight}));
        EXPECT_TRUE(pixtest::colourNear(frames[frame].centre, colourOf(frame), 6)) << "frame " << frame;
    }
    // When the track runs dry, and again when the reader reports it has completed.
    EXPECT_EQ(log->endCount(), 2);
    EXPECT_EQ(delegate.count(), 1);
}

TEST(PixMovie, GreyAndColourBarsComeBackWithinAFewLevelsUnderBothMatrices) {
    // Eight bars, with mid grey among them: a conversion that takes full-range pictures for video range
    // brightens grey 128 to about 149.
    const Rgba bars[] = {{128, 128, 128, 255}, {191, 191, 0, 255}, {0, 191, 191, 255}, {0, 191, 0, 255},
                         {191, 0, 191, 255},   {191, 0, 0, 255},   {0, 0, 191, 255},   {16, 16, 16, 255}};
    std::vector<Rgba> picture;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            picture.push_back(bars[x / 8]);
    for (const bool bt709 : {false, true}) {
        // Each matrix gets a fresh folder and movie, so the two passes share nothing.
        core::TemporaryFolder folder;
        pixtest::MovieRecipe recipe;
        recipe.pictures = {picture, picture};
        recipe.bt709 = bt709;
        ASSERT_TRUE(pixtest::writeMovie(folder.path() / "bars.mov", recipe));

        // Opened as an asset, the movie plays on this thread, and the output already holds the
        // last frame when startProcessing returns.
        const auto movie = PixMovie::create(openAsset(folder.path() / "bars.mov"));
        const auto output = PixRawDataOutput::create({kWidth, kHeight}, false);
        movie->addTarget(output);
        movie->startProcessing(); // an asset plays on this thread
        for (int bar = 0; bar < 8; ++bar) {
            const GPUByteColorVector colour = output->colorAtLocation({bar * 8.0f + 4, kHeight / 2.0f});
            const Rgba expected = bars[bar];
            EXPECT_NEAR(colour.red, expected[0], 6) << (bt709 ? "BT.709" : "BT.601") << " bar " << bar;
            EXPECT_NEAR(colour.green, expected[1], 6) << (bt709 ? "BT.709" : "BT.601") << " bar " << bar;
            EXPECT_NEAR(colour.blue, expected[2], 6) << (bt709 ? "BT.709" : "BT.601") << " bar " << bar;
        }
    }
}

TEST(PixMovie, AtActualSpeedAFrameComesNoEarlierThanItsDistanceOnTheClock) {
    core::TemporaryFolder folder;
    pixtest::MovieRecipe recipe;
    for (int frame = 0; frame < 3; ++frame) {
        recipe.pictures.push_back(pixtest::solidPicture(kWidth, kHeight, colourOf(frame)));
        // Timescale 1000: the frames are due at 0, 40 and 80 ms.
        recipe.times.push_back(PixFrameTime::make(frame * 40, 1000));
    }
    ASSERT_TRUE(pixtest::writeMovie(folder.path() / "paced.mov", recipe));

    const auto clock = std::make_shared<core::ManualClock>();
    core::MainLoop loop(clock);
    const auto movie = PixMovie::create(openAsset(folder.path() / "paced.mov"));
    movie->setPlayAtActualSpeed(true);
    auto log = std::make_shared<FrameLog>();
    std::vector<core::TimePoint> arrivals; // guarded by the frame log's order: written on the queue
    // Called on the processing queue; the clock reads only what the test last set it to, so each
    // arrival records the simulated time.
    log->onFrame = [&](int) { arrivals.push_back(clock->now()); };
    movie->addTarget(log);
    const core::TimePoint start = clock->now();
    // Pacing blocks startProcessing for an asset, so it runs on a thread of its own while this
    // thread moves the clock.
    std::thread player([&] { movie->startProcessing(); });

    const auto waitForFrames = [&](std::size_t count, std::chrono::milliseconds patience) {
        const auto until = std::chrono::steady_clock::now() + patience;
        while (log->frames().size() < count && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return log->frames().size() >= count;
    };
    // A frame that is due comes as soon as the decoder has it, which under a sanitizer on a busy machine
    // can take many seconds; one that is not due must not come within the short wait.
    constexpr auto kDue = core::testing::kPatience;
    ASSERT_TRUE(waitForFrames(1, kDue)) << "the first frame is due at once";
    for (int frame = 1; frame < 3; ++frame) {
        // One millisecond short of the due time, the frame must not arrive within a 30 ms real
        // wait.
        clock->advanceTo(start + std::chrono::milliseconds(40 * frame - 1));
        EXPECT_FALSE(waitForFrames(frame + 1, std::chrono::milliseconds(30))) << "frame " << frame << " came early";
        clock->advanceTo(start + std::chrono::milliseconds(40 * frame));
        ASSERT_TRUE(waitForFrames(frame + 1, kDue)) << "frame " << frame;
    }
    player.join();
    ASSERT_EQ(arrivals.size(), 3u);
    // Because the manual clock moves only at advanceTo, arrivals are exactly 40 and 80 ms after
    // start, not merely later.
    for (int frame = 1; frame < 3; ++frame)
        EXPECT_EQ(arrivals[frame] - start, std::chrono::milliseconds(40 * frame));
}

TEST(PixMovie, RepeatsWithANewReaderUntilEndProcessing) {
    core::TemporaryFolder folder;
    const auto clock = std::make_shared<core::ManualClock>();
    core::MainLoop loop(clock);
    const auto movie = PixMovie::create(openAsset(colourMovie(folder, "loop.mov", 3)));
    movie->setShouldRepeat(true);
    auto log = std::make_shared<FrameLog>();
    std::vector<std::shared_ptr<media::AssetReader>> readers;
    // The reader is recorded with every frame so the test can tell which pass each frame came
    // from.
    log->onFrame = [&](int count) {
        readers.push_back(movie->assetReader());
        // With 3 frames a pass, frames 1 to 3 come from the first reader, 4 to 6 from the second,
        // and the seventh is the first of the third pass, where endProcessing stops the looping.
        if (count == 7)
            movie->endProcessing();
    };
    movie->addTarget(log);
    movie->startProcessing();
    // Each restart is queued on the main queue, so running the loop here drives every pass on this
    // thread.
    loop.runUntilIdle(); // each pass queues the next on the main queue

    const auto frames = log->frames();
    ASSERT_EQ(frames.size(), 7u);
    EXPECT_EQ(frames[3].time, frameTime(0)) << "the second pass starts over";
    EXPECT_EQ(frames[6].time, frameTime(0));
    EXPECT_NE(readers[0], readers[3]);
    EXPECT_NE(readers[3], readers[6]);
    // Frames 3 to 5 belong to one pass and so share one reader.
    EXPECT_EQ(readers[3], readers[5]);
}

TEST(PixMovie, PullModeReencodesAMovieFrameForFrameThenTheWritersCallbacksAnswerNo) {
    core::TemporaryFolder folder;
    const auto movie = PixMovie::create(colourMovie(folder, "source.mov", 10));
    const auto writer = PixMovieWriter::create(folder.path() / "copy.mov", {kWidth, kHeight});
    std::promise<void> finished;
    PixMovieWriter* const writing = writer.get();
    // The block holds a raw pointer, so the writer does not keep a shared pointer to itself inside
    // its own callback.
    writer->setCompletionBlock([&] { writing->finishRecordingWithCompletionHandler([&] { finished.set_value(); }); });
    EndDelegate delegate;
    movie->setDelegate(&delegate);
    movie->addTarget(writer);
    movie->enableSynchronizedEncodingUsingMovieWriter(writer);
    // Synchronized encoding switches the writer off live encoding, so it waits for the encoder
    // instead of dropping frames.
    EXPECT_FALSE(writer->encodingLiveVideo());
    writer->startRecording();
    movie->startProcessing();
    ASSERT_EQ(finished.get_future().wait_for(core::testing::kPatience), std::future_status::ready);
    ASSERT_TRUE(delegate.waitForEnd()) << "the callbacks are replaced before the delegate hears of the end";

    const auto copy = pixtest::readMovie(folder.path() / "copy.mov");
    ASSERT_EQ(copy.frames.size(), 10u);
    for (int frame = 0; frame < 10; ++frame) {
        EXPECT_EQ(copy.frames[frame].time, frameTime(frame));
        EXPECT_TRUE(pixtest::colourNear(copy.frames[frame].pixel(32, 24), colourOf(frame), 8)) << "frame " << frame;
    }
    // Once the movie has ended, the ready callbacks stay set but answer no, so the writer stops
    // asking for frames and samples.
    ASSERT_TRUE(writer->videoInputReadyCallback());
    EXPECT_FALSE(writer->videoInputReadyCallback()());
    EXPECT_FALSE(writer->audioInputReadyCallback()());
}

TEST(PixMovie, MonochromeTargetsGetTheLuminanceTexture) {
    core::TemporaryFolder folder;
    const auto movie = PixMovie::create(openAsset(colourMovie(folder, "colour.mov", 1)));
    auto log = std::make_shared<FrameLog>();
    log->wantsMonochrome = true;
    movie->addTarget(log);
    movie->startProcessing();
    const auto frames = log->frames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(frames[0].monochrome);
    // Luma alone: grey, as bright as the colour's luma.
    const Rgba colour = colourOf(0);
    // For frame 0's colour (20, 200, 90) this is 5.98 + 117.4 + 10.26, truncated to 133.
    const int luma = static_cast<int>(0.299 * colour[0] + 0.587 * colour[1] + 0.114 * colour[2]);
    EXPECT_EQ(frames[0].centre[0], frames[0].centre[1]);
    EXPECT_EQ(frames[0].centre[1], frames[0].centre[2]);
    EXPECT_NEAR(frames[0].centre[0], luma, 4);
}

TEST(PixMovie, ATwoPartCompositionPlaysBothInOrderAtItsRenderSize) {
    core::TemporaryFolder folder;
    const Rgba red{210, 20, 20, 255};
    const Rgba blue{20, 20, 210, 255};
    pixtest::MovieRecipe first;
    first.pictures.assign(6, pixtest::solidPicture(kWidth, kHeight, red));
    ASSERT_TRUE(pixtest::writeMovie(folder.path() / "red.mov", first));
    pixtest::MovieRecipe second;
    second.width = 32;
    second.height = 24;
    second.pictures.assign(6, pixtest::solidPicture(32, 24, blue));
    ASSERT_TRUE(pixtest::writeMovie(folder.path() / "blue.mov", second));

    // The last four frames of the red movie, then the first four of the blue one.
    const auto composition = media::Composition::create(
        {{openAsset(folder.path() / "red.mov"), frameTime(2), frameTime(4)},
         {openAsset(folder.path() / "blue.mov"), PixFrameTime::zero(), frameTime(4)}});
    ASSERT_TRUE(composition);
    // Render size 48 by 36, one frame every 1/30 s, scale 2; the reader forces the scale to 1.
    const auto movie = PixMovieComposition::create(composition, {{48, 36}, frameTime(1), 2.0f}, {});
    auto log = std::make_shared<FrameLog>();
    movie->addTarget(log);
    movie->startProcessing();

    const auto frames = log->frames();
    ASSERT_EQ(frames.size(), 8u);
    for (int frame = 0; frame < 8; ++frame) {
        EXPECT_EQ(frames[frame].time, frameTime(frame));
        EXPECT_EQ(frames[frame].size, (core::Size{48, 36})) << "render scale 1";
        // The first four frames come from the red part, the last four from blue, which is scaled
        // from 32 by 24 up to the render size.
        EXPECT_TRUE(pixtest::colourNear(frames[frame].centre, frame < 4 ? red : blue, 8)) << "frame " << frame;
    }
    // As with a file, targets hear the end twice: once when the track runs dry and once when the
    // reader completes.
    EXPECT_EQ(log->endCount(), 2);
}

TEST(PixMovie, ACompositionSetAnewIsWhatTheNextStartPlays) {
    core::TemporaryFolder folder;
    const Rgba red{210, 20, 20, 255};
    const Rgba blue{20, 20, 210, 255};
    pixtest::MovieRecipe recipe;
    recipe.pictures.assign(3, pixtest::solidPicture(kWidth, kHeight, red));
    ASSERT_TRUE(pixtest::writeMovie(folder.path() / "red.mov", recipe));
    recipe.pictures.assign(3, pixtest::solidPicture(kWidth, kHeight, blue));
    ASSERT_TRUE(pixtest::writeMovie(folder.path() / "blue.mov", recipe));
    const auto whole = [&](const char* name) {
        return media::Composition::create({{openAsset(folder.path() / name), PixFrameTime::zero(), frameTime(3)}});
    };

    const auto movie = PixMovieComposition::create(whole("red.mov"), {{kWidth, kHeight}, frameTime(1), 1.0f}, {});
    ASSERT_TRUE(movie);
    // Set before the first start, so the first reader already takes blue at 32 by 24 instead of
    // red at the full size.
    movie->setCompositon(whole("blue.mov"));
    movie->setVideoComposition({{32, 24}, frameTime(1), 1.0f});
    auto log = std::make_shared<FrameLog>();
    movie->addTarget(log);
    movie->startProcessing();
    auto frames = log->frames();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].size, (core::Size{32, 24}));
    EXPECT_TRUE(pixtest::colourNear(frames[0].centre, blue, 8));

    // Without a composition there is nothing to read: no frame, no end.
    movie->setCompositon(nullptr);
    movie->startProcessing();
    EXPECT_EQ(log->frames().size(), 3u);
}

TEST(PixMovie, AFileThatIsNotAMovieIsLoggedAndPlaysNothing) {
    core::TemporaryFolder folder;
    const auto write = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(folder.path() / name, std::ios::binary) << bytes;
        return folder.path() / name;
    };
    const auto real = colourMovie(folder, "real.mov", 5);
    std::ifstream realFile(real, std::ios::binary);
    const std::string realBytes((std::istreambuf_iterator<char>(realFile)), std::istreambuf_iterator<char>());
    pixtest::MovieRecipe soundOnly;
    soundOnly.toneSeconds = 0.2;
    ASSERT_TRUE(pixtest::writeMovie(folder.path() / "sound.mov", soundOnly));

    // An empty file, half of a real movie, plain text, a movie with sound only and a path that
    // does not exist.
    const std::filesystem::path cases[] = {
        write("empty.mov", ""),
        write("truncated.mov", realBytes.substr(0, realBytes.size() / 2)),
        write("text.mov", "These are the minutes of the meeting, not a movie.\n"),
        folder.path() / "sound.mov",
        folder.path() / "missing.mov",
    };
    for (const auto& path : cases) {
        core::LogCapture capture;
        const auto movie = PixMovie::create(path);
        auto log = std::make_shared<FrameLog>();
        EndDelegate delegate;
        movie->addTarget(log);
        movie->setDelegate(&delegate);
        movie->startProcessing();
        // The logged message names the file's path, so each case looks for its own.
        const std::string expected = "Error reading from file at URL: " + path.string();
        EXPECT_TRUE(core::testing::eventually([&] { return capture.contains(expected); })) << path.filename();
        // Running an empty block on the processing queue waits for anything already queued there,
        // so a stray frame or end would be seen below.
        runSynchronouslyOnContextQueue([] {});
        EXPECT_TRUE(log->frames().empty()) << path.filename();
        EXPECT_EQ(log->endCount(), 0) << path.filename();
        // A movie that fails to open tells neither its targets nor its delegate that it ended.
        EXPECT_EQ(delegate.count(), 0) << path.filename();
    }
}

TEST(PixMovie, PlaysAPlayerItemAtEveryDisplayRefresh) {
    core::TemporaryFolder folder;
    const auto clock = std::make_shared<core::ManualClock>();
    core::MainLoop loop(clock);
    const auto item = media::PlayerItem::create(openAsset(colourMovie(folder, "item.mov", 6)), clock);
    const auto movie = PixMovie::create(item);
    auto log = std::make_shared<FrameLog>();
    movie->addTarget(log);
    movie->startProcessing();
    clock->advanceBy(std::chrono::milliseconds(100));
    // Before the item plays, no refresh is armed on the clock.
    EXPECT_FALSE(clock->nextDeadline()) << "the link waits for the item to play";
    EXPECT_TRUE(log->frames().empty()) << "nothing before the item plays";

    // The link starts on its own queue when the item's pictures begin to change, and every refresh
    // arms the next one only once its frame is delivered: waiting for the armed refresh keeps the
    // test in step with the link without sleeping.
    item->play();
    // Waiting for one pending deadline shows the link has armed its first refresh.
    ASSERT_TRUE(clock->awaitPending(1)) << "the link starts";
    for (int refresh = 0; refresh < 12; ++refresh) {
        clock->advanceBy(media::DisplayLink::kRefreshInterval);
        // Twelve refreshes at 60 per second cover 0.2 s, six frames of the 30-frame movie.
        ASSERT_TRUE(clock->awaitPending(1)) << "refresh " << refresh;
    }
    const auto frames = log->frames();
    // Each refresh shows the frame due by the next refresh: 2/60 s for the first, when frames 0 and 1
    // are both due, so the movie shows 1, then every later frame once.
    ASSERT_EQ(frames.size(), 5u);
    for (int frame = 1; frame < 6; ++frame)
        EXPECT_TRUE(pixtest::colourNear(frames[frame - 1].centre, colourOf(frame), 6)) << "frame " << frame;
    // Stops the display link while the clock and loop it runs on still exist.
    movie->endProcessing();
}

TEST(PixMovie, AMovieFrameThroughAGaussianBlurIsKeptAsAPicture) {
    core::TemporaryFolder folder;
    pixtest::MovieRecipe recipe;
    recipe.width = 128;
    recipe.height = 96;
    std::vector<Rgba> picture;
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 128; ++x)
            picture.push_back(x >= 40 && x < 88 && y >= 24 && y < 72 ? Rgba{230, 200, 30, 255} : Rgba{20, 40, 120, 255});
    recipe.pictures = {picture};
    ASSERT_TRUE(pixtest::writeMovie(folder.path() / "square.mov", recipe));

    const auto movie = PixMovie::create(openAsset(folder.path() / "square.mov"));
    auto blur = PixGaussianBlurFilter::create();
    blur->setBlurSize(3);
    movie->addTarget(blur);
    movie->startProcessing();
    // The asset played on this thread, so the blur already holds the one frame when
    // startProcessing returns.
    const auto image = blur->imageFromCurrentlyProcessedOutput();
    ASSERT_TRUE(image);
    // Saves the blurred frame under this name so it can be looked at.
    pixtest::keepPicture(*image, "movie-frame-blurred");
    const gfx::Pixel middle = image->bitmap().pixel(64, 48);
    // Column 40 is the square's first column, so the blur mixes it with the blue beside it and its
    // red falls between the two colours.
    const gfx::Pixel edge = image->bitmap().pixel(40, 48);
    const gfx::Pixel outside = image->bitmap().pixel(5, 5);
    EXPECT_NEAR(middle.red, 230, 8);
    EXPECT_NEAR(outside.blue, 120, 8);
    EXPECT_GT(edge.red, 60) << "the square's edge is soft";
    EXPECT_LT(edge.red, 200) << "the square's edge is soft";
}

} // namespace
} // namespace zm
