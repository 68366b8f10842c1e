#pragma once

// Test helpers for the PNG files that tests write.

#include "platform/core/Files.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Png.h"
#include "platform/gfx/PngCheck.h"

#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace gfx::testing_png {

// That the file is a PNG file that libpng reads to its end, every chunk sound, and that it holds
// exactly the image's pixels.
inline ::testing::AssertionResult pngFileShows(const std::filesystem::path& file, const Image& image) {
    const auto bytes = core::readFile(file);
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

} // namespace gfx::testing_png
