#pragma once

#include "platform/core/Geometry.h"
#include "platform/core/Result.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zm {

// The curves of a curve file ("acv"): big-endian 16-bit integers, a version and a curve count, then
// each curve as a point count and that many (output, input) level pairs, 0 to 255. The first four
// curves are the composite, red, green and blue ones; points become (input / 255, output / 255).
//
// Curve files come from anywhere, and only what is one is taken: its version is 1 or 4 (the versions
// photo editors write), it holds at least one curve, every level lies within 0 to 255, and its data
// ends where its last curve ends. Anything else (empty data, data shorter than its header, its curve
// count or its point counts announce, a negative curve count, bytes past the last curve) is no curve
// file: refused whole with an error saying why (logged). A file of fewer than four curves gives those
// it has; the others are absent.
struct PixACVFile {
    using Curve = std::optional<std::vector<core::Point>>;

    std::int16_t version = 0;
    std::int16_t totalCurves = 0;
    Curve rgbCompositeCurvePoints;
    Curve redCurvePoints;
    Curve greenCurvePoints;
    Curve blueCurvePoints;

    static core::Result<PixACVFile> read(std::span<const std::uint8_t> data);
};

} // namespace zm
