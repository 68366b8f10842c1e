#pragma once

// Test helpers for pictures with a side longer than a bitmap may have (a panorama), as files of other
// programs' making: red along the first half of the longer side, blue along the rest.

#include "platform/gfx/Image.h"
#include "platform/gfx/JpegTesting.h"
#include "platform/gfx/PngTesting.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace gfx::testing_long {

// Whether the pixel at (x, y) of a picture of that size is red, in the first half of its longer side.
inline bool redAt(PixelSize picture, int x, int y) {
    return picture.width >= picture.height ? x < picture.width / 2 : y < picture.height / 2;
}

// The picture as libpng writes it, plain or Adam7; in RGB, or in two colours of a palette, a bit a pixel
// (for a picture of millions of pixels, which a test makes quickly so).
inline std::vector<std::uint8_t> halvesPng(PixelSize picture, bool interlaced = false,
                                           bool inPalette = false) {
    testing_png::PngPicture png;
    png.width = picture.width;
    png.height = picture.height;
    png.interlaced = interlaced;
    if (inPalette) {
        png.colourType = PNG_COLOR_TYPE_PALETTE;
        png.bitDepth = 1;
        png.palette = {{255, 0, 0}, {0, 0, 255}};
    }
    const std::size_t channels = std::size_t(png.channels());
    png.samples.resize(std::size_t(picture.width) * std::size_t(picture.height) * channels);
    std::uint16_t* sample = png.samples.data();
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x, sample += channels) {
            const bool red = redAt(picture, x, y);
            if (inPalette) {
                sample[0] = red ? 0 : 1;
            } else {
                sample[0] = red ? 255 : 0;
                sample[2] = red ? 0 : 255;
            }
        }
    }
    return testing_png::libpngFile(png);
}

// The picture as libjpeg-turbo writes it.
inline std::vector<std::uint8_t> halvesJpeg(PixelSize picture) {
    return testing_jpeg::jpegOf(picture.width, picture.height, TJPF_RGBX, [picture](int x, int y) {
        const bool red = redAt(picture, x, y);
        return testing_jpeg::PixelBytes{std::uint8_t(red ? 255 : 0), 0, std::uint8_t(red ? 0 : 255), 255};
    });
}

// That a picture read at `size` shows the halves: red a quarter along its longer side, blue three
// quarters along, each channel within `tolerance`. `rgba(x, y)` gives a pixel's red, green, blue and alpha.
inline ::testing::AssertionResult showsHalves(PixelSize size, const std::function<std::array<int, 4>(int x, int y)>& rgba,
                                              int tolerance) {
    const bool across = size.width >= size.height;
    for (const auto& [along, red] : {std::pair{1, true}, std::pair{3, false}}) {
        const int x = across ? size.width * along / 4 : size.width / 2;
        const int y = across ? size.height / 2 : size.height * along / 4;
        const std::array<int, 4> expected = {red ? 255 : 0, 0, red ? 0 : 255, 255};
        const std::array<int, 4> actual = rgba(x, y);
        for (int channel = 0; channel < 4; ++channel) {
            if (std::abs(actual[channel] - expected[channel]) > tolerance)
                return ::testing::AssertionFailure()
                       << "(" << x << ", " << y << ") of " << size.width << " x " << size.height << " is ("
                       << actual[0] << ", " << actual[1] << ", " << actual[2] << ", " << actual[3] << "), not "
                       << (red ? "red" : "blue");
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace gfx::testing_long
