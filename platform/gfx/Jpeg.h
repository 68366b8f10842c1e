#pragma once

#include "platform/core/Result.h"
#include "platform/gfx/Image.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace gfx {

// The most scans a JPEG file is read with. Each scan is decoded over the whole picture, so a file of
// thousands (a scan for each bit of each coefficient of each component) takes a minute; no encoder makes
// more than a few dozen (libjpeg's progression six a component, at most sixty).
inline constexpr int kMaxJpegScans = 100;

// The image of a JPEG file's bytes (opaque), with `scale` pixels per point, at the size chosen (see
// DecodedSize). A file cut short or corrupt after its header is refused as damaged unless asked to be
// drawn as far as it goes. A picture of more pixels than a bitmap may hold is refused as too large,
// whatever the size chosen, and one of more than kMaxJpegScans scans as no picture an encoder makes;
// both before any scan is decoded.
core::Result<std::shared_ptr<const Image>> decodeJpeg(std::span<const std::uint8_t> bytes, float scale = 1,
                                                      DamagedImage damaged = DamagedImage::Refused,
                                                      const DecodedSize& size = {});
// The bytes of a JPEG file of the image's pixels at a quality from 1 to 100. JPEG keeps no alpha:
// translucent pixels are written over black, as their stored colours are.
std::vector<std::uint8_t> encodeJpeg(const Image& image, int quality = 90);

} // namespace gfx
