#include "platform/gfx/PngReading.h"

#include <algorithm>
#include <csetjmp>

namespace gfx {
namespace {

void ignoreWarning(png_structp, png_const_charp) {}

} // namespace

PngReading::PngReading(std::span<const std::uint8_t> bytes)
    : m_bytes(bytes) {
    m_png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, fail, ignoreWarning);
    m_info = m_png ? png_create_info_struct(m_png) : nullptr;
    if (m_info)
        png_set_read_fn(m_png, this, readBytes);
}

PngReading::~PngReading() {
    png_destroy_read_struct(&m_png, &m_info, nullptr);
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
    static_cast<PngReading*>(png_get_error_ptr(png))->m_error = message;
    png_longjmp(png, 1);
}

void PngReading::readBytes(png_structp png, png_bytep to, png_size_t length) {
    PngReading& reading = *static_cast<PngReading*>(png_get_io_ptr(png));
    if (reading.m_bytes.size() - reading.m_offset < length)
        png_error(png, "the file ends early");
    std::copy_n(reading.m_bytes.data() + reading.m_offset, length, to);
    reading.m_offset += length;
}

} // namespace gfx
