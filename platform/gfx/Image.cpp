/*
 * Images that never change, each over a shared bitmap. fromPixels checks the caller's buffer,
 * copies it row by row into a new bitmap in premultiplied BGRA, converting channel order and alpha
 * as the layout needs. resizable shares the same bitmap under other cap insets, while cropped
 * copies a whole-pixel part. Any scale that is not finite and positive becomes 1 in the
 * constructor.
 */
#include "platform/gfx/Image.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

namespace gfx {
namespace {

std::uint8_t premultiply(std::uint8_t colour, std::uint8_t alpha) {
    // Adding 127 before dividing rounds to the nearest value: colour 200 with alpha 128 gives
    // (25600 + 127) / 255 = 100. The largest result, 255 × 255, still gives 255.
    return static_cast<std::uint8_t>((colour * alpha + 127) / 255);
}

// Writes a row of RGBA pixels as BGRA, each colour through `colour` with its pixel's alpha.
template <typename Colour>
void writeBgraRow(const std::uint8_t* from, std::uint8_t* to, int width, Colour colour) {
    for (int x = 0; x < width; ++x, from += 4, to += 4) {
        const std::uint8_t alpha = from[3];
        // Red and blue trade places, turning RGBA into BGRA; alpha stays last.
        to[0] = colour(from[2], alpha);
        to[1] = colour(from[1], alpha);
        to[2] = colour(from[0], alpha);
        to[3] = alpha;
    }
}

} // namespace

Image::Image(std::shared_ptr<const Bitmap> bitmap, float scale, CapInsets capInsets)
    : m_bitmap(std::move(bitmap))
    , m_scale(std::isfinite(scale) && scale > 0 ? scale : 1)
    , m_capInsets(capInsets) {
    assert(m_bitmap);
}

std::shared_ptr<const Image> Image::fromPixels(std::span<const std::uint8_t> bytes, int width, int height,
                                               int bytesPerRow, PixelLayout layout, float scale) {
    // The last row needs only width × 4 bytes, not a full stride; 64-bit math keeps the product
    // from overflowing. For example, width 2, height 3 and bytesPerRow 12 need 12 × 2 + 8 = 32
    // bytes.
    if (width <= 0 || height <= 0 || bytesPerRow < width * 4 ||
        static_cast<std::int64_t>(bytesPerRow) * (height - 1) + width * 4 >
            static_cast<std::int64_t>(bytes.size())) {
        return nullptr;
    }
    std::unique_ptr<Bitmap> bitmap = Bitmap::create(width, height);
    if (!bitmap) {
        return nullptr;
    }
    std::uint8_t* target = bitmap->mutableBytes();
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* from = bytes.data() + static_cast<std::ptrdiff_t>(y) * bytesPerRow;
        // The target's stride is the bitmap's own and may differ from the caller's bytesPerRow.
        std::uint8_t* to = target + static_cast<std::ptrdiff_t>(y) * bitmap->bytesPerRow();
        if (layout == PixelLayout::PremultipliedBGRA) {
            std::memcpy(to, from, static_cast<size_t>(width) * 4);
            continue;
        }
        if (layout == PixelLayout::StraightRGBA)
            writeBgraRow(from, to, width, premultiply);
        else
            writeBgraRow(from, to, width,
                         [](std::uint8_t colour, std::uint8_t alpha) { return std::min(colour, alpha); });
    }
    bitmap->markChanged();
    return std::make_shared<Image>(std::move(bitmap), scale);
}

core::Size Image::size() const {
    return {static_cast<float>(pixelWidth()) / m_scale, static_cast<float>(pixelHeight()) / m_scale};
}

std::shared_ptr<const Image> Image::resizable(const CapInsets& capInsets) const {
    return std::make_shared<Image>(m_bitmap, m_scale, capInsets);
}

std::shared_ptr<const Image> Image::cropped(const core::Rect& pixelRect) const {
    // Non-finite values are refused before rounding and intersecting.
    if (!std::isfinite(pixelRect.origin.x) || !std::isfinite(pixelRect.origin.y) ||
        !std::isfinite(pixelRect.size.width) || !std::isfinite(pixelRect.size.height)) {
        return nullptr;
    }
    const core::Rect bounds(0, 0, static_cast<float>(pixelWidth()), static_cast<float>(pixelHeight()));
    const core::Rect part = pixelRect.integral().intersected(bounds);
    if (part.isEmpty()) {
        return nullptr;
    }
    // After integral() and the intersection with whole-pixel bounds, the edges are whole numbers
    // inside the image, so these casts lose nothing.
    const auto x = static_cast<int>(part.minX());
    const auto y = static_cast<int>(part.minY());
    return std::make_shared<Image>(
        m_bitmap->copy(x, y, static_cast<int>(part.maxX()) - x, static_cast<int>(part.maxY()) - y), m_scale);
}

} // namespace gfx
