// A developer's harness for the interface components, which no screen of the game opens: the
// progress overlays, the settings screens (over a sample settings bundle, with their values in the
// user defaults or, with --store file, in a file of their own), the text-style picker beside a
// sample text, and both in popovers of the size they ask for, in a window played with the mouse, or
// headless with a touch script and a picture per command.

#include "components/SettingsKit/STKAppSettingsViewController.h"
#include "platform/core/HelpOption.h"
#include "platform/core/SteadyClock.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/ScriptPlayer.h"
#include "platform/host/TouchScript.h"
#include "platform/host/WindowHost.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "tools/components-harness/MenuScreen.h"
#include "tools/components-harness/OverlaysScreen.h"
#include "tools/components-harness/PopoverScreen.h"
#include "tools/components-harness/SettingsTrial.h"
#include "tools/components-harness/TextStyleTrial.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

// Shared by the help text and by the error that main prints for arguments it cannot take, so both
// show the same usage line.
constexpr const char* kUsage = "usage: components-harness [--device phone|tablet] [--scale 1|2] "
                               "[--headless --out DIR [--script FILE]] [--store defaults|file]";

// The help is assembled from the harness's own text, the run options every harness shares and the
// touch-script help. It also shows the exact path that --store file writes to, so a user can find
// or delete the file.
std::string help() {
    return std::string(kUsage) +
           "\n\n"
           "Shows the interface components that no screen of the game opens, from a menu: the progress\n"
           "overlays (Overlays), the settings screens over a sample settings bundle (Settings), the\n"
           "text-style picker beside a sample text (TextStyle), and both in popovers below their buttons, of\n"
           "the size each screen asks for (Popovers); in a window with the mouse as one finger, or headless\n"
           "with a touch script and a picture after every command.\n\n"
           "Options:\n" +
           host::HarnessRunOptions::help +
           "  --store defaults|file  where the settings screens keep their values: the user defaults (the\n"
           "                         default), or a file of their own that a second run finds, here\n"
           "                         " + zm::SettingsTrial::storeFile().string() + "\n"
           "                         (under the data root: $ZEMBRIX_HOME when set)\n\n" +
           host::kTouchScriptHelp +
           "Targets in this harness: @TEXT is a button whose title, or a label whose text, reads TEXT, depth\n"
           "first among the views on screen (\"@Overlays\", \"@Loading\").\n"
           "Examples are in tools/components-harness/testdata/.\n";
}

// Exit status 1 is for a run that failed. main returns 2 only for arguments it could not take.
int fail(const std::string& message) {
    std::cerr << "components-harness: " << message << "\n";
    return 1;
}

// The menu of every component on trial, under a navigation bar.
std::shared_ptr<ui::ViewController> makeRoot(zm::HarnessStore store) {
    // The same SettingsTrial and PopoverPicker are captured by every entry that needs them. So the
    // Settings entry and the Settings popover work over one trial and one store. Each entry is a
    // factory: every pick from the menu builds a fresh screen.
    auto settings = std::make_shared<zm::SettingsTrial>(ZEMBRIX_HARNESS_BUNDLE, store, std::cout);
    auto picker = std::make_shared<zm::PopoverPicker>(std::cout);
    std::vector<zm::MenuScreen::Entry> entries{
        {"Overlays", [] { return std::shared_ptr<ui::ViewController>(zm::OverlaysScreen::create(std::cout)); }},
        {"Settings", [settings] { return std::shared_ptr<ui::ViewController>(settings->makeScreen()); }},
        {"TextStyle", [] { return std::shared_ptr<ui::ViewController>(zm::TextStyleTrial::create(std::cout)); }},
        {"Popovers",
         [settings, picker] {
             // Choosing Popovers builds a new PopoverScreen each time, with its own two factories
             // over the shared trial and picker.
             return std::shared_ptr<ui::ViewController>(zm::PopoverScreen::create({
                 {"Settings", [settings] { return std::shared_ptr<ui::ViewController>(settings->makeScreen()); }},
                 {"TextStyle", [picker] { return std::shared_ptr<ui::ViewController>(picker->makeScreen()); }},
             }));
         }},
    };
    // The menu is wrapped in a navigation controller, so each screen it opens gets a navigation
    // bar and a way back.
    return ui::NavigationController::create(zm::MenuScreen::create(std::move(entries)));
}

int play(const host::HarnessRunOptions& options, zm::HarnessStore store) {
    // Opening the window can fail. The error's description is then printed and the exit status is
    // 1.
    auto opened = host::WindowHost::open(options.device, core::SteadyClock::shared());
    if (!opened)
        return fail(opened.error().description);
    // The reference stays valid for as long as `opened` lives, and `opened` outlives run().
    host::WindowHost& window = **opened;
    window.application().window().setRootViewController(makeRoot(store));
    window.run();
    return 0;
}

// Without --script the command list stays empty, but playTouchScript is still called with it and
// with the --out folder.
int runHeadless(const host::HarnessRunOptions& options, zm::HarnessStore store) {
    std::vector<host::ScriptCommand> script;
    if (options.script) {
        auto read = host::readTouchScript(*options.script);
        if (!read)
            return fail(read.error().description);
        script = std::move(read).value();
    }
    host::HeadlessHost host(options.device);
    host.window().setRootViewController(makeRoot(store));
    // Half a second passes on the host before the first scripted command.
    host.advance(0.5);
    // Each @TEXT target is resolved against the views now in the host window, and progress is
    // written to stdout.
    const core::Status played = host::playTouchScript(
        host, script, *options.out,
        [&host](const host::ScriptTarget& target) { return host::resolveViewTarget(host.window(), target); },
        std::cout);
    if (!played)
        return fail(played.error().description);
    // "end" is printed only after every command has played.
    std::cout << "end\n";
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    host::logEachLineAsItComes();
    // Skips argv[0], the program's own name.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // Help is checked before anything is parsed, so it is shown even beside arguments that would
    // otherwise be refused.
    if (core::asksForHelp(arguments)) {
        std::cout << help();
        return 0;
    }
    host::HarnessRunOptions options;
    // --store is passed as this harness's own option, so parse hands it back among the leftover
    // arguments instead of refusing it.
    constexpr std::string_view ownOptions[] = {"--store"};
    const auto rest = options.parse(arguments, ownOptions);
    zm::HarnessStore store = zm::HarnessStore::UserDefaults;
    // storeNamed holds only when the leftovers are exactly "--store" and a known value. For
    // example, "--store disk" leaves {"--store", "disk"}, which is not storeNamed and not empty.
    // That prints "unexpected --store" and exits 2.
    const bool storeNamed = rest && rest->size() == 2 && (*rest)[0] == "--store" &&
                            ((*rest)[1] == "defaults" || (*rest)[1] == "file");
    if (!rest || (!rest->empty() && !storeNamed)) {
        std::cerr << "components-harness: " << (rest ? "unexpected " + rest->front() : rest.error().description)
                  << "\n"
                  << kUsage << "\n";
        return 2;
    }
    // Anything other than "--store file" keeps the user defaults.
    if (storeNamed && (*rest)[1] == "file")
        store = zm::HarnessStore::File;
    return options.headless ? runHeadless(options, store) : play(options, store);
}
