#include "platform/gfx/PngCheck.h"

#include "platform/gfx/Image.h"

#include <algorithm>
#include <csetjmp>
#include <string>

#include <png.h>

namespace gfx {

namespace {

struct Reading {
    std::span<const std::uint8_t> bytes;
    std::size_t offset = 0;
    std::string error;
};

[[noreturn]] void fail(png_structp png, png_const_charp message) {
    static_cast<Reading*>(png_get_error_ptr(png))->error = message;
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

void readBytes(png_structp png, png_bytep to, png_size_t length) {
    Reading& reading = *static_cast<Reading*>(png_get_io_ptr(png));
    if (reading.bytes.size() - reading.offset < length)
        png_error(png, "the file ends early");
    std::copy_n(reading.bytes.data() + reading.offset, length, to);
    reading.offset += length;
}

// Runs the read between set-up and clean-up; libpng leaves through the jump on any error, so nothing
// with a destructor lives in that frame.
bool read(png_structp png, png_infop info, CheckedPng& checked, std::vector<png_bytep>& rows) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    checked.width = int(png_get_image_width(png, info));
    checked.height = int(png_get_image_height(png, info));
    // Whatever the file holds becomes 8-bit RGBA.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t(checked.width) * 4)
        png_error(png, "the rows do not expand to RGBA");
    checked.rgba.resize(std::size_t(checked.width) * 4 * std::size_t(checked.height));
    rows.resize(std::size_t(checked.height));
    for (std::size_t y = 0; y < rows.size(); ++y)
        rows[y] = checked.rgba.data() + y * std::size_t(checked.width) * 4;
    png_read_image(png, rows.data());
    // Through the end chunk, whose CRC is checked too.
    png_read_end(png, nullptr);
    return true;
}

} // namespace

core::Result<CheckedPng> checkPng(std::span<const std::uint8_t> bytes) {
    const auto refused = [](std::string reason) {
        return core::Error{std::string(kImageErrorDomain), kImageErrorUnreadable, std::move(reason), {}};
    };
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0)
        return refused("not a PNG file");
    Reading reading{bytes, 8, {}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reading, fail, ignoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return refused("libpng could not start");
    }
    png_set_read_fn(png, &reading, readBytes);
    png_set_sig_bytes(png, 8);
    // A damaged chunk of any kind is refused, not skipped with a warning.
    png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
    CheckedPng checked;
    std::vector<png_bytep> rows;
    const bool ok = read(png, info, checked, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok)
        return refused(reading.error);
    return checked;
}

} // namespace gfx
