// A picture comes from anywhere (a user's file, a resource): any bytes give an image or a refusal, never a
// read or write outside their own and the bitmap's memory, and what is read is stored as every bitmap is.
// A damaged picture is read again the way a reader that accepts it reads it. The picture is read at its
// own size or shrunk, by eighths the last byte chooses.
#include "platform/gfx/ImageDecoding.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const int eighths = size == 0 ? 8 : 1 + data[size - 1] % 8;
    const gfx::DecodedSize shrunk = [eighths](gfx::PixelSize own) {
        return gfx::PixelSize{int(std::int64_t{own.width} * eighths / 8), int(std::int64_t{own.height} * eighths / 8)};
    };
    auto image = gfx::decodeImage(bytes, 1, gfx::DamagedImage::Refused, shrunk);
    if (!image && image.error().code == gfx::kImageErrorDamaged)
        image = gfx::decodeImage(bytes, 1, gfx::DamagedImage::Drawn, shrunk);
    if (!image)
        return 0;
    // Colours are multiplied by alpha: none is above it. A row is looked at whole, by arithmetic rather
    // than a comparison a pixel (each of which the fuzzer would trace), so that a picture of millions of
    // pixels costs little more than its decoding: alpha less a colour is negative only when it is above.
    const gfx::Bitmap& bitmap = image.value()->bitmap();
    for (int y = 0; y < bitmap.height(); ++y) {
        const std::uint8_t* pixel = bitmap.bytes() + std::ptrdiff_t{y} * bitmap.bytesPerRow();
        int signs = 0;
        for (int x = 0; x < bitmap.width(); ++x, pixel += 4)
            signs |= (pixel[3] - pixel[0]) | (pixel[3] - pixel[1]) | (pixel[3] - pixel[2]);
        if (signs < 0)
            std::abort();
    }
    return 0;
}
