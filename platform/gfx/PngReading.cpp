/*
 * Reads a PNG file held in memory with libpng, turning libpng's errors into return values. The
 * constructor makes libpng's read and info structures and points the fail, warn and readBytes
 * callbacks at this object. run wraps each batch of libpng calls in setjmp, so a long jump from
 * fail returns false with m_error already set. readInfo checks the signature, reads the header
 * chunks through run, and only then checks the pixel count. warn keeps the warnings of the last
 * chunk it warned in, and fail appends them when it fails in that same chunk.
 */
#include "platform/gfx/PngReading.h"

#include "platform/gfx/Bitmap.h"

#include <algorithm>
#include <csetjmp>

namespace gfx {
namespace {

core::Error imageError(long code, std::string description) {
    return core::Error{std::string(kImageErrorDomain), code, std::move(description), {}};
}

} // namespace

PngReading::PngReading(std::span<const std::uint8_t> bytes)
    : m_bytes(bytes) {
    // Passing this as the error pointer lets the static callbacks find the object.
    m_png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, fail, warn);
    m_info = m_png ? png_create_info_struct(m_png) : nullptr;
    if (m_info) {
        png_set_read_fn(m_png, this, readBytes);
        // The limit on pixels is checked by readInfo instead, through Bitmap::kMaxPixels.
        png_set_user_limits(m_png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    }
}

PngReading::~PngReading() {
    png_destroy_read_struct(&m_png, &m_info, nullptr);
}

core::Result<PixelSize> PngReading::readInfo() {
    if (m_bytes.size() < 8 || png_sig_cmp(m_bytes.data(), 0, 8) != 0)
        return imageError(kImageErrorUnreadable, "not a PNG image");
    PixelSize picture;
    if (!run([&picture](png_structp png, png_infop info) {
            png_read_info(png, info);
            // Both within PNG's 2^31 - 1, which libpng has made sure of.
            picture = {int(png_get_image_width(png, info)), int(png_get_image_height(png, info))};
        })) {
        return imageError(kImageErrorUnreadable, "malformed PNG header: " + m_error);
    }
    // The product is widened because 100000 by 100000 is 10^10, which overflows int.
    if (std::int64_t{picture.width} * picture.height > Bitmap::kMaxPixels)
        return tooLargePng(picture);
    return picture;
}

bool PngReading::run(const std::function<void(png_structp, png_infop)>& steps) {
    if (!m_info) {
        m_error = "libpng could not start";
        return false;
    }
    if (setjmp(png_jmpbuf(m_png)))
        return false;
    steps(m_png, m_info);
    return true;
}

void PngReading::fail(png_structp png, png_const_charp message) {
    PngReading& reading = *static_cast<PngReading*>(png_get_error_ptr(png));
    reading.m_error = message;
    // Only the failing chunk's warnings are added, for example "Invalid IHDR data (Image width is
    // zero in IHDR)".
    if (!reading.m_warnings.empty() && png_get_io_chunk_type(png) == reading.m_warnedChunk)
        reading.m_error += " (" + reading.m_warnings + ")";
    png_longjmp(png, 1);
}

void PngReading::warn(png_structp png, png_const_charp message) {
    PngReading& reading = *static_cast<PngReading*>(png_get_error_ptr(png));
    const png_uint_32 chunk = png_get_io_chunk_type(png);
    // A different chunk type starts a fresh list.
    if (chunk != reading.m_warnedChunk) {
        reading.m_warnedChunk = chunk;
        reading.m_warnings.clear();
    }
    reading.m_warnings += (reading.m_warnings.empty() ? "" : "; ") + std::string(message);
}

void PngReading::readBytes(png_structp png, png_bytep to, png_size_t length) {
    PngReading& reading = *static_cast<PngReading*>(png_get_io_ptr(png));
    // m_offset never passes the size, so the subtraction cannot wrap.
    if (reading.m_bytes.size() - reading.m_offset < length)
        png_error(png, "the file ends early");
    std::copy_n(reading.m_bytes.data() + reading.m_offset, length, to);
    reading.m_offset += length;
}

core::Error tooLargePng(PixelSize picture) {
    return imageError(kImageErrorTooLarge, "PNG image of " + std::to_string(picture.width) + " by " +
                                               std::to_string(picture.height) + " pixels is too large");
}

} // namespace gfx
