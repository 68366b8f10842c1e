#pragma once

#include "platform/core/Result.h"

#include <cstdint>
#include <span>
#include <vector>

namespace gfx {

// The pixels of a PNG file as an image viewer finds them: 8-bit straight RGBA, top row first.
struct CheckedPng {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// Reads a PNG file the way image viewers do, with libpng's sequential reader from the signature to the
// end chunk, every chunk's CRC checked: a file it refuses is one they refuse, and the error is libpng's
// own words ("IEND: CRC error"). decodePng, the game's reader, stops after the pixels; this one is for
// making sure of the files we write. Like decodePng it refuses a picture of more pixels than a bitmap
// may hold before reading any, and it holds the pixels as they are read: a header that claims more than
// the file's data holds costs no more than the data.
core::Result<CheckedPng> checkPng(std::span<const std::uint8_t> bytes);

} // namespace gfx
