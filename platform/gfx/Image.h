#pragma once

#include "platform/core/Geometry.h"
#include "platform/gfx/Bitmap.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

namespace gfx {

// The error domain of reading images (Png.h, Svg.h).
inline constexpr std::string_view kImageErrorDomain = "gfx.image";
enum ImageErrorCode : long {
    kImageErrorUnreadable = 1, // not an image of the format, or damaged
    kImageErrorTooLarge = 2,   // larger than a bitmap may be
    kImageErrorDamaged = 3,    // of the format and partly readable, but cut short or corrupt
};

// What a reader does with a file that is partly readable (a JPEG cut short or corrupt): refuses it with
// kImageErrorDamaged, or draws what it can read and the rest as the decoder guesses it (grey, coarse or in
// blocks of wrong colours).
enum class DamagedImage { Refused, Drawn };

// A picture's size in pixels.
struct PixelSize {
    int width = 0;
    int height = 0;

    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// The size a reader decodes a picture at, chosen from the picture's own once its header is read: the
// picture is shrunk to fill it. A PNG's pixels are each the average of those they cover. A JPEG is first
// scaled by libjpeg in eighths as it is decoded, each pixel made from the picture's frequencies rather
// than averaged from its pixels (near a sharp edge tens of levels from their average), and the rows it
// gives are averaged the rest of the way. A side is at least a pixel and no larger than the picture's
// own; one asked outside that is taken at the nearest. No choice: the picture's own size.
using DecodedSize = std::function<PixelSize(PixelSize own)>;

// The borders of an image, in points, that keep their size when the image is stretched: the
// corners are drawn unscaled, the edges stretch along their length, the middle both ways.
struct CapInsets {
    float top = 0;
    float left = 0;
    float bottom = 0;
    float right = 0;

    bool isZero() const { return top == 0 && left == 0 && bottom == 0 && right == 0; }
    friend bool operator==(const CapInsets&, const CapInsets&) = default;
};

// How the bytes handed to `Image::fromPixels` are laid out.
enum class PixelLayout {
    PremultipliedBGRA, // as stored (see Pixel)
    StraightRGBA,      // red, green, blue, alpha, colours not multiplied by alpha
    PremultipliedRGBA, // red, green, blue, alpha, colours multiplied by alpha (a colour above its alpha
                       // is taken at the alpha)
};

// A picture that does not change: pixels, the number of pixels per point, and optional cap
// insets. Shared as std::shared_ptr<const Image>; nullptr stands for "no image".
class Image {
public:
    // A scale that is not a positive number counts as 1.
    Image(std::shared_ptr<const Bitmap> bitmap, float scale, CapInsets capInsets = {});

    // An image of a copy of the pixels; nullptr when the size is empty, passes the bitmap limits
    // or bytesPerRow is too small for the width.
    static std::shared_ptr<const Image> fromPixels(std::span<const std::uint8_t> bytes, int width, int height,
                                                   int bytesPerRow, PixelLayout layout, float scale = 1);

    const Bitmap& bitmap() const { return *m_bitmap; }
    int pixelWidth() const { return m_bitmap->width(); }
    int pixelHeight() const { return m_bitmap->height(); }
    float scale() const { return m_scale; }
    // The size in points: pixels divided by the scale.
    core::Size size() const;
    const CapInsets& capInsets() const { return m_capInsets; }

    // The same pixels, stretched with these cap insets when drawn into a rectangle.
    std::shared_ptr<const Image> resizable(const CapInsets& capInsets) const;
    // The pixels inside `pixelRect` (in pixels, from the top-left; made whole outward and cut to
    // the image), at the same scale; nullptr when nothing of the image is inside.
    std::shared_ptr<const Image> cropped(const core::Rect& pixelRect) const;

private:
    std::shared_ptr<const Bitmap> m_bitmap;
    float m_scale;
    CapInsets m_capInsets;
};

} // namespace gfx
