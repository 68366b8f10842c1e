/*
 * Tests WindowHost on real SDL windows under SDL's offscreen video driver and dummy audio driver,
 * so no display or sound card is needed. The fixture opens a phone screen at scale 2 on a manual
 * clock, and each test pushes SDL events into SDL's queue, which the host takes during the next
 * frame() step. It checks what the window's pixels hold, how the mouse, keyboard and clipboard
 * reach the application, and the lifecycle notifications. The remaining tests check window
 * opening: the black first picture, refusals and their reasons, fitWindow's scale and size
 * choices, the windowless-driver rule, ALSA's silence and the session bus variable left as it was.
 */
#include "platform/core/ApplicationEvents.h"
#include "platform/core/FileLocations.h"
#include "platform/core/Log.h"
#include "platform/core/ManualClock.h"
#include "platform/core/NotificationCenter.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/PixelTesting.h"
#include "platform/host/SdlLibrary.h"
#include "platform/host/SdlSoundPlayer.h"
#include "platform/host/WindowHost.h"
#include "platform/host/WindowOpening.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace host {
namespace {

using namespace gfx::testing_pixels;

// A real SDL window on SDL's offscreen video driver: no display is needed.
class WindowHostTest : public ::testing::Test {
protected:
    // The drivers must be named before WindowHost::open, since SDL picks them as its subsystems
    // start; setenv's last argument 1 overwrites any value already in the environment.
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // A phone at scale 2: the tests read a window 960 pixels wide, which is 480 points at two
        // pixels each.
        auto opened = WindowHost::open({ui::Idiom::Phone, 2}, clock);
        ASSERT_TRUE(opened) << opened.error().text();
        host = std::move(opened).value();
    }

    // One frame's worth of the manual clock: SDL events pushed before this call are handled here,
    // and the application draws and presents its frame.
    void frame() { host->loop().advanceBy(core::MainLoop::defaultFrameInterval); }

    // SDL_Event is a union: a motion event keeps its position in `motion`, a button event in
    // `button`, so the fields are filled by type.
    void pushMouse(Uint32 type, int x, int y) {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.x = x;
            event.motion.y = y;
            event.motion.state = SDL_BUTTON_LMASK;
        } else {
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = x;
            event.button.y = y;
        }
        SDL_PushEvent(&event);
    }

    // Shared with the host's main loop, so advancing the loop in frame() moves this clock and
    // never waits on real time.
    std::shared_ptr<core::ManualClock> clock = std::make_shared<core::ManualClock>();
    std::unique_ptr<WindowHost> host;
};

TEST_F(WindowHostTest, TheWindowShowsTheFrames) {
    // 240 x 160 points at scale 2 cover pixels 0 to 479 across and 0 to 319 down: pixel (100, 100)
    // lies inside the green box, and pixel (900, 600) lies outside it on the black screen.
    auto box = ui::View::create({0, 0, 240, 160});
    box->setBackgroundColor(core::Color::rgba(0, 1, 0));
    host->application().window().addSubview(box);
    frame();
    const auto screen = host->readScreen();
    ASSERT_TRUE(screen) << screen.error().text();
    EXPECT_EQ((*screen)->pixelWidth(), 960);
    EXPECT_TRUE(pixelNear((*screen)->bitmap(), 100, 100, kGreen));
    EXPECT_TRUE(pixelNear((*screen)->bitmap(), 900, 600, kBlack));
}

// Each frame copies only what it drew again: the window must still hold the whole frame after changes
// at fractional positions, of one view alone, and of views apart from each other.
TEST_F(WindowHostTest, TheWindowHoldsTheWholeFrameAfterFramesDrawnInPart) {
    // The blue back view covers the whole 480 x 320 point screen, so every pixel of the frame is
    // drawn by some view.
    auto back = ui::View::create({0, 0, 480, 320});
    back->setBackgroundColor(core::Color::rgba(0, 0, 1));
    // At scale 2 this frame's edges fall inside pixels (10.25 points is pixel 20.5), so the
    // redrawn areas do not start or end on whole pixels.
    auto left = ui::View::create({10.25f, 20.5f, 33.3f, 17.7f});
    auto right = ui::View::create({400, 250, 50, 40});
    for (const auto& view : {left, right}) {
        view->setBackgroundColor(core::Color::rgba(1, 0, 0));
        back->addSubview(view);
    }
    host->application().window().addSubview(back);
    frame();
    // A colour change alone, a move, a change of two views far apart, and a removal, each followed
    // by its own frame.
    const std::vector<std::function<void()>> changes = {
        [&] { left->setBackgroundColor(core::Color::rgba(0, 1, 0)); },
        [&] { left->setFrame({11.6f, 30.1f, 20, 9.9f}); },
        [&] {
            left->setBackgroundColor(core::Color::rgba(1, 1, 1));
            right->setFrame({300, 200, 60, 30});
        },
        [&] { right->removeFromSuperview(); },
    };
    // After each change, every row of the window's pixels must equal the application's frame byte
    // for byte; rows are offset by each bitmap's bytesPerRow and compare width * 4 bytes, four
    // bytes to a pixel, so padding past a row's end is left out.
    for (std::size_t change = 0; change < changes.size(); ++change) {
        changes[change]();
        frame();
        const auto screen = host->readScreen();
        ASSERT_TRUE(screen) << screen.error().text();
        // This local `frame` hides the fixture's frame() method for the rest of the loop body; the
        // call above comes before it.
        const gfx::Bitmap& frame = host->application().frame();
        const gfx::Bitmap& shown = (*screen)->bitmap();
        ASSERT_EQ(shown.width(), frame.width());
        for (int y = 0; y < frame.height(); ++y)
            ASSERT_EQ(std::memcmp(shown.bytes() + y * shown.bytesPerRow(), frame.bytes() + y * frame.bytesPerRow(),
                                  std::size_t(frame.width()) * 4),
                      0)
                << "change " << change << ", row " << y;
    }
}

TEST_F(WindowHostTest, TheMouseIsOneFingerInPoints) {
    // A view over the whole screen that logs each touch phase with the first touch's position in
    // its own points, cut to integers.
    struct Finger : ui::View {
        static std::shared_ptr<Finger> make() { return std::shared_ptr<Finger>(new Finger); }
        Finger()
            : View({0, 0, 480, 320}) {}
        void touchesBegan(const ui::TouchSet& touches, const ui::Event&) override {
            record("began", touches);
        }
        void touchesMoved(const ui::TouchSet& touches, const ui::Event&) override {
            record("moved", touches);
        }
        void touchesEnded(const ui::TouchSet& touches, const ui::Event&) override {
            record("ended", touches);
        }
        void record(const char* phase, const ui::TouchSet& touches) {
            const core::Point point = touches.front()->locationInView(this);
            log.push_back(std::string(phase) + " " + std::to_string(int(point.x)) + "," +
                          std::to_string(int(point.y)));
        }
        std::vector<std::string> log;
    };
    auto finger = Finger::make();
    host->application().window().addSubview(finger);
    // Events are only queued here; all four are handled in the single frame() below, in this
    // order.
    pushMouse(SDL_MOUSEMOTION, 10, 10); // moving without a press touches nothing
    pushMouse(SDL_MOUSEBUTTONDOWN, 200, 100);
    pushMouse(SDL_MOUSEMOTION, 300, 120);
    pushMouse(SDL_MOUSEBUTTONUP, 400, 140);
    frame();
    // The window is twice the points in pixels.
    EXPECT_EQ(finger->log, (std::vector<std::string>{"began 100,50", "moved 150,60", "ended 200,70"}));
}

TEST_F(WindowHostTest, TheKeyboardTypesIntoTheFirstResponder) {
    auto field = ui::TextField::create({10, 10, 200, 30});
    host->application().window().addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // SDL's text event holds UTF-8 in a fixed buffer: here "x" followed by a superscript two, two
    // characters in three bytes.
    std::strcpy(text.text.text, "x\u00b2");
    SDL_PushEvent(&text);
    // Backspace deletes the superscript two; the key press of `a` adds nothing, since letters
    // reach the field only as SDL_TEXTINPUT; Return ends editing.
    for (const SDL_Keycode key : {SDLK_BACKSPACE, SDLK_a, SDLK_RETURN}) {
        SDL_Event press{};
        press.type = SDL_KEYDOWN;
        press.key.keysym.sym = key;
        SDL_PushEvent(&press);
    }
    int returns = 0;
    // Added after the events were pushed but before frame(), which is when they are handled, so
    // the Return is still counted.
    field->addTarget(ui::ControlEvent::EditingDidEndOnExit, [&](ui::Control&) { ++returns; });
    frame();
    EXPECT_EQ(field->text(), "x"); // typed, then one character deleted; letters come as text, not keys
    EXPECT_EQ(returns, 1);
    EXPECT_FALSE(field->isFirstResponder());
}

// Renaming in a window: Control+A selects the name and typing replaces it; Control+Shift+Left takes the
// word before the caret, Control+X cuts it to the desktop's clipboard, and Control+V pastes it back.
TEST_F(WindowHostTest, TheDesktopsShortcutsEditTheFirstResponder) {
    auto field = ui::TextField::create({10, 10, 200, 30});
    host->application().window().addSubview(field);
    field->setText("My Set");
    ASSERT_TRUE(field->becomeFirstResponder());
    auto key = [](SDL_Keycode code, Uint16 modifiers) {
        SDL_Event press{};
        press.type = SDL_KEYDOWN;
        press.key.keysym.sym = code;
        press.key.keysym.mod = modifiers;
        SDL_PushEvent(&press);
    };
    // Control+A selects all of "My Set", so the "Powers" text that follows replaces it.
    key(SDLK_a, KMOD_LCTRL);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "Powers");
    SDL_PushEvent(&text);
    // Control+Shift+Left selects the word before the caret, here all of "Powers"; the cut uses the
    // right Control key, so either Control key works.
    key(SDLK_LEFT, KMOD_LCTRL | KMOD_LSHIFT);
    key(SDLK_x, KMOD_RCTRL);
    frame();
    EXPECT_EQ(field->text(), "");
    // SDL_GetClipboardText hands back memory that the caller frees with SDL_free.
    char* cut = SDL_GetClipboardText();
    EXPECT_STREQ(cut, "Powers");
    SDL_free(cut);
    // Two pastes put the caret at 12; Shift+Home then selects from the caret back to the start,
    // all twelve characters.
    key(SDLK_v, KMOD_LCTRL);
    key(SDLK_v, KMOD_LCTRL);
    key(SDLK_HOME, KMOD_LSHIFT);
    frame();
    EXPECT_EQ(field->text(), "PowersPowers");
    EXPECT_EQ(field->selectedRange(), (ui::TextRange{0, 12}));
}

TEST_F(WindowHostTest, CopiesGoToTheDesktopsClipboard) {
    // The application's general pasteboard writes through to SDL's clipboard, and reading it back
    // gives the same string.
    ui::Pasteboard::general().setString("Zembrix: shared");
    char* text = SDL_GetClipboardText();
    EXPECT_STREQ(text, "Zembrix: shared");
    SDL_free(text);
    EXPECT_EQ(ui::Pasteboard::general().string(), "Zembrix: shared");
}

TEST_F(WindowHostTest, ClosingTheWindowQuitsTheLoop) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    frame();
    host->run(); // returns at once: the quit was asked for already
}

TEST_F(WindowHostTest, FocusMinimisingAndTheEndOfTheRunReachTheApplicationOnce) {
    // Observers are added only after this frame, so only the events pushed below are heard.
    frame(); // the events of the window's opening
    std::vector<std::string> heard;
    std::vector<core::NotificationCenter::Observation> observing;
    for (std::string_view name :
         {core::kApplicationDidBecomeActiveNotification, core::kApplicationDidEnterBackgroundNotification,
          core::kApplicationWillEnterForegroundNotification, core::kApplicationWillTerminateNotification})
        observing.push_back(core::NotificationCenter::defaultCenter().addObserver(
            std::string(name), &host->application(),
            [&](const core::Notification& notification) { heard.push_back(notification.name); }));
    // Two pairs mean the same change: minimising then hiding gives one DidEnterBackground,
    // restoring then showing gives one WillEnterForeground.
    for (const Uint8 what : {SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_HIDDEN,
                             SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_SHOWN}) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = what;
        SDL_PushEvent(&event);
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    frame();
    host->run();
    // run() has already reported the end of the run, so this second terminate must not post
    // ApplicationWillTerminate again: the expected list holds it once.
    host->application().terminate();
    EXPECT_EQ(heard, (std::vector<std::string>{"ApplicationDidBecomeActive", "ApplicationDidEnterBackground",
                                               "ApplicationWillEnterForeground", "ApplicationWillTerminate"}));
}

// Only the audio driver is set here; each test chooses the video driver itself, or unsets it.
class WindowOpeningTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    std::shared_ptr<core::ManualClock> clock = std::make_shared<core::ManualClock>();
};

TEST_F(WindowOpeningTest, AWindowShowsBlackUntilTheFirstFrame) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const auto opened = WindowHost::open({ui::Idiom::Phone, 1}, clock);
    ASSERT_TRUE(opened) << opened.error().text();
    // Read before any frame: the window was shown once, black, as it opened.
    const auto screen = (*opened)->readScreen();
    ASSERT_TRUE(screen) << screen.error().text();
    const gfx::Bitmap& pixels = (*screen)->bitmap();
    // The window's first pixel, one inside it, and its last.
    for (const auto& [x, y] : {std::pair{0, 0}, {240, 160}, {pixels.width() - 1, pixels.height() - 1}})
        EXPECT_TRUE(pixelNear(pixels, x, y, kBlack)) << x << "," << y;
}

TEST_F(WindowOpeningTest, AWindowThatCannotOpenSaysWhy) {
    // No SDL video driver has this name, so starting video fails, and windowError joins "cannot
    // start the video system" and SDL's reason with ": ".
    setenv("SDL_VIDEODRIVER", "no-such-display", 1);
    const auto opened = WindowHost::open({ui::Idiom::Phone, 1}, clock);
    ASSERT_FALSE(opened);
    EXPECT_NE(opened.error().description.find("cannot start the video system: "), std::string::npos)
        << opened.error().description;
}

// SDL's offscreen display is 1024 x 768: the tablet at scale 2 would show a quarter of itself there, Help
// and the topics off the display.
TEST_F(WindowOpeningTest, AScreenLargerThanTheDisplayOpensAtAScaleThatFits) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // Collects the log's messages while it lives, so the fitting message can be compared.
    const core::LogCapture log;
    const auto opened = WindowHost::open({ui::Idiom::Tablet, 2}, clock);
    ASSERT_TRUE(opened) << opened.error().text();
    WindowHost& host = **opened;
    EXPECT_EQ(host.application().device().scale, 1);
    // Runs to (1024, 768), the screen's corner; at scale 1 the window's pixels are its points, so
    // pixel (1020, 760) falls inside it.
    auto box = ui::View::create({1000, 740, 24, 28}); // the screen's far corner
    box->setBackgroundColor(core::Color::rgba(0, 1, 0));
    host.application().window().addSubview(box);
    host.loop().advanceBy(core::MainLoop::defaultFrameInterval);
    const auto screen = host.readScreen();
    ASSERT_TRUE(screen) << screen.error().text();
    EXPECT_EQ((*screen)->pixelWidth(), 1024);
    EXPECT_TRUE(pixelNear((*screen)->bitmap(), 1020, 760, kGreen));
    EXPECT_EQ(log.messages(), std::vector<std::string>{
                                  "the screen of 1024 x 768 points at scale 2 (2048 x 1536 pixels) does not "
                                  "fit the display, which leaves 1024 x 768 pixels to windows: it shows at "
                                  "scale 1"});
}

TEST(WindowFitting, TheLargestScaleThatFitsElseTheDisplayItself) {
    // Each case gives the requested scale, the display's usable pixels, and the expected scale,
    // window pixels and log message, empty when the screen fits as asked.
    const core::Size tablet{1024, 768};
    const struct {
        float scale;
        int usableWidth;
        int usableHeight;
        WindowFit fit;
    } cases[] = {
        {2, 2560, 1600, {2, 2048, 1536, {}}},
        {2, 2048, 1536, {2, 2048, 1536, {}}}, // exactly the display
        {1, 1024, 768, {1, 1024, 768, {}}},
        {2, 0, 0, {2, 2048, 1536, {}}}, // a display that tells no size
        {2,
         1600,
         1150,
         {1, 1024, 768,
          "the screen of 1024 x 768 points at scale 2 (2048 x 1536 pixels) does not fit "
          "the display, which leaves 1600 x 1150 pixels to windows: it shows at scale 1"}},
        {2,
         2048,
         1535,
         {1, 1024, 768,
          "the screen of 1024 x 768 points at scale 2 (2048 x 1536 pixels) does not fit "
          "the display, which leaves 2048 x 1535 pixels to windows: it shows at scale 1"}},
        {1,
         800,
         700,
         {1, 800, 600,
          "the screen of 1024 x 768 points at scale 1 (1024 x 768 pixels) does not fit the "
          "display, which leaves 800 x 700 pixels to windows: it shows in a window of "
          "800 x 600 pixels, its picture made smaller"}},
        {2,
         1000,
         600,
         {1, 800, 600,
          "the screen of 1024 x 768 points at scale 2 (2048 x 1536 pixels) does not fit "
          "the display, which leaves 1000 x 600 pixels to windows, nor at scale 1: it "
          "shows in a window of 800 x 600 pixels, its picture made smaller"}},
    };
    // Worked cases: usable 0 x 0 tells no size and keeps 2048 x 1536; 2048 x 1535 is one pixel
    // short and falls to scale 1; 800 x 700 at scale 1 is limited by its width and keeps 1024:768,
    // giving 800 x 600; 1000 x 600 is limited by its height, which also gives 800 x 600.
    for (const auto& test : cases)
        EXPECT_EQ(fitWindow(tablet, test.scale, test.usableWidth, test.usableHeight), test.fit)
            << "scale " << test.scale << " on " << test.usableWidth << " x " << test.usableHeight;
}

// Variables unset for the life of the object, and put back as they were.
class UnsetVariables {
public:
    // Names are kept as given, so they must outlive the object; values are copied into strings
    // before unsetenv, and nullopt records a variable that was not set.
    explicit UnsetVariables(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            const char* value = std::getenv(name);
            m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
    }
    // Only variables that had a value are set again; those unset before stay unset.
    ~UnsetVariables() {
        for (const auto& [name, value] : m_saved) {
            if (value)
                setenv(name, value->c_str(), 1);
        }
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> m_saved;
};

// Without a display SDL takes a driver whose windows no one sees, where the game waited for ever: the
// window does not open, with the reason and the way out.
TEST_F(WindowOpeningTest, WithoutADisplayNoWindowOpens) {
    std::error_code error;
    // The error_code form makes a missing /dev/dri give no entries instead of throwing; a DRM card
    // there could let SDL show a window on the console, which this test cannot rule out.
    for (const auto& device : std::filesystem::directory_iterator("/dev/dri", error)) {
        if (device.path().filename().string().starts_with("card"))
            GTEST_SKIP() << "a console display (" << device.path() << ") may show the window";
    }
    // With no X or Wayland display and no driver named, SDL starts a windowless driver, which open
    // must refuse with the reason and --headless as the way out.
    const UnsetVariables noDisplay{"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    const auto opened = WindowHost::open({ui::Idiom::Phone, 1}, clock);
    ASSERT_FALSE(opened);
    const std::string& reason = opened.error().description;
    EXPECT_TRUE(reason.starts_with("cannot start the video system: no display")) << reason;
    EXPECT_NE(reason.find("--headless"), std::string::npos) << reason;
}

// A machine without a sound card printed a dozen lines of ALSA's before the game's one warning that
// sounds stay silent. (Where a card answers, ALSA has nothing to say either way.)
TEST(SoundOutput, ALSAPrintsNothingWhereThereIsNoSound) {
    const SdlLibrary* sdl = SdlLibrary::get();
    ASSERT_TRUE(sdl) << SdlLibrary::loadFailure();
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    std::FILE* captured = std::tmpfile();
    ASSERT_TRUE(captured);
    // stdio's buffer is flushed before stderr's descriptor is pointed at the temporary file, and
    // again before it is put back, so output goes only where it was written.
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    dup2(fileno(captured), STDERR_FILENO);
    {
        SdlSoundPlayer sounds(core::FileLocations::shared().resources / "sounds");
        sounds.load("alert");
        sounds.start(*sdl);
    }
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    // Later tests in the same process get the silent driver again.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Reads at most 4096 bytes of what was printed, then shrinks the string to the bytes actually
    // read.
    std::string printed(4096, '\0');
    std::rewind(captured);
    printed.resize(std::fread(printed.data(), 1, printed.size(), captured));
    std::fclose(captured);
    EXPECT_EQ(printed.find("ALSA lib"), std::string::npos) << printed;
}

TEST(WindowlessDrivers, OnlyADriverAskedForByNameMayShowNoWindow) {
    // Each case gives the driver SDL chose, SDL_VIDEODRIVER's value, and whether the window is
    // refused.
    const struct {
        const char* driver;
        const char* requested;
        bool refused;
    } cases[] = {
        {"offscreen", "", true},       {"dummy", "", true},           {"evdev", "", true},
        {"dummy", "offscreen", true},  {"offscreen", "offscreen", false}, {"OFFSCREEN", "offscreen", false},
        {"offscreen", "x11,offscreen", false}, {"x11", "", false},    {"wayland", "x11", false},
        {"KMSDRM", "", false},
    };
    // Names match without regard to case ("OFFSCREEN" against "offscreen"), any name in a comma
    // list counts, a different windowless driver ("dummy" when "offscreen" was asked for) is still
    // refused, and drivers that show windows never are.
    for (const auto& test : cases)
        EXPECT_EQ(isUnaskedWindowlessDriver(test.driver, test.requested), test.refused)
            << test.driver << " asked for as \"" << test.requested << "\"";
}

// Without a session bus the window opens without D-Bus starting one (that would fork the game), and the
// programs the game starts later find the environment as it was.
TEST_F(WindowOpeningTest, TheSessionBusSettingIsLeftAsItWas) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string runtimeBefore = runtime ? runtime : "";
    // A runtime folder that does not exist, so no user bus is found there and the bus variable
    // decides alone.
    setenv("XDG_RUNTIME_DIR", "/nonexistent", 1);
    // The cast gives both entries one type, const char*, so the list's element type can be
    // deduced; the null entry stands for the variable being unset.
    for (const char* address : {static_cast<const char*>(nullptr), "unix:path=/nonexistent/bus"}) {
        if (address)
            setenv("DBUS_SESSION_BUS_ADDRESS", address, 1);
        else
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
        const auto opened = WindowHost::open({ui::Idiom::Phone, 1}, clock);
        ASSERT_TRUE(opened) << opened.error().text();
        const char* after = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        // With the variable unset, opening sets it only while video starts and unsets it after; a
        // named address is never touched.
        EXPECT_EQ(after ? std::string(after) : "unset", address ? std::string(address) : "unset");
    }
    // Puts the environment back for later tests: the bus variable unset, the runtime folder as it
    // was before.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    if (runtime)
        setenv("XDG_RUNTIME_DIR", runtimeBefore.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
}

} // namespace
} // namespace host
