#pragma once

#include "platform/core/Geometry.h"

#include <limits>
#include <optional>
#include <vector>

namespace zm {

// What a view set down among others keeps clear of: the box it takes touches in lies inside `area`
// and off every one of `boxes`, and what it draws stays `gap` away from every one of `inks`. Edges
// that only touch count as clear.
struct Surroundings {
    core::Rect area;
    std::vector<core::Rect> boxes;
    std::vector<core::Rect> inks;
    float gap = 0;
};

// How far a view may move: left (a negative x) or right, up (a negative y) or down.
struct MoveRange {
    float minX = -std::numeric_limits<float>::infinity();
    float maxX = std::numeric_limits<float>::infinity();
    float minY = -std::numeric_limits<float>::infinity();
    float maxY = std::numeric_limits<float>::infinity();
};

// The shortest move within `moves` that sets a view down clear of its surroundings, the view taking
// touches over `box` and drawing over `ink`; none when no such move is left.
std::optional<core::Point> moveToStandClear(const core::Rect& box, const core::Rect& ink,
                                            const Surroundings& around, const MoveRange& moves = {});

} // namespace zm
