/*
 * Picks the window that shows the device screen. It uses the asked scale if it fits the display,
 * or else the largest scale below it, in whole steps, that fits. Failing that, the window is
 * shrunk to the display and keeps the screen's shape. The message for shrunk is built first and
 * used only when the asked scale is given up.
 */
#include "platform/host/WindowFit.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {

int pixels(float points, float scale) {
    return int(std::lround(points * scale));
}

std::string size(int width, int height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

} // namespace

WindowFit fitWindow(core::Size points, float scale, int usableWidth, int usableHeight) {
    // A usable width or height of 0 or below means the display gave no size, so the first scale
    // tried is taken.
    const bool anySize = usableWidth <= 0 || usableHeight <= 0;
    const std::string asked = "the screen of " + size(pixels(points.width, 1), pixels(points.height, 1)) +
                              " points at scale " + std::to_string(int(scale)) + " (" +
                              size(pixels(points.width, scale), pixels(points.height, scale)) +
                              " pixels) does not fit the display, which leaves " +
                              size(usableWidth, usableHeight) + " pixels to windows";
    // Example: 390 x 844 points at scale 3, with 1920 x 1040 usable, fails at 3 (2532 high) and at
    // 2 (1688 high), then fits at 1 (390 x 844).
    for (float tried = scale; tried >= 1; tried -= 1) {
        const int width = pixels(points.width, tried);
        const int height = pixels(points.height, tried);
        if (anySize || (width <= usableWidth && height <= usableHeight)) {
            if (tried == scale)
                return {scale, width, height, {}};
            return {tried, width, height, asked + ": it shows at scale " + std::to_string(int(tried))};
        }
    }
    // Not even one pixel a point fits: the largest window of the screen's shape that does.
    const float ratio = std::min(usableWidth / points.width, usableHeight / points.height);
    const int width = std::max(1, int(points.width * ratio));
    const int height = std::max(1, int(points.height * ratio));
    return {1, width, height,
            asked + (scale > 1 ? ", nor at scale 1" : "") + ": it shows in a window of " +
                size(width, height) + " pixels, its picture made smaller"};
}

} // namespace host
