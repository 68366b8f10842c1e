/*
 * Tests PixPicture through the shared test support. Images built from Rgba lists are pushed either
 * into a PixFilter, whose read-back is compared pixel by pixel, or into a PixRecordingTarget,
 * whose call log shows the order of target calls. Cases cover row order, PNG and JPEG decoding
 * from files and bytes, fitting oversized pictures to an overridden 4096 texture limit, memory
 * conservation, smooth scaling, refused inputs, the one-push limit and delivery to late targets.
 * Call logs are read on the context queue, where the targets write them.
 */
#include "framework/core/PixContext.h"
#include "framework/core/PixFilter.h"
#include "framework/sources/PixPicture.h"
#include "framework/testing/PixTestSupport.h"
#include "platform/core/Log.h"
#include "platform/core/Files.h"
#include "platform/core/TemporaryFolder.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Jpeg.h"
#include "platform/gfx/LongPictureTesting.h"
#include "platform/gfx/Png.h"

#include <future>

#include <gtest/gtest.h>

namespace zm {
namespace {

using pixtest::makeImage;
using pixtest::pixelsNear;
using pixtest::PixRecordingTarget;
using pixtest::Rgba;
using Calls = std::vector<std::string>;

const Rgba kRed{255, 0, 0, 255};
const Rgba kBlue{0, 0, 255, 255};

// The copy runs on the context queue behind any push already queued there, so the log it reads
// includes that push.
Calls callsOf(const PixRecordingTarget& target) {
    Calls calls;
    runSynchronouslyOnContextQueue([&] { calls = target.calls; });
    return calls;
}

// Fills width * height pixels with one colour; the count is computed in size_t.
std::shared_ptr<PixPicture> pictureOf(int width, int height, Rgba colour) {
    return PixPicture::create(
        *makeImage(width, height, std::vector<Rgba>(std::size_t(width) * height, colour)));
}

TEST(PixPicture, PushesTheImageTopRowFirst) {
    // The top and bottom rows differ, so a picture turned upside down fails the exact comparison
    // at tolerance 0.
    const std::vector<Rgba> pixels{kRed, kBlue, kBlue, kBlue, kRed, kRed};
    auto picture = PixPicture::create(*makeImage(3, 2, pixels));
    ASSERT_TRUE(picture);
    auto filter = PixFilter::create();
    picture->addTarget(filter);

    EXPECT_TRUE(picture->processImageWithCompletionHandler({}));

    EXPECT_TRUE(pixelsNear(filter->newImageFromCurrentlyProcessedOutput(), pixels, 0));
}

TEST(PixPicture, ReadsAPngOrAJpegFileOrItsBytesAndSaysWhatItCannotRead) {
    // 8 x 8 (one JPEG block), red over blue.
    std::vector<Rgba> pixels(32, kRed);
    pixels.resize(64, kBlue);
    const auto image = makeImage(8, 8, pixels);
    const std::vector<std::uint8_t> png = gfx::encodePng(*image);
    const std::vector<std::uint8_t> jpeg = gfx::encodeJpeg(*image, 100);
    core::TemporaryFolder folder;
    const auto write = [&folder](const char* name, const std::vector<std::uint8_t>& bytes) {
        EXPECT_TRUE(core::writeFileAtomically(folder.path() / name,
                                              {reinterpret_cast<const char*>(bytes.data()), bytes.size()}));
        return folder.path() / name;
    };
    struct Case {
        const char* name;
        core::Result<std::shared_ptr<PixPicture>> picture;
        int tolerance; // JPEG's loss
    };
    // PNG must match exactly; 12 per channel allows for JPEG loss even at quality 100.
    const Case readable[] = {
        {"a PNG file", PixPicture::createWithURL(write("picture.png", png)), 0},
        {"a JPEG file", PixPicture::createWithURL(write("picture.jpg", jpeg)), 12},
        {"a JPEG's bytes", PixPicture::createWithData(jpeg), 12},
    };
    for (const Case& c : readable) {
        ASSERT_TRUE(c.picture) << c.name << ": " << c.picture.error().text();
        auto filter = PixFilter::create();
        c.picture.value()->addTarget(filter);
        c.picture.value()->processImage();
        const gl::RgbaImage read = filter->newImageFromCurrentlyProcessedOutput();
        // The width is checked first so that the pixel reads below stay within the image.
        ASSERT_EQ(read.width, 8) << c.name;
        // The top and bottom rows, away from the seam that JPEG blurs.
        for (const auto& [row, colour] : {std::pair{0, kRed}, std::pair{7, kBlue}}) {
            for (int x = 0; x < 8; ++x) {
                const Rgba pixel = read.pixel(x, row);
                for (int channel = 0; channel < 4; ++channel)
                    EXPECT_NEAR(pixel[channel], colour[channel], c.tolerance) << c.name << " at " << x << ", " << row;
            }
        }
    }

    // Plain text saved under a .png name, so the extension alone does not make a file readable.
    const std::vector<std::uint8_t> text{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    const Case unreadable[] = {
        {"a missing file", PixPicture::createWithURL(folder.path() / "missing.png"), 0},
        {"a text file", PixPicture::createWithURL(write("text.png", text)), 0},
        {"no bytes", PixPicture::createWithData({}), 0},
    };
    for (const Case& c : unreadable) {
        ASSERT_FALSE(c.picture) << c.name;
        // Only that some explanation is given is checked, not its wording.
        EXPECT_FALSE(c.picture.error().description.empty()) << c.name;
    }
}

// Mend: a picture with a side past 16384 pixels was refused as too large before it could be fitted to a
// texture. Decoded straight at the size that fits the largest texture (4096 here), it tells its targets
// that size, unrounded, and shows the picture at it in whole pixels; a side fitted below a pixel keeps one.
TEST(PixPicture, APictureLargerThanATextureIsDecodedToFitIt) {
    // Overrides the device's texture limit and restores it on scope exit, even when an assertion
    // returns early.
    struct LargestTexture {
        LargestTexture() { PixContext::overrideDeviceCapabilities(4096, std::nullopt); }
        ~LargestTexture() { PixContext::overrideDeviceCapabilities(std::nullopt, std::nullopt); }
    } largest;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        core::Size told;
        gfx::PixelSize shown;
        int tolerance; // JPEG's loss
    };
    // 5000 x 1000 scales by 4096/5000 = 0.8192 to 4096 x 819.2, shown as 819 rows; 20000 x 30
    // becomes 4096 x 6.144, shown as 6; 1 x 20000 becomes 0.2048 x 4096, held at a width of 1.
    const Case cases[] = {
        {"5000 x 1000, JPEG", gfx::testing_long::halvesJpeg({5000, 1000}), {4096, 819.2f}, {4096, 819}, 2},
        {"20000 x 30, PNG", gfx::testing_long::halvesPng({20000, 30}), {4096, 6.144f}, {4096, 6}, 0},
        {"1 x 20000, PNG", gfx::testing_long::halvesPng({1, 20000}), {1, 4096}, {1, 4096}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto picture = PixPicture::createWithData(c.bytes);
        ASSERT_TRUE(picture) << picture.error().text();
        EXPECT_FLOAT_EQ(picture.value()->outputImageSize().width, c.told.width);
        EXPECT_FLOAT_EQ(picture.value()->outputImageSize().height, c.told.height);
        auto filter = PixFilter::create();
        picture.value()->addTarget(filter);
        picture.value()->processImage();
        const gl::RgbaImage read = filter->newImageFromCurrentlyProcessedOutput();
        // The filter renders at the whole-pixel size the picture was decoded to, not at the
        // fractional size it tells.
        ASSERT_EQ((gfx::PixelSize{read.width, read.height}), c.shown);
        EXPECT_TRUE(gfx::testing_long::showsHalves(
            c.shown,
            [&read](int x, int y) {
                const Rgba pixel = read.pixel(x, y);
                return std::array<int, 4>{pixel[0], pixel[1], pixel[2], pixel[3]};
            },
            c.tolerance));
    }
}

TEST(PixPicture, TellsEachTargetItIsInColourThenTheSizeThenTheFrame) {
    auto picture = pictureOf(4, 3, kRed);
    auto target = std::make_shared<PixRecordingTarget>();
    picture->addTarget(target);
    // Drops the calls addTarget itself made, so only the push's calls remain.
    target->calls.clear();

    picture->processImage();

    EXPECT_EQ(callsOf(*target), (Calls{"setCurrentlyReceivingMonochromeInput(false)", "setInputSize(4x3, 0)",
                                       "newFrameReadyAtTime(indefinite, 0)"}));
}

TEST(PixPicture, ConservesMemoryOnlyAboveAThousandPixels) {
    struct Case {
        int width, height;
        bool conserves;
    };
    // 1001 on either side crosses the threshold; 1000 exactly does not, since the comparison is
    // strict.
    for (const Case c : {Case{1001, 2, true}, Case{2, 1001, true}, Case{1000, 800, false}}) {
        auto picture = pictureOf(c.width, c.height, kRed);
        auto target = std::make_shared<PixRecordingTarget>();
        picture->addTarget(target);
        target->calls.clear();
        picture->processImage();
        const Calls calls = callsOf(*target);
        // When conserving applies, conserveMemoryForNextFrame is expected as the first call
        // recorded after the push.
        EXPECT_EQ(!calls.empty() && calls.front() == "conserveMemoryForNextFrame()", c.conserves)
            << c.width << "x" << c.height;
    }
}

TEST(PixPicture, SmoothScalingUploadsAPowerOfTwoTextureButTellsTheImagesSize) {
    // Left half red, right half blue.
    std::vector<Rgba> pixels;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            pixels.push_back(x < 150 ? kRed : kBlue);
    // 300 x 200 is uploaded as 512 x 256, yet the target is told 300 x 200 and the filter renders
    // at that size.
    auto picture = PixPicture::create(*makeImage(300, 200, pixels), true);
    auto target = std::make_shared<PixRecordingTarget>();
    auto filter = PixFilter::create();
    picture->addTarget(target);
    picture->addTarget(filter);
    target->calls.clear();

    picture->processImage();

    // Entry 1 is the size call, which follows the monochrome call.
    EXPECT_EQ(callsOf(*target).at(1), "setInputSize(300x200, 0)");
    const gl::RgbaImage image = filter->newImageFromCurrentlyProcessedOutput();
    ASSERT_EQ(image.width, 300);
    ASSERT_EQ(image.height, 200);
    // Sampled well inside each half, away from the seam that scaling blurs.
    EXPECT_EQ(image.pixel(10, 100), kRed);
    EXPECT_EQ(image.pixel(290, 100), kBlue);
}

TEST(PixPicture, TakesTheImagesPixelsWhateverItsScale) {
    // A scale of 2 would describe a 100 x 50 point image; the picture takes the 200 x 100 pixels.
    auto picture = PixPicture::create(*makeImage(200, 100, std::vector<Rgba>(200 * 100, kRed), 2));
    EXPECT_EQ(picture->outputImageSize(), (core::Size{200, 100}));
}

TEST(PixPicture, RefusesAnImageWithoutPixels) {
    // Zero width with five rows: one empty side is enough to refuse the image.
    const gfx::Image empty(gfx::Bitmap::create(0, 5), 1);
    core::LogCapture log;
    EXPECT_EQ(PixPicture::create(empty), nullptr);
    EXPECT_TRUE(log.contains("Passed image must not be empty - it should be at least 1px tall and wide"));
}

TEST(PixPicture, RefusesASecondPushWhileTheFirstIsInFlight) {
    auto picture = pictureOf(2, 2, kRed);
    std::promise<void> release;
    // Blocks the context queue until released, so the first push is still queued when the second
    // is asked for.
    runAsynchronouslyOnContextQueue([held = release.get_future().share()] { held.wait(); });

    std::promise<bool> completedOnQueue;
    EXPECT_TRUE(picture->processImageWithCompletionHandler(
        [&] { completedOnQueue.set_value(PixContext::isOnContextQueue()); }));
    EXPECT_FALSE(
        picture->processImageWithCompletionHandler([] { ADD_FAILURE() << "a refused push completed"; }));

    release.set_value();
    // Waits for the first push to complete; its permit is given back before the completion runs,
    // so the third push is accepted.
    EXPECT_TRUE(completedOnQueue.get_future().get());
    EXPECT_TRUE(picture->processImageWithCompletionHandler({}));
}

TEST(PixPicture, ATargetAddedAfterAPushReceivesTheImageUntilTheTargetsAreCleared) {
    auto picture = pictureOf(2, 2, kBlue);
    picture->processImage();

    auto late = PixFilter::create();
    picture->addTarget(late);
    EXPECT_TRUE(pixelsNear(late->newImageFromCurrentlyProcessedOutput(), std::vector<Rgba>(4, kBlue), 0));

    picture->removeAllTargets();
    auto later = std::make_shared<PixRecordingTarget>();
    picture->addTarget(later);
    // Only the calls made on registering: no size or frame follows, because removeAllTargets
    // cleared the processed flag.
    EXPECT_EQ(callsOf(*later), (Calls{"setInputTexture(texture, 0)", "setTextureDelegate(source, 0)"}));
}

} // namespace
} // namespace zm
