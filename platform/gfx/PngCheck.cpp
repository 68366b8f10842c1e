#include "platform/gfx/PngCheck.h"

#include "platform/gfx/Image.h"
#include "platform/gfx/PngReading.h"

#include <string>
#include <vector>

#include <png.h>

namespace gfx {

namespace {

// Whatever the file holds becomes 8-bit RGBA, read to the end chunk, whose CRC is checked too.
void readToTheEnd(png_structp png, png_infop info, CheckedPng& checked, std::vector<png_bytep>& rows) {
    // A damaged chunk of any kind is refused, not skipped with a warning.
    png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
    png_read_info(png, info);
    checked.width = int(png_get_image_width(png, info));
    checked.height = int(png_get_image_height(png, info));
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
    png_read_end(png, nullptr);
}

} // namespace

core::Result<CheckedPng> checkPng(std::span<const std::uint8_t> bytes) {
    const auto refused = [](std::string reason) {
        return core::Error{std::string(kImageErrorDomain), kImageErrorUnreadable, std::move(reason), {}};
    };
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0)
        return refused("not a PNG file");
    PngReading reading(bytes);
    CheckedPng checked;
    std::vector<png_bytep> rows;
    if (!reading.run([&](png_structp png, png_infop info) { readToTheEnd(png, info, checked, rows); }))
        return refused(reading.error());
    return checked;
}

} // namespace gfx
