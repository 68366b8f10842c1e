#pragma once

// Test helpers for JPEG files of other programs' making.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include <gtest/gtest.h>
#include <turbojpeg.h>

namespace gfx::testing_jpeg {

// A CMYK JPEG as Photoshop writes one (libjpeg-turbo: YCCK with Adobe's marker), each pixel's inks
// stored inverted, 255 for none: inks(x, y) gives cyan, magenta, yellow and black.
inline std::vector<std::uint8_t>
cmykJpeg(int width, int height, const std::function<std::array<std::uint8_t, 4>(int x, int y)>& inks) {
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::array<std::uint8_t, 4> pixel = inks(x, y);
            pixels.insert(pixels.end(), pixel.begin(), pixel.end());
        }
    }
    tjhandle compressor = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    EXPECT_EQ(tjCompress2(compressor, pixels.data(), width, width * 4, height, TJPF_CMYK, &jpeg, &size,
                          TJSAMP_444, 95, 0),
              0)
        << tjGetErrorStr2(compressor);
    std::vector<std::uint8_t> bytes(jpeg, jpeg + size);
    tjFree(jpeg);
    tjDestroy(compressor);
    return bytes;
}

} // namespace gfx::testing_jpeg
