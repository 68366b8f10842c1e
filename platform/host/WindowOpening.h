#pragma once

#include "platform/core/Geometry.h"
#include "platform/core/Result.h"
#include "platform/host/WindowFit.h"

#include <string>
#include <string_view>

struct SDL_Window;

namespace host {

struct SdlLibrary;

// An error of the window: what could not be done, and SDL's reason.
core::Error windowError(std::string_view what, const std::string& why);

// Whether SDL's video driver `driver` shows its windows to no one (SDL takes such a driver when it finds
// no display) and was not asked for by name in `requested` (the SDL_VIDEODRIVER variable, names split
// by commas; empty when unset).
bool isUnaskedWindowlessDriver(std::string_view driver, std::string_view requested);

// A window of the desktop, opened with SDL, its surface (the window's own pixels) made, and the size it
// was given on its display.
struct OpenedWindow {
    const SdlLibrary* sdl = nullptr;
    SDL_Window* window = nullptr;
    WindowFit fit;
};

// Loads SDL, starts its video system and opens a window titled `title` centred on the first display, for
// a screen of `points` at `scale`, or smaller where the display cannot hold that whole (fitWindow). Its
// pixels are made and shown once, black, so that the display server has them at hand for the first frame.
// The caller closes it (DestroyWindow, then QuitSubSystem(SDL_INIT_VIDEO)). Or answers why SDL could not
// open it.
core::Result<OpenedWindow> openWindow(const std::string& title, core::Size points, float scale);

} // namespace host
