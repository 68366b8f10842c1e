#pragma once

// Test helpers for the PNG files that tests write.

#include "platform/core/Files.h"
#include "platform/core/testsupport/TestFiles.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Png.h"
#include "platform/gfx/PngCheck.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

namespace gfx::testing_png {

// That the file is a PNG file that libpng reads to its end, every chunk sound, and that it holds
// exactly the image's pixels.
inline ::testing::AssertionResult pngFileShows(const std::filesystem::path& file, const Image& image) {
    const auto bytes = core::readTestFile(file);
    if (!bytes)
        return ::testing::AssertionFailure() << bytes.error().description;
    const auto png =
        checkPng({reinterpret_cast<const std::uint8_t*>(bytes.value().data()), bytes.value().size()});
    if (!png)
        return ::testing::AssertionFailure() << file.string() << ": " << png.error().description;
    const Bitmap& expected = image.bitmap();
    if (png.value().width != expected.width() || png.value().height != expected.height())
        return ::testing::AssertionFailure() << file.string() << " is " << png.value().width << " x "
                                             << png.value().height << ", not " << expected.width() << " x "
                                             << expected.height();
    // The straight colours read, premultiplied as the image keeps them.
    const auto read = Image::fromPixels(png.value().rgba, png.value().width, png.value().height,
                                        png.value().width * 4, PixelLayout::StraightRGBA);
    for (int y = 0; y < expected.height(); ++y) {
        const std::size_t row = static_cast<std::size_t>(y);
        if (std::memcmp(read->bitmap().bytes() + row * std::size_t(read->bitmap().bytesPerRow()),
                        expected.bytes() + row * std::size_t(expected.bytesPerRow()),
                        std::size_t(expected.width()) * 4) != 0)
            return ::testing::AssertionFailure() << file.string() << ": row " << y << " differs from the picture";
    }
    return ::testing::AssertionSuccess();
}

// Writes the image as a PNG file (for a person to look at), and makes sure that it reads back so.
inline void writeCheckedPng(const std::filesystem::path& file, const Image& image) {
    const std::vector<std::uint8_t> png = encodePng(image);
    ASSERT_TRUE(core::writeFileAtomically(file, {reinterpret_cast<const char*>(png.data()), png.size()}));
    EXPECT_TRUE(pngFileShows(file, image));
}

inline void putBigEndian(std::vector<std::uint8_t>& to, std::uint32_t value) {
    for (const int shift : {24, 16, 8, 0})
        to.push_back(std::uint8_t(value >> shift));
}

inline void appendChunk(std::vector<std::uint8_t>& file, const char* type,
                        const std::vector<std::uint8_t>& data) {
    putBigEndian(file, std::uint32_t(data.size()));
    const std::size_t typeAt = file.size();
    file.insert(file.end(), type, type + 4);
    file.insert(file.end(), data.begin(), data.end());
    putBigEndian(file, std::uint32_t(crc32(0, file.data() + typeAt, uInt(4 + data.size()))));
}

// A PNG file of 16-bit samples, as another program writes one: a colour type (0 grey, 2 RGB, 4 grey and
// alpha, 6 RGBA), every pixel the same samples, and the chunks given before the pixels.
inline std::vector<std::uint8_t>
sixteenBitPng(int colourType, const std::vector<std::uint16_t>& samples,
              const std::vector<std::pair<const char*, std::vector<std::uint8_t>>>& chunks) {
    constexpr int kSide = 4;
    std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> header;
    putBigEndian(header, kSide);
    putBigEndian(header, kSide);
    header.insert(header.end(), {16, std::uint8_t(colourType), 0, 0, 0});
    appendChunk(file, "IHDR", header);
    for (const auto& [type, data] : chunks)
        appendChunk(file, type, data);
    std::vector<std::uint8_t> rows;
    for (int y = 0; y < kSide; ++y) {
        rows.push_back(0);
        for (int x = 0; x < kSide; ++x) {
            for (const std::uint16_t sample : samples)
                rows.insert(rows.end(), {std::uint8_t(sample >> 8), std::uint8_t(sample)});
        }
    }
    uLongf length = compressBound(uLong(rows.size()));
    std::vector<std::uint8_t> deflated(length);
    EXPECT_EQ(compress(deflated.data(), &length, rows.data(), uLong(rows.size())), Z_OK);
    deflated.resize(length);
    appendChunk(file, "IDAT", deflated);
    appendChunk(file, "IEND", {});
    return file;
}

} // namespace gfx::testing_png
