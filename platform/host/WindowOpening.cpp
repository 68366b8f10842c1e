#include "platform/host/WindowOpening.h"

#include "platform/host/SdlLibrary.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>

#include <sys/mman.h>
#include <unistd.h>

namespace host {

namespace {

// Makes the pages of `memory` ready to be written, leaving what they hold as it is: the first write
// into fresh memory otherwise stops at every page, once to map it and, on a virtual machine, once more
// for the host to map it. The pages are mapped in one request, then each is read once.
void warm(std::span<std::byte> memory) {
    const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const std::uintptr_t begin = (std::uintptr_t(memory.data()) + page - 1) & ~(page - 1);
    const std::uintptr_t end = (std::uintptr_t(memory.data()) + memory.size()) & ~(page - 1);
    if (end <= begin)
        return;
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
    for (std::uintptr_t address = begin; address < end; address += page)
        static_cast<void>(*reinterpret_cast<const volatile std::byte*>(address));
}

constexpr const char* kSessionBusVariable = "DBUS_SESSION_BUS_ADDRESS";

// Whether D-Bus finds no session bus of the desktop: none named, nor the user's bus in its runtime
// folder. It would then start one for SDL by forking the process and running dbus-launch.
bool hasNoSessionBus() {
    if (std::getenv(kSessionBusVariable))
        return false;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code error;
    return !runtime || !std::filesystem::exists(std::filesystem::path(runtime) / "bus", error);
}

// SDL asks for the session bus as its video starts, for input methods on it; a bus started for the game
// has none. Starting one forks the process, and after a fork every page of the game faults again on its
// next write. The input method of X (compose keys) needs no bus. While one of these lives, D-Bus is told
// there is none; the programs the game starts later find the environment as it was.
class NoSessionBusStarted {
public:
    NoSessionBusStarted()
        : m_named(hasNoSessionBus()) {
        if (m_named)
            setenv(kSessionBusVariable, "disabled:", 1);
    }
    ~NoSessionBusStarted() {
        if (m_named)
            unsetenv(kSessionBusVariable);
    }
    NoSessionBusStarted(const NoSessionBusStarted&) = delete;
    NoSessionBusStarted& operator=(const NoSessionBusStarted&) = delete;

private:
    bool m_named;
};

// SDL's video drivers whose windows are never shown: pictures in memory, or nothing at all.
constexpr std::string_view kWindowlessDrivers[] = {"offscreen", "dummy", "evdev"};

bool sameName(std::string_view a, std::string_view b) {
    return std::ranges::equal(
        a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

core::Result<OpenedWindow> openWith(const SdlLibrary& sdl, const std::string& title, core::Size points,
                                    float scale) {
    // Desktop compositors would otherwise be asked to turn off while the game runs.
    sdl.SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // One pointer: touches of a touch screen reach the game as the mouse events SDL makes of them.
    sdl.SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The frames are drawn in memory and copied to the window as they are: the window's own pixels
    // (shared memory with the X server) take them without a GL context, which would cost the launch
    // a driver and its shader compiler before the first frame shows.
    sdl.SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const NoSessionBusStarted noBus;
    if (sdl.InitSubSystem(SDL_INIT_VIDEO) != 0)
        return windowError("cannot start the video system", sdl.GetError());
    // Without a display SDL falls back to a driver whose windows no one sees, and the game would wait
    // for a player who cannot play.
    const char* driver = sdl.GetCurrentVideoDriver();
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    if (driver && isUnaskedWindowlessDriver(driver, requested ? requested : "")) {
        sdl.QuitSubSystem(SDL_INIT_VIDEO);
        return windowError("cannot start the video system",
                           std::string("no display to show a window on (SDL found only its \"") + driver +
                               "\" driver); set DISPLAY or WAYLAND_DISPLAY, or run with --headless");
    }
    // A window larger than its display would leave part of the game, its buttons among them, out of reach.
    SDL_Rect usable{};
    if (sdl.GetDisplayUsableBounds(0, &usable) != 0)
        usable = {};
    WindowFit fit = fitWindow(points, scale, usable.w, usable.h);
    SDL_Window* window = sdl.CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          fit.width, fit.height, SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Surface* surface = window ? sdl.GetWindowSurface(window) : nullptr;
    if (!surface) {
        core::Error failed =
            windowError(window ? "cannot draw into the window" : "cannot open the window", sdl.GetError());
        if (window)
            sdl.DestroyWindow(window);
        sdl.QuitSubSystem(SDL_INIT_VIDEO);
        return failed;
    }
    warm({static_cast<std::byte*>(surface->pixels), std::size_t(surface->pitch) * std::size_t(surface->h)});
    // The display server reads the window's pixels from the memory it shares with the game, and its
    // first read of each page stops to map it (10-25 ms for a whole window). Shown once now, all black as
    // the window starts anyway, the pages are mapped while the game still makes its first frame, which
    // then shows without that wait.
    sdl.UpdateWindowSurface(window);
    return OpenedWindow{&sdl, window, std::move(fit)};
}

} // namespace

bool isUnaskedWindowlessDriver(std::string_view driver, std::string_view requested) {
    if (std::ranges::none_of(kWindowlessDrivers,
                             [&](std::string_view windowless) { return sameName(driver, windowless); }))
        return false;
    // SDL_VIDEODRIVER may name several drivers, separated by commas, to try in turn.
    for (size_t start = 0; start <= requested.size();) {
        const size_t comma = std::min(requested.find(',', start), requested.size());
        if (sameName(requested.substr(start, comma - start), driver))
            return false;
        start = comma + 1;
    }
    return true;
}

core::Error windowError(std::string_view what, const std::string& why) {
    return core::Error{"host.window", 1, std::string(what) + ": " + why, {}};
}

core::Result<OpenedWindow> openWindow(const std::string& title, core::Size points, float scale) {
    const SdlLibrary* sdl = SdlLibrary::get();
    if (!sdl)
        return windowError("cannot start the video system", SdlLibrary::loadFailure());
    return openWith(*sdl, title, points, scale);
}

} // namespace host
