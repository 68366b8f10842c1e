#pragma once

#include "platform/core/Result.h"
#include "platform/gfx/Image.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include <png.h>

namespace gfx {

// libpng's sequential reader over a PNG file's bytes in memory, from the signature on; its structures
// live as long as the reading. An error stops the steps being run, keeping libpng's own words ("IDAT: CRC
// error") and the warnings it gave on the chunk it failed in ("Invalid IHDR data (Image width is zero in
// IHDR)"); other warnings are ignored. A side may be as long as PNG allows: what a picture may hold is
// the caller's to say, by its pixels, not libpng's limit of a million pixels a side.
class PngReading {
public:
    // The bytes must outlive the reading.
    explicit PngReading(std::span<const std::uint8_t> bytes);
    ~PngReading();
    PngReading(const PngReading&) = delete;
    PngReading& operator=(const PngReading&) = delete;

    // Reads the chunks before the pixels (png_read_info) and answers the picture's size: an error when
    // the bytes are no PNG file, when libpng refuses those chunks (a malformed header, saying why) or
    // when the picture has more pixels than a bitmap may hold (too large, before any pixel is read).
    core::Result<PixelSize> readInfo();

    // Runs libpng calls on the reader and its information, and answers whether they ended without an
    // error. libpng leaves an error through a long jump out of the steps, so they must hold nothing with
    // a destructor.
    bool run(const std::function<void(png_structp, png_infop)>& steps);
    // Why the last run failed.
    const std::string& error() const { return m_error; }

private:
    [[noreturn]] static void fail(png_structp png, png_const_charp message);
    static void warn(png_structp png, png_const_charp message);
    static void readBytes(png_structp png, png_bytep to, png_size_t length);

    std::span<const std::uint8_t> m_bytes;
    std::size_t m_offset = 0;
    std::string m_error;
    // The warnings given on the chunk of that type, the last one warned in.
    png_uint_32 m_warnedChunk = 0;
    std::string m_warnings;
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
};

// The error of a PNG picture of that size, which no bitmap may hold.
core::Error tooLargePng(PixelSize picture);

} // namespace gfx
