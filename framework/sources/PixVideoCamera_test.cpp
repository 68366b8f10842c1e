/*
 * Tests the live and still cameras against movie files that the capture layer plays in place of
 * camera devices. The fixture writes those movies into a temporary folder and runs a main loop on
 * a manual clock, so a frame arrives only when a test advances the clock. Each test builds a
 * camera, adds recording targets or a frame log, starts capture, then checks frames, target calls,
 * rotations, sound or photos. Tests that hand pictures straight to captureOutput use an empty
 * synchronous task on the context queue to wait for earlier work before reading the log.
 */
#include "framework/core/PixContext.h"
#include "framework/filters/blur/PixGaussianBlurFilter.h"
#include "framework/outputs/PixMovieWriter.h"
#include "framework/sources/PixStillCamera.h"
#include "framework/sources/PixVideoCamera.h"
#include "framework/testing/PixMovieTestSupport.h"
#include "platform/core/MainLoop.h"
#include "platform/core/ManualClock.h"
#include "platform/core/TemporaryFolder.h"
#include "platform/core/testing/Eventually.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Jpeg.h"
#include "platform/gfx/PngCheck.h"
#include "platform/media/CaptureOutput.h"
#include "platform/media/CaptureSession.h"
#include "platform/media/MediaError.h"
#include "platform/media/PixelBuffer.h"
#include "platform/media/PixelBufferConversion.h"
#include "platform/media/SampleBuffer.h"

#include <atomic>
#include <future>

#include <gtest/gtest.h>

namespace zm {
namespace {

using pixtest::FrameLog;
using pixtest::PixRecordingTarget;
using pixtest::Rgba;

// Every movie picture and every buffer from pictureAt has this size, so the centre sampled at (32,
// 24) lies inside the square drawn by the constructor.
constexpr int kWidth = 64;
constexpr int kHeight = 48;
// The back movie's square colour; sampled centres are compared with it within a tolerance of 8 or
// 10 per channel.
const Rgba kBackColour{200, 60, 40, 255};
const Rgba kFrontColour{40, 80, 200, 255};

// Movie cameras on the manual clock: the back one plays reddish frames with a tone, the front one bluish
// frames; a third movie has only sound.
class CameraTest : public ::testing::Test {
protected:
    // Runs before every test, so each test starts with the back and front movies registered and a
    // sound-only movie at hand.
    CameraTest() {
        // A square on dark grey, so that a blurred picture of it shows its soft edges.
        std::vector<Rgba> square;
        // The square spans x 16–47 and y 12–35, 32 by 24 pixels in the middle of 64 by 48, so the
        // centre pixel (32, 24) carries the back colour.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                square.push_back(x >= 16 && x < 48 && y >= 12 && y < 36 ? kBackColour : Rgba{30, 30, 30, 255});
        pixtest::MovieRecipe back;
        // Thirty identical pictures: at 1/30 s a frame the back movie lasts one second, as long as
        // its tone.
        back.pictures.assign(30, square);
        back.toneSeconds = 1;
        EXPECT_TRUE(pixtest::writeMovie(backMovie, back));
        pixtest::MovieRecipe front;
        front.pictures.assign(30, pixtest::solidPicture(kWidth, kHeight, kFrontColour));
        EXPECT_TRUE(pixtest::writeMovie(frontMovie, front));
        pixtest::MovieRecipe sound;
        sound.toneSeconds = 0.2;
        EXPECT_TRUE(pixtest::writeMovie(soundMovie, sound));
        // The first file serves as the back camera and the second as the front; the rotation test
        // later replaces the second with the sound-only movie.
        media::CaptureDevice::setMovieCameraFiles({backMovie, frontMovie});
    }
    // Clears the movie list and the capability override so that one test's setup does not reach
    // the next.
    ~CameraTest() override {
        media::CaptureDevice::setMovieCameraFiles({});
        PixContext::overrideDeviceCapabilities(std::nullopt, std::nullopt);
    }

    // One frame time on, and the frame it brings.
    void nextFrame() { clock->advanceBy(std::chrono::nanoseconds(33'333'334)); }

    // Picks the first session output that is a data output carrying video; returns nullptr when
    // there is none.
    static std::shared_ptr<media::CaptureOutput> videoOutputOf(const PixVideoCamera& camera) {
        for (const auto& output : camera.captureSession()->outputs()) {
            if (dynamic_cast<media::CaptureDataOutput*>(output.get()) && output->mediaType() == media::MediaType::Video)
                return output;
        }
        return nullptr;
    }

    // A blank buffer of the movie size; only its time matters to the tests that hand it to
    // captureOutput.
    static std::shared_ptr<media::SampleBuffer> pictureAt(PixFrameTime time) {
        auto picture = media::PixelBuffer::create(media::PixelFormat::BiPlanar420FullRange, kWidth, kHeight);
        return media::SampleBuffer::makeImage(picture, time);
    }

    // Declared before the paths so they can be built from it: members are initialised in
    // declaration order.
    core::TemporaryFolder folder;
    std::filesystem::path backMovie = folder.path() / "back.mov";
    std::filesystem::path frontMovie = folder.path() / "front.mov";
    std::filesystem::path soundMovie = folder.path() / "sound.mov";
    // The loop is built on this clock, so time and frames move only when a test advances it.
    std::shared_ptr<core::ManualClock> clock = std::make_shared<core::ManualClock>();
    core::MainLoop loop{clock};
};

TEST_F(CameraTest, PlaysTheMovieCameraAtItsOwnPaceAndDropsAFrameThatComesWhileOneIsInFlight) {
    const auto camera = PixVideoCamera::create();
    ASSERT_TRUE(camera);
    EXPECT_TRUE(PixVideoCamera::isBackFacingCameraPresent());
    EXPECT_TRUE(PixVideoCamera::isFrontFacingCameraPresent());
    auto log = std::make_shared<FrameLog>();
    camera->addTarget(log);
    camera->startCameraCapture();
    ASSERT_TRUE(log->waitForFrames(1)) << "the first frame is due at once";
    nextFrame();
    ASSERT_TRUE(log->waitForFrames(2));
    // One step on, the second frame carries time 1/30 and the square's colour at its centre.
    EXPECT_TRUE(pixtest::colourNear(log->frames()[1].centre, kBackColour, 8));
    EXPECT_EQ(log->frames()[1].time, PixFrameTime::make(1, 30));

    // With the processing queue busy, the next frame waits in the pipeline and the one after is dropped.
    std::promise<void> unblock;
    // Blocks the context queue until unblock is set; a shared_future is copyable, so the lambda
    // holding it is too.
    runAsynchronouslyOnContextQueue([gate = unblock.get_future().share()] { gate.wait(); });
    const auto output = videoOutputOf(*camera);
    // Frame 10 enters the pipeline while the queue is blocked; frame 11 comes while 10 is still in
    // flight and is dropped, so the log gains 10 and then 12.
    camera->captureOutput(pictureAt(PixFrameTime::make(10, 1)), *output);
    camera->captureOutput(pictureAt(PixFrameTime::make(11, 1)), *output);
    unblock.set_value();
    // The empty task returns only after the tasks queued ahead of it, frame 10's processing among
    // them, have run.
    runSynchronouslyOnContextQueue([] {});
    camera->captureOutput(pictureAt(PixFrameTime::make(12, 1)), *output);
    runSynchronouslyOnContextQueue([] {});
    const auto frames = log->frames();
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[2].time, PixFrameTime::make(10, 1));
    EXPECT_EQ(frames[3].time, PixFrameTime::make(12, 1)) << "the pipeline takes frames again once free";
}

TEST_F(CameraTest, PausedFramesDoNoWorkAndFramesAfterTheSessionStopsAreIgnored) {
    const auto camera = PixVideoCamera::create();
    auto log = std::make_shared<FrameLog>();
    camera->addTarget(log);
    camera->startCameraCapture();
    ASSERT_TRUE(log->waitForFrames(1));
    const auto output = videoOutputOf(*camera);

    // While paused, frame 5 is handed in but never reaches the log, which stays at one frame.
    camera->pauseCameraCapture();
    camera->captureOutput(pictureAt(PixFrameTime::make(5, 1)), *output);
    runSynchronouslyOnContextQueue([] {});
    EXPECT_EQ(log->frames().size(), 1u);
    camera->resumeCameraCapture();
    camera->captureOutput(pictureAt(PixFrameTime::make(6, 1)), *output);
    runSynchronouslyOnContextQueue([] {});
    EXPECT_EQ(log->frames().size(), 2u) << "the next frame after a paused one is admitted";

    // After the stop, frame 7 given straight to captureOutput still adds nothing.
    camera->stopCameraCapture();
    camera->captureOutput(pictureAt(PixFrameTime::make(7, 1)), *output);
    runSynchronouslyOnContextQueue([] {});
    EXPECT_EQ(log->frames().size(), 2u);
}

// A recording target that is disabled, or that wants no updates.
class FlaggedTarget : public PixRecordingTarget {
public:
    // Plain fields read by the two overrides; set them before the target is added to a camera.
    bool isEnabled = true;
    bool ignoresUpdates = false;
    bool enabled() const override { return isEnabled; }
    bool shouldIgnoreUpdatesToThisTarget() const override { return ignoresUpdates; }
};

TEST_F(CameraTest, IgnoredDisabledAndMonochromeTargetsGetWhatTheyAskFor) {
    const auto camera = PixVideoCamera::create();
    auto ignored = std::make_shared<FlaggedTarget>();
    ignored->ignoresUpdates = true;
    auto disabled = std::make_shared<FlaggedTarget>();
    disabled->isEnabled = false;
    auto monochrome = std::make_shared<FlaggedTarget>(); // every recording target wants monochrome
    for (const auto& target : {ignored, disabled, monochrome})
        camera->addTarget(target);
    // Only the target whose shouldIgnoreUpdatesToThisTarget returns true is reported.
    EXPECT_EQ(camera->targetToIgnoreForUpdates(), ignored.get());
    camera->startCameraCapture();
    // Counts calls that begin with newFrameReadyAtTime (rfind at position 0 tests a prefix),
    // reading the call list on the context queue rather than the test thread.
    const auto newFrames = [&] {
        int count = 0;
        runSynchronouslyOnContextQueue([&] {
            for (const std::string& call : monochrome->calls)
                count += call.rfind("newFrameReadyAtTime", 0) == 0;
        });
        return count;
    };
    core::testing::eventually([&] { return newFrames() >= 1; });
    // Exactly one frame so far, because the clock has not moved since capture started.
    ASSERT_EQ(newFrames(), 1);
    // The first frame made the output texture, which every target was told of; the next one shows
    // what each gets a frame.
    runSynchronouslyOnContextQueue([&] {
        for (const auto& target : {ignored, disabled, monochrome})
            target->calls.clear();
    });
    nextFrame();
    core::testing::eventually([&] { return newFrames() >= 1; });
    runSynchronouslyOnContextQueue([&] {
        // The ignored target still gets rotation and texture but no size, monochrome flag or frame
        // notice; the disabled one gets nothing; the monochrome one gets all five calls, its time
        // being one 1/30 s step.
        EXPECT_EQ(ignored->calls, (std::vector<std::string>{"setInputRotation(0, 0)", "setInputTexture(texture, 0)"}));
        EXPECT_TRUE(disabled->calls.empty());
        EXPECT_EQ(monochrome->calls,
                  (std::vector<std::string>{"setInputRotation(0, 0)", "setInputSize(64x48, 0)",
                                            "setCurrentlyReceivingMonochromeInput(true)", "setInputTexture(texture, 0)",
                                            "newFrameReadyAtTime(0.0333333 s, 0)"}));
    });
}

TEST_F(CameraTest, RotatesByTheTableAndSwitchesCamerasKeepingTheOneInUse) {
    const auto camera = PixVideoCamera::create(media::CaptureSessionPreset640x480, media::CaptureDevicePosition::Front);
    ASSERT_TRUE(camera);
    auto target = std::make_shared<PixRecordingTarget>();
    camera->addTarget(target);
    // Reads the newest recorded call on the context queue; after each setter it is the rotation
    // that setter sent.
    const auto lastRotation = [&] {
        std::string last;
        runSynchronouslyOnContextQueue([&] { last = target->calls.back(); });
        return last;
    };
    EXPECT_EQ(lastRotation(), "setInputRotation(0, 0)") << "a new target learns the rotation";

    camera->setHorizontallyMirrorFrontFacingCamera(true);
    camera->setHorizontallyMirrorRearFacingCamera(true);
    camera->setOutputImageOrientation(InterfaceOrientationPortraitUpsideDown);
    // The expected numbers come from the camera's rotation table, so changing an entry there
    // changes these strings.
    EXPECT_EQ(lastRotation(), "setInputRotation(6, 0)") << "front, mirrored, upside down";
    camera->rotateCamera();
    EXPECT_EQ(camera->cameraPosition(), media::CaptureDevicePosition::Back);
    EXPECT_EQ(camera->inputCamera()->position(), media::CaptureDevicePosition::Back);
    EXPECT_EQ(lastRotation(), "setInputRotation(7, 0)") << "back, mirrored, upside down";
    camera->setOutputImageOrientation(InterfaceOrientationUnknown);
    EXPECT_EQ(lastRotation(), "setInputRotation(7, 0)") << "an unknown orientation sends the rotation again";
    camera->setOutputImageOrientation(InterfaceOrientationLandscapeRight);
    // Landscape right with the rear camera no longer mirrored gives rotation 0.
    camera->setHorizontallyMirrorRearFacingCamera(false);
    EXPECT_EQ(lastRotation(), "setInputRotation(0, 0)");

    // A front camera that cannot deliver: the session keeps the back one, and so does the camera.
    media::CaptureDevice::setMovieCameraFiles({backMovie, soundMovie});
    // Both the reported position and the session's device stay Back, so the two agree after the
    // failed switch.
    camera->rotateCamera();
    EXPECT_EQ(camera->cameraPosition(), media::CaptureDevicePosition::Back);
    EXPECT_EQ(camera->inputCamera()->position(), media::CaptureDevicePosition::Back);
}

TEST_F(CameraTest, AverageFrameDurationIsZeroUntilTheSixthFrame) {
    const auto camera = PixVideoCamera::create();
    camera->setRunBenchmark(true);
    auto log = std::make_shared<FrameLog>();
    camera->addTarget(log);
    camera->startCameraCapture();
    // The average is read after each of the first five frames and must stay 0 until the sixth
    // arrives.
    for (int frame = 1; frame <= 5; ++frame) {
        ASSERT_TRUE(log->waitForFrames(frame));
        EXPECT_EQ(camera->averageFrameDurationDuringCapture(), 0.0f) << "after " << frame << " frames";
        nextFrame();
    }
    ASSERT_TRUE(log->waitForFrames(6));
    EXPECT_GT(camera->averageFrameDurationDuringCapture(), 0.0f);
}

// Hands a writer the sound a source gives it, and says how much has come.
class SoundTap final : public PixAudioEncodingTarget {
public:
    // Forwards every call to the writer, so the writer sees exactly what the camera sends.
    explicit SoundTap(std::shared_ptr<PixAudioEncodingTarget> writer)
        : m_writer(std::move(writer)) {}

    bool hasAudioTrack() const override { return m_writer->hasAudioTrack(); }
    void setHasAudioTrack(bool newValue) override { m_writer->setHasAudioTrack(newValue); }
    void setShouldInvalidateAudioSampleWhenDone(bool newValue) override {
        m_writer->setShouldInvalidateAudioSampleWhenDone(newValue);
    }
    // Adds the buffer's length in seconds, frames over sample rate: 4,800 frames at 48,000 Hz add
    // 0.1 s.
    void processAudioBuffer(const std::shared_ptr<media::SampleBuffer>& audioBuffer) override {
        m_writer->processAudioBuffer(audioBuffer);
        m_seconds = m_seconds +
                    static_cast<double>(audioBuffer->frameCount()) / audioBuffer->audioFormat().sampleRate;
    }

    double seconds() const { return m_seconds; }

private:
    std::shared_ptr<PixAudioEncodingTarget> m_writer;
    // Atomic because the sound arrives on the microphone's thread while the test thread polls
    // seconds().
    std::atomic<double> m_seconds = 0;
};

TEST_F(CameraTest, RecordingWithSoundGivesBothTracks) {
    const auto camera = PixVideoCamera::create();
    const auto writer = PixMovieWriter::create(folder.path() / "recorded.mov", {kWidth, kHeight});
    auto log = std::make_shared<FrameLog>();
    camera->addTarget(writer);
    camera->addTarget(log);
    const auto sound = std::make_shared<SoundTap>(writer);
    // Setting the sound target gives the writer an audio track, which the next line checks before
    // recording starts.
    camera->setAudioEncodingTarget(sound);
    EXPECT_TRUE(writer->hasAudioTrack());
    writer->startRecording();
    camera->startCameraCapture();
    for (int frame = 1; frame <= 10; ++frame) {
        ASSERT_TRUE(log->waitForFrames(frame));
        nextFrame();
    }
    // The sound of those frames (a third of a second) is on its way from the microphone's own thread.
    ASSERT_TRUE(core::testing::eventually([&] { return sound->seconds() >= 0.2; }));
    camera->stopCameraCapture();
    std::promise<void> done;
    // The file is read only after the writer's completion handler has run.
    writer->finishRecordingWithCompletionHandler([&] { done.set_value(); });
    done.get_future().wait();
    const auto movie = pixtest::readMovie(folder.path() / "recorded.mov");
    EXPECT_FALSE(movie.frames.empty()) << "a live writer may drop what its encoder is not ready for, not all";
    EXPECT_EQ(movie.audioCodec, "aac");
    EXPECT_GT(movie.audioSeconds, 0.1);
    // Clearing the sound target takes the microphone input off the session, leaving the camera
    // input alone.
    camera->setAudioEncodingTarget(nullptr);
    EXPECT_EQ(camera->captureSession()->inputs().size(), 1u) << "the microphone goes with its writer";
}

TEST_F(CameraTest, StillsComeAsImageJpegAndPngAndABusyCameraSaysSo) {
    const auto camera = PixStillCamera::create();
    ASSERT_TRUE(camera);
    auto filter = PixGaussianBlurFilter::create();
    auto log = std::make_shared<FrameLog>();
    camera->addTarget(filter);
    camera->addTarget(log);
    camera->startCameraCapture();
    ASSERT_TRUE(log->waitForFrames(1)) << "a photo is the camera's latest picture";
    // No metadata exists before a photo has been taken.
    EXPECT_FALSE(camera->currentCaptureMetadata());

    std::promise<std::shared_ptr<const gfx::Image>> imageTaken;
    camera->capturePhotoAsImageProcessedUpToFilter(filter, [&](const auto& image, const auto& error) {
        EXPECT_FALSE(error);
        EXPECT_TRUE(camera->currentCaptureMetadata()) << "the facts are there while the handler runs";
        imageTaken.set_value(image);
    });
    const auto image = imageTaken.get_future().get();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), kWidth);
    // Pixel (32, 24) is far from the square's edges, so the blur leaves it within 10 of the back
    // colour.
    const gfx::Pixel middle = image->bitmap().pixel(32, 24);
    EXPECT_TRUE(pixtest::colourNear({middle.red, middle.green, middle.blue, 255}, kBackColour, 10))
        << int(middle.red) << " " << int(middle.green) << " " << int(middle.blue);
    pixtest::keepPicture(*image, "movie-camera-blurred");

    // A handler runs before the photo output is done with its photo: the next photo waits for that.
    const auto waitUntilIdle = [&] {
        core::testing::eventually([&] { return !camera->photoOutput()->isCapturingStillImage(); });
    };
    waitUntilIdle();
    std::promise<std::vector<std::uint8_t>> jpegTaken;
    std::promise<core::Error> busy;
    camera->capturePhotoAsJPEGProcessedUpToFilter(filter, [&](const auto& data, const auto& error) {
        EXPECT_FALSE(error);
        // The stream is let go before this handler runs, but the photo output is still busy with this one.
        camera->capturePhotoProcessedUpToFilter(filter, [&](const std::optional<core::Error>& second) {
            // A missing error becomes a default Error so the promise always gets a value; the
            // check below expects code -11830.
            busy.set_value(second.value_or(core::Error{}));
        });
        jpegTaken.set_value(data);
    });
    const auto jpeg = jpegTaken.get_future().get();
    EXPECT_EQ(busy.get_future().get().code, -11830);
    const auto decodedJpeg = gfx::decodeJpeg(jpeg);
    ASSERT_TRUE(decodedJpeg);
    EXPECT_EQ((*decodedJpeg)->pixelWidth(), kWidth);

    waitUntilIdle();
    std::promise<std::vector<std::uint8_t>> pngTaken;
    camera->capturePhotoAsPNGProcessedUpToFilter(filter, [&](const auto& data, const auto&) { pngTaken.set_value(data); });
    // checkPng validates the bytes and reports the decoded height, which must match the movie's 48
    // rows.
    const auto checkedPng = gfx::checkPng(pngTaken.get_future().get());
    ASSERT_TRUE(checkedPng) << checkedPng.error().description;
    EXPECT_EQ(checkedPng->height, kHeight);
    // The photo's handler still holds the camera after it has answered: the camera must end with the
    // test, not on the photo output's queue while the program exits and the GL libraries unload.
    core::testing::eventually([&] { return camera.use_count() == 1; });
    EXPECT_EQ(camera.use_count(), 1);
}

// A photo as a sample buffer is the camera's picture as the photo output takes it, unfiltered and at full
// size; the graph never sees it, so the live stream goes on. A request while the output is busy says so.
TEST_F(CameraTest, APhotoComesAsItsSampleBufferWhileTheStreamGoesOn) {
    const auto camera = PixStillCamera::create();
    ASSERT_TRUE(camera);
    camera->addTarget(PixGaussianBlurFilter::create());
    auto log = std::make_shared<FrameLog>();
    camera->addTarget(log);
    camera->startCameraCapture();
    ASSERT_TRUE(log->waitForFrames(1));

    std::promise<std::shared_ptr<media::SampleBuffer>> taken;
    std::promise<core::Error> busy;
    camera->capturePhotoAsSampleBufferWithCompletionHandler([&](const auto& photo, const auto& error) {
        EXPECT_FALSE(error);
        // The output is busy with this photo until this handler returns.
        camera->capturePhotoAsSampleBufferWithCompletionHandler([&](const auto& none, const auto& second) {
            EXPECT_FALSE(none);
            busy.set_value(second.value_or(core::Error{}));
        });
        taken.set_value(photo);
    });
    const auto photo = taken.get_future().get();
    EXPECT_EQ(busy.get_future().get().code, -11830);
    ASSERT_TRUE(photo && photo->imageBuffer());
    const media::PixelBuffer& picture = *photo->imageBuffer();
    EXPECT_EQ(picture.width(), kWidth);
    EXPECT_EQ(picture.height(), kHeight);
    // The photo keeps the photo output's own pixel format rather than one converted for the graph.
    EXPECT_EQ(picture.format(), camera->photoOutput()->pixelFormat());
    EXPECT_TRUE(photo->attachments().contains("Camera"));
    // The square's own colour in its middle, not blurred.
    const auto bgra = media::convertPixelBuffer(picture, media::PixelFormat::BGRA, kWidth, kHeight);
    // Byte offset of pixel (32, 24): row 24 times the row stride plus column 32 times 4 bytes;
    // BGRA puts red at index 2.
    const std::uint8_t* middle = bgra->baseAddressOfPlane(0) + 24 * bgra->bytesPerRowOfPlane(0) + 32 * 4;
    EXPECT_TRUE(pixtest::colourNear({middle[2], middle[1], middle[0], 255}, kBackColour, 10))
        << int(middle[2]) << " " << int(middle[1]) << " " << int(middle[0]);

    // One step on, the live stream delivers its second frame although a photo was taken in
    // between.
    nextFrame();
    EXPECT_TRUE(log->waitForFrames(2)) << "the stream was never held";
    EXPECT_EQ(log->frames().size(), 2u) << "and the photo was no frame of it";
}

TEST_F(CameraTest, AnOversizedStillIsFittedWhenBgraAndRefusedWhenBiPlanar) {
    pixtest::MovieRecipe large;
    large.width = 1280;
    large.height = 720;
    large.pictures = {pixtest::solidPicture(1280, 720, kBackColour)};
    const auto largeMovie = folder.path() / "large.mov";
    // A single 1280 by 720 picture, larger than the 512 limit set below.
    ASSERT_TRUE(pixtest::writeMovie(largeMovie, large));
    media::CaptureDevice::setMovieCameraFiles({largeMovie});

    // Without red textures the camera works in BGRA, and a photo past the limit is scaled down.
    PixContext::overrideDeviceCapabilities(512, false);
    {
        const auto camera = PixStillCamera::create();
        auto log = std::make_shared<FrameLog>();
        camera->addTarget(log);
        camera->startCameraCapture();
        ASSERT_TRUE(log->waitForFrames(1));
        std::promise<std::optional<core::Error>> taken;
        // Passing the camera itself as the filter means no filter follows it in the processing.
        camera->capturePhotoProcessedUpToFilter(camera, [&](const auto& error) { taken.set_value(error); });
        EXPECT_FALSE(taken.get_future().get());
        const auto frames = log->frames();
        ASSERT_EQ(frames.size(), 2u);
        // Fitting 1280 by 720 into 512 keeps the 16:9 shape: 720 × 512 / 1280 = 288.
        EXPECT_EQ(frames[1].size, (core::Size{512, 288}));
        EXPECT_EQ(frames[1].time, PixFrameTime::make(1, 30));
        EXPECT_TRUE(pixtest::colourNear(frames[1].centre, kBackColour, 10));
    }
    // With them it works in YUV, which is not scaled: the handler hears why and the stream goes on.
    PixContext::overrideDeviceCapabilities(512, true);
    {
        const auto camera = PixStillCamera::create();
        auto log = std::make_shared<FrameLog>();
        camera->addTarget(log);
        camera->startCameraCapture();
        ASSERT_TRUE(log->waitForFrames(1));
        std::promise<std::optional<core::Error>> taken;
        camera->capturePhotoProcessedUpToFilter(camera, [&](const auto& error) { taken.set_value(error); });
        const auto error = taken.get_future().get();
        // The YUV path refuses the oversized photo, and the handler gets an error instead of an
        // empty success.
        ASSERT_TRUE(error);
        EXPECT_NE(error->description.find("no downsampling for YUV input"), std::string::npos);
        clock->advanceBy(std::chrono::milliseconds(100)); // the one-picture movie comes round again
        EXPECT_TRUE(log->waitForFrames(2)) << "live frames come again";
    }
}

TEST(LinuxCamera, DeliversFramesWhereADeviceExists) {
    // With no movie files registered, the camera looks for a real device.
    media::CaptureDevice::setMovieCameraFiles({});
    if (std::getenv("ZEMBRIX_CAMERA_MOVIE") || !PixVideoCamera::isBackFacingCameraPresent())
        GTEST_SKIP() << "no /dev/video device here";
    const auto camera = PixVideoCamera::create();
    ASSERT_TRUE(camera);
    auto log = std::make_shared<FrameLog>();
    camera->addTarget(log);
    camera->startCameraCapture();
    EXPECT_TRUE(log->waitForFrames(3));
    camera->stopCameraCapture();
}

} // namespace
} // namespace zm
