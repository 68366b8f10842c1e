#pragma once

// Test helpers for JPEG files of other programs' making.

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include <gtest/gtest.h>
#include <turbojpeg.h>

namespace gfx::testing_jpeg {

// Four bytes of a pixel, in the order of the pixel format they are given in.
using PixelBytes = std::array<std::uint8_t, 4>;

// The JPEG libjpeg-turbo writes of a picture of any size up to JPEG's own limit (past what a bitmap
// holds), each pixel's four bytes in the pixel format (TJPF_...) as pixel(x, y) gives them, at quality
// 95 without subsampling.
inline std::vector<std::uint8_t> jpegOf(int width, int height, TJPF format,
                                        const std::function<PixelBytes(int x, int y)>& pixel) {
    std::vector<std::uint8_t> pixels(std::size_t(width) * std::size_t(height) * 4);
    std::uint8_t* to = pixels.data();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, to += 4) {
            const PixelBytes bytes = pixel(x, y);
            std::copy(bytes.begin(), bytes.end(), to);
        }
    }
    tjhandle compressor = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    EXPECT_EQ(tjCompress2(compressor, pixels.data(), width, width * 4, height, format, &jpeg, &size, TJSAMP_444, 95,
                          0),
              0)
        << tjGetErrorStr2(compressor);
    std::vector<std::uint8_t> bytes(jpeg, jpeg + size);
    tjFree(jpeg);
    tjDestroy(compressor);
    return bytes;
}

// A CMYK JPEG as Photoshop writes one (libjpeg-turbo: YCCK with Adobe's marker), each pixel's inks
// stored inverted, 255 for none: inks(x, y) gives cyan, magenta, yellow and black.
inline std::vector<std::uint8_t> cmykJpeg(int width, int height,
                                          const std::function<PixelBytes(int x, int y)>& inks) {
    return jpegOf(width, height, TJPF_CMYK, inks);
}

} // namespace gfx::testing_jpeg
