#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include <png.h>

namespace gfx {

// libpng's sequential reader over a PNG file's bytes in memory, from the signature on; its structures
// live as long as the reading. Warnings are ignored; an error stops the steps being run, keeping
// libpng's own words ("IDAT: CRC error").
class PngReading {
public:
    // The bytes must outlive the reading.
    explicit PngReading(std::span<const std::uint8_t> bytes);
    ~PngReading();
    PngReading(const PngReading&) = delete;
    PngReading& operator=(const PngReading&) = delete;

    // Runs libpng calls on the reader and its information, and answers whether they ended without an
    // error. libpng leaves an error through a long jump out of the steps, so they must hold nothing with
    // a destructor.
    bool run(const std::function<void(png_structp, png_infop)>& steps);
    // Why the last run failed.
    const std::string& error() const { return m_error; }

private:
    [[noreturn]] static void fail(png_structp png, png_const_charp message);
    static void readBytes(png_structp png, png_bytep to, png_size_t length);

    std::span<const std::uint8_t> m_bytes;
    std::size_t m_offset = 0;
    std::string m_error;
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
};

} // namespace gfx
