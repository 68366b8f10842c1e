#include "platform/gfx/Png.h"
#include "platform/gfx/PngTesting.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace gfx {
namespace {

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

} // namespace
} // namespace gfx
