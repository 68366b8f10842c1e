#include "platform/gfx/ImageDecoding.h"
#include "platform/gfx/Jpeg.h"
#include "platform/gfx/JpegTesting.h"
#include "platform/gfx/PixelTesting.h"
#include "platform/gfx/Png.h"

#include <array>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace gfx {
namespace {

using namespace testing_pixels;

// 16 x 16 in four flat 8 x 8 quarters (JPEG's own blocks): red, green over blue, white.
std::shared_ptr<const Image> quarters(float scale = 1) {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool right = x >= 8, bottom = y >= 8;
            const std::uint8_t red = (!right && !bottom) || (right && bottom) ? 255 : 0;
            const std::uint8_t green = (right && !bottom) || (right && bottom) ? 255 : 0;
            const std::uint8_t blue = (!right && bottom) || (right && bottom) ? 255 : 0;
            rgba.insert(rgba.end(), {red, green, blue, 255});
        }
    }
    return Image::fromPixels(rgba, 16, 16, 16 * 4, PixelLayout::StraightRGBA, scale);
}

TEST(Jpeg, RoundTripsFlatColoursWithinItsLoss) {
    const std::vector<std::uint8_t> bytes = encodeJpeg(*quarters(), 95);
    ASSERT_FALSE(bytes.empty());
    const auto decoded = decodeJpeg(bytes, 2);
    ASSERT_TRUE(decoded) << decoded.error().text();
    const Image& image = *decoded.value();
    EXPECT_EQ(image.size(), core::Size(8, 8));
    EXPECT_TRUE(pixelNear(image.bitmap(), 3, 3, kRed, 4));
    EXPECT_TRUE(pixelNear(image.bitmap(), 12, 3, kGreen, 4));
    EXPECT_TRUE(pixelNear(image.bitmap(), 3, 12, kBlue, 4));
    EXPECT_TRUE(pixelNear(image.bitmap(), 12, 12, kWhite, 4));
}

TEST(Jpeg, TellsAnImageByItsFirstBytes) {
    const std::vector<std::uint8_t> jpeg = encodeJpeg(*quarters());
    const std::vector<std::uint8_t> png = encodePng(*quarters());
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool readable;
    };
    std::vector<std::uint8_t> damaged = jpeg;
    damaged.resize(20);
    const Case cases[] = {
        {"JPEG", jpeg, true},
        {"PNG", png, true},
        {"text", {'h', 'e', 'l', 'l', 'o'}, false},
        {"nothing", {}, false},
        {"a JPEG's first 20 bytes", damaged, false},
    };
    for (const Case& c : cases) {
        const auto image = decodeImage(c.bytes);
        EXPECT_EQ(image.ok(), c.readable) << c.name;
        if (image)
            EXPECT_TRUE(pixelNear(image.value()->bitmap(), 12, 12, kWhite, 4)) << c.name;
        else
            EXPECT_EQ(image.error().code, kImageErrorUnreadable) << c.name;
    }
}

// A JPEG cut short after its header is refused as damaged, not drawn with a grey tail as if whole; asked
// to, a reader draws what it can read.
TEST(Jpeg, ACutShortJpegIsDamagedUnlessDrawnAsFarAsItGoes) {
    // Red rows above noise, cut short halfway through the noise.
    std::vector<std::uint8_t> rgba;
    std::uint32_t noise = 7;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            noise = noise * 1664525 + 1013904223;
            const auto level = std::uint8_t(noise >> 24);
            rgba.insert(rgba.end(), {y < 16 ? std::uint8_t(255) : level, y < 16 ? std::uint8_t(0) : level,
                                     y < 16 ? std::uint8_t(0) : level, 255});
        }
    }
    const std::vector<std::uint8_t> jpeg =
        encodeJpeg(*Image::fromPixels(rgba, 64, 64, 64 * 4, PixelLayout::StraightRGBA), 95);
    const std::vector<std::uint8_t> cut(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(jpeg.size() * 2 / 3));
    const auto refused = decodeImage(cut);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, kImageErrorDamaged);
    EXPECT_NE(refused.error().description.find("damaged JPEG image"), std::string::npos)
        << refused.error().description;

    const auto drawn = decodeImage(cut, 1, DamagedImage::Drawn);
    ASSERT_TRUE(drawn) << drawn.error().text();
    EXPECT_TRUE(pixelNear(drawn.value()->bitmap(), 3, 3, kRed, 4)) << "the part that was there";
    EXPECT_TRUE(decodeImage(jpeg)) << "a whole file is no warning";
}

// Mend: a progressive JPEG of thousands of scans (a scan for each bit of each coefficient) was decoded
// scan by scan over the whole picture, a minute for a large one. One of more scans than any encoder makes
// is refused, as no picture to draw even as far as it goes, before any scan is decoded; up to that many,
// it is read.
TEST(Jpeg, AJpegOfMoreScansThanAnyEncoderMakesIsRefused) {
    struct Case {
        int scans;
        bool read;
    };
    for (const Case c :
         {Case{1, true}, Case{kMaxJpegScans, true}, Case{kMaxJpegScans + 1, false}, Case{694, false}}) {
        SCOPED_TRACE(std::to_string(c.scans) + " scans");
        const std::vector<std::uint8_t> jpeg = testing_jpeg::manyScanJpeg(16, c.scans);
        for (const DamagedImage damaged : {DamagedImage::Refused, DamagedImage::Drawn}) {
            const auto image = decodeImage(jpeg, 1, damaged);
            if (c.read) {
                ASSERT_TRUE(image) << image.error().text();
                EXPECT_TRUE(pixelNear(image.value()->bitmap(), 9, 9, {128, 128, 128, 255}, 1));
                continue;
            }
            ASSERT_FALSE(image);
            EXPECT_EQ(image.error().code, kImageErrorUnreadable);
            EXPECT_EQ(image.error().description,
                      "JPEG image of more than 100 scans: no encoder makes so many");
        }
    }
}

// A JPEG of printing inks (CMYK, stored inverted as Photoshop and libjpeg-turbo write them) is read as the
// colours the inks print.
TEST(Jpeg, ReadsTheColoursOfAPrintersCmykJpeg) {
    // Quarters of red, green and blue ink mixes, and white paper with black ink at half on its right.
    constexpr std::uint8_t noInk = 255, fullInk = 0;
    const std::vector<std::uint8_t> bytes = testing_jpeg::cmykJpeg(16, 16, [](int x, int y) {
        const bool right = x >= 8, bottom = y >= 8;
        if (!right && !bottom) // red: magenta and yellow
            return std::array<std::uint8_t, 4>{noInk, fullInk, fullInk, noInk};
        if (!bottom) // green: cyan and yellow
            return std::array<std::uint8_t, 4>{fullInk, noInk, fullInk, noInk};
        if (!right) // blue: cyan and magenta
            return std::array<std::uint8_t, 4>{fullInk, fullInk, noInk, noInk};
        return std::array<std::uint8_t, 4>{noInk, noInk, noInk, std::uint8_t(x >= 12 ? 128 : 255)};
    });

    const auto decoded = decodeImage(bytes);
    ASSERT_TRUE(decoded) << decoded.error().text();
    const Bitmap& bitmap = decoded.value()->bitmap();
    EXPECT_TRUE(pixelNear(bitmap, 3, 3, kRed, 4));
    EXPECT_TRUE(pixelNear(bitmap, 11, 3, kGreen, 4));
    EXPECT_TRUE(pixelNear(bitmap, 3, 11, kBlue, 4));
    EXPECT_TRUE(pixelNear(bitmap, 9, 11, kWhite, 4));
    EXPECT_TRUE(pixelNear(bitmap, 14, 11, Pixel{128, 128, 128, 255}, 4));
}

} // namespace
} // namespace gfx
