#include "platform/gfx/PngCheck.h"

#include "platform/gfx/Image.h"
#include "platform/gfx/Png.h"
#include "platform/gfx/PngTesting.h"

#include <cstring>

#include <gtest/gtest.h>

namespace gfx {
namespace {

// Opaque noise of the size, as straight RGBA.
std::vector<std::uint8_t> noise(int width, int height) {
    std::vector<std::uint8_t> rgba;
    std::uint32_t state = 12345;
    for (int pixel = 0; pixel < width * height; ++pixel) {
        state = state * 1664525 + 1013904223;
        rgba.insert(rgba.end(), {std::uint8_t(state >> 24), std::uint8_t(state >> 16), std::uint8_t(pixel), 255});
    }
    return rgba;
}

// The offsets of each chunk's CRC in a PNG file.
std::vector<std::size_t> crcOffsets(const std::vector<std::uint8_t>& file) {
    std::vector<std::size_t> offsets;
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::size_t length = std::size_t(file[at]) << 24 | std::size_t(file[at + 1]) << 16 |
                                   std::size_t(file[at + 2]) << 8 | file[at + 3];
        offsets.push_back(at + 8 + length);
        at += 12 + length;
    }
    return offsets;
}

// What we write, libpng reads to its end chunk, pixel for pixel: a picture of one pixel, one short of a
// strip of rows, and several strips.
TEST(PngCheck, LibpngReadsEveryPngWeWriteToItsEnd) {
    for (const auto& [width, height] : {std::pair{1, 1}, {37, 127}, {600, 257}}) {
        const std::vector<std::uint8_t> rgba = noise(width, height);
        const auto image = Image::fromPixels(rgba, width, height, width * 4, PixelLayout::StraightRGBA);
        const auto checked = checkPng(encodePng(*image));
        ASSERT_TRUE(checked) << width << " x " << height << ": " << checked.error().description;
        EXPECT_EQ(checked.value().width, width);
        EXPECT_EQ(checked.value().height, height);
        EXPECT_EQ(checked.value().rgba, rgba) << width << " x " << height;
    }
}

// A file with any chunk's CRC wrong, the end chunk's included, or cut short, is refused in libpng's words.
TEST(PngCheck, RefusesADamagedChunkAnywhere) {
    const std::vector<std::uint8_t> rgba = noise(300, 300);
    const std::vector<std::uint8_t> file =
        encodePng(*Image::fromPixels(rgba, 300, 300, 300 * 4, PixelLayout::StraightRGBA));
    const std::vector<std::size_t> offsets = crcOffsets(file);
    ASSERT_GE(offsets.size(), 4u); // a header, data and the end chunk
    ASSERT_EQ(offsets.back() + 4, file.size());
    for (const std::size_t offset : offsets) {
        std::vector<std::uint8_t> damaged = file;
        damaged[offset + 3] ^= 1;
        const auto checked = checkPng(damaged);
        ASSERT_FALSE(checked) << "the CRC at " << offset;
        EXPECT_NE(checked.error().description.find("CRC"), std::string::npos) << checked.error().description;
    }
    for (const std::size_t length : {std::size_t(0), std::size_t(7), file.size() - 6}) {
        const auto checked = checkPng(std::span(file).first(length));
        EXPECT_FALSE(checked) << length << " bytes";
    }
}

// Mend: a header was taken at its word, room made for all the pixels it claimed before any was read: 4 GB
// and a minute for a file of 57 bytes claiming 1,000,000 x 1,000, an abort for 100,000 x 100,000. Past the
// pixel limit a picture is refused from its header, as the game's reader refuses it; within it, once its
// data ends, having held no more than the data.
TEST(PngCheck, AHeaderClaimingMoreThanTheDataHoldsIsRefused) {
    struct Case {
        std::uint32_t width;
        std::uint32_t height;
        long code;
        const char* saying;
    };
    const Case cases[] = {
        {100000, 100000, kImageErrorTooLarge, "PNG image of 100000 by 100000 pixels is too large"},
        {1000000, 1000, kImageErrorTooLarge, "PNG image of 1000000 by 1000 pixels is too large"},
        {1000001, 2, kImageErrorUnreadable, "Not enough image data"},
        {8192, 8192, kImageErrorUnreadable, "Not enough image data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const auto checked = checkPng(testing_png::pngHeaderOnly(c.width, c.height));
        ASSERT_FALSE(checked);
        EXPECT_EQ(checked.error().code, c.code);
        EXPECT_EQ(checked.error().description, c.saying);
    }
}

} // namespace
} // namespace gfx
