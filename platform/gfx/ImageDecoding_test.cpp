#include "platform/core/Files.h"
#include "platform/core/TemporaryFolder.h"
#include "platform/gfx/ImageDecoding.h"
#include "platform/gfx/LongPictureTesting.h"
#include "platform/gfx/Png.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace gfx {
namespace {

namespace fs = std::filesystem;

// A JPEG's baseline frame header: its marker, length, precision, then height and width.
constexpr std::array<std::uint8_t, 2> kStartOfFrame = {0xff, 0xc0};

// A picture a user names may be anything: whatever is not a regular file within the size a picture can
// have is refused at once, saying what it is, before any of it is read.
TEST(ImageDecoding, ReadsOnlyAPictureFileWithinItsSize) {
    const core::TemporaryFolder folder;
    const fs::path picture = folder.path() / "picture.png";
    const std::vector<std::uint8_t> rgba = {10, 20, 30, 255};
    const std::vector<std::uint8_t> png =
        encodePng(*Image::fromPixels(rgba, 1, 1, 4, PixelLayout::StraightRGBA));
    ASSERT_TRUE(core::writeFileAtomically(picture, {reinterpret_cast<const char*>(png.data()), png.size()}));
    const fs::path fifo = folder.path() / "fifo.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path zero = folder.path() / "zero.png";
    fs::create_symlink("/dev/zero", zero);
    // Past the limit by one byte, without taking the room: the size alone refuses it.
    const fs::path huge = folder.path() / "huge.png";
    ASSERT_TRUE(core::writeFileAtomically(huge, "x"));
    fs::resize_file(huge, kMaxImageFileBytes + 1);

    struct Case {
        fs::path file;
        const char* saying; // in the error; nullptr for a picture
    };
    const Case cases[] = {
        {picture, nullptr},
        {fifo, "a FIFO, not a regular file"},
        {zero, "a character device, not a regular file"},
        {folder.path(), "a folder, not a regular file"},
        {huge, "larger than"},
        {folder.path() / "missing.png", "No such file"},
    };
    for (const Case& c : cases) {
        const auto image = readImageFile(c.file);
        if (!c.saying) {
            ASSERT_TRUE(image) << image.error().text();
            EXPECT_EQ(image.value()->pixelWidth(), 1);
            continue;
        }
        ASSERT_FALSE(image) << c.file;
        EXPECT_NE(image.error().description.find(c.saying), std::string::npos) << image.error().description;
        EXPECT_NE(image.error().description.find(c.file.filename().string()), std::string::npos)
            << image.error().description;
    }
}

// Fits a picture within a square of `largest` pixels a side, keeping its shape, as a picture source
// fits a texture.
DecodedSize within(int largest) {
    return [largest](PixelSize own) {
        const float shrink = std::min(1.0f, float(largest) / float(std::max(own.width, own.height)));
        return PixelSize{int(float(own.width) * shrink), int(float(own.height) * shrink)};
    };
}

// A pixel as red, green, blue and alpha.
std::array<int, 4> rgbaOf(const Bitmap& bitmap, int x, int y) {
    const Pixel pixel = bitmap.pixel(x, y);
    return {pixel.red, pixel.green, pixel.blue, pixel.alpha};
}

// Mend: a picture with a side past 16384 pixels (a phone's panorama), however few its pixels, was refused
// as too large before any of it was read. Within the pixel limit it is read, shrunk as it is read to the
// size chosen, each side at least a pixel; past the limit it is still refused, in a line.
TEST(ImageDecoding, APictureLongerThanABitmapIsShrunkAsItIsRead) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        int largest;
        PixelSize decoded;
        int tolerance; // JPEG's loss
    };
    const auto png = [](PixelSize size, bool interlaced = false) { return testing_long::halvesPng(size, interlaced); };
    const auto jpeg = [](PixelSize size) { return testing_long::halvesJpeg(size); };
    const Case cases[] = {
        {"a wide PNG", png({20000, 30}), 16384, {16384, 24}, 0},
        {"a tall Adam7 PNG a pixel wide", png({1, 20000}, true), 16384, {1, 16384}, 0},
        {"a PNG a pixel high", png({16385, 1}), 16384, {16384, 1}, 0},
        {"a PNG into a smaller square", png({5000, 100}), 4096, {4096, 81}, 0},
        {"a wide JPEG", jpeg({20000, 30}), 16384, {16384, 24}, 2},
        {"a tall JPEG", jpeg({30, 20000}), 16384, {24, 16384}, 2},
        {"a JPEG shrunk past an eighth", jpeg({20000, 16}), 1000, {1000, 1}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = decodeImage(c.bytes, 1, DamagedImage::Refused, within(c.largest));
        ASSERT_TRUE(image) << image.error().text();
        const Bitmap& bitmap = image.value()->bitmap();
        EXPECT_EQ((PixelSize{bitmap.width(), bitmap.height()}), c.decoded);
        EXPECT_TRUE(testing_long::showsHalves(c.decoded, [&](int x, int y) { return rgbaOf(bitmap, x, y); },
                                              c.tolerance));
    }

    // Past the pixel limit whatever the size chosen, and a picture asked for whole where no bitmap holds it.
    // The JPEG's frame header says 8193 x 8193 of a picture of 16 x 16.
    std::vector<std::uint8_t> jpegHeader = jpeg({16, 16});
    const auto frame = std::search(jpegHeader.begin(), jpegHeader.end(), kStartOfFrame.begin(), kStartOfFrame.end());
    ASSERT_NE(frame, jpegHeader.end());
    for (const std::ptrdiff_t at : {5, 7}) {
        frame[at] = 8193 >> 8;
        frame[at + 1] = 8193 & 0xff;
    }
    struct Refusal {
        const char* name;
        std::vector<std::uint8_t> bytes;
        DecodedSize size;
        const char* saying;
    };
    const Refusal refusals[] = {
        {"a PNG past the pixel limit", testing_png::pngHeaderOnly(8193, 8193), within(16384), "PNG image of 8193 by 8193 pixels is too large"},
        {"a JPEG past the pixel limit", jpegHeader, within(16384), "JPEG image of 8193 by 8193 pixels is too large"},
        {"a wide PNG whole", png({20000, 1}), {}, "PNG image of 20000 by 1 pixels is too large"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        const auto image = decodeImage(r.bytes, 1, DamagedImage::Refused, r.size);
        ASSERT_FALSE(image);
        EXPECT_EQ(image.error().code, kImageErrorTooLarge);
        EXPECT_EQ(image.error().description, r.saying);
    }
}

// Mend: a PNG with a side past a million pixels, however few its pixels, was refused as "not a PNG image"
// (libpng's own limit on a side, which the reader left as it was). Within the pixel limit it is read and
// shrunk to the size chosen, as a panorama of fewer pixels is.
TEST(ImageDecoding, APngWithASidePastAMillionPixelsIsRead) {
    struct Case {
        PixelSize picture;
        bool interlaced; // Adam7, read whole before it is shrunk
    };
    for (const Case& c : {Case{{1000001, 2}, false}, Case{{1, 1000001}, true}, Case{{2000000, 3}, false}}) {
        SCOPED_TRACE(std::to_string(c.picture.width) + " x " + std::to_string(c.picture.height));
        const auto image = decodeImage(testing_long::halvesPng(c.picture, c.interlaced, true), 1,
                                       DamagedImage::Refused, within(Bitmap::kMaxSide));
        ASSERT_TRUE(image) << image.error().text();
        const Bitmap& bitmap = image.value()->bitmap();
        const PixelSize decoded = {bitmap.width(), bitmap.height()};
        EXPECT_EQ(std::max(decoded.width, decoded.height), Bitmap::kMaxSide);
        EXPECT_EQ(std::min(decoded.width, decoded.height), 1);
        EXPECT_TRUE(testing_long::showsHalves(
            decoded, [&](int x, int y) { return rgbaOf(bitmap, x, y); }, 0));
    }
}

// Mend: every PNG header libpng refused was "not a PNG image". A file without PNG's signature is not one;
// a header that claims a picture past the pixel limit, a side past the longest PNG allows included, is too
// large; one that breaks PNG's rules is malformed, in libpng's words.
TEST(ImageDecoding, APngHeaderThatIsRefusedSaysWhy) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        long code;
        const char* saying;
    };
    const Case cases[] = {
        {"no signature",
         {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0},
         kImageErrorUnreadable,
         "not a PNG image"},
        {"a side past the pixel limit", testing_png::pngHeaderOnly(100000000, 1), kImageErrorTooLarge,
         "PNG image of 100000000 by 1 pixels is too large"},
        {"a side of no pixels", testing_png::pngHeaderOnly(0, 5), kImageErrorUnreadable,
         "malformed PNG header: Invalid IHDR data (Image width is zero in IHDR)"},
        {"a side past PNG's", testing_png::pngHeaderOnly(0x80000000, 1), kImageErrorUnreadable,
         "malformed PNG header: PNG unsigned integer out of range"},
        {"a bit depth RGB has not", testing_png::pngHeaderOnly(4, 4, 3), kImageErrorUnreadable,
         "malformed PNG header: Invalid IHDR data (Invalid bit depth in IHDR; Invalid color type/bit depth "
         "combination in IHDR)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = decodePng(c.bytes);
        ASSERT_FALSE(image);
        EXPECT_EQ(image.error().code, c.code);
        EXPECT_EQ(image.error().description, c.saying);
    }
}

// Each pixel shrunk to is the average of the pixels it covers, a pixel covered in part counted by its
// share, colours multiplied by alpha; a picture read whole before it is shrunk (Adam7) comes out the same.
TEST(ImageDecoding, AShrunkPixelIsTheAverageOfThoseItCovers) {
    // Greys of 3 x 2 pixels, the middle column translucent, shrunk to 2 x 1: each pixel takes one outer
    // column whole and half the middle one, of both rows.
    testing_png::PngPicture picture;
    picture.width = 3;
    picture.height = 2;
    picture.colourType = PNG_COLOR_TYPE_GRAY_ALPHA;
    picture.samples = {30, 255, 180, 128, 150, 255, //
                       60, 255, 240, 64, 0, 255};
    const auto premultiplied = [](int grey, int alpha) { return (grey * alpha + 127) / 255; };
    const int left = (2 * 30 + premultiplied(180, 128) + 2 * 60 + premultiplied(240, 64) + 3) / 6;
    const int right = (premultiplied(180, 128) + 2 * 150 + premultiplied(240, 64) + 2 * 0 + 3) / 6;
    const int alpha = (2 * 255 + 128 + 64 + 2 * 255 + 3) / 6;
    for (const bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced ? "Adam7" : "plain");
        picture.interlaced = interlaced;
        const auto image = decodePng(testing_png::libpngFile(picture), 1, [](PixelSize) { return PixelSize{2, 1}; });
        ASSERT_TRUE(image) << image.error().text();
        const Bitmap& bitmap = image.value()->bitmap();
        ASSERT_EQ((PixelSize{bitmap.width(), bitmap.height()}), (PixelSize{2, 1}));
        EXPECT_EQ(bitmap.pixel(0, 0), (Pixel{std::uint8_t(left), std::uint8_t(left), std::uint8_t(left),
                                             std::uint8_t(alpha)}));
        EXPECT_EQ(bitmap.pixel(1, 0), (Pixel{std::uint8_t(right), std::uint8_t(right), std::uint8_t(right),
                                             std::uint8_t(alpha)}));
    }
}

} // namespace
} // namespace gfx
