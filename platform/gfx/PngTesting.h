#pragma once

// Test helpers for the PNG files that tests write.

#include "platform/core/Files.h"
#include "platform/core/testsupport/TestFiles.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Png.h"
#include "platform/gfx/PngCheck.h"

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <png.h>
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

// The beginning of a PNG file of RGB (8 bits a sample, or as said) that says it is `width` by `height`
// pixels, its pixels missing: what a reader is to refuse from its header alone.
inline std::vector<std::uint8_t> pngHeaderOnly(std::uint32_t width, std::uint32_t height,
                                               std::uint8_t bitDepth = 8) {
    std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> header;
    putBigEndian(header, width);
    putBigEndian(header, height);
    header.insert(header.end(), {bitDepth, 2, 0, 0, 0});
    appendChunk(file, "IHDR", header);
    appendChunk(file, "IDAT", {});
    appendChunk(file, "IEND", {});
    return file;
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

// A picture for libpng to write as another program would, of any kind a PNG file holds.
struct PngPicture {
    int width = 0;
    int height = 0;
    int colourType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool interlaced = false; // Adam7
    // Row by row, pixel by pixel, each pixel's samples (a palette index for a palette), each below 2 to
    // the bit depth.
    std::vector<std::uint16_t> samples;
    std::vector<png_color> palette;
    // The tRNS chunk: the alpha of the first palette entries, or the grey or RGB colour that is transparent.
    std::vector<std::uint8_t> paletteAlpha;
    std::optional<png_color_16> transparentColour;
    std::optional<double> gamma; // the gAMA chunk

    int channels() const {
        if (colourType == PNG_COLOR_TYPE_PALETTE)
            return 1;
        return ((colourType & PNG_COLOR_MASK_COLOR) ? 3 : 1) + ((colourType & PNG_COLOR_MASK_ALPHA) ? 1 : 0);
    }
};

namespace detail {

inline void appendToFile(png_structp png, png_bytep data, png_size_t length) {
    auto& file = *static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    file.insert(file.end(), data, data + length);
}

// libpng leaves through a long jump on any error, so nothing with a destructor lives in this frame.
inline bool writePng(png_structp png, png_infop info, const PngPicture& picture, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    // As large as PNG allows: libpng's writer keeps, like its reader, to a million pixels a side unless told.
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_set_IHDR(png, info, png_uint_32(picture.width), png_uint_32(picture.height), picture.bitDepth,
                 picture.colourType, picture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!picture.palette.empty())
        png_set_PLTE(png, info, picture.palette.data(), int(picture.palette.size()));
    if (!picture.paletteAlpha.empty())
        png_set_tRNS(png, info, picture.paletteAlpha.data(), int(picture.paletteAlpha.size()), nullptr);
    if (picture.transparentColour)
        png_set_tRNS(png, info, nullptr, 0, &*picture.transparentColour);
    if (picture.gamma)
        png_set_gAMA(png, info, *picture.gamma);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

} // namespace detail

// The PNG file that libpng writes of the picture.
inline std::vector<std::uint8_t> libpngFile(const PngPicture& picture) {
    const std::size_t samplesPerRow = std::size_t(picture.width) * std::size_t(picture.channels());
    const std::size_t rowBytes = (samplesPerRow * std::size_t(picture.bitDepth) + 7) / 8;
    std::vector<std::uint8_t> packed(rowBytes * std::size_t(picture.height));
    std::vector<png_bytep> rows;
    for (std::size_t y = 0; y < std::size_t(picture.height); ++y) {
        png_bytep row = packed.data() + y * rowBytes;
        rows.push_back(row);
        for (std::size_t at = 0; at < samplesPerRow; ++at) {
            const std::uint16_t sample = picture.samples[y * samplesPerRow + at];
            if (picture.bitDepth == 16) {
                row[2 * at] = std::uint8_t(sample >> 8);
                row[2 * at + 1] = std::uint8_t(sample);
            } else {
                // Small samples fill a byte from its highest bit.
                const std::size_t bit = at * std::size_t(picture.bitDepth);
                row[bit / 8] |= std::uint8_t(sample << (8 - picture.bitDepth - int(bit % 8)));
            }
        }
    }
    std::vector<std::uint8_t> file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (info) {
        png_set_write_fn(png, &file, detail::appendToFile, nullptr);
        EXPECT_TRUE(detail::writePng(png, info, picture, rows.data())) << "libpng did not write the picture";
    }
    png_destroy_write_struct(&png, &info);
    EXPECT_FALSE(file.empty());
    return file;
}

} // namespace gfx::testing_png
