#include "platform/gfx/Jpeg.h"

#include <algorithm>
#include <string>

#include <turbojpeg.h>

namespace gfx {
namespace {

core::Error imageError(long code, std::string description) {
    return core::Error{std::string(kImageErrorDomain), code, std::move(description), {}};
}

struct HandleCloser {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// Turns the CMYK bytes of each pixel into the BGRA colour the inks print. CMYK JPEGs store each ink
// inverted (255 is none), as Photoshop, which writes nearly all of them, and libjpeg-turbo do: a colour
// is the paper's white times what its ink and the black let through. No colour profile is applied.
void printInks(Bitmap& bitmap) {
    const auto through = [](int ink, int black) { return std::uint8_t((ink * black + 127) / 255); };
    for (int y = 0; y < bitmap.height(); ++y) {
        std::uint8_t* pixel = bitmap.mutableBytes() + static_cast<std::ptrdiff_t>(y) * bitmap.bytesPerRow();
        for (int x = 0; x < bitmap.width(); ++x, pixel += 4) {
            const int cyan = pixel[0], magenta = pixel[1], yellow = pixel[2], black = pixel[3];
            pixel[0] = through(yellow, black);
            pixel[1] = through(magenta, black);
            pixel[2] = through(cyan, black);
            pixel[3] = 255;
        }
    }
}

} // namespace

core::Result<std::shared_ptr<const Image>> decodeJpeg(std::span<const std::uint8_t> bytes, float scale,
                                                      DamagedImage damaged) {
    const Handle handle(tjInitDecompress());
    int width = 0, height = 0, subsampling = 0, colourSpace = 0;
    if (!handle ||
        tjDecompressHeader3(handle.get(), bytes.data(), static_cast<unsigned long>(bytes.size()), &width, &height,
                            &subsampling, &colourSpace) != 0 ||
        width <= 0 || height <= 0) {
        return imageError(kImageErrorUnreadable,
                          std::string("not a JPEG image: ") + tjGetErrorStr2(handle.get()));
    }
    std::unique_ptr<Bitmap> bitmap = Bitmap::create(width, height);
    if (!bitmap) {
        return imageError(kImageErrorTooLarge, "JPEG image of " + std::to_string(width) + " by " +
                                                   std::to_string(height) + " pixels is too large");
    }
    // Opaque pixels need no premultiplying: blue, green, red and a full alpha straight into the rows. Inks
    // (CMYK) come as four bytes a pixel into the same rows, and are turned into colours there.
    const bool inks = colourSpace == TJCS_CMYK || colourSpace == TJCS_YCCK;
    if (tjDecompress2(handle.get(), bytes.data(), static_cast<unsigned long>(bytes.size()),
                      bitmap->mutableBytes(), width, bitmap->bytesPerRow(), height,
                      inks ? TJPF_CMYK : TJPF_BGRA, 0) != 0) {
        // A warning leaves a whole picture, what could not be read guessed by the decoder: grey past the end
        // of a file cut short, coarse where a progressive one lacks its later scans, blocks of wrong colours
        // after corrupt data.
        if (tjGetErrorCode(handle.get()) == TJERR_FATAL)
            return imageError(kImageErrorUnreadable, std::string("damaged JPEG image: ") + tjGetErrorStr2(handle.get()));
        if (damaged == DamagedImage::Refused)
            return imageError(kImageErrorDamaged, std::string("damaged JPEG image (") + tjGetErrorStr2(handle.get()) +
                                                      "): only part of the picture can be read");
    }
    if (inks)
        printInks(*bitmap);
    bitmap->markChanged();
    return std::make_shared<const Image>(std::move(bitmap), scale);
}

std::vector<std::uint8_t> encodeJpeg(const Image& image, int quality) {
    const Bitmap& bitmap = image.bitmap();
    const Handle handle(tjInitCompress());
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    std::vector<std::uint8_t> bytes;
    if (handle && tjCompress2(handle.get(), bitmap.bytes(), bitmap.width(), bitmap.bytesPerRow(), bitmap.height(),
                              TJPF_BGRX, &jpeg, &size, TJSAMP_444, std::clamp(quality, 1, 100), 0) == 0) {
        bytes.assign(jpeg, jpeg + size);
    }
    tjFree(jpeg);
    return bytes;
}

} // namespace gfx
