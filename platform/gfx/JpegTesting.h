#pragma once

// Test helpers for JPEG files of other programs' making.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

#include <gtest/gtest.h>
#include <jpeglib.h>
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

// A flat grey JPEG of side x side pixels in `scans` scans, as libjpeg writes it from a script of the kind
// that makes thousands: after a scan of the DC coefficients whole, each bit of each AC coefficient in a
// scan of its own, the coefficients one by one, each from its eleventh bit down. The script cut short
// at any number of scans, up to its 694, is still a sound file, the bits it leaves out taken as 0.
inline std::vector<std::uint8_t> manyScanJpeg(int side, int scans) {
    std::vector<jpeg_scan_info> script = {{1, {0}, 0, 0, 0, 0}};
    constexpr int kTopBit = 10; // the highest libjpeg takes for 8-bit samples
    for (int coefficient = 1; coefficient < DCTSIZE2; ++coefficient) {
        for (int bit = kTopBit; bit >= 0; --bit)
            script.push_back({1, {0}, coefficient, coefficient, bit == kTopBit ? 0 : bit + 1, bit});
    }
    EXPECT_LE(std::size_t(scans), script.size());
    jpeg_compress_struct encoder{};
    jpeg_error_mgr errors{};
    encoder.err = jpeg_std_error(&errors);
    jpeg_create_compress(&encoder);
    unsigned char* file = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&encoder, &file, &size);
    encoder.image_width = JDIMENSION(side);
    encoder.image_height = JDIMENSION(side);
    encoder.input_components = 1;
    encoder.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&encoder);
    encoder.scan_info = script.data();
    encoder.num_scans = std::min(scans, int(script.size()));
    jpeg_start_compress(&encoder, TRUE);
    std::vector<JSAMPLE> row(std::size_t(side), 128);
    for (JSAMPROW rows = row.data(); encoder.next_scanline < encoder.image_height;)
        jpeg_write_scanlines(&encoder, &rows, 1);
    jpeg_finish_compress(&encoder);
    jpeg_destroy_compress(&encoder);
    std::vector<std::uint8_t> bytes(file, file + size);
    std::free(file);
    return bytes;
}

} // namespace gfx::testing_jpeg
