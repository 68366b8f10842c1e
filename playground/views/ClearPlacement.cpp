#include "playground/views/ClearPlacement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zm {

namespace {

// What float arithmetic leaves of a layout that ends on an edge.
constexpr float kTolerance = 0.01f;

// Whether two rectangles share more than an edge.
bool overlap(const core::Rect& a, const core::Rect& b) {
    return std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX()) > kTolerance &&
           std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY()) > kTolerance;
}

bool standsClear(core::Point move, const core::Rect& box, const core::Rect& reach,
                 const Surroundings& around) {
    const core::Rect movedBox = box.offsetBy(move.x, move.y);
    if (!around.area.insetBy(-kTolerance, -kTolerance).contains(movedBox))
        return false;
    const core::Rect movedReach = reach.offsetBy(move.x, move.y);
    const auto overlapsMoved = [](const core::Rect& moved) {
        return [&moved](const core::Rect& other) { return overlap(moved, other); };
    };
    return std::ranges::none_of(around.boxes, overlapsMoved(movedBox)) &&
           (reach.isNull() || std::ranges::none_of(around.inks, overlapsMoved(movedReach)));
}

} // namespace

std::optional<core::Point> moveToStandClear(const core::Rect& box, const core::Rect& ink,
                                            const Surroundings& around, const MoveRange& moves) {
    const core::Rect reach = ink.insetBy(-around.gap, -around.gap);
    // The nearest clear place is where the view stands, or where it touches an edge of the area, of
    // what it keeps clear of or of its range, along one axis or both: only those moves need trying.
    std::vector<float> xs{0, around.area.minX() - box.minX(), around.area.maxX() - box.maxX(), moves.minX,
                          moves.maxX};
    std::vector<float> ys{0, around.area.minY() - box.minY(), around.area.maxY() - box.maxY(), moves.minY,
                          moves.maxY};
    const auto touching = [&](const core::Rect& mover, const core::Rect& other) {
        xs.insert(xs.end(), {other.minX() - mover.maxX(), other.maxX() - mover.minX()});
        ys.insert(ys.end(), {other.minY() - mover.maxY(), other.maxY() - mover.minY()});
    };
    for (const core::Rect& other : around.boxes)
        touching(box, other);
    for (const core::Rect& other : reach.isNull() ? std::vector<core::Rect>{} : around.inks)
        touching(reach, other);

    std::optional<core::Point> nearest;
    float shortest = std::numeric_limits<float>::infinity();
    const auto within = [](float move, float low, float high) {
        return std::isfinite(move) && move >= low - kTolerance && move <= high + kTolerance;
    };
    for (const float x : xs) {
        for (const float y : ys) {
            if (!within(x, moves.minX, moves.maxX) || !within(y, moves.minY, moves.maxY))
                continue;
            const float distance = x * x + y * y;
            if (distance < shortest && standsClear({x, y}, box, reach, around)) {
                nearest = core::Point{x, y};
                shortest = distance;
            }
        }
    }
    return nearest;
}

} // namespace zm
