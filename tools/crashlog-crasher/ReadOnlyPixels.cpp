#include "tools/crashlog-crasher/ReadOnlyPixels.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Jpeg.h"

#include <cstdlib>

#include <cairo.h>
#include <dlfcn.h>
#include <sys/mman.h>

namespace {

// Whether the next image surface made gets pixels that cannot be written.
bool g_nextPixelsReadOnly = false;

} // namespace

// A bitmap's pixels are a Cairo image surface's: this program's own surface maker (which the game's
// image code, linked into it, calls in place of Cairo's) makes the next one over a read-only mapping
// when asked to, every other as Cairo does.
extern "C" cairo_surface_t* cairo_image_surface_create(cairo_format_t format, int width, int height) {
    if (!g_nextPixelsReadOnly) {
        using Create = cairo_surface_t* (*)(cairo_format_t, int, int);
        static const auto cairos = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "cairo_image_surface_create"));
        return cairos(format, width, height);
    }
    g_nextPixelsReadOnly = false;
    const int stride = cairo_format_stride_for_width(format, width);
    void* pixels = mmap(nullptr, static_cast<size_t>(stride) * static_cast<size_t>(height), PROT_READ,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pixels == MAP_FAILED)
        abort();
    return cairo_image_surface_create_for_data(static_cast<unsigned char*>(pixels), format, width, height,
                                               stride);
}

namespace zm::crasher {

namespace {

// A JPEG file of a picture `side` pixels square, of stripes and noise.
std::vector<std::uint8_t> jpegOfSide(int side) {
    std::unique_ptr<gfx::Bitmap> picture = gfx::Bitmap::create(side, side);
    std::uint8_t* pixels = picture->mutableBytes();
    for (int at = 0; at < side * picture->bytesPerRow(); ++at)
        pixels[at] = static_cast<std::uint8_t>(at % 4 == 3 ? 255 : at * 7);
    picture->markChanged();
    return gfx::encodeJpeg(gfx::Image(std::move(picture), 1));
}

// The picture scaled to a half: by libjpeg, in its inverse transform.
gfx::PixelSize half(gfx::PixelSize own) {
    return {own.width / 2, own.height / 2};
}

} // namespace

void decodeJpegIntoReadOnlyPixels() {
    const std::vector<std::uint8_t> jpeg = jpegOfSide(64);
    g_nextPixelsReadOnly = true;
    // The image is never had: the reader faults as it writes the first row.
    (void)gfx::decodeJpeg(jpeg, 1, gfx::DamagedImage::Refused, half);
}

void decodeJpegForEver() {
    const std::vector<std::uint8_t> jpeg = jpegOfSide(512);
    for (;;)
        (void)gfx::decodeJpeg(jpeg, 1, gfx::DamagedImage::Refused, half);
}

} // namespace zm::crasher
