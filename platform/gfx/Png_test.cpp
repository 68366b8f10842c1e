#include "platform/gfx/PixelTesting.h"
#include "platform/gfx/Png.h"
#include "platform/gfx/PngTesting.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace gfx {
namespace {

using testing_png::PngPicture;
using testing_png::sixteenBitPng;

std::vector<std::uint8_t> gamma(std::uint32_t timesHundredThousand) {
    return {std::uint8_t(timesHundredThousand >> 24), std::uint8_t(timesHundredThousand >> 16),
            std::uint8_t(timesHundredThousand >> 8), std::uint8_t(timesHundredThousand)};
}

// The 8-bit level of a 16-bit one.
int level(std::uint16_t sample) {
    return int(sample / 257.0 + 0.5);
}

// A 16-bit PNG that says nothing of its gamma is sRGB, as image viewers take it, and its levels come
// through within one step of 8 bits; one that says its gamma is read by it.
TEST(Png, SixteenBitSamplesWithoutAGammaAreSRGB) {
    struct Case {
        const char* name;
        int colourType;
        std::vector<std::uint16_t> samples;
        std::vector<std::pair<const char*, std::vector<std::uint8_t>>> chunks;
        std::array<int, 4> rgba; // as read, straight
    };
    const Case cases[] = {
        {"grey", 0, {40000}, {}, {level(40000), level(40000), level(40000), 255}},
        {"RGB", 2, {40000, 1000, 65535}, {}, {level(40000), level(1000), 255, 255}},
        {"grey and alpha", 4, {40000, 65535}, {}, {level(40000), level(40000), level(40000), 255}},
        {"RGBA, half covered", 6, {50000, 20000, 0, 32768}, {}, {level(50000), level(20000), 0, 128}},
        {"grey saying sRGB", 0, {40000}, {{"sRGB", {0}}}, {level(40000), level(40000), level(40000), 255}},
        // Linear light at 0.61 is sRGB level 204.
        {"grey saying linear", 0, {40000}, {{"gAMA", gamma(100000)}}, {204, 204, 204, 255}},
    };
    for (const Case& c : cases) {
        const auto image = decodePng(sixteenBitPng(c.colourType, c.samples, c.chunks));
        ASSERT_TRUE(image) << c.name << ": " << image.error().text();
        const Pixel pixel = image.value()->bitmap().pixel(1, 2);
        // The bitmap keeps colours premultiplied.
        const auto premultiplied = [&c](int colour) { return (colour * c.rgba[3] + 127) / 255; };
        const std::array<int, 4> expected = {premultiplied(c.rgba[0]), premultiplied(c.rgba[1]),
                                             premultiplied(c.rgba[2]), c.rgba[3]};
        const std::array<int, 4> read = {pixel.red, pixel.green, pixel.blue, pixel.alpha};
        for (std::size_t channel = 0; channel < 4; ++channel)
            EXPECT_LE(std::abs(read[channel] - expected[channel]), 1)
                << c.name << " channel " << channel << ": " << read[channel] << ", not " << expected[channel];
    }
}

// A picture of the kind, with samples at random (the same each run): a palette of random colours, some of
// them translucent, or, for a transparent colour, that of the first pixel, repeated across the picture.
PngPicture randomPicture(int colourType, int bitDepth, bool transparency) {
    PngPicture picture;
    // Odd sides, wider than a block of Adam7's passes, so that every pass has pixels and none is whole.
    picture.width = 13;
    picture.height = 11;
    picture.colourType = colourType;
    picture.bitDepth = bitDepth;
    std::uint32_t state = std::uint32_t(colourType * 100 + bitDepth);
    const auto random = [&state](int below) {
        state = state * 1664525 + 1013904223;
        return std::uint16_t((state >> 8) % std::uint32_t(below));
    };
    const int levels = 1 << bitDepth;
    const std::size_t channels = std::size_t(picture.channels());
    for (int pixel = 0; pixel < picture.width * picture.height; ++pixel) {
        for (std::size_t channel = 0; channel < channels; ++channel)
            picture.samples.push_back(pixel % 4 == 3 && transparency ? picture.samples[channel]
                                                                     : random(levels));
    }
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        for (int entry = 0; entry < levels; ++entry)
            picture.palette.push_back({png_byte(random(256)), png_byte(random(256)), png_byte(random(256))});
        if (transparency) {
            for (int entry = 0; entry < levels / 2 + 1; ++entry)
                picture.paletteAlpha.push_back(png_byte(entry % 3 == 0   ? 0
                                                        : entry % 3 == 1 ? random(256)
                                                                         : 255));
        }
    } else if (transparency) {
        const bool colour = colourType & PNG_COLOR_MASK_COLOR;
        picture.transparentColour =
            png_color_16{0, picture.samples[0], colour ? picture.samples[1] : png_uint_16(0),
                         colour ? picture.samples[2] : png_uint_16(0), picture.samples[0]};
    }
    return picture;
}

// The straight 8-bit red, green, blue and alpha that the pixel of the picture shows, its colours encoded
// by sRGB's gamma.
std::array<int, 4> shownPixel(const PngPicture& picture, int pixel) {
    const std::size_t channels = std::size_t(picture.channels());
    const std::uint16_t* samples = &picture.samples[std::size_t(pixel) * channels];
    if (picture.colourType == PNG_COLOR_TYPE_PALETTE) {
        const png_color& colour = picture.palette[samples[0]];
        const int alpha = samples[0] < picture.paletteAlpha.size() ? picture.paletteAlpha[samples[0]] : 255;
        return {colour.red, colour.green, colour.blue, alpha};
    }
    const double top = (1 << picture.bitDepth) - 1;
    const auto level = [&](std::uint16_t sample, bool isColour) {
        const double light = sample / top;
        // Through viewers' gamma of 2.2, from the file's own when it says one.
        return int(std::lround(
            255 * (isColour && picture.gamma ? std::pow(light, 1 / (*picture.gamma * 2.2)) : light)));
    };
    const bool colour = picture.colourType & PNG_COLOR_MASK_COLOR;
    const std::array<std::uint16_t, 3> rgb = {samples[0], samples[colour ? 1 : 0], samples[colour ? 2 : 0]};
    int alpha = 255;
    if (picture.colourType & PNG_COLOR_MASK_ALPHA)
        alpha = level(samples[channels - 1], false);
    else if (picture.transparentColour && std::equal(samples, samples + channels, picture.samples.begin()))
        alpha = 0;
    return {level(rgb[0], true), level(rgb[1], true), level(rgb[2], true), alpha};
}

// Every kind of pixel a PNG file holds (each colour type at each of its bit depths, a palette with
// translucent entries, a transparent grey or colour, a gamma of its own), interlaced or not, reads as the
// pixels written; 16-bit samples round to the nearest 8-bit level.
TEST(Png, ReadsEveryKindOfPictureAsWritten) {
    struct Kind {
        const char* name;
        int colourType;
        int bitDepth;
        bool transparency = false;
        std::optional<double> gamma = std::nullopt;
        int within = 1; // levels of 8 bits
    };
    constexpr int grey = PNG_COLOR_TYPE_GRAY, rgb = PNG_COLOR_TYPE_RGB, palette = PNG_COLOR_TYPE_PALETTE,
                  greyAlpha = PNG_COLOR_TYPE_GRAY_ALPHA, rgba = PNG_COLOR_TYPE_RGB_ALPHA;
    const Kind kinds[] = {
        {"grey, 1-bit", grey, 1},
        {"grey, 2-bit", grey, 2},
        {"grey, 4-bit", grey, 4, true},
        {"grey, 8-bit", grey, 8},
        {"grey, 8-bit, one level transparent", grey, 8, true},
        {"grey, 16-bit", grey, 16},
        {"grey, 16-bit, one level transparent", grey, 16, true},
        {"RGB, 8-bit", rgb, 8},
        {"RGB, 8-bit, one colour transparent", rgb, 8, true},
        {"RGB, 8-bit, linear light", rgb, 8, false, 1.0},
        {"RGB, 16-bit", rgb, 16},
        {"RGB, 16-bit, one colour transparent", rgb, 16, true},
        // libpng's tables for 16-bit samples through a gamma are coarse in the darkest levels.
        {"RGB, 16-bit, linear light", rgb, 16, false, 1.0, 8},
        {"palette, 1-bit", palette, 1},
        {"palette, 2-bit, translucent entries", palette, 2, true},
        {"palette, 4-bit, translucent entries", palette, 4, true},
        {"palette, 8-bit, translucent entries", palette, 8, true},
        {"grey and alpha, 8-bit", greyAlpha, 8},
        {"grey and alpha, 16-bit", greyAlpha, 16},
        {"RGBA, 8-bit", rgba, 8},
        {"RGBA, 16-bit", rgba, 16},
        {"RGBA, 16-bit, linear light", rgba, 16, false, 1.0, 8},
    };
    for (const Kind& kind : kinds) {
        for (const bool interlaced : {false, true}) {
            PngPicture picture = randomPicture(kind.colourType, kind.bitDepth, kind.transparency);
            picture.interlaced = interlaced;
            picture.gamma = kind.gamma;
            const std::string name = std::string(kind.name) + (interlaced ? ", interlaced" : "");
            const auto image = decodePng(testing_png::libpngFile(picture));
            ASSERT_TRUE(image) << name << ": " << image.error().text();
            const Bitmap& bitmap = image.value()->bitmap();
            ASSERT_EQ(bitmap.width(), picture.width) << name;
            ASSERT_EQ(bitmap.height(), picture.height) << name;
            int wrong = 0;
            std::string firstWrong;
            for (int y = 0; y < picture.height; ++y) {
                for (int x = 0; x < picture.width; ++x) {
                    const std::array<int, 4> shown = shownPixel(picture, y * picture.width + x);
                    // The bitmap keeps colours premultiplied.
                    const auto premultiplied = [&shown](int colour) {
                        return (colour * shown[3] + 127) / 255;
                    };
                    const Pixel expected{std::uint8_t(premultiplied(shown[2])),
                                         std::uint8_t(premultiplied(shown[1])),
                                         std::uint8_t(premultiplied(shown[0])), std::uint8_t(shown[3])};
                    const auto near = testing_pixels::pixelNear(bitmap, x, y, expected, kind.within);
                    if (!near && wrong++ == 0)
                        firstWrong = near.message();
                }
            }
            EXPECT_EQ(wrong, 0) << name << " has pixels that are not as written, first " << firstWrong;
        }
    }
}

} // namespace
} // namespace gfx
