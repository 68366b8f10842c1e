#pragma once

#include "platform/core/Geometry.h"

#include <string>

namespace host {

// The size a window of the device's screen opens at on a display: the screen's points at a scale, in
// pixels.
struct WindowFit {
    float scale = 1;
    int width = 0;
    int height = 0;
    // Empty when the window is the size asked for; else, for the player, what it gave up and why.
    std::string shrunk;

    friend bool operator==(const WindowFit&, const WindowFit&) = default;
};

// A window that a display leaving `usableWidth` x `usableHeight` pixels to windows shows whole: `points`
// at `scale` when that fits; else at the largest smaller whole scale that fits; else, still too large at
// scale 1, shrunk to the display keeping its shape (the picture is then stretched into it). A display
// that tells no size (0) takes any window.
WindowFit fitWindow(core::Size points, float scale, int usableWidth, int usableHeight);

} // namespace host
