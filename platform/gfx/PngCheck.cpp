#include "platform/gfx/PngCheck.h"

#include "platform/gfx/Image.h"
#include "platform/gfx/PngReading.h"

#include <string>

#include <png.h>

namespace gfx {

namespace {

// Whatever the file holds becomes 8-bit RGBA, read to the end chunk, whose CRC is checked too. Room is
// made for a row when the reading reaches it, so that a header claiming more rows than the data holds
// costs no more than the data.
void readToTheEnd(png_structp png, png_infop info, CheckedPng& checked) {
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const std::size_t rowBytes = std::size_t(checked.width) * 4;
    if (png_get_rowbytes(png, info) != rowBytes)
        png_error(png, "the rows do not expand to RGBA");
    for (int pass = 0; pass < passes; ++pass) {
        for (std::size_t y = 0; y < std::size_t(checked.height); ++y) {
            if (checked.rgba.size() < (y + 1) * rowBytes)
                checked.rgba.resize((y + 1) * rowBytes);
            png_read_row(png, checked.rgba.data() + y * rowBytes, nullptr);
        }
    }
    png_read_end(png, nullptr);
}

} // namespace

core::Result<CheckedPng> checkPng(std::span<const std::uint8_t> bytes) {
    PngReading reading(bytes);
    const auto refused = [&reading] {
        return core::Error{std::string(kImageErrorDomain), kImageErrorUnreadable, reading.error(), {}};
    };
    // A damaged chunk of any kind is refused, not skipped with a warning.
    if (!reading.run([](png_structp png, png_infop) {
            png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
        }))
        return refused();
    const auto picture = reading.readInfo();
    if (!picture)
        return picture.error();
    CheckedPng checked{picture.value().width, picture.value().height, {}};
    if (!reading.run([&checked](png_structp png, png_infop info) { readToTheEnd(png, info, checked); }))
        return refused();
    return checked;
}

} // namespace gfx
