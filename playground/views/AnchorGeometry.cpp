/*
 * Turns a point tied to one of nine anchors of a box into another anchor's point, and keeps
 * laid-out boxes inside an area by moving or shrinking them. topLeftForAnchor and
 * middleLeftForAnchor walk reduceAnchorOnce step by step until they reach an anchor they can
 * finish directly. sizeToStayInside calls back into the caller's layout and measures each result
 * with reachTowardsEdges.
 */
#include "playground/views/AnchorGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zm {

core::Point pointAtAnchorInRect(const core::Rect& rect, Anchor anchor) {
    switch (anchor) {
    case AnchorTopLeft:
        return {rect.minX(), rect.minY()};
    case AnchorTopRight:
        return {rect.maxX(), rect.minY()};
    case AnchorTopCenter:
        return {rect.midX(), rect.minY()};
    case AnchorBottomCenter:
        return {rect.midX(), rect.maxY()};
    case AnchorBottomLeft:
        return {rect.minX(), rect.maxY()};
    case AnchorBottomRight:
        return {rect.maxX(), rect.maxY()};
    case AnchorCenter:
        return {rect.midX(), rect.midY()};
    case AnchorMiddleLeft:
        return {rect.minX(), rect.midY()};
    case AnchorMiddleRight:
        return {rect.maxX(), rect.midY()};
    }
    // Reached only for a value outside the nine anchors.
    return rect.origin;
}

// Moves one step toward the top-left anchor and may stop at a middle anchor. For example,
// BottomCenter at (100, 50) with size 40×20 becomes TopCenter at (100, 30). TopLeft, Center and
// any unknown value give nullopt.
std::optional<AnchoredPoint> reduceAnchorOnce(AnchoredPoint position, core::Size size) {
    const auto [x, y] = position.point;
    const float w = size.width;
    const float h = size.height;
    switch (position.anchor) {
    case AnchorTopRight:
        return AnchoredPoint{{x - w, y}, AnchorTopLeft};
    case AnchorTopCenter:
        return AnchoredPoint{{x - w / 2, y}, AnchorTopLeft};
    case AnchorBottomCenter:
        return AnchoredPoint{{x, y - h}, AnchorTopCenter};
    case AnchorBottomLeft:
        return AnchoredPoint{{x, y - h}, AnchorTopLeft};
    case AnchorBottomRight:
        return AnchoredPoint{{x - w, y - h}, AnchorTopLeft};
    case AnchorMiddleLeft:
        return AnchoredPoint{{x, y - h / 2}, AnchorTopLeft};
    case AnchorMiddleRight:
        // MiddleRight goes to MiddleLeft, not TopLeft, so middleLeftForAnchor can stop there.
        return AnchoredPoint{{x - w, y}, AnchorMiddleLeft};
    case AnchorTopLeft:
    case AnchorCenter:
        break;
    }
    return std::nullopt;
}

std::optional<core::Point> topLeftForAnchor(core::Point point, Anchor anchor, core::Size size) {
    std::optional<AnchoredPoint> position = AnchoredPoint{point, anchor};
    while (position) {
        if (position->anchor == AnchorTopLeft)
            return position->point;
        if (position->anchor == AnchorCenter)
            return core::Point{position->point.x - size.width / 2, position->point.y - size.height / 2};
        // MiddleRight at (100, 50) with size 40×20 becomes MiddleLeft at (60, 50), then TopLeft at
        // (60, 40).
        position = reduceAnchorOnce(*position, size);
    }
    // Only an anchor outside the nine gets here.
    return std::nullopt;
}

std::optional<core::Point> middleLeftForAnchor(core::Point point, Anchor anchor, core::Size size,
                                               float centerOffset) {
    std::optional<AnchoredPoint> position = AnchoredPoint{point, anchor};
    while (position) {
        switch (position->anchor) {
        case AnchorMiddleLeft:
            return position->point;
        case AnchorTopLeft:
            return core::Point{position->point.x, position->point.y + size.height / 2};
        case AnchorCenter:
            // Center is moved by the caller's centerOffset rather than half the width.
            return core::Point{position->point.x - centerOffset, position->point.y};
        default:
            position = reduceAnchorOnce(*position, size);
        }
    }
    return std::nullopt;
}

namespace {

// Layouts tried by sizeToStayInside before its last one.
constexpr int kSizeTrials = 3;

// What float arithmetic leaves of a layout that ends on an edge.
constexpr float kTolerance = 0.01f;

// The share of `room` that `reach` takes; a reach with no room at all is endless.
float share(float reach, float room) {
    if (reach <= kTolerance)
        return 0;
    // Room of zero or less (origin on or past the edge) with any real reach counts as endless.
    return room > 0 ? reach / room : std::numeric_limits<float>::infinity();
}

} // namespace

float keepBetween(float value, float low, float high) {
    // When the range is empty because the box is bigger than the area, this gives the midpoint,
    // which centres the box on the area.
    return low > high ? (low + high) / 2 : std::clamp(value, low, high);
}

core::Point moveToStayInside(const core::Rect& drawn, const core::Rect& area) {
    if (drawn.isNull() || area.isNull())
        return {};
    // Gives the offset to add, not the new position. For example, minX 10 and width 100 in area
    // 0..50 gives -25 - 10 = -35.
    return {keepBetween(drawn.minX(), area.minX(), area.maxX() - drawn.width()) - drawn.minX(),
            keepBetween(drawn.minY(), area.minY(), area.maxY() - drawn.height()) - drawn.minY()};
}

float reachTowardsEdges(const core::Rect& drawn, core::Point origin, const core::Rect& area) {
    if (drawn.isNull())
        return 0;
    // Origin x 100, drawn minX 40 and area minX 70 gives 60/30 = 2, twice the room on that side. A
    // result of 1 or less means the box fits.
    return std::max({share(origin.x - drawn.minX(), origin.x - area.minX()),
                     share(drawn.maxX() - origin.x, area.maxX() - origin.x),
                     share(origin.y - drawn.minY(), origin.y - area.minY()),
                     share(drawn.maxY() - origin.y, area.maxY() - origin.y)});
}

float sizeToStayInside(float size, core::Point origin, const core::Rect& area,
                       const std::function<core::Rect(float size)>& layOut) {
    for (int trial = 0; trial < kSizeTrials; ++trial) {
        const float reach = reachTowardsEdges(layOut(size), origin, area);
        // Past an edge that `origin` lies on, no smaller size helps.
        if (reach <= 1 || std::isinf(reach))
            return size;
        // Layout may not scale in proportion to size, so the result is measured again. For
        // example, size 30 with reach 2 is tried next at 15.
        size /= reach;
    }
    // The loop's last layout used the size before this division, so layout runs once more to leave
    // the caller laid out at the returned size.
    layOut(size);
    return size;
}

} // namespace zm
