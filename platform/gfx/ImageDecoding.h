#pragma once

#include "platform/core/Result.h"
#include "platform/gfx/Image.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

namespace gfx {

// The largest picture file read: past the size of any picture a bitmap can hold, in any of the two
// formats, so a larger file is no picture worth reading.
inline constexpr std::size_t kMaxImageFileBytes = std::size_t{256} << 20;

// The image of a PNG or JPEG file's bytes, whichever they begin as, with `scale` pixels per point, at the
// size chosen (see DecodedSize); a damaged JPEG as decodeJpeg takes it.
core::Result<std::shared_ptr<const Image>> decodeImage(std::span<const std::uint8_t> bytes, float scale = 1,
                                                       DamagedImage damaged = DamagedImage::Refused,
                                                       const DecodedSize& size = {});
// The same for a file's contents.
core::Result<std::shared_ptr<const Image>> readImageFile(const std::filesystem::path& file, float scale = 1,
                                                         DamagedImage damaged = DamagedImage::Refused,
                                                         const DecodedSize& size = {});

} // namespace gfx
