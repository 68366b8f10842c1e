/*
 * Runs a ui::Application against a manual clock and a display whose present does nothing, so time,
 * input and pictures move only when a caller asks. Each input method hands its event to the window
 * at the current media time and then runs the loop until idle, so whatever the input queued has
 * run before the call returns. Only advance moves the clock, running what falls due on the way.
 * Screenshots render first when needed, then copy or PNG-encode the application's frame.
 */
#include "platform/host/HeadlessHost.h"

#include "platform/core/Files.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Png.h"
#include "platform/ui/Window.h"

#include <string_view>

namespace host {

// Members are built in declaration order (clock, loop, sounds, application), so the loop gets the
// clock and the application gets a built loop and sound recorder; reordering the fields in the
// header would hand the application unbuilt objects.
HeadlessHost::HeadlessHost(const ui::Device& device)
    : m_clock(std::make_shared<core::ManualClock>())
    , m_loop(m_clock)
    , m_application(m_loop, device, *this, m_sounds) {}

HeadlessHost::~HeadlessHost() = default;

void HeadlessHost::advance(double seconds) {
    m_loop.advanceBy(core::fromSeconds(seconds));
}

// Drawing is switched off only around the advance and back on afterwards, so the next screenshot's
// renderIfNeeded draws the settled screen once.
void HeadlessHost::settle(double seconds) {
    m_application.setDrawsFrames(false);
    advance(seconds);
    m_application.setDrawsFrames(true);
}

void HeadlessHost::send(ui::TouchPhase phase, core::Point point, int finger) {
    const ui::Window::TouchInput input{finger, phase, point};
    window().dispatchTouches({&input, 1}, now());
    m_loop.runUntilIdle();
}

void HeadlessHost::typeText(std::string_view text) {
    window().insertText(text);
    m_loop.runUntilIdle();
}

void HeadlessHost::pressKey(ui::EditingKey key, ui::EditingModifiers modifiers) {
    window().pressKey(key, modifiers);
    m_loop.runUntilIdle();
}

void HeadlessHost::touchDown(core::Point point, int finger) {
    send(ui::TouchPhase::Began, point, finger);
}

void HeadlessHost::touchMove(core::Point point, int finger) {
    send(ui::TouchPhase::Moved, point, finger);
}

void HeadlessHost::touchUp(core::Point point, int finger) {
    send(ui::TouchPhase::Ended, point, finger);
}

void HeadlessHost::cancelTouches() {
    window().cancelTouches(now());
    m_loop.runUntilIdle();
}

// Each wait is measured from the script's start against the clock now, so time already spent
// counts: steps at 0, 0.1 and 0.25 wait 0, 0.1 and 0.15 seconds, and a step whose time has already
// passed is sent without moving the clock.
void HeadlessHost::play(std::span<const TouchStep> script) {
    const double start = now();
    for (const TouchStep& step : script) {
        const double wait = start + step.time - now();
        if (wait > 0)
            advance(wait);
        send(step.phase, step.point, step.finger);
    }
}

// The image is built from a copy of the whole frame and carries the device scale, so a phone at
// scale 2 gives 960 x 640 pixels.
std::shared_ptr<const gfx::Image> HeadlessHost::screenshot() {
    m_application.renderIfNeeded();
    const gfx::Bitmap& frame = m_application.frame();
    return std::make_shared<const gfx::Image>(frame.copy(0, 0, frame.width(), frame.height()),
                                              m_application.device().scale);
}

// The PNG bytes go through writeFileAtomically as a string_view over the same buffer.
core::Status HeadlessHost::writeScreenshot(const std::filesystem::path& file) {
    m_application.renderIfNeeded();
    const std::vector<std::uint8_t> png = gfx::encodePng(m_application.frame());
    return core::writeFileAtomically(file,
                                     std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
}

} // namespace host
