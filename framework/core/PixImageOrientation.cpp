/*
 * Lays an RGBA picture out as a picture of the given orientation is seen. PixImageAsSeen walks
 * every stored pixel, asks seenAt where that pixel lands, and copies its four bytes there. For the
 * four quarter-turn orientations the result has its width and height exchanged.
 */
#include "framework/core/PixImageOrientation.h"

#include <cstring>

namespace zm {

namespace {

struct Point {
    int x, y;
};

// Where the stored pixel (x, y) of a picture `width` x `height` is seen.
Point seenAt(ImageOrientation orientation, int x, int y, int width, int height) {
    switch (orientation) {
    case ImageOrientationUp:
        return {x, y};
    case ImageOrientationDown:
        return {width - 1 - x, height - 1 - y};
    case ImageOrientationLeft:
        // Left example: in a 3 x 2 picture the top-right pixel (2, 0) lands at {0, 3 - 1 - 2} =
        // (0, 0), the top-left of the 2 x 3 result, so the right column becomes the top row.
        return {y, width - 1 - x};
    case ImageOrientationRight:
        return {height - 1 - y, x};
    case ImageOrientationUpMirrored:
        return {width - 1 - x, y};
    case ImageOrientationDownMirrored:
        return {x, height - 1 - y};
    case ImageOrientationLeftMirrored:
        return {y, x};
    case ImageOrientationRightMirrored:
        return {height - 1 - y, width - 1 - x};
    }
    // Reached only for a value outside the eight named ones; the pixel stays where it was stored.
    return {x, y};
}

bool exchangesSides(ImageOrientation orientation) {
    return orientation == ImageOrientationLeft || orientation == ImageOrientationRight ||
           orientation == ImageOrientationLeftMirrored || orientation == ImageOrientationRightMirrored;
}

} // namespace

gl::RgbaImage PixImageAsSeen(gl::RgbaImage pixels, ImageOrientation orientation) {
    // An upright or empty picture is handed back as it came, with no copy.
    if (orientation == ImageOrientationUp || pixels.empty())
        return pixels;
    gl::RgbaImage seen;
    seen.width = exchangesSides(orientation) ? pixels.height : pixels.width;
    seen.height = exchangesSides(orientation) ? pixels.width : pixels.height;
    // The byte count is the same whether or not the sides are exchanged, because width times
    // height does not change.
    seen.bytes.resize(pixels.bytes.size());
    for (int y = 0; y < pixels.height; ++y) {
        for (int x = 0; x < pixels.width; ++x) {
            const Point to = seenAt(orientation, x, y, pixels.width, pixels.height);
            std::memcpy(&seen.bytes[(static_cast<std::size_t>(to.y) * seen.width + to.x) * 4],
                        &pixels.bytes[(static_cast<std::size_t>(y) * pixels.width + x) * 4], 4);
        }
    }
    return seen;
}

} // namespace zm
