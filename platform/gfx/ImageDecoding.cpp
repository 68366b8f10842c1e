/*
 * Picks a decoder from the bytes' start: the eight-byte PNG signature or the bytes FF D8 FF that
 * open a JPEG. The scale and size choice go to either decoder; the damaged-image policy goes to
 * the JPEG decoder only. readImageFile reads the file, capped at kMaxImageFileBytes, and hands its
 * bytes on.
 */
#include "platform/gfx/ImageDecoding.h"

#include "platform/core/Files.h"
#include "platform/gfx/Jpeg.h"
#include "platform/gfx/Png.h"

#include <algorithm>
#include <array>
#include <string>

namespace gfx {

core::Result<std::shared_ptr<const Image>> decodeImage(std::span<const std::uint8_t> bytes, float scale,
                                                       DamagedImage damaged, const DecodedSize& size) {
    constexpr std::array<std::uint8_t, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    constexpr std::array<std::uint8_t, 3> kJpegSignature{0xff, 0xd8, 0xff};
    const auto beginsWith = [bytes](const auto& signature) {
        // The length is checked first, so a short or empty input is never read past its end and
        // matches no signature.
        return bytes.size() >= signature.size() && std::equal(signature.begin(), signature.end(), bytes.begin());
    };
    if (beginsWith(kPngSignature))
        return decodePng(bytes, scale, size);
    if (beginsWith(kJpegSignature))
        return decodeJpeg(bytes, scale, damaged, size);
    // Every other start, including an empty input, is reported as unreadable.
    return core::Error{std::string(kImageErrorDomain), kImageErrorUnreadable, "not a PNG or JPEG image", {}};
}

core::Result<std::shared_ptr<const Image>> readImageFile(const std::filesystem::path& file, float scale,
                                                         DamagedImage damaged, const DecodedSize& size) {
    const auto contents = core::readRegularFile(file, kMaxImageFileBytes);
    // A read failure, including a file over the cap, is returned as the error readRegularFile
    // gave.
    if (!contents)
        return contents.error();
    const std::string& text = contents.value();
    // The string's bytes are viewed, not copied; `contents` outlives the call.
    return decodeImage({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, scale, damaged, size);
}

} // namespace gfx
